/*
 * Prints payment receipts, one detail band for each row of a query on bank movements. The
 * constructor lays out the labels and keeps pointers to the variable ones; DefineRecibos writes
 * the SQL for a batch and binds its keys without opening anything. When printing starts, the
 * report's BeforePrint opens the query, and the band's BeforePrint then copies the current row
 * into the labels. DefineRecibos therefore has to run before the print, and :empresa and
 * :sequencial_conta_corrente, which it does not bind, need values by then too.
 */
#include "bank-return/U_Recibo_Cheque.h"

#include "bank-return/FaceCheque.h"
#include "bank-return/ImpressaoCheque.h"
#include "frame/Rotinas.h"
#include "platform/components/Extenso.h"
#include "platform/db/Query.h"
#include "platform/report/ReportFonts.h"
#include "remittance/CampoRemessa.h"

namespace {

// Takes position and width in millimetres, but derives the height from the font: 1.3 times its
// pixel size, so a 20-pixel font gives a label 26 high. The label is returned so that the
// constructor can keep those whose caption changes from row to row.
TQRLabel *Rotulo(TQRBand *banda, double xMm, double yMm, double larguraMm, const QString &texto, const QFont &fonte,
                 TAlignment alinhamento = taLeftJustify)
{
    auto *l = banda->Create<TQRLabel>();
    l->Caption = texto;
    l->Font = fonte;
    l->Alignment = alinhamento;
    l->SetBounds(MmToUnits(xMm), MmToUnits(yMm), MmToUnits(larguraMm), ReportFontPixels(fonte) * 1.3);
    return l;
}

// The length is in millimetres, while the thickness is 1 in the band's own units and does not go
// through MmToUnits.
void Linha(TQRBand *banda, double xMm, double yMm, double larguraMm)
{
    auto *s = banda->Create<TQRShape>();
    s->Shape = qrsHorLine;
    s->SetBounds(MmToUnits(xMm), MmToUnits(yMm), MmToUnits(larguraMm), 1);
}

} // namespace

