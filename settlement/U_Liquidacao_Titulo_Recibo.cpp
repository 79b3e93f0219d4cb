/*
 * Prints the receipts of a settlement in one of two layouts. The constructor prepares the queries
 * and builds both reports once, with empty labels; OfereceRecibo then asks for the payee,
 * AbreRecibo opens the queries of the configured layout, and VisualizaRelatorio shows the report.
 * While it prints, the before-print handlers fill the labels from the current row, the settlement
 * date and the payee form, so these have to stay in place until the preview ends. At the end of
 * the file the receipt and the approval report are registered as the documents a settlement can
 * ask for.
 */
#include "settlement/U_Liquidacao_Titulo_Recibo.h"

#include "settlement/ImpressosLiquidacao.h"
#include "settlement/U_Liquidacao_Titulo_Aprovacao.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe_Confirmacao.h"
#include "settlement/U_LiquidacaoTitulo_ImprimeRecibo.h"
#include "forms-base/U_Preview.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Query.h"
#include "platform/report/ReportFonts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Names the database for every query in this file.
const QString kBase = QStringLiteral("Data_Base");
// Follows the amount in words, so that nothing can be written in after it.
const QString kAsteriscos = QStringLiteral(" ************************");
// Compared with the configured text as it is. AbreRecibo treats a different value as the second
// layout.
const QString kLayoutA = QStringLiteral("LAYOUT_A");

// The receipts of the settlement's titles dated on the settlement date, from
// the three receipt tables (conversions into new titles left out), one row
// per title, customer, title value, settlement type and date.
QString FontesRecibo()
{
    // Builds one SELECT per receipt table and joins them into the body of the WITH clause that
    // both layouts use. All three bind the same two parameters.
    QString fontes;
    struct Fonte {
        const char *Tabela, *Data, *Filtro;
    };
    // RECEBIMENTO_FATURA has its date truncated, so a receipt with a time of day still equals the
    // settlement date; the other two tables are compared directly. A filter has to end in a line
    // break, because GROUP BY follows it at once.
    const Fonte lista[] = {
        {"KORVA_FIN.RECEBIMENTO_TITULO", "R.DATA", ""},
        {"KORVA_FIN.RECEBIMENTO_TITULO_CHEQUE", "R.DATA", ""},
        {"KORVA_FIN.RECEBIMENTO_FATURA", "TRUNC(R.DATA)",
         "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.TIPO_BAIXA TB\n"
         "                    WHERE TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA AND TB.TIPO = 'V')\n"},
    };
    for (const Fonte &f : lista) {
        // UNION ALL keeps equal rows. If a title got 50 in cash and 50 by cheque with the same
        // type and date, a plain UNION would merge the two and lose 50.
        if (!fontes.isEmpty())
            fontes += QStringLiteral("UNION ALL\n");
        // The missing amounts are turned into 0 by NVL inside the SUM, because a null in either
        // part of an addition would make the whole sum null and drop the other part. The three
        // values go in with a single arg call, so text inserted for one marker is not searched for
        // the others.
        fontes += QStringLiteral(
                      "SELECT TR.SEQUENCIAL_TITULO_RECEBER, TR.CODIGO_CLIENTE, TR.VALOR, R.CODIGO_TIPO_BAIXA, R.DATA,\n"
                      "       SUM(NVL(R.VALOR, 0)) VALOR_BRUTO_PAGO,\n"
                      "       SUM(NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0)) ACRESCIMO,\n"
                      "       SUM(NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0)) DESCONTO,\n"
                      "       SUM(NVL(R.VALOR_LIQUIDO, 0)) VALOR_LIQUIDO\n"
                      "  FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER TTR\n"
                      "  JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = TTR.SEQUENCIAL_TITULO_RECEBER\n"
                      "  JOIN %1 R ON R.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER\n"
                      " WHERE TTR.ID_TRANSACAO_LIQUIDACAO = :ID_TRANSACAO_LIQUIDACAO\n"
                      "   AND %2 = :DATA_LIQUIDACAO\n"
                      "%3"
                      " GROUP BY TR.SEQUENCIAL_TITULO_RECEBER, TR.CODIGO_CLIENTE, TR.VALOR, R.CODIGO_TIPO_BAIXA, R.DATA\n")
                      .arg(QString::fromLatin1(f.Tabela), QString::fromLatin1(f.Data), QString::fromLatin1(f.Filtro));
    }
    return fontes;
}

// The title company's columns both layouts print.
const char *kColunasEmpresa =
    "E.RAZAO_SOCIAL, E.NOME_FANTASIA, E.CGC, E.INSCRICAO_ESTADUAL, E.FONE, E.FAX,\n"
    "       CONCAT(E.ENDERECO, ' ', E.NUMERO) ENDERECO, E.CIDADE, E.UF,\n"
    "       CONCAT(E.CIDADE, '-', E.CEP) ENDERECO_FILIAL,\n"
    "       KORVA_FIN.DATA_EXTENSO(SYSDATE()) ATUAL_EMISSAO";

