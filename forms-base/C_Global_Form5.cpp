/*
 * Gives the second-generation root its placeholder caption, white font and centred position, and
 * adds a separator panel to the shared tool-bar strip.
 */
#include "forms-base/C_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("<Inserir um Título>"));
    SetFontName(QStringLiteral("MS Sans Serif"), 8);
    SetFontColor(clWhite);
    SetPosition(poScreenCenter);
    const TFaixaFerramentas f = CriaFaixaFerramentas(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    // ToolBar1 is its parent, so the strip has to be built first.
    Panel_Separator_1 = new TPanel(this, ToolBar1);
    Panel_Separator_1->SetName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->SetColor(clWhite);
    Panel_Separator_1->SetBevelOuter(bvNone);
    Panel_Separator_1->SetBounds(0, 0, 1, 26);
    ToolBar1->Arrange();
}