TF_Recibo_Cheque::TF_Recibo_Cheque(TComponent *AOwner) : TComponent(AOwner)
{
    SetName(QStringLiteral("F_Recibo_Cheque"));
    // The component and the report each carry a Name of their own. This copy has to follow
    // SetName, or the report would take over the name as it was before.
    TQuickRep::Name = TComponent::Name();
    Page = TReportPageSetup{};   // A4 portrait
    // A batch whose query returns no rows gives no page, rather than a receipt with empty labels.
    PrintIfEmpty = false;
    const QFont courier = ReportFontPt(QStringLiteral("Courier New"), 10);
    QFont negrito = courier;
    negrito.setBold(true);
    QFont negritoItalico = negrito;
    negritoItalico.setItalic(true);
    QFont banco = ReportFontPt(QStringLiteral("Courier New"), 9, true);
    banco.setItalic(true);
    Font = courier;

    // The report reads its rows through a pipeline tied to this very object. DefineRecibos
    // therefore replaces the SQL inside it and never the query itself.
    Q_Recibo = std::make_unique<TQuery>(QStringLiteral("Q_Recibo"), QStringLiteral("Data_Base"));
    DataSet = PipelineFor(Q_Recibo.get());

    // One band is one whole receipt. Two of them take 268 mm of the 297 mm height of A4, before
    // margins, so a taller band can change how many fit on a page.
    DetailBand1 = CreateBand(rbDetail, MmToUnits(134), QStringLiteral("DetailBand1"));
    // The usable width goes back to millimetres so that the rules and the right-hand labels follow
    // the page setup: a label at 135 gets largura - 135 and ends at the band's edge.
    const double largura = UnitsToMm(DetailBand1->Width());
    Rotulo(DetailBand1, 9, 11, 40, QStringLiteral("R E C I B O"), ReportFontPt(QStringLiteral("Arial"), 16, true));
    Rotulo(DetailBand1, 51, 13, 38, QStringLiteral("NUMERO DO CHEQUE:"), negrito);
    TQRLabel *documento = Rotulo(DetailBand1, 89, 13, 19, QString(), negritoItalico, taRightJustify);
    Rotulo(DetailBand1, 121, 13, 14, QStringLiteral("Banco: "), courier);
    TQRLabel *nomeBanco = Rotulo(DetailBand1, 135, 13, largura - 135, QString(), banco);
    Linha(DetailBand1, 2, 18, largura - 4);

    const QStringList titulos = {
        QStringLiteral("VALOR............... R$"), QStringLiteral("ACRÉSCIMOS.......... R$"),
        QStringLiteral(".....................R$"), QStringLiteral("DESCONTOS........... R$"),
        QStringLiteral(".....................R$"), QStringLiteral("LÍQUIDO............. R$"),
    };
    // Matched to titulos by position, and the band's BeforePrint uses the same index for valores.
    // A new amount needs an entry in both lists at the same place.
    const QStringList campos = {QStringLiteral("VALOR_BRUTO"), QStringLiteral("ACRESCIMO1"), QStringLiteral("ACRESCIMO2"),
                                QStringLiteral("DESCONTO1"), QStringLiteral("DESCONTO2"), QStringLiteral("VALOR_LIQUIDO")};
    std::vector<TQRLabel *> valores;
    for (int i = 0; i < titulos.size(); ++i) {
        // Spreads the six amounts evenly from 24 to 53 mm, a step of 5.8: the second sits at 29.8
        // and the last at 53. The divisor 5 is the number of gaps, so it changes with the number
        // of titles.
        const double y = 24 + i * (53.0 - 24.0) / 5;
        Rotulo(DetailBand1, 13, y, 52, titulos[i], courier);
        valores.push_back(Rotulo(DetailBand1, 62, y, 25, QString(), courier, taRightJustify));
    }
    Linha(DetailBand1, 2, 59, largura - 4);
    m_recebemos = Rotulo(DetailBand1, 7, 64, largura - 9, QString(), courier);
    Rotulo(DetailBand1, 7, 70, 42, QStringLiteral("A Importância de :"), courier);
    m_extenso = Rotulo(DetailBand1, 49, 70, largura - 51, QString(), courier);
    m_extenso->WordWrap = true;
    // Room for three wrapped lines, 3 x 1.3 font heights, replacing the single-line height set by
    // Rotulo. The next label starts at 87 mm, which limits how far this one can grow.
    m_extenso->Height = ReportFontPixels(courier) * 3.9;
    Rotulo(DetailBand1, 7, 87, 28, QStringLiteral("Referente a:"), courier);
    TQRLabel *relacao = Rotulo(DetailBand1, 35, 87, largura - 37, QString(), courier);
    m_localData = Rotulo(DetailBand1, 93, 93, largura - 95, QString(), courier);
    Linha(DetailBand1, 94, 105, largura - 96);
    TQRLabel *favorecido = Rotulo(DetailBand1, 101, 110, largura - 103, QString(), courier);
    TQRLabel *endereco = Rotulo(DetailBand1, 101, 116, largura - 103, QString(), courier);
    TQRLabel *cidade = Rotulo(DetailBand1, 101, 121.5, 64, QString(), courier);
    TQRLabel *uf = Rotulo(DetailBand1, 167, 121.5, 10, QString(), courier);
    Rotulo(DetailBand1, 101, 127, 20, QStringLiteral("CNPJ/CPF"), courier);
    TQRLabel *cgc = Rotulo(DetailBand1, 121, 127, largura - 123, QString(), courier);

    // Every figure from the server's exact value; words and capitals as the
    // printed cheque has them (only a to z change).
    DetailBand1->BeforePrint = [=, this](TQRCustomBand *, bool &) {
        // Runs after the constructor has returned, so the lambda holds the label pointers, valores
        // and campos by copy; references to those locals would dangle.
        TQuery &q = *Q_Recibo;
        auto texto = [&q](const char16_t *campo) { return q.FieldByName(campo)->AsString(); };
        documento->Caption = texto(u"DOCUMENTO");
        nomeBanco->Caption = texto(u"NOME_BANCO");
        for (size_t i = 0; i < valores.size(); ++i)
            valores[i]->Caption = ValorCheque(q.FieldByName(campos[int(i)])->AsCurrency());
        m_recebemos->Caption = QStringLiteral("Recebemos de ") + MaiusculasAscii(texto(u"RAZAO_SOCIAL_EMPRESA"));
        // The words come from LIQUIDO, the movement's own m.valor, while the last figure above
        // comes from VALOR_LIQUIDO, the sum of the grouped payments. For a movement without titles
        // both columns are m.valor.
        m_extenso->Caption = MaiusculasAscii(ValorPorExtenso(q.FieldByName(u"LIQUIDO")->AsCurrency()));
        relacao->Caption = texto(u"RELACAO_TITULOS");
        const QDate data = q.FieldByName(u"DATA")->AsDateTime().ToDate();
        // The day has no leading zero, as in "5 de". The month goes through Qt's toUpper, which
        // also raises accented letters, unlike MaiusculasAscii on the city.
        m_localData->Caption = MaiusculasAscii(texto(u"CIDADE_EMPRESA")) + QStringLiteral(", ") +
                               QString::number(data.day()) + QStringLiteral(" de ") +
                               NomeMes(std::uint8_t(data.month())).toUpper() + QStringLiteral(" de ") +
                               QString::number(data.year());
        favorecido->Caption = texto(u"RAZAO_SOCIAL");
        endereco->Caption = texto(u"ENDERECO");
        cidade->Caption = texto(u"CIDADE");
        uf->Caption = texto(u"UF");
        cgc->Caption = texto(u"CGC");
    };
    BeforePrint = [this](TCustomReport *, bool &) {
        // Closing first makes each print run the query again with the current SQL and parameters,
        // instead of reusing rows from an earlier run.
        Q_Recibo->Close();
        Q_Recibo->Open();
    };
}

