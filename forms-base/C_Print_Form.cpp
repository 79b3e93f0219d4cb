/*
 * Builds a print form whose preview and print buttons run under one shared guard. The constructor
 * binds the empty base handlers, a descendant puts its own in their place, and FormCreate then
 * saves whatever is bound and puts ExecutaVisualiza and ExecutaImprime in front. From then on a
 * click passes through ExecutaCliqueGuardado to the saved handler. Handlers must therefore be
 * bound before OnCreate fires.
 */
#include "forms-base/C_Print_Form.h"

#include "frame/U_KORVA_Sessao.h"

// The flag is tested before libera exists, so a refused click leaves it alone. With a preview
// running, a click on print finds it true and Abort throws; it stays true until the preview's own
// libera clears it.
void ExecutaCliqueGuardado(TForm *Form, bool &BotaoClicado, const TNotifyEvent &Evento, TObject *Botao)
{
    // Done before the flag is set, so an exit handler that throws here leaves the flag as it was.
    Form->SetActiveControl(nullptr);
    if (BotaoClicado)
        Abort();
    BotaoClicado = true;
    struct Libera {
        bool &flag;
        ~Libera() { flag = false; }
    } libera{BotaoClicado};
    if (Evento)
        Evento(Botao);
}

TSpeedButton *BotaoImpressao(TForm *Form, TToolBar *Bar, const char *Name, const char *Caption, const char *Hint,
                             int Largura, bool GlifoAcima)
{
    TSpeedButton *b = BotaoFerramenta(Form, Bar, Name, Caption, Hint, Largura, GlifoAcima);
    b->SetHeight(26);
    return b;
}

TF_Print_Form::TF_Print_Form(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Print_Form"));
    SetCaption(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Lets the form see keys before the focused control does, which FormKeyPress relies on.
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 467, 199);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Visualiza1 = PopupMenu1->Add(QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"), QStringLiteral("Ctrl+L"));
    Imprime1 = PopupMenu1->Add(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QStringLiteral("Ctrl+P"));
    N1 = PopupMenu1->Add(QStringLiteral("N1"), QStringLiteral("-"));
    Sair1 = PopupMenu1->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Esc"));
    SetPopupMenu(PopupMenu1);

    const TFaixaFerramentas f = CriaFaixaFerramentas(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    ToolBar1->SetButtonHeight(26);
    B_Visualiza = BotaoImpressao(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibe o relatório no vídeo", 87, false);
    B_Imprime = BotaoImpressao(this, ToolBar1, "B_Imprime", "&Imprime", "Imprime o relatório", 87, false);
    ToolButton7 = new TToolButton(this, ToolBar1);
    ToolButton7->SetName(QStringLiteral("ToolButton7"));
    ToolButton7->SetSeparator(true);
    ToolButton7->SetWidth(8);
    B_Sair = BotaoImpressao(this, ToolBar1, "B_Sair", "&Sair", "Fecha a tela", 87, false);
    ToolBar1->Arrange();

    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName(QStringLiteral("PrintDialog1"));

    B_Visualiza->OnClick = [this](TObject *s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](TObject *s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnKeyPress = [this](TObject *s, QChar &k) { FormKeyPress(s, k); };
}

void TF_Print_Form::FormCreate(TObject *)
{
    Application->ProcessMessages();
    // Must run once per form. A second run would save the guard itself as the handler, and a click
    // would then enter ExecutaCliqueGuardado twice and end in Abort without running the
    // descendant's code.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](TObject *s) { ExecutaVisualiza(s); };
    B_Imprime->OnClick = [this](TObject *s) { ExecutaImprime(s); };
    BotaoClicado = false;
}

void TF_Print_Form::FormShow(TObject *)
{
    // Name() is read at show time, so a descendant that renamed itself is checked under its own
    // name, not F_Print_Form.
    B_Imprime->SetEnabled(TemPermissao(QStringLiteral("print"), Name()));
    B_Visualiza->SetEnabled(TemPermissao(QStringLiteral("print"), Name()));
}

void TF_Print_Form::FormKeyPress(TObject *, QChar &Key)
{
    AplicaRegraEnter(this, Key, reGrade);
}

void TF_Print_Form::B_VisualizaClick(TObject *) {}

void TF_Print_Form::B_ImprimeClick(TObject *) {}

void TF_Print_Form::B_SairClick(TObject *)
{
    Close();
}

void TF_Print_Form::B_ConfiguraClick(TObject *)
{
    PrintDialog1->Execute();
}

void TF_Print_Form::ExecutaVisualiza(TObject *)
{
    ExecutaCliqueGuardado(this, BotaoClicado, EventoVisualizaFilho, B_Visualiza);
}

void TF_Print_Form::ExecutaImprime(TObject *)
{
    ExecutaCliqueGuardado(this, BotaoClicado, EventoImprimeFilho, B_Imprime);
}
