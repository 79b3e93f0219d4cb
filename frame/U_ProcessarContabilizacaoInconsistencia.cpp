/*
 * Shows the accounting inconsistencies in a read-only grid and prints the same query as a report.
 * The constructor builds the toolbar, the popup menu, the query with its data source, the grid and
 * the report, in an order that lets each part refer to those already made. The query is opened
 * later, in FormCreate, which also prepares the company and period texts. Printing passes through
 * RelatorioBeforePrint, which copies those texts into the page header. Closing by button or by Esc
 * ends in the same click handler.
 */
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"

#include "frame/U_KORVA_Sessao.h"
#include "platform/rtl/TDateTime.h"

// A QPointer turns null by itself when the form is destroyed, so code that tests it does not meet
// a dangling pointer.
QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(TComponent *AOwner)
    : TForm(AOwner)
{
    SetName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    SetCaption(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(885, 560);
    SetKeyPreview(true);

    Panel_ToolBar = new TPanel(this, this);
    Panel_ToolBar->SetName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->SetAlign(alTop);
    Panel_ToolBar->SetHeight(47);
    Panel_ToolBar->SetColor(clWhite);
    Panel_ToolBar->SetBevelOuter(bvNone);
    ToolBar1 = new TToolBar(this, Panel_ToolBar);
    ToolBar1->SetName(QStringLiteral("ToolBar1"));
    ToolBar1->SetAlign(alClient);
    ToolBar1->SetColor(clWhite);
    ToolBar1->SetButtonHeight(40);
    ToolBar1->SetButtonWidth(65);

    B_Sair = new TSpeedButton(this, ToolBar1);
    B_Sair->SetName(QStringLiteral("B_Sair"));
    B_Sair->SetWidth(65);
    B_Sair->SetCaption(QStringLiteral("&Sair"));
    B_Sair->SetHint(QStringLiteral("Fechar a tela"));
    B_Sair->SetShowHint(true);
    B_Sair->SetFontColor(clNavy);
    B_Sair->SetFontBold(true);
    B_Sair->SetFlat(true);

    B_Imprime = new TSpeedButton(this, ToolBar1);
    B_Imprime->SetName(QStringLiteral("B_Imprime"));
    B_Imprime->SetWidth(65);
    B_Imprime->SetCaption(QStringLiteral("&Imprime"));
    B_Imprime->SetHint(QStringLiteral("Imprimir o relatório"));
    B_Imprime->SetShowHint(true);
    B_Imprime->SetFontColor(clNavy);
    B_Imprime->SetFontBold(true);
    B_Imprime->SetFlat(true);
    // Called after both buttons exist, so the toolbar lays them out together.
    ToolBar1->Arrange();

    PopupMenu3 = new TPopupMenu(this);
    PopupMenu3->SetName(QStringLiteral("PopupMenu3"));
    // Esc is routed through the button's Click, so the key and the button share one path. The
    // lambda reads B_Sair when the key is pressed, which is why the button's handler can be
    // assigned further down.
    Sair1 = PopupMenu3->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Esc"),
                            [this](TObject *) { B_Sair->Click(); });
    SetPopupMenu(PopupMenu3);

    Q_Inconsistencia = std::make_unique<TQuery>(QStringLiteral("Q_Inconsistencia"), QStringLiteral("Data_Base"));
    Q_Inconsistencia->SQL().Add(QStringLiteral("select i.*,"));
    // The first 250 characters of the error text become DESCRICAO, which the grid shows. The
    // report reads the full DESCRICAO_ERRO, which comes in through "i.*".
    Q_Inconsistencia->SQL().Add(QStringLiteral("substr(i.descricao_erro, 1, 250) descricao"));
    Q_Inconsistencia->SQL().Add(QStringLiteral("from korva_fis.inconsistencia_contabilizacao i"));
    Q_Inconsistencia->SQL().Add(QStringLiteral("order by i.data,"));
    Q_Inconsistencia->SQL().Add(QStringLiteral("i.especie"));
    DS_Inconsistencia = std::make_unique<TDataSource>(QStringLiteral("DS_Inconsistencia"));
    // The data source holds a plain pointer to the query, which stays owned by the form's
    // unique_ptr.
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia.get());

    cxGrid1 = new TcxGrid(this, this);
    cxGrid1->SetName(QStringLiteral("cxGrid1"));
    cxGrid1->SetAlign(alClient);
    cxGrid1DBTableView1 = new TcxGridDBTableView(this, cxGrid1);
    cxGrid1DBTableView1->SetName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->SetActiveView(cxGrid1DBTableView1);
    TColumn *empresa = cxGrid1DBTableView1->CreateColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 60);
    // The footer of this column shows the number of rows, not a sum of company codes.
    empresa->Summary = skCount;
    empresa->SummaryFormat = QStringLiteral("Total:,0");
    cxGrid1DBTableView1->CreateColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 80);
    cxGrid1DBTableView1->CreateColumn(QStringLiteral("CHAVE"), QStringLiteral("Chave"), 80);
    cxGrid1DBTableView1->CreateColumn(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 80);
    cxGrid1DBTableView1->CreateColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 100);
    cxGrid1DBTableView1->CreateColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 460);
    // Runs after the last CreateColumn; a column created below this loop would not be marked
    // read-only.
    for (int i = 0; i < cxGrid1DBTableView1->ColumnCount(); ++i)
        cxGrid1DBTableView1->Columns(i)->ReadOnly = true;
    cxGrid1DBTableView1->SetEditing(false);
    cxGrid1DBTableView1->SetFooter(true);
    // Connected only once the columns and the view's options are complete.
    cxGrid1DBTableView1->SetDataSource(DS_Inconsistencia.get());

    // Has to follow the creation of Q_Inconsistencia, because the report takes its pipeline from
    // that query's pointer.
    CriaRelatorio();

    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    B_Imprime->OnClick = [this](TObject *s) { B_ImprimeClick(s); };
    // The handler is stored here and not called, so the query is still closed when the constructor
    // ends.
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    RealignChildren();
}

