/*
 * Builds and previews a report of cheque movements: a row per title paid, a sum after each group
 * and a total at the end. MostraRelacaoChequesEmitidos drives it by passing the bank's name,
 * letting DefineLote set the statement, opening the query and previewing. The constructor only
 * lays out bands and installs handlers. The values arrive during printing, when the detail band's
 * handler reads the current row and feeds the two sums that the footer and summary show. The
 * statement's column names must match those the bands bind to.
 */
#include "bank-return/U_Rel_Cheque_Emitido.h"

#include "bank-return/FaceCheque.h"
#include "bank-return/ImpressaoCheque.h"
#include "bank-return/U_Impressao_Cheque_Pexora.h"
#include "platform/db/Query.h"
#include "platform/report/ReportFonts.h"

namespace {

// The top of 2 and the height of 14 are fixed, so labels and fields of one band line up. The label
// is returned so that the caller can still change its font.
TQRLabel *Texto(TQRBand *banda, const QString &nome, const QString &texto, double x, double largura,
                TAlignment alinhamento = taLeftJustify)
{
    auto *l = banda->Create<TQRLabel>(nome);
    l->Caption = texto;
    l->SetBounds(x, 2, largura, 14);
    l->Alignment = alinhamento;
    return l;
}

TQRDBText *Campo(TQRBand *banda, TReportPipeline *dados, const QString &campo, double x, double largura,
                 TAlignment alinhamento = taLeftJustify)
{
    auto *t = banda->Create<TQRDBText>(QStringLiteral("QRDBText_") + campo);
    t->DataSet = dados;
    t->DataField = campo;
    t->SetBounds(x, 2, largura, 14);
    t->Alignment = alinhamento;
    return t;
}

} // namespace