// Gives one row per receipt line, sorted by customer, which the report's group on CLIENTE depends
// on. The customer's total is repeated on each row by the window sum, so the heading can print it
// before the lines are read: rows of 100 + 5 and 50 + 0 both carry 155. NF_PED is DIVERSOS for
// more than one related document, otherwise note and order or whichever of them exists. The open
// value is taken as of the day before printing.
QString SqlReciboA()
{
    return QStringLiteral(
               "WITH R AS (\n%1)\n"
               "SELECT /*PRG #6025*/ TR.SEQUENCIAL_TITULO_RECEBER, TR.NUMERO_TITULO, TR.VALOR,\n"
               "       TR.CODIGO_CLIENTE CLIENTE, CL.RAZAO_SOCIAL SACADO, R.CODIGO_TIPO_BAIXA, R.DATA,\n"
               "       R.VALOR_BRUTO_PAGO, R.ACRESCIMO, R.DESCONTO, R.VALOR_LIQUIDO,\n"
               "       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER, CURRENT_DATE - 1) VALOR_ABERTO,\n"
               "       (SELECT CASE WHEN COUNT(*) > 1 THEN 'DIVERSOS'\n"
               "                    ELSE MAX(CASE WHEN NS.NOTA_SAIDA IS NOT NULL AND P.NUMERO_PEDIDO IS NOT NULL\n"
               "                                  THEN NS.NOTA_SAIDA || ' / ' || P.NUMERO_PEDIDO\n"
               "                                  ELSE COALESCE(NS.NOTA_SAIDA::text, P.NUMERO_PEDIDO::text) END) END\n"
               "          FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RL\n"
               "          LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RL.SEQUENCIAL_NOTA_SAIDA\n"
               "          LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RL.SEQUENCIAL_PEDIDO\n"
               "         WHERE RL.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER) NF_PED,\n"
               "       %2,\n"
               "       R.VALOR_BRUTO_PAGO + R.ACRESCIMO VALOR_RECIBO,\n"
               "       SUM(R.VALOR_BRUTO_PAGO + R.ACRESCIMO) OVER (PARTITION BY TR.CODIGO_CLIENTE) VALOR_RECIBO_CLIENTE\n"
               "  FROM R\n"
               "  JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
               "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE\n"
               "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = TR.CODIGO_EMPRESA\n"
               " ORDER BY TR.CODIGO_CLIENTE, TR.SEQUENCIAL_TITULO_RECEBER DESC")
        .arg(FontesRecibo(), QString::fromLatin1(kColunasEmpresa));
}

// Sums the receipts into one row per customer and observation, so a customer whose titles carry
// two different observations gets two rows. The company columns come from kColunasEmpresa and are
// not aggregated, which means a column added there also has to be added to this GROUP BY.
QString SqlReciboB()
{
    return QStringLiteral(
               "WITH R AS (\n%1)\n"
               "SELECT /*PRG #6025*/\n"
               "       KORVA_FIN.PKG_TRANSACAO_TITULO_RECEBER.CONCATENA_NUMERO_TITULO(:ID_TRANSACAO_LIQUIDACAO,\n"
               "                                                                      TR.CODIGO_CLIENTE) NUMERO_TITULO,\n"
               "       KORVA_FIN.PKG_TRANSACAO_TITULO_RECEBER.CONCATENA_DATA_TITULO(:ID_TRANSACAO_LIQUIDACAO,\n"
               "                                                                    TR.CODIGO_CLIENTE) DATA_EMISSAO,\n"
               "       TR.CODIGO_CLIENTE CLIENTE, CL.RAZAO_SOCIAL SACADO, TR.OBSERVACAO,\n"
               "       %2,\n"
               "       SUM(R.VALOR) VALOR, SUM(R.ACRESCIMO) ACRESCIMO, SUM(R.DESCONTO) DESCONTO,\n"
               "       SUM(R.VALOR_LIQUIDO) VALOR_LIQUIDO, SUM(R.VALOR_BRUTO_PAGO) VALOR_BRUTO_PAGO,\n"
               "       SUM(R.VALOR_BRUTO_PAGO + R.ACRESCIMO) VALOR_RECIBO\n"
               "  FROM R\n"
               "  JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
               "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE\n"
               "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = TR.CODIGO_EMPRESA\n"
               " GROUP BY TR.CODIGO_CLIENTE, CL.RAZAO_SOCIAL, TR.OBSERVACAO, E.RAZAO_SOCIAL, E.NOME_FANTASIA, E.CGC,\n"
               "          E.INSCRICAO_ESTADUAL, E.FONE, E.FAX, E.ENDERECO, E.NUMERO, E.CIDADE, E.UF, E.CEP\n"
               " ORDER BY 1 DESC, TR.OBSERVACAO")
        .arg(FontesRecibo(), QString::fromLatin1(kColunasEmpresa));
}

