#include "payables/U_Relatorio_Solicitacao_Cheque.h"

#include "platform/db/Query.h"
#include "platform/report/ReportFonts.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/FormatSettings.h"

QString ArquivoSolicitacaoCheque;

namespace {

const QString MascaraValor = QStringLiteral("#,##0.00");

struct Coluna {
    const char *Titulo;
    const char *Campo;
    double Left, Width;
    bool Valor;
};

const Coluna Colunas[] = {
    {"Chave", "SEQUENCIAL_TITULO_PAGAR", 0, 50, false},
    {"Emp.", "CODIGO_EMPRESA", 52, 30, false},
    {"Esp.", "CODIGO_ESPECIE", 84, 35, false},
    {"Número", "NUMERO_TITULO", 121, 80, false},
    {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 203, 190, false},
    {"Vencimento", "DATA_VENCIMENTO", 395, 65, false},
    {"Valor", "VALOR", 462, 70, true},
    {"Mora", "VALOR_MORA", 534, 60, true},
    {"Desconto", "VALOR_DESCONTO", 596, 60, true},
    {"Finalidade", "FINALIDADE_CHEQUE", 658, 90, false},
};

} // namespace

TF_Relatorio_Solicitacao_Cheque::TF_Relatorio_Solicitacao_Cheque(TComponent *AOwner) : TComponent(AOwner)
{
    SetName(QStringLiteral("F_Relatorio_Solicitacao_Cheque"));
    TQuickRep::Name = TComponent::Name();
    Page = TReportPageSetup{};   // A4 portrait
    Page.LeftMarginMm = Page.RightMarginMm = Page.TopMarginMm = Page.BottomMarginMm = 6.35;
    ReportTitle = QStringLiteral("Solicitação de Cheque");
    Font = ReportFontPt(QStringLiteral("Arial"), 8);

    Q_Relatorio = std::make_unique<TQuery>(QStringLiteral("Q_Relatorio"), QStringLiteral("Data_Base"));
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
    for (const Coluna &c : Colunas) {
        auto *t = ColumnHeaderBand1->Create<TQRLabel>();
        t->Caption = QString::fromUtf8(c.Titulo);
        t->Font = ReportFontPt(QStringLiteral("Arial"), 8, true);
        t->SetBounds(c.Left, 2, c.Width, 14);
        if (c.Valor)
            t->Alignment = taRightJustify;
        const QString campo = QString::fromLatin1(c.Campo);
        if (c.Valor) {
            // Amounts printed from the exact value, never through a double.
            auto *l = DetailBand1->Create<TQRLabel>(campo);
            l->SetBounds(c.Left, 1, c.Width, 14);
            l->Alignment = taRightJustify;
            TQuery *q = Q_Relatorio.get();
            l->OnPrint = [q, campo](TQRCustomLabel *, QString &v) {
                v = FormatCurr(MascaraValor, q->FieldByName(campo)->AsCurrency());
            };
        } else {
            auto *d = DetailBand1->Create<TQRDBText>(campo);
            d->DataSet = dados;
            d->DataField = campo;
            d->SetBounds(c.Left, 1, c.Width, 14);
            if (campo.startsWith(QStringLiteral("DATA")))
                d->Mask = QStringLiteral("dd/mm/yyyy");
        }
    }

    SummaryBand1 = CreateBand(rbSummary, 20, QStringLiteral("SummaryBand1"));
    auto *rotulo = SummaryBand1->Create<TQRLabel>();
    rotulo->Caption = QStringLiteral("Total");
    rotulo->Font = ReportFontPt(QStringLiteral("Arial"), 8, true);
    rotulo->SetBounds(395, 3, 60, 14);
    auto *total = SummaryBand1->Create<TQRLabel>(QStringLiteral("QRLabelTotal"));
    total->SetBounds(462, 3, 70, 14);
    total->Alignment = taRightJustify;
    TQuery *q = Q_Relatorio.get();
    total->OnPrint = [q](TQRCustomLabel *, QString &v) {
        Currency soma;
        for (int r = 0; r < q->RecordCount(); ++r) {
            TDataSet::TRowScope linha(q, r);
            soma += q->FieldByName("VALOR")->AsCurrency();
        }
        v = FormatCurr(MascaraValor, soma);
    };
}

TF_Relatorio_Solicitacao_Cheque::~TF_Relatorio_Solicitacao_Cheque() = default;