TF_Rel_Cheque_Emitido::TF_Rel_Cheque_Emitido(TComponent *AOwner) : TF_Relatorio_Default(AOwner)
{
    SetName(QStringLiteral("F_Rel_Cheque_Emitido"));
    TQuickRep::Name = TComponent::Name();
    Page.PaperSize = Letter;
    Font = ReportFontPt(QStringLiteral("Arial"), 8);
    ReportTitle = QStringLiteral("Relação Cheques Emitidos");
    QRLabel1->Caption = ReportTitle;
    QRBand4->Enabled = false;

    Q_Relatorio = std::make_unique<TQuery>(QStringLiteral("Q_Relatorio"), QStringLiteral("Data_Base"));
    TReportPipeline *dados = PipelineFor(Q_Relatorio.get());
    DataSet = dados;

    // The bank's line and the column titles go under the title on every page.
    QRBand2->Height = 96;
    QRLabel_Banco = QRBand2->Create<TQRLabel>(QStringLiteral("QRLabel_Banco"));
    QRLabel_Banco->SetBounds(0, 60, 500, 14);
    QRLabel_Banco->Font = Font;
    // Each pair is a left edge and a width. The left edges repeat those of the detail fields
    // below, for instance 160 for the bank's title number, so a column has to be moved in both
    // places.
    const QList<std::pair<QString, std::pair<double, double>>> titulos = {
        {QStringLiteral("Cta. Contabil"), {0, 65}},   {QStringLiteral("No. Título"), {66, 90}},
        {QStringLiteral("No. Tit. Banco"), {160, 90}}, {QStringLiteral("Data"), {254, 60}},
        {QStringLiteral("Cheque"), {318, 60}},         {QStringLiteral("Favorecido"), {382, 250}},
    };
    for (const auto &[texto, posicao] : titulos) {
        auto *l = QRBand2->Create<TQRLabel>();
        l->Caption = texto;
        l->Font = Font;
        l->SetBounds(posicao.first, 78, posicao.second, 14);
    }
    auto *tituloValor = QRBand2->Create<TQRLabel>();
    tituloValor->Caption = QStringLiteral("Valor");
    tituloValor->Font = Font;
    tituloValor->Alignment = taRightJustify;
    tituloValor->SetBounds(640, 78, 100, 14);

    // A new group starts when the supplier code changes from one row to the next. The statement
    // sorts by date before supplier, so a supplier can head several groups: rows A, B on one day
    // and A, B on the next give four.
    QRGroup1 = CreateGroup(QStringLiteral("CODIGO_FORNECEDOR"), 20, QStringLiteral("QRGroup1"));
    Texto(QRGroup1, QStringLiteral("QRLabel_Fornecedor"), QStringLiteral("Fornecedor"), 0, 70)->Font.setBold(true);
    Campo(QRGroup1, dados, QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), 72, 500)->Font.setBold(true);

    QRBand_Detalhe = CreateBand(rbDetail, 18, QStringLiteral("QRBand_Detalhe"));
    Campo(QRBand_Detalhe, dados, QStringLiteral("CODIGO_CONTA_CONTABIL"), 0, 60, taRightJustify);
    Campo(QRBand_Detalhe, dados, QStringLiteral("NUMERO_TITULO"), 66, 90);
    Campo(QRBand_Detalhe, dados, QStringLiteral("NUMERO_TITULO_BANCO"), 160, 90);
    Campo(QRBand_Detalhe, dados, QStringLiteral("DATA"), 254, 60)->Mask = QStringLiteral("dd/mm/yyyy");
    Campo(QRBand_Detalhe, dados, QStringLiteral("DOCUMENTO"), 318, 60);
    Campo(QRBand_Detalhe, dados, QStringLiteral("NOMINAL"), 382, 250);
    // Not bound to the column, because the handler below formats the value and needs it for the
    // sums as well.
    QRLabel_Valor = Texto(QRBand_Detalhe, QStringLiteral("QRLabel_Valor"), QString(), 640, 100, taRightJustify);

    QRBand_Rodape = CreateBand(rbGroupFooter, 22, QStringLiteral("QRBand_Rodape"));
    QRGroup1->FooterBand = QRBand_Rodape;
    QRLabel_SomaGrupo = Texto(QRBand_Rodape, QStringLiteral("QRLabel_SomaGrupo"), QString(), 640, 100, taRightJustify);
    QRLabel_SomaGrupo->Font.setBold(true);

    QRBand_Sumario = CreateBand(rbSummary, 24, QStringLiteral("QRBand_Sumario"));
    QRLabel_SomaTotal = Texto(QRBand_Sumario, QStringLiteral("QRLabel_SomaTotal"), QString(), 640, 100, taRightJustify);
    QRLabel_SomaTotal->Font.setBold(true);

    // The sums are kept as Currency from the server's exact values.
    BeforePrint = [this](TCustomReport *sender, bool &imprime) {
        F_Relatorio_DefaultBeforePrint(sender, imprime);
        // Clearing both sums here lets the same object run again without adding to the earlier
        // run. The bank's name is read at this point because the caller assigns it after
        // construction.
        m_somaGrupo = Currency();
        m_somaTotal = Currency();
        QRLabel_Banco->Caption = QStringLiteral("Banco: ") + NomeBanco;
    };
    // The row's value goes into both sums just before its line prints: rows of 100.00 and 50.25
    // leave 150.25 in the group sum for the footer.
    QRBand_Detalhe->BeforePrint = [this](TQRCustomBand *, bool &) {
        const Currency valor = Q_Relatorio->FieldByName(u"VALOR")->AsCurrency();
        QRLabel_Valor->Caption = ValorCheque(valor);
        m_somaGrupo += valor;
        m_somaTotal += valor;
    };
    QRBand_Rodape->BeforePrint = [this](TQRCustomBand *, bool &) { QRLabel_SomaGrupo->Caption = ValorCheque(m_somaGrupo); };
    // The group sum is cleared only once the footer is out, since clearing it earlier would print
    // zero. The report total is left to run on to the summary.
    QRBand_Rodape->AfterPrint = [this](TQRCustomBand *, bool) { m_somaGrupo = Currency(); };
    QRBand_Sumario->BeforePrint = [this](TQRCustomBand *, bool &) { QRLabel_SomaTotal->Caption = ValorCheque(m_somaTotal); };
}