// A cheque can pay several titles and would then come up once per title; DISTINCT lists it once.
// The bank is an outer join, so a cheque whose bank is not registered is still listed.
const char *kSqlCheques =
    "SELECT /*PRG #6025*/ DISTINCT CONCAT(CP.NUMERO_CHEQUE, ' -  Bco. ', B.NOME, ' - Ag. ', CP.CODIGO_AGENCIA,\n"
    "                                     ' - Vencimento ', TO_CHAR(CP.VENCIMENTO, 'DD/MM/YYYY')) CHEQUE\n"
    "  FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER TTR\n"
    "  JOIN KORVA_FIN.RECEBIMENTO_TITULO_CHEQUE RC ON RC.SEQUENCIAL_TITULO_RECEBER = TTR.SEQUENCIAL_TITULO_RECEBER\n"
    "  JOIN KORVA_FIN.LINK_RECEBIMENTO_CHEQUE L ON L.ID_RECEBIMENTO_TITULO_CHEQUE = RC.ID_RECEBIMENTO_TITULO_CHEQUE\n"
    "  JOIN KORVA_FIN.CHEQUE_PRE CP ON CP.SEQUENCIAL_CHEQUE_PRE = L.SEQUENCIAL_CHEQUE_PRE\n"
    "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = CP.CODIGO_BANCO\n"
    " WHERE TTR.ID_TRANSACAO_LIQUIDACAO = :ID_TRANSACAO_LIQUIDACAO\n"
    "   AND RC.DATA = :DATA_LIQUIDACAO\n"
    " ORDER BY 1";

// Creates an empty label that wraps within its width, for sentences whose length is known only
// when the text is filled in.
TppLabel *Paragrafo(TppBand *banda, double x, double y, double largura, double altura)
{
    auto *l = banda->Create<TppLabel>();
    l->SetBounds(x, y, largura, altura);
    l->WordWrap = true;
    return l;
}

// Works for all three queries because they share these two parameter names. Closing first makes a
// second print read the data again with the new values.
void Abre(TQuery &q, double Id, TDateTime Data)
{
    q.Close();
    q.ParamByName(u"ID_TRANSACAO_LIQUIDACAO").SetAsFloat(Id);
    q.ParamByName(u"DATA_LIQUIDACAO").SetAsDateTime(Data);
    q.Open();
}

QString Valor(TQuery &q, const char16_t *Campo, const QString &Formato)
{
    return FormatCurr(Formato, q.FieldByName(Campo)->AsCurrency());
}

} // namespace

// The labels the before-print handlers fill.
struct TLiquidacaoTituloRecibo::Rotulos {
    // Layout A.
    TppLabel *Valor = nullptr;
    TppLabel *Extenso = nullptr;
    TppLabel *Favorecido = nullptr;
    TppLabel *LocalData = nullptr;
    // Open value, additions, discounts and net value, in the order of the last four columns of the
    // heading.
    TppLabel *Detalhe[4] = {};
    TppLabel *Cheques = nullptr;
    // Layout B, one set per copy.
    struct Via {
        // The labels belong to the report's bands; these are plain pointers that the handlers
        // write through. Index 0 is the first copy and index 1 the second.
        TppImage *Logo = nullptr;
        TppLabel *Valor = nullptr;
        TppLabel *Declaracao = nullptr;
        TppLabel *Favorecido = nullptr;
        TppLabel *Extenso = nullptr;
        TppLabel *Observacoes = nullptr;
    } Vias[2];
};

// The order matters: the label set exists before the body runs, and the queries are made before
// CriaReciboA and CriaReciboB, which tie their pipelines to them. The queries stay closed until
// AbreRecibo binds a settlement.
TLiquidacaoTituloRecibo::TLiquidacaoTituloRecibo(TComponent *AOwner)
    : TComponent(AOwner), m_rotulos(std::make_unique<Rotulos>())
{
    SetName(QStringLiteral("LiquidacaoTituloRecibo"));
    Extenso1 = new TExtenso(this);
    Q_IMPRESSAO_RECIBO_A = std::make_unique<TQuery>(QStringLiteral("Q_IMPRESSAO_RECIBO_A"), kBase);
    Q_IMPRESSAO_RECIBO_A->SQL().SetText(SqlReciboA());
    Q_Cheques = std::make_unique<TQuery>(QStringLiteral("Q_Cheques"), kBase);
    Q_Cheques->SQL().SetText(QString::fromLatin1(kSqlCheques));
    Q_IMPRESSAO_RECIBO_B = std::make_unique<TQuery>(QStringLiteral("Q_IMPRESSAO_RECIBO_B"), kBase);
    Q_IMPRESSAO_RECIBO_B->SQL().SetText(SqlReciboB());
    CriaReciboA();
    CriaReciboB();
}

// Defined here because Rotulos is complete only in this file, and the unique_ptr that holds it
// needs the complete type to delete it.
TLiquidacaoTituloRecibo::~TLiquidacaoTituloRecibo() = default;

