/*
 * Builds a printed list of payables with a total at the end. The constructor does all the work: it
 * sets the page, writes the query, creates the bands over that query's pipeline and hooks the
 * total. It does not open the query. The titles to print are the numbers stored under key 0 of
 * KORVA.CLAUSULA_IN, so those rows must be in place before the query runs.
 */
#include "payables/U_Relatorio_Solicitacao_Cheque.h"

#include "payables/RelatorioPagar.h"
#include "platform/db/Query.h"
#include "platform/report/ReportFonts.h"

QString ArquivoSolicitacaoCheque;


TF_Relatorio_Solicitacao_Cheque::TF_Relatorio_Solicitacao_Cheque(TComponent *AOwner) : TComponent(AOwner)
{
    SetName(QStringLiteral("F_Relatorio_Solicitacao_Cheque"));
    TQuickRep::Name = TComponent::Name();
    Page = TReportPageSetup{};   // A4 portrait
    Page.LeftMarginMm = Page.RightMarginMm = Page.TopMarginMm = Page.BottomMarginMm = 6.35;
    ReportTitle = QStringLiteral("Solicitação de Cheque");
    Font = ReportFontPt(QStringLiteral("Arial"), 8);

    Q_Relatorio = std::make_unique<TQuery>(QStringLiteral("Q_Relatorio"), QStringLiteral("Data_Base"));
    // The late charge is the daily charge times the days since the due date: 2.50 a day and 4 days
    // late give 10.00. DESCONTO is read as a percentage, so 200.00 with 5 gives 10.00. A null in
    // either column counts as 0.
    Q_Relatorio->SQL().SetText(QStringLiteral(
        "/*PRG #4043*/ SELECT V.*,\n"
        "       ROUND(COALESCE(V.MORA_DIARIA, 0) * (CURRENT_DATE - CAST(V.DATA_VENCIMENTO AS PG_CATALOG.DATE)), 2) AS VALOR_MORA,\n"
        "       ROUND(V.VALOR * COALESCE(V.DESCONTO, 0) / 100, 2) AS VALOR_DESCONTO\n"
        "  FROM KORVA_FIN.V_TITULO_PAGAR V\n"
        " WHERE V.SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 0)\n"
        " ORDER BY V.SEQUENCIAL_TITULO_PAGAR"));
    TReportPipeline *dados = PipelineFor(Q_Relatorio.get());
    DataSet = dados;

    PageHeaderBand1 = CreateBand(rbPageHeader, 30, QStringLiteral("PageHeaderBand1"));
    auto *titulo = PageHeaderBand1->Create<TQRLabel>(QStringLiteral("QRLabelTitulo"));
    titulo->Caption = QStringLiteral("Solicitação de Cheque");
    titulo->Font = ReportFontPt(QStringLiteral("Arial"), 12, true);
    titulo->SetBounds(0, 4, 400, 22);
    auto *pagina = PageHeaderBand1->Create<TQRSysData>(QStringLiteral("QRSysDataPagina"));
    pagina->Data = qrsPageNumber;
    pagina->Text = QStringLiteral("Página: ");
    pagina->SetBounds(PageHeaderBand1->Width() - 90, 4, 90, 14);
    pagina->Alignment = taRightJustify;

    ColumnHeaderBand1 = CreateBand(rbColumnHeader, 18, QStringLiteral("ColumnHeaderBand1"));
    DetailBand1 = CreateBand(rbDetail, 16, QStringLiteral("DetailBand1"));
    relatoriopagar::Colunas(ColumnHeaderBand1, 2, DetailBand1, dados, Q_Relatorio.get(),
                            {{"Chave", "SEQUENCIAL_TITULO_PAGAR", 0, 50, false},
                             {"Emp.", "CODIGO_EMPRESA", 52, 30, false},
                             {"Esp.", "CODIGO_ESPECIE", 84, 35, false},
                             {"Número", "NUMERO_TITULO", 121, 80, false},
                             {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 203, 190, false},
                             {"Vencimento", "DATA_VENCIMENTO", 395, 65, false},
                             {"Valor", "VALOR", 462, 70, true},
                             {"Mora", "VALOR_MORA", 534, 60, true},
                             {"Desconto", "VALOR_DESCONTO", 596, 60, true},
                             {"Finalidade", "FINALIDADE_CHEQUE", 658, 90, false}});

    SummaryBand1 = CreateBand(rbSummary, 20, QStringLiteral("SummaryBand1"));
    relatoriopagar::Rotulo(SummaryBand1, 395, 3, 60, QStringLiteral("Total"), 8, true);
    // Left 462 and width 70 repeat the VALOR column above, which keeps the total under the
    // amounts; move them together.
    auto *total = relatoriopagar::Rotulo(SummaryBand1, 462, 3, 70, QString());
    total->Name = QStringLiteral("QRLabelTotal");
    total->Alignment = taRightJustify;
    TQuery *q = Q_Relatorio.get();
    // The text is worked out when the label prints, because the query has no rows at this point.
    // The raw pointer stays valid since Q_Relatorio belongs to this same object.
    total->OnPrint = [q](TQRCustomLabel *, QString &v) { v = relatoriopagar::Total(q, QStringLiteral("VALOR")); };
}

// Defined here because the header only forward-declares TQuery, and the unique_ptr needs the full
// type to delete it.
TF_Relatorio_Solicitacao_Cheque::~TF_Relatorio_Solicitacao_Cheque() = default;
