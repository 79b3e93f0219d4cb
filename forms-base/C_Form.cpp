/*
 * Builds the close button and pop-up menu of a single-record window and wires its events. Esc runs
 * Sair1Click, which clicks B_Sair, and that ends in the base class's Close. Enter goes through
 * FormKeyPress to the shared Enter rule, while FormCriado and FormAtivo follow the form's
 * creation, showing and destruction.
 */
#include "forms-base/C_Form.h"

#include "frame/U_KORVA_Sessao.h"

TF_Single_Form::TF_Single_Form(TComponent *AOwner) : TF_Global_Form(AOwner)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Key preview lets FormKeyPress see a key before the focused control does, which the Enter
    // rule depends on.
    SetKeyPreview(true);

    PopupMenu3 = new TPopupMenu(this);
    PopupMenu3->SetName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->Add(QStringLiteral("Sair1"), QStringLiteral("&Salir"), QStringLiteral("Esc"));
    SetPopupMenu(PopupMenu3);

    B_Sair = new TSpeedButton(this, ToolBar1);
    B_Sair->SetName(QStringLiteral("B_Sair"));
    B_Sair->SetWidth(80);
    B_Sair->SetCaption(QStringLiteral("&Sair"));
    B_Sair->SetHint(QStringLiteral("Cerra la pantalla"));
    B_Sair->SetShowHint(true);
    B_Sair->SetFontColor(clNavy);
    B_Sair->SetFontBold(true);
    B_Sair->SetFlat(true);
    ToolBar1->Arrange();

    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    Sair1->OnClick = [this](TObject *s) { Sair1Click(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnDestroy = [this](TObject *s) { FormDestroy(s); };
    OnKeyPress = [this](TObject *s, QChar &k) { FormKeyPress(s, k); };
}

void TF_Single_Form::B_SairClick(TObject *Sender)
{
    // The call is qualified because an unqualified one would call this method again without end.
    TF_Global_Form::B_SairClick(Sender);
}

void TF_Single_Form::Sair1Click(TObject *)
{
    B_Sair->Click();
}

void TF_Single_Form::FormCreate(TObject *)
{
    Application->ProcessMessages();
    // Set after ProcessMessages, so the events handled there run before this form reports itself
    // created.
    FormCriado = true;
}

void TF_Single_Form::FormShow(TObject *)
{
    FormAtivo = Name();
}

void TF_Single_Form::FormDestroy(TObject *)
{
    FormAtivo.clear();
}

void TF_Single_Form::FormKeyPress(TObject *, QChar &Key)
{
    AplicaRegraEnter(this, Key, reGrade);
}