// Decides who appears as the payer. Without a payee form, or with the customer option checked, it
// is the customer; with the other option it is the typed text. If neither is checked, the caller's
// current text is kept.
QString TLiquidacaoTituloRecibo::TextoFavorecido(const QString &Sacado, const QString &Atual) const
{
    if (!Favorecido)
        return Sacado;
    if (Favorecido->adrckCliente->Checked())
        return Sacado;
    if (Favorecido->adrckOutro->Checked())
        return Favorecido->edtOutro->Text();
    return Atual;
}

void TLiquidacaoTituloRecibo::CriaReciboA()
{
    ppRepA = std::make_unique<TppReport>();
    TppReport *r = ppRepA.get();
    r->Name = QStringLiteral("ppRepA");
    r->Font = ReportFontPt(QStringLiteral("Arial"), 9);
    TReportPipeline *dados = r->PipelineFor(Q_IMPRESSAO_RECIBO_A.get());
    r->SetDataPipeline(dados);
    // The handlers below capture this reference. It refers to the object held by m_rotulos and not
    // to a local, so it stays valid after this method has returned.
    Rotulos &l = *m_rotulos;
    const double largura = r->BandWidth();

    // The heading of each customer's receipt, on a page of its own.
    TppGroup *grupo = r->AddGroup(QStringLiteral("CLIENTE"), true, 250, 110);
    auto *titulo = RotuloImpresso(grupo, QStringLiteral("Recibo"), 0, 4, 200, taLeftJustify, true);
    titulo->Font.setPointSize(16);
    titulo->Height = 26;
    CampoImpresso(grupo, dados, QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 0, 32, 200);
    // Created without text: the amount, like the payee and the amount in words further down, is
    // known only when a customer's group starts.
    l.Valor = RotuloImpresso(grupo, QString(), largura - 220, 8, 220, taRightJustify, true);
    l.Valor->Font.setPointSize(14);
    l.Valor->Height = 24;
    CampoImpresso(grupo, dados, QStringLiteral("RAZAO_SOCIAL"), 0, 60, largura)->Font.setBold(true);
    RotuloImpresso(grupo, QStringLiteral("CNPJ"), 0, 80, 40);
    CampoImpresso(grupo, dados, QStringLiteral("CGC"), 44, 80, 200);
    RotuloImpresso(grupo, QStringLiteral("Insc. Est."), 260, 80, 64);
    CampoImpresso(grupo, dados, QStringLiteral("INSCRICAO_ESTADUAL"), 328, 80, 200);
    RotuloImpresso(grupo, QStringLiteral("Endereço"), 0, 98, 60);
    CampoImpresso(grupo, dados, QStringLiteral("ENDERECO"), 64, 98, 400);
    RotuloImpresso(grupo, QStringLiteral("Cidade"), 0, 116, 60);
    CampoImpresso(grupo, dados, QStringLiteral("CIDADE"), 64, 116, 200);
    CampoImpresso(grupo, dados, QStringLiteral("UF"), 268, 116, 30);
    RotuloImpresso(grupo, QStringLiteral("Recebemos de "), 0, 144, 90);
    l.Favorecido = RotuloImpresso(grupo, QString(), 94, 144, largura - 94, taLeftJustify, true);
    RotuloImpresso(grupo, QStringLiteral("a importância de"), 0, 164, 100);
    l.Extenso = Paragrafo(grupo, 104, 164, largura - 104, 34);
    RotuloImpresso(grupo, QStringLiteral("Referente ao pagamento de:"), 0, 204, 300);
    // One table gives the position and width for both the headings and the detail line, so the two
    // stay aligned when a column is moved.
    const struct {
        const char *Texto;
        double X, Largura;
        TAlignment Alinhamento;
    } colunas[] = {{"No. Documento", 0, 130, taLeftJustify}, {"N.F./Ped.", 140, 150, taLeftJustify},
                   {"Valor Aberto", 300, 100, taRightJustify}, {"Acrescimo", 410, 90, taRightJustify},
                   {"Desconto", 510, 90, taRightJustify},      {"Valor Pago", 610, 100, taRightJustify}};
    for (const auto &c : colunas)
        RotuloImpresso(grupo, QString::fromUtf8(c.Texto), c.X, 226, c.Largura, c.Alinhamento, true);

    TppBand *detalhe = r->DetailBand(18);
    CampoImpresso(detalhe, dados, QStringLiteral("NUMERO_TITULO"), colunas[0].X, 1, colunas[0].Largura);
    CampoImpresso(detalhe, dados, QStringLiteral("NF_PED"), colunas[1].X, 1, colunas[1].Largura);
    // The first two columns are bound fields. The four amounts are labels filled before each line
    // prints, and i + 2 skips those two: i = 0 uses colunas[2], Valor Aberto at 300.
    for (int i = 0; i < 4; ++i)
        l.Detalhe[i] = RotuloImpresso(detalhe, QString(), colunas[i + 2].X, 1, colunas[i + 2].Largura, taRightJustify);

    TppBand *rodape = grupo->FooterBand;
    l.LocalData = RotuloImpresso(rodape, QString(), 0, 16, largura, taCenter);
    auto *assinatura = rodape->Create<TppShape>();
    assinatura->Shape = qrsHorLine;
    assinatura->SetBounds(largura / 2 - 150, 64, 300, 1);
    CampoImpresso(rodape, dados, QStringLiteral("RAZAO_SOCIAL"), 0, 68, largura, taCenter);
    RotuloImpresso(rodape, QStringLiteral("CNPJ:"), largura / 2 - 90, 86, 40, taRightJustify);
    CampoImpresso(rodape, dados, QStringLiteral("CGC"), largura / 2 - 46, 86, 200);

    // The cheques received, after the last receipt.
    TppBand *sumario = r->SummaryBand(40);
    l.Cheques = Paragrafo(sumario, 0, 8, largura, 24);
    // The text grows with the number of cheques, beyond the 24 units given here.
    l.Cheques->AutoStretch = true;
    sumario->BeforePrint = [this, &l](TQRCustomBand *, bool &imprime) {
        QStringList linhas;
        for (Q_Cheques->First(); !Q_Cheques->Eof(); Q_Cheques->Next())
            linhas << Q_Cheques->FieldByName(u"CHEQUE")->AsString();
        // Without cheques the whole band is suppressed, so neither its introduction nor the
        // condition about the cheques clearing appears on the receipt.
        imprime = !linhas.isEmpty();
        l.Cheques->Caption =
            (QStringList{QStringLiteral("Conforme Cheque(s) nº(s):")} + linhas +
             QStringList{QStringLiteral("ESTE RECIBO TERÁ QUITAÇÃO PLENA SOMENTE APÓS QUITAÇÃO POSITIVA DO(S) CHEQUE(S) ACIMA.")})
                .join(QLatin1Char('\n'));
    };

    // The customer's total, in figures and in words, the place and date and
    // the payee, before each customer's heading.
    const auto cabecalho = [this, &l] {
        TQuery &q = *Q_IMPRESSAO_RECIBO_A;
        // Gross plus additions over all of the customer's rows, discounts not deducted, while the
        // last detail column prints the stored net value.
        const Currency total = q.FieldByName(u"VALOR_RECIBO_CLIENTE")->AsCurrency();
        l.Valor->Caption = FormatCurr(QStringLiteral("R$#,0.00"), total);
        // Extenso1 is shared with the other layout and with AbreRecibo, so the value is set right
        // before its text is read.
        Extenso1->SetValor(total);
        l.Extenso->Caption = Extenso1->Texto() + kAsteriscos;
        // The date is the settlement date kept by AbreRecibo, not the day of printing. The quoted
        // parts of the format are literal text, and mmmm gives the month's full name.
        l.LocalData->Caption = q.FieldByName(u"CIDADE")->AsString() + QStringLiteral(", ") +
                               FormatDateTime(QStringLiteral("d ' de ' mmmm ' de ' yyyy"), m_dataLiquidacao);
        // The label's present text is passed in, so it stays as it is when the payee form has
        // neither option checked.
        l.Favorecido->Caption = TextoFavorecido(q.FieldByName(u"SACADO")->AsString(), l.Favorecido->Caption);
    };
    r->BeforePrint = [cabecalho, this](TCustomReport *, bool &) {
        // This handler runs for the report as a whole, where the query may be closed or empty;
        // reading the customer's fields then would have no row to read from.
        if (Q_IMPRESSAO_RECIBO_A->Active() && !Q_IMPRESSAO_RECIBO_A->IsEmpty())
            cabecalho();
    };
    grupo->BeforePrint = [cabecalho](TQRCustomBand *, bool &) { cabecalho(); };
    detalhe->BeforePrint = [this, &l](TQRCustomBand *, bool &) {
        TQuery &q = *Q_IMPRESSAO_RECIBO_A;
        // The part after the semicolon is the format for negative amounts, so they print with a
        // leading minus.
        const QString formato = QStringLiteral("#,0.00;-#,0.00");
        l.Detalhe[0]->Caption = Valor(q, u"VALOR_ABERTO", formato);
        l.Detalhe[1]->Caption = Valor(q, u"ACRESCIMO", formato);
        l.Detalhe[2]->Caption = Valor(q, u"DESCONTO", formato);
        l.Detalhe[3]->Caption = Valor(q, u"VALOR_LIQUIDO", formato);
    };
}