// The unique_ptr members are destroyed after this body but before the TForm base, which still owns
// the grid. Without the disconnection, the grid would for a while point to a data source that no
// longer exists.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The grid lets go of the data source before the query goes.
    cxGrid1DBTableView1->SetDataSource(nullptr);
}

// Builds the whole report once, from the constructor. It leaves the captions of pplbEmpresa and
// pplbPeriodo empty, as their values are known only later.
void TF_ProcessarContabilizacaoInconsistencia::CriaRelatorio()
{
    Relatorio = std::make_unique<TQuickRep>();
    Relatorio->Name = QStringLiteral("Relatorio");
    Relatorio->Page.PaperSize = A4;
    Relatorio->Page.Orientation = poPortrait;
    Relatorio->Font = QFont(QStringLiteral("Arial"), 8);
    TReportPipeline *Q_Relatorio = Relatorio->PipelineFor(Q_Inconsistencia.get());
    Relatorio->DataSet = Q_Relatorio;
    Relatorio->BeforePrint = [this](TCustomReport *s, bool &p) { RelatorioBeforePrint(s, p); };

    // Column positions shared by the titles and the detail line.
    struct Coluna {
        QString titulo;
        QString campo;
        double left;
        // A width of 0 means the rest of the line, from "left" to the band's right edge.
        double width;
    };
    // Each column starts 5 units after the previous one ends: Data runs from 55 to 120 and Chave
    // starts at 125. Changing one width means moving the columns to its right.
    const Coluna colunas[] = {
        {QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), 0, 50},
        {QStringLiteral("Data"), QStringLiteral("DATA"), 55, 65},
        {QStringLiteral("Chave"), QStringLiteral("CHAVE"), 125, 70},
        {QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), 200, 70},
        {QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), 275, 95},
        {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO_ERRO"), 375, 0},
    };

    TQRBand *cabecalho = Relatorio->CreateBand(rbPageHeader, 92, QStringLiteral("Cabecalho"));
    const double largura = cabecalho->Width();
    auto *titulo = cabecalho->Create<TQRLabel>(QStringLiteral("ppLabelTitulo"));
    titulo->Caption = QStringLiteral("Relação Inconsistências Contabilização");
    titulo->Font.setPointSize(12);
    titulo->Font.setBold(true);
    titulo->SetBounds(0, 0, largura, 22);
    titulo->Alignment = taCenter;
    auto *rotuloEmpresa = cabecalho->Create<TQRLabel>(QStringLiteral("ppLabelEmpresa"));
    rotuloEmpresa->Caption = QStringLiteral("Empresa:");
    rotuloEmpresa->SetBounds(0, 30, 55, 16);
    // Kept in a member, unlike the fixed labels, because its caption is filled in before printing.
    pplbEmpresa = cabecalho->Create<TQRLabel>(QStringLiteral("pplbEmpresa"));
    pplbEmpresa->SetBounds(60, 30, largura - 60, 16);
    auto *rotuloPeriodo = cabecalho->Create<TQRLabel>(QStringLiteral("ppLabelPeriodo"));
    rotuloPeriodo->Caption = QStringLiteral("Período:");
    rotuloPeriodo->SetBounds(0, 48, 55, 16);
    pplbPeriodo = cabecalho->Create<TQRLabel>(QStringLiteral("pplbPeriodo"));
    pplbPeriodo->SetBounds(60, 48, largura - 60, 16);
    for (const Coluna &c : colunas) {
        auto *t = cabecalho->Create<TQRLabel>();
        t->Caption = c.titulo;
        t->Font.setBold(true);
        // The titles take their positions from the same table as the detail fields, so headings
        // stay above their data. They end at 88, just above the line at 89, inside the band's
        // height of 92.
        t->SetBounds(c.left, 72, c.width > 0 ? c.width : largura - c.left, 16);
    }
    auto *linha = cabecalho->Create<TQRShape>();
    linha->Shape = qrsHorLine;
    linha->SetBounds(0, 89, largura, 2);

    TQRBand *detalhe = Relatorio->CreateBand(rbDetail, 18, QStringLiteral("Detalhe"));
    for (const Coluna &c : colunas) {
        if (c.width > 0) {
            auto *t = detalhe->Create<TQRDBText>(c.campo);
            t->DataSet = Q_Relatorio;
            t->DataField = c.campo;
            // The mask limits the printed value to the date, leaving out any time of day.
            if (c.campo == QLatin1String("DATA"))
                t->Mask = QStringLiteral("dd/mm/yyyy");
            t->SetBounds(c.left, 1, c.width, 16);
        } else {
            // The description is the one column of open width, so it is a memo that wraps and
            // stretches downwards, and a long error text is not cut at one line.
            auto *m = detalhe->Create<TQRMemo>(c.campo);
            m->DataSet = Q_Relatorio;
            m->DataField = c.campo;
            m->WordWrap = true;
            m->AutoStretch = true;
            m->SetBounds(c.left, 1, largura - c.left, 16);
        }
    }

    TQRBand *rodape = Relatorio->CreateBand(rbPageFooter, 22, QStringLiteral("Rodape"));
    auto *sistema = rodape->Create<TQRLabel>();
    sistema->Caption = QStringLiteral("Korva - Sistemas Corporativos - RB");
    sistema->SetBounds(0, 4, 260, 16);
    auto *emissao = rodape->Create<TQRSysData>();
    emissao->Data = qrsDate;
    emissao->Text = QStringLiteral("Emissão: ");
    // Ends at largura - 110, which leaves 10 units before the page number that starts at largura -
    // 100.
    emissao->SetBounds(largura - 260, 4, 150, 16);
    auto *pagina = rodape->Create<TQRSysData>();
    pagina->Data = qrsPageNumber;
    pagina->Text = QStringLiteral("Pag.: ");
    pagina->Alignment = taRightJustify;
    pagina->SetBounds(largura - 100, 4, 100, 16);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TObject *)
{
    // With a company code of 0 or less, the printed name is "<Todas>".
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    // Both ends of the period come from the server's date, not the workstation's clock. The text
    // is only printed; it does not filter the query.
    sPeriodoContabil = DateToStr(DataHoraServidor()) + QStringLiteral(" a ") + DateToStr(DataHoraServidor());
    Q_Inconsistencia->Open();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(TObject *)
{
}

void TF_ProcessarContabilizacaoInconsistencia::B_SairClick(TObject *)
{
    Close();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject *)
{
    // Print uses the pipeline over the query already opened for the grid, and the header is filled
    // by the BeforePrint handler.
    Relatorio->Print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(TCustomReport *, bool &)
{
    // The strings are copied at print time, so a change made to them after FormCreate appears in
    // the next printout. The bool argument is left as received.
    pplbEmpresa->Caption = sEmpresaContabil;
    pplbPeriodo->Caption = sPeriodoContabil;
}
