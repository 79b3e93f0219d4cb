/*
 * Builds in code the printed list of the items a remittance run rejected and previews it. The
 * constructor lays out the bands and prepares the query without opening it;
 * MostraRelatorioLogRemessa then fills the heading from the payment form's current batch, opens
 * the query and shows the preview. ExecutaRemessa calls it once the rejections are in the log, and
 * cancels the sending afterwards whether or not the preview succeeded.
 */
#include "remittance/U_Relatorio_Log_Remessa_Pagfor.h"

#include "host/forms/U_Enviar_Pagamento_Banco.h"
#include "platform/db/Fields.h"
#include "platform/report/ReportFonts.h"
#include "remittance/U_Remessa.h"

#include <memory>

namespace {

// The height is fixed at 17, so a caption in a larger font needs its Height raised afterwards, as
// the title does with 24.
TQRLabel *Rotulo(TQRBand *banda, const QString &texto, double esquerda, double topo, double largura)
{
    TQRLabel *l = banda->Create<TQRLabel>();
    l->Caption = texto;
    l->SetBounds(esquerda, topo, largura, 17);
    return l;
}

// Fields sit at top 2 with height 17, ending at 19 inside the detail band's 22.
TQRDBText *Campo(TQRBand *banda, TReportPipeline *dados, const QString &campo, double esquerda, double largura,
                 TAlignment alinhamento = taLeftJustify)
{
    TQRDBText *t = banda->Create<TQRDBText>(campo);
    t->DataSet = dados;
    t->DataField = campo;
    t->Alignment = alinhamento;
    t->SetBounds(esquerda, 2, largura, 17);
    return t;
}

} // namespace

TF_Relatorio_Log_Remessa_Pagfor::TF_Relatorio_Log_Remessa_Pagfor(TComponent *AOwner) : TComponent(AOwner)
{
    SetName(QStringLiteral("F_Relatorio_Log_Remessa_Pagfor"));
    // SetName reaches the TComponent base only; the TQuickRep base has a Name of its own, copied
    // from it here.
    TQuickRep::Name = TComponent::Name();
    Page = TReportPageSetup{};   // A4 portrait, 10 mm margins
    PrintIfEmpty = false;
    Font = ReportFont(QStringLiteral("Arial"), 11);
    ReportTitle = QStringLiteral("Inconsistências Arquivo Remessa Pag-For");

    Q_Relatorio = new TQuery(QStringLiteral("Q_Relatorio"), QStringLiteral("Data_Base"));
    // The left joins keep a rejection whose title or supplier is not found. The supplier code
    // comes from the log itself, but the name is reached through the title, so without a title the
    // row has a code and no name.
    Q_Relatorio->SQL().Add(QStringLiteral("SELECT L.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, L.CODIGO_FORNECEDOR,"));
    Q_Relatorio->SQL().Add(QStringLiteral("       F.RAZAO_SOCIAL, L.OBSERVACAO"));
    Q_Relatorio->SQL().Add(QStringLiteral("  FROM KORVA_FIN.LOG_REMESSA_PAGFOR L"));
    Q_Relatorio->SQL().Add(QStringLiteral("  LEFT JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = L.SEQUENCIAL_TITULO_PAGAR"));
    Q_Relatorio->SQL().Add(QStringLiteral("  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"));
    // Must precede the detail fields, since each Campo call below is handed DataSet.
    DataSet = PipelineFor(Q_Relatorio);

    QRBand_Titulo = CreateBand(rbPageHeader, 112, QStringLiteral("QRBand_Titulo"));
    QRLabel_Titulo = Rotulo(QRBand_Titulo, ReportTitle, 0, 4, 718);
    QRLabel_Titulo->Font = ReportFont(QStringLiteral("Arial"), 16);
    QRLabel_Titulo->Height = 24;
    // These three captions stay empty until MostraRelatorioLogRemessa fills them.
    QRLabel_Empresa = Rotulo(QRBand_Titulo, QString(), 0, 34, 718);
    QRLabel_Pagamento = Rotulo(QRBand_Titulo, QString(), 0, 52, 718);
    QRLabel_Data = Rotulo(QRBand_Titulo, QString(), 0, 70, 718);
    // The column headings repeat the left edges of the detail fields (0, 64, 158, 390), so a
    // column must be moved in both places. "Fornecedor" stands over two fields, the code at 158
    // and the name at 214.
    Rotulo(QRBand_Titulo, QStringLiteral("Chave"), 0, 92, 60);
    Rotulo(QRBand_Titulo, QStringLiteral("Título"), 64, 92, 90);
    Rotulo(QRBand_Titulo, QStringLiteral("Fornecedor"), 158, 92, 200);
    Rotulo(QRBand_Titulo, QStringLiteral("Observação"), 390, 92, 328);

    QRBand_Detalhe = CreateBand(rbDetail, 22, QStringLiteral("QRBand_Detalhe"));
    Campo(QRBand_Detalhe, DataSet, QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 0, 60);
    Campo(QRBand_Detalhe, DataSet, QStringLiteral("NUMERO_TITULO"), 64, 90);
    Campo(QRBand_Detalhe, DataSet, QStringLiteral("CODIGO_FORNECEDOR"), 158, 50, taRightJustify);
    Campo(QRBand_Detalhe, DataSet, QStringLiteral("RAZAO_SOCIAL"), 214, 172);
    TQRDBText *obs = Campo(QRBand_Detalhe, DataSet, QStringLiteral("OBSERVACAO"), 390, 328);
    // A message wider than 328 wraps and the field grows downwards.
    obs->WordWrap = true;
    obs->AutoStretch = true;

    QRBand_Rodape = CreateBand(rbPageFooter, 24, QStringLiteral("QRBand_Rodape"));
    TQRSysData *pagina = QRBand_Rodape->Create<TQRSysData>();
    pagina->Data = qrsPageNumber;
    pagina->Text = QStringLiteral("Página: ");
    pagina->Alignment = taRightJustify;
    // 598 + 120 = 718 puts the right-aligned page number at the same right edge as the title and
    // the message column (390 + 328).
    pagina->SetBounds(598, 4, 120, 17);
}

TF_Relatorio_Log_Remessa_Pagfor::~TF_Relatorio_Log_Remessa_Pagfor() { delete Q_Relatorio; }

void MostraRelatorioLogRemessa(TF_Enviar_Pagamento_Banco *Form)
{
    // Frees the report on every way out, including an exception from the query or the preview. The
    // global pointer is cleared before the delete, so it does not outlive the object.
    struct Libera {
        TF_Relatorio_Log_Remessa_Pagfor *r;
        ~Libera()
        {
            F_Relatorio_Log_Remessa_Pagfor = nullptr;
            delete r;
        }
    } relatorio{new TF_Relatorio_Log_Remessa_Pagfor(Form)};
    F_Relatorio_Log_Remessa_Pagfor = relatorio.r;
    TQuery *pag = Form->Q_Pagamento;
    relatorio.r->QRLabel_Empresa->Caption =
        QStringLiteral("Empresa: ") + pag->FieldByName(u"RAZAO_SOCIAL_EMPRESA")->AsString();
    relatorio.r->QRLabel_Pagamento->Caption =
        QStringLiteral("Número Pagamento: ") + pag->FieldByName(u"SEQUENCIAL_PAGAMENTO")->AsString();
    relatorio.r->QRLabel_Data->Caption =
        QStringLiteral("Data Pagamento: ") + pag->FieldByName(u"DATA_PAGAMENTO")->AsString();
    relatorio.r->Q_Relatorio->Close();
    relatorio.r->Q_Relatorio->Open();
    relatorio.r->Preview();
}