// Builds a page with two copies of the same receipt in one detail band, so one row of the query
// yields both copies. Company data and title lists are bound fields; the sentences that combine
// several values are labels filled by the handlers at the end.
void TLiquidacaoTituloRecibo::CriaReciboB()
{
    ppRepB = std::make_unique<TppReport>();
    TppReport *r = ppRepB.get();
    r->Name = QStringLiteral("ppRepB");
    r->Font = ReportFontPt(QStringLiteral("Arial"), 9);
    TReportPipeline *dados = r->PipelineFor(Q_IMPRESSAO_RECIBO_B.get());
    r->SetDataPipeline(dados);
    const double largura = r->BandWidth();
    // The second copy is the first moved down by this height. The frames are 12 shorter than it:
    // they run from 2 to 505 and from 517 to 1020, which leaves a gap between the copies.
    const double alturaVia = 515;

    // Two copies of the same statement on one page.
    TppBand *detalhe = r->DetailBand(alturaVia * 2);
    for (int via = 0; via < 2; ++via) {
        // Keeps this copy's labels, so the handlers can reach them after the loop is over.
        Rotulos::Via &v = m_rotulos->Vias[via];
        const double y = via * alturaVia;
        auto *moldura = detalhe->Create<TppShape>();
        moldura->SetBounds(0, y + 2, largura, alturaVia - 12);
        v.Logo = detalhe->Create<TppImage>();
        v.Logo->SetBounds(8, y + 8, 146, 47);
        v.Logo->Stretch = true;
        auto *titulo = RotuloImpresso(detalhe, QStringLiteral("  Recibo"), 170, y + 12, 200, taLeftJustify, true);
        titulo->Font.setPointSize(16);
        titulo->Height = 26;
        RotuloImpresso(detalhe, via == 0 ? QStringLiteral("1ª Via") : QStringLiteral("2ª Via"), 380, y + 16, 60);
        RotuloImpresso(detalhe, QStringLiteral("Valor Recebido"), largura - 230, y + 10, 100);
        RotuloImpresso(detalhe, QStringLiteral("R$"), largura - 230, y + 30, 24, taLeftJustify, true);
        v.Valor = RotuloImpresso(detalhe, QString(), largura - 200, y + 30, 190, taRightJustify, true);

        RotuloImpresso(detalhe, QStringLiteral("Fone/Fax"), 8, y + 66, 70);
        CampoImpresso(detalhe, dados, QStringLiteral("FAX"), 90, y + 66, 200);
        RotuloImpresso(detalhe, QStringLiteral("Empresa"), 8, y + 84, 70);
        CampoImpresso(detalhe, dados, QStringLiteral("RAZAO_SOCIAL"), 90, y + 84, 420);
        RotuloImpresso(detalhe, QStringLiteral("Filial"), 8, y + 102, 70);
        CampoImpresso(detalhe, dados, QStringLiteral("ENDERECO"), 90, y + 102, 300);
        CampoImpresso(detalhe, dados, QStringLiteral("ENDERECO_FILIAL"), 400, y + 102, 300);
        RotuloImpresso(detalhe, QStringLiteral("Inscr. Est."), 8, y + 120, 70);
        CampoImpresso(detalhe, dados, QStringLiteral("INSCRICAO_ESTADUAL"), 90, y + 120, 200);
        RotuloImpresso(detalhe, QStringLiteral("CNPJ"), 300, y + 120, 40);
        CampoImpresso(detalhe, dados, QStringLiteral("CGC"), 344, y + 120, 200);

        v.Declaracao = Paragrafo(detalhe, 8, y + 150, largura - 16, 34);
        v.Favorecido = Paragrafo(detalhe, 8, y + 186, largura - 16, 34);
        v.Extenso = Paragrafo(detalhe, 8, y + 222, largura - 16, 34);
        RotuloImpresso(detalhe, QStringLiteral("referente ao pagamento do(s):"), 8, y + 260, 250);
        RotuloImpresso(detalhe, QStringLiteral("Título(s):"), 8, y + 278, 80);
        // Lists all title numbers of the customer in one text, so it wraps and is given room for
        // more than one line. The issue dates below are treated the same way.
        auto *numeros = CampoImpresso(detalhe, dados, QStringLiteral("NUMERO_TITULO"), 92, y + 278, largura - 100);
        numeros->WordWrap = true;
        numeros->Height = 32;
        RotuloImpresso(detalhe, QStringLiteral("Emissão(ões):"), 8, y + 312, 80);
        auto *emissoes = CampoImpresso(detalhe, dados, QStringLiteral("DATA_EMISSAO"), 92, y + 312, largura - 100);
        emissoes->WordWrap = true;
        emissoes->Height = 32;
        auto *verdade = Paragrafo(detalhe, 8, y + 346, largura - 16, 34);
        verdade->Caption = QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável "
                                          "quitação, nada mais tendo a receber. ");
        v.Observacoes = Paragrafo(detalhe, 8, y + 382, largura - 16, 34);
        CampoImpresso(detalhe, dados, QStringLiteral("CIDADE"), 8, y + 424, 150, taRightJustify);
        RotuloImpresso(detalhe, QStringLiteral(","), 160, y + 424, 8);
        CampoImpresso(detalhe, dados, QStringLiteral("ATUAL_EMISSAO"), 170, y + 424, 250);
        auto *linha = detalhe->Create<TppShape>();
        linha->Shape = qrsHorLine;
        linha->SetBounds(largura - 300, y + 454, 280, 1);
        RotuloImpresso(detalhe, QStringLiteral("Assinatura"), largura - 300, y + 458, 280, taCenter);
        RotuloImpresso(detalhe, QStringLiteral("CPF/CNPJ:"), largura - 300, y + 476, 70);
        CampoImpresso(detalhe, dados, QStringLiteral("CGC"), largura - 226, y + 476, 200);
    }

    r->BeforePrint = [this](TCustomReport *, bool &) {
        for (Rotulos::Via &v : m_rotulos->Vias) {
            // The company's logo once per print; any failure keeps the picture.
            try {
                const QImage logo = LogotipoEmpresa();
                // A company without a logo gives a null image, and the picture already there is
                // left alone. A receipt without a logo is preferred to one that does not print.
                if (!logo.isNull())
                    v.Logo->Picture = logo;
            } catch (...) {
            }
            // One text for the whole print, chosen by AbreRecibo, which therefore has to run
            // before the report does.
            v.Observacoes->Caption = observacoes;
        }
    };
    // Fills the first copy from the current row and then copies its captions to the second. The
    // two copies cannot differ this way, and the amount is put into words just once. Unlike the
    // heading of the first layout, the amount is the net value.
    detalhe->BeforePrint = [this](TQRCustomBand *, bool &) {
        TQuery &q = *Q_IMPRESSAO_RECIBO_B;
        Rotulos::Via &primeira = m_rotulos->Vias[0];
        const Currency liquido = q.FieldByName(u"VALOR_LIQUIDO")->AsCurrency();
        const QString valor = FormatCurr(QStringLiteral(",0.00"), liquido);
        primeira.Valor->Caption = valor;
        primeira.Declaracao->Caption = QStringLiteral("Eu, ") + q.FieldByName(u"RAZAO_SOCIAL")->AsString() +
                                       QStringLiteral(", DECLARO para os devidos fins de direito,  ter recebido da firma");
        primeira.Favorecido->Caption = TextoFavorecido(q.FieldByName(u"SACADO")->AsString(), primeira.Favorecido->Caption) +
                                       QStringLiteral("    a  importância  líquida  de  R$") + valor;
        Extenso1->SetValor(liquido);
        primeira.Extenso->Caption = Extenso1->Texto() + kAsteriscos;
        Rotulos::Via &segunda = m_rotulos->Vias[1];
        segunda.Valor->Caption = primeira.Valor->Caption;
        segunda.Declaracao->Caption = primeira.Declaracao->Caption;
        segunda.Favorecido->Caption = primeira.Favorecido->Caption;
        segunda.Extenso->Caption = primeira.Extenso->Caption;
    };
}

