/*
 * Lays out the detail commands on the tool bar inherited from TCF_Global_Form7 and wires the new
 * and save menu items to their buttons. It touches no dataset: the new command reruns the form's
 * OnShow, and the exit button closes the form.
 */
#include "forms-base/C_DetailGrid7.h"

namespace {
TSpeedButton *Botao7(TForm *form, TToolBar *bar, const char *name, const char *caption, const char *hint)
{
    return BotaoFerramenta(form, bar, name, caption, hint, 65, true);
}
} // namespace

// The base constructor runs first, and the buttons rely on the ToolBar1 it leaves ready. Arrange
// comes after the last button so that it covers all those added here.
TCF_DetailGrid7::TCF_DetailGrid7(TComponent *AOwner) : TCF_Global_Form7(AOwner)
{
    SetCaption(QStringLiteral("CF_DetailGrid7"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    Detail_PopupMenu = new TPopupMenu(this);
    Detail_PopupMenu->SetName(QStringLiteral("Detail_PopupMenu"));
    Novo1 = Detail_PopupMenu->Add(QStringLiteral("Novo1"), QStringLiteral("&Novo"), QStringLiteral("Ins"));
    Grava1 = Detail_PopupMenu->Add(QStringLiteral("Grava1"), QStringLiteral("&Grava"), QStringLiteral("Ctrl+S"));
    Sair1 = Detail_PopupMenu->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Ctrl+F4"));
    N1 = Detail_PopupMenu->Add(QStringLiteral("N1"), QStringLiteral("-"));
    Child_PopupMenu = new TPopupMenu(this);
    Child_PopupMenu->SetName(QStringLiteral("Child_PopupMenu"));
    Adiciona1 = Child_PopupMenu->Add(QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), QStringLiteral("Ctrl+Ins"));
    Modifica1 = Child_PopupMenu->Add(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), QStringLiteral("Ctrl+Enter"));
    Exclui1 = Child_PopupMenu->Add(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"));
    SetPopupMenu(Detail_PopupMenu);

    B_Novo = Botao7(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro");
    B_Grava = Botao7(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela");
    Template_Separator2 = new TToolButton(this, ToolBar1);
    Template_Separator2->SetName(QStringLiteral("Template_Separator2"));
    Template_Separator2->SetSeparator(true);
    B_Sair = Botao7(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
    ToolBar1->Arrange();

    // B_Grava gets no handler here; the descendant must bind its OnClick, and the menu's save item
    // then reaches the same handler through B_Grava2Click.
    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    Novo1->OnClick = [this](TObject *s) { B_Novo2Click(s); };
    Grava1->OnClick = [this](TObject *s) { B_Grava2Click(s); };
}

void TCF_DetailGrid7::B_Novo2Click(TObject *)
{
    B_Novo->Click();
}

void TCF_DetailGrid7::B_Grava2Click(TObject *)
{
    B_Grava->Click();
}

void TCF_DetailGrid7::B_SairClick(TObject *)
{
    Close();
}

// OnShow doubles as the preparation for a new record, so a descendant's handler must bear being
// run several times while the form stays open. With no handler set, the click does nothing.
void TCF_DetailGrid7::B_NovoClick(TObject *Sender)
{
    if (OnShow)
        OnShow(Sender);
}