// Defined here because the header only declares TQuery, and destroying the unique_ptr needs the
// full type.
TF_Rel_Cheque_Emitido::~TF_Rel_Cheque_Emitido() = default;

// The first half gives a row per title payment, with name, code and account taken from the
// customer when the title has one and from the supplier otherwise. The second half gives one row,
// with code 0 and the payee as the name, for a movement that has no payment with a title key above
// zero. Both halves must keep the same column order, as the union matches by position.
void TF_Rel_Cheque_Emitido::DefineLote(const std::vector<qint64> &movimentos)
{
    Q_Relatorio->Close();
    Q_Relatorio->SQL().SetLines({
        QStringLiteral("SELECT /*PRG U_Rel_Cheque_Emitido */ m.documento,"),
        QStringLiteral("       CASE WHEN t.codigo_cliente IS NULL THEN f.codigo_conta_contabil ELSE c.codigo_conta_contabil END codigo_conta_contabil,"),
        QStringLiteral("       CASE WHEN t.codigo_cliente IS NULL THEN f.razao_social ELSE c.razao_social END razao_social_fornecedor,"),
        QStringLiteral("       CASE WHEN t.codigo_cliente IS NULL THEN t.codigo_fornecedor ELSE t.codigo_cliente END codigo_fornecedor,"),
        QStringLiteral("       m.nominal, p.valor_liquido valor, t.sequencial_titulo_pagar, t.numero_titulo,"),
        QStringLiteral("       t.numero_titulo_banco, t.data_vencimento, m.data"),
        QStringLiteral("  FROM korva_fin.movimento_bancario m"),
        QStringLiteral("  JOIN korva_fin.pagamento_titulo p ON p.sequencial_movimento_bancario = m.sequencial_movimento_bancario"),
        QStringLiteral("  JOIN korva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar"),
        QStringLiteral("  LEFT JOIN korva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"),
        QStringLiteral("  LEFT JOIN korva_fin.cliente c ON c.codigo_cliente = t.codigo_cliente"),
        QStringLiteral(" WHERE m.sequencial_movimento_bancario = ANY (string_to_array(:movimentos, ',')::numeric[])"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT m.documento, 0, m.nominal, 0, m.nominal, m.valor, 0, NULL, NULL, NULL, m.data"),
        QStringLiteral("  FROM korva_fin.movimento_bancario m"),
        QStringLiteral(" WHERE m.sequencial_movimento_bancario = ANY (string_to_array(:movimentos, ',')::numeric[])"),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM korva_fin.pagamento_titulo p"),
        QStringLiteral("                    WHERE p.sequencial_movimento_bancario = m.sequencial_movimento_bancario"),
        QStringLiteral("                      AND p.sequencial_titulo_pagar > 0)"),
        QStringLiteral("ORDER BY Data, Codigo_Fornecedor, Documento "),
    });
    // The keys travel as one comma-separated text, such as 12,15, which the statement splits and
    // casts to numbers. The name occurs twice in the statement but is set once.
    Q_Relatorio->ParamByName(u"movimentos").SetAsString(cheque::ListaIn(movimentos));
}

void MostraRelacaoChequesEmitidos(const std::vector<qint64> &movimentos, const QString &nomeBanco)
{
    TComponenteLocal<TF_Rel_Cheque_Emitido> relatorio(new TF_Rel_Cheque_Emitido(nullptr));
    relatorio->NomeBanco = nomeBanco;
    relatorio->DefineLote(movimentos);
    relatorio->Q_Relatorio->Open();
    relatorio->Preview();
}