// Reads which layout the installation uses. No row, a null value or a failed query all give the
// first layout, so a receipt can be printed even when nothing is configured.
QString TLiquidacaoTituloRecibo::LayoutRecibo()
{
    try {
        TQuery q(QStringLiteral("Q_Layout_Recibo"), kBase);
        q.SQL().SetText(QStringLiteral("SELECT /*PRG #6025*/ LAYOUT_RECIBO FROM KORVA.CONFIG_KORVA"));
        q.Open();
        if (q.Eof() || q.FieldByName(u"LAYOUT_RECIBO")->IsNull())
            return kLayoutA;
        return q.FieldByName(u"LAYOUT_RECIBO")->AsString();
    } catch (const std::exception &) {
        // An unreadable setting prints the usual layout.
        return kLayoutA;
    }
}

// Opens the data for one settlement and returns the report that belongs to it. The report stays
// owned by this object, so the caller must not delete it and must be done with it before this
// object goes away.
TppReport *TLiquidacaoTituloRecibo::AbreRecibo(const QString &Layout, double IdTransacaoLiquidacao,
                                               TDateTime DataLiquidacao)
{
    // Set before anything prints, because the heading of the first layout writes this date.
    m_dataLiquidacao = DataLiquidacao;
    if (Layout == kLayoutA) {
        Abre(*Q_IMPRESSAO_RECIBO_A, IdTransacaoLiquidacao, DataLiquidacao);
        // The cheques are a query of their own, read by the summary band. They need the same
        // settlement and date as the receipts.
        Abre(*Q_Cheques, IdTransacaoLiquidacao, DataLiquidacao);
        valor_recibo2 = Currency();
        for (Q_IMPRESSAO_RECIBO_A->First(); !Q_IMPRESSAO_RECIBO_A->Eof(); Q_IMPRESSAO_RECIBO_A->Next())
            valor_recibo2 += Q_IMPRESSAO_RECIBO_A->FieldByName(u"VALOR_LIQUIDO")->AsCurrency();
        // The loop has left the query at its end. Going back to the first row lets the report's
        // handlers start on a valid record.
        Q_IMPRESSAO_RECIBO_A->First();
        Extenso1->SetValor(valor_recibo2);
        return ppRepA.get();
    }
    Abre(*Q_IMPRESSAO_RECIBO_B, IdTransacaoLiquidacao, DataLiquidacao);
    valor_recibo2 = Currency();
    // Cleared first because the object can be used for another settlement, and an observation from
    // the last one must not be printed again.
    observacoes.clear();
    datas_emissoes.clear();
    titulos.clear();
    for (Q_IMPRESSAO_RECIBO_B->First(); !Q_IMPRESSAO_RECIBO_B->Eof(); Q_IMPRESSAO_RECIBO_B->Next()) {
        const QString observacao = Q_IMPRESSAO_RECIBO_B->FieldByName(u"OBSERVACAO")->AsString();
        // The first observation that is not blank wins, in the order of the query. With rows
        // holding spaces, then "A", then "B", the text is "A".
        if (!observacao.trimmed().isEmpty()) {
            observacoes = observacao;
            break;
        }
    }
    // The search may have stopped in the middle or run to the end, so the query goes back to its
    // first row before the report uses it.
    Q_IMPRESSAO_RECIBO_B->First();
    return ppRepB.get();
}