TF_Recibo_Cheque::~TF_Recibo_Cheque() = default;

// obrigatorioBanco narrows just the first SELECT, the one for movements that pay titles. A
// movement whose titles all lack codigo_banco then gets no receipt, since the second SELECT leaves
// out movements with such payments.
void TF_Recibo_Cheque::DefineRecibos(const std::vector<qint64> &movimentos, bool obrigatorioBanco)
{
    // The keys travel as one text parameter that the server splits into an array: "10,25" becomes
    // {10,25}. The statement text thus stays the same for any batch size, and both SELECTs share
    // the fragment.
    const QString lote = QStringLiteral("string_to_array(:movimentos, ',')::numeric[]");
    // Payments of one movement are added up when payee and account descriptions match: 100 and 50
    // to one payee give one receipt of 150, while a different payee or account description gives
    // another row. A title of especie REC counts only when its origem is 'F'.
    QStringList sql{
        QStringLiteral("SELECT /*PRG U_Recibo_Cheque */ m.sequencial_movimento_bancario, m.codigo_especie_movimento,"),
        QStringLiteral("       m.documento, m.data, a1.descricao descricao_acrescimo1, a2.descricao descricao_acrescimo2,"),
        QStringLiteral("       d1.descricao descricao_desconto1, d2.descricao descricao_desconto2,"),
        QStringLiteral("       sum(p.valor_bruto) valor_bruto, sum(p.acrescimo1) acrescimo1, sum(p.acrescimo2) acrescimo2,"),
        QStringLiteral("       sum(p.desconto1) desconto1, sum(p.desconto2) desconto2, sum(p.valor_liquido) valor_liquido,"),
        QStringLiteral("       m.valor liquido, korva_fin.descricao_titulo(t.sequencial_titulo_pagar) razao_social,"),
        QStringLiteral("       f.endereco || ' ' || f.numero endereco, f.uf, f.cidade, f.cgc_fornecedor cgc,"),
        QStringLiteral("       e.razao_social razao_social_empresa, e.cidade cidade_empresa,"),
        QStringLiteral("       korva_fin.f_titulos_pagos_cheque(m.sequencial_movimento_bancario) relacao_titulos,"),
        QStringLiteral("       b.codigo_banco || ' - ' || b.nome nome_banco"),
        QStringLiteral("  FROM korva_fin.movimento_bancario m"),
        QStringLiteral("  JOIN korva_fin.pagamento_titulo p ON p.sequencial_movimento_bancario = m.sequencial_movimento_bancario"),
        QStringLiteral("  JOIN korva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar"),
        QStringLiteral("  LEFT JOIN korva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"),
        QStringLiteral("  JOIN korva_fin.especie_titulo especie_titulo"),
        QStringLiteral("    ON especie_titulo.sequencial_especie_titulo = t.sequencial_especie_titulo"),
        QStringLiteral("  JOIN korva_fin.conta_corrente cc ON cc.sequencial_conta_corrente = m.sequencial_conta_corrente"),
        QStringLiteral("  JOIN korva_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia"),
        QStringLiteral("  JOIN korva_fin.banco b ON b.codigo_banco = ag.codigo_banco"),
        QStringLiteral("  JOIN korva_fis.empresa e ON e.codigo_empresa = t.codigo_empresa"),
        QStringLiteral("  LEFT JOIN korva_fis.conta_contabil a1 ON a1.codigo_conta_contabil = p.conta_acrescimo1"),
        QStringLiteral("  LEFT JOIN korva_fis.conta_contabil a2 ON a2.codigo_conta_contabil = p.conta_acrescimo2"),
        QStringLiteral("  LEFT JOIN korva_fis.conta_contabil d1 ON d1.codigo_conta_contabil = p.conta_desconto1"),
        QStringLiteral("  LEFT JOIN korva_fis.conta_contabil d2 ON d2.codigo_conta_contabil = p.conta_desconto2"),
        QStringLiteral(" WHERE t.codigo_empresa = :empresa"),
        QStringLiteral("   AND m.sequencial_conta_corrente = :sequencial_conta_corrente"),
        QStringLiteral("   AND m.sequencial_movimento_bancario = ANY (") + lote + QStringLiteral(")"),
        QStringLiteral("   AND ((especie_titulo.codigo_especie <> 'REC' AND t.origem <> 'F') OR (t.origem = 'F'))"),
    };
    if (obrigatorioBanco)
        sql << QStringLiteral("   AND t.codigo_banco IS not NULL");
    // The second half covers movements without a payment tied to a title key above zero, taking
    // the payee from m.nominal. UNION ALL removes no duplicates, so the NOT EXISTS is what keeps a
    // movement already handled above from printing twice. Columns are matched by position and
    // named by the first SELECT, so both lists must keep the same order.
    sql << QStringList{
        QStringLiteral(" GROUP BY m.sequencial_movimento_bancario, m.codigo_especie_movimento, m.documento, m.data, m.valor,"),
        QStringLiteral("          a1.descricao, a2.descricao, d1.descricao, d2.descricao,"),
        QStringLiteral("          korva_fin.descricao_titulo(t.sequencial_titulo_pagar), f.endereco, f.numero, f.uf, f.cidade,"),
        QStringLiteral("          f.cgc_fornecedor, e.razao_social, e.cidade, b.codigo_banco, b.nome"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT m.sequencial_movimento_bancario, m.codigo_especie_movimento, m.documento, m.data,"),
        QStringLiteral("       NULL, NULL, NULL, NULL, m.valor, 0, 0, 0, 0, m.valor, m.valor, m.nominal,"),
        QStringLiteral("       NULL, NULL, NULL, NULL, e.razao_social, e.cidade,"),
        QStringLiteral("       korva_fin.f_titulos_pagos_cheque(m.sequencial_movimento_bancario),"),
        QStringLiteral("       b.codigo_banco || ' - ' || b.nome"),
        QStringLiteral("  FROM korva_fin.movimento_bancario m"),
        QStringLiteral("  JOIN korva_fin.conta_corrente cc ON cc.sequencial_conta_corrente = m.sequencial_conta_corrente"),
        QStringLiteral("  JOIN korva_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia"),
        QStringLiteral("  JOIN korva_fin.banco b ON b.codigo_banco = ag.codigo_banco"),
        QStringLiteral("  JOIN korva_fis.empresa e ON e.codigo_empresa = m.codigo_empresa"),
        QStringLiteral(" WHERE m.codigo_empresa = :empresa"),
        QStringLiteral("   AND m.sequencial_conta_corrente = :sequencial_conta_corrente"),
        QStringLiteral("   AND m.sequencial_movimento_bancario = ANY (") + lote + QStringLiteral(")"),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM korva_fin.pagamento_titulo p"),
        QStringLiteral("                    WHERE p.sequencial_movimento_bancario = m.sequencial_movimento_bancario"),
        QStringLiteral("                      AND p.sequencial_titulo_pagar > 0)"),
        QStringLiteral("ORDER BY DOCUMENTO, DATA"),
    };
    // The old result is closed before its SQL changes, and the parameter is set last because it
    // belongs to the new text. It is bound once by name although :movimentos occurs in both
    // halves.
    Q_Recibo->Close();
    Q_Recibo->SQL().SetLines(sql);
    Q_Recibo->ParamByName(u"movimentos").SetAsString(cheque::ListaIn(movimentos));
}
