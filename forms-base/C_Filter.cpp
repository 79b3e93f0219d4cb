/*
 * Builds a small dialog with OK and Cancela on the shared toolbar strip; both buttons just close
 * it, and key presses go through the shared Enter rule.
 */
#include "forms-base/C_Filter.h"

// The filter dialog in C_FiltroGlobal builds its own OK and Cancela through this function too, so
// a change here shows in both. No hint is passed, hence the null.
TSpeedButton *BotaoDialogo(TForm *Form, TToolBar *Bar, const char *Name, const char *Caption)
{
    return BotaoFerramenta(Form, Bar, Name, Caption, nullptr, 76);
}

TFilter::TFilter(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("Filter"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetKeyPreview(true);
    SetBounds(0, 0, 356, 148);
    const TFaixaFerramentas f = CriaFaixaFerramentas(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    ToolBar1->SetButtonHeight(25);
    B_OK = BotaoDialogo(this, ToolBar1, "B_OK", "&OK");
    B_Cancela = BotaoDialogo(this, ToolBar1, "B_Cancela", "&Cancela");
    ToolBar1->Arrange();
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
    OnKeyPress = [this](TObject *s, QChar &k) { FormKeyPress(s, k); };
}

void TFilter::B_OKClick(TObject *)
{
    Close();
}

void TFilter::B_CancelaClick(TObject *)
{
    Close();
}

void TFilter::FormKeyPress(TObject *, QChar &Key)
{
    AplicaRegraEnter(this, Key, reGradeMemo);
}