// Asks for the payee and previews the receipt if the user confirms; otherwise no receipt query is
// opened. The payee form is kept until the preview is over, because TextoFavorecido reads its
// options while the report is printing.
void TLiquidacaoTituloRecibo::OfereceRecibo(TComponent *Dono, double IdTransacaoLiquidacao, TDateTime DataLiquidacao)
{
    QPointer<TF_LiquidacaoTitulo_ImprimeRecibo> &escolha = F_LiquidacaoTitulo_ImprimeRecibo;
    CreateForm<TF_LiquidacaoTitulo_ImprimeRecibo>(Dono, escolha);
    struct Libera {
        QPointer<TF_LiquidacaoTitulo_ImprimeRecibo> &f;
        QPointer<TF_LiquidacaoTitulo_ImprimeRecibo> &favorecido;
        ~Libera()
        {
            // Runs on every way out, including the early return and an exception. Favorecido is
            // cleared before the form is freed, so TextoFavorecido goes back to the customer's
            // name and does not touch a form that is gone.
            favorecido = nullptr;
            TComponent::Free(f.data());
            f = nullptr;
        }
    } libera{escolha, Favorecido};
    // Set before the form is shown, and from here on the payee text follows the user's choice.
    Favorecido = escolha;
    if (escolha->ShowModal() != mrOk)
        return;
    VisualizaRelatorio(AbreRecibo(LayoutRecibo(), IdTransacaoLiquidacao, DataLiquidacao));
}

// Shows a report on screen in a preview form made for this one call. The form is freed as soon as
// Execute returns or raises, so nothing may keep using it afterwards. The report itself is left to
// its owner.
void VisualizaRelatorio(TppReport *Relatorio)
{
    QPointer<TF_Preview> &preview = F_Preview;
    CreateForm<TF_Preview>(Application, preview);
    struct Libera {
        QPointer<TF_Preview> &p;
        ~Libera()
        {
            TComponent::Free(p.data());
            p = nullptr;
        }
    } libera{preview};
    Relatorio->DeviceType = dtScreen;
    preview->Execute(Relatorio);
}

namespace {

// The documents the confirmation asks for once the settlement is committed.
class TDocumentosLiquidacao : public IDocumentosLiquidacao {
public:
    // The leading :: in the call picks the free function of the same name. Without it the method
    // would find itself and call itself without end.
    void ImprimeRelatorioAprovacao(TDataSet *TitulosWF, const QString &Arquivo) override
    {
        ::ImprimeRelatorioAprovacao(TitulosWF, Arquivo);
    }
    // Makes the receipt object for this one request, with both reports built anew, and frees it
    // when the offer is over. Without that it would stay with the detail form, its owner, and one
    // more would be added per settlement. The date comes from the detail form's edit and has to be
    // the settlement date, because the receipt queries select by it.
    void OfereceRecibo(TF_Liquidacao_Titulo_Detalhe *Detalhe, double IdTransacaoLiquidacao) override
    {
        TLiquidacaoTituloRecibo *recibo = new TLiquidacaoTituloRecibo(Detalhe);
        struct Libera {
            TLiquidacaoTituloRecibo *r;
            ~Libera() { TComponent::Free(r); }
        } libera{recibo};
        recibo->OfereceRecibo(Detalhe, IdTransacaoLiquidacao, Detalhe->AdrockDBDateTimeEdit3->Date());
    }
};

} // namespace

// Has to run before a settlement asks for its documents. The object is static, so the pointer
// handed over stays valid after this function returns, and a repeated call registers the same
// object again.
void RegistraDocumentosLiquidacao()
{
    static TDocumentosLiquidacao documentos;
    DefineDocumentosLiquidacao(&documentos);
}
