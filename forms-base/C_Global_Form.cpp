/*
 * Holds what the base forms share: the Enter rule, a tool-bar button builder and the builder of
 * the white strip, besides the first root form itself. The root forms derive from TForm
 * separately, so the shared parts are free functions that take the form as an argument, and each
 * root copies the returned strip pointers into its own members.
 */
#include "forms-base/C_Global_Form.h"

#include "platform/ui/DBGrids.h"

void AplicaRegraEnter(TForm *Form, QChar &Key, TRegraEnter Regra)
{
    if (Key.unicode() != 13 || !Form)
        return;
    TWinControl *ativo = Form->ActiveControl();
    if (Regra != reSimples) {
        if (auto *grade = dynamic_cast<TDBGrid *>(ativo)) {
            // The grid receives Enter too: the key is left as it is. The
            // form previews each key press once, so each press moves one column.
            const int proxima = grade->SelectedIndex() + 1;
            // With 4 fields, column 1 goes to 2, and column 3, the last, goes back to 0.
            grade->SetSelectedIndex(grade->SelectedIndex() == grade->FieldCount() - 1 ? 0 : proxima);
            return;
        }
        // Returns before Key is cleared, so the memo still receives its line break.
        if (Regra == reGradeMemo && IsA(ativo, QStringLiteral("TCustomMemo")))
            return;
    }
    // A zero key marks the press as used up, so the focused control does not act on Enter as well.
    Key = QChar(0);
    Form->SelectNext(ativo, true, true);
}

// Name is read as Latin-1 but Caption and Hint as UTF-8, so accented texts must be passed in
// UTF-8. Bar is not arranged here.
TSpeedButton *BotaoFerramenta(TForm *Form, TToolBar *Bar, const char *Name, const char *Caption, const char *Hint,
                              int Largura, bool GlifoAcima)
{
    auto *b = new TSpeedButton(Form, Bar);
    b->SetName(QString::fromLatin1(Name));
    b->SetWidth(Largura);
    b->SetCaption(QString::fromUtf8(Caption));
    if (Hint) {
        b->SetHint(QString::fromUtf8(Hint));
        b->SetShowHint(true);
    }
    b->SetGlyphTop(GlifoAcima);
    b->SetFlat(true);
    b->SetFontColor(clNavy);
    b->SetFontBold(true);
    return b;
}

TFaixaFerramentas CriaFaixaFerramentas(TForm *Form)
{
    TFaixaFerramentas f;
    f.Panel_ToolBar = new TPanel(Form, Form);
    f.Panel_ToolBar->SetName(QStringLiteral("Panel_ToolBar"));
    f.Panel_ToolBar->SetAlign(alTop);
    f.Panel_ToolBar->SetHeight(37);
    f.Panel_ToolBar->SetColor(clWhite);
    f.Panel_ToolBar->SetParentBackground(false);
    f.Panel_ToolBar->SetBevelOuter(bvNone);

    f.Panel_TopToolBar = new TPanel(Form, f.Panel_ToolBar);
    f.Panel_TopToolBar->SetName(QStringLiteral("Panel_TopToolBar"));
    f.Panel_TopToolBar->SetAlign(alTop);
    f.Panel_TopToolBar->SetHeight(5);
    f.Panel_TopToolBar->SetColor(clWhite);
    f.Panel_TopToolBar->SetBevelOuter(bvNone);

    f.ToolBar1 = new TToolBar(Form, f.Panel_ToolBar);
    f.ToolBar1->SetName(QStringLiteral("ToolBar1"));
    // Starts at y 5, right under Panel_TopToolBar, and reaches y 35 of the 37-pixel strip. The
    // width is the one the form has at this moment.
    f.ToolBar1->SetBounds(0, 5, Form->Width(), 30);
    f.ToolBar1->SetButtonHeight(26);
    f.ToolBar1->SetButtonWidth(70);
    f.ToolBar1->SetColor(clWhite);
    f.ToolBar1->SetFlat(false);

    f.Bevel_Panel = new TBevel(Form, f.Panel_ToolBar);
    f.Bevel_Panel->SetName(QStringLiteral("Bevel_Panel"));
    f.Bevel_Panel->SetAlign(alBottom);
    f.Bevel_Panel->SetHeight(3);
    f.Bevel_Panel->SetShape(bsBottomLine);
    return f;
}

TF_Global_Form::TF_Global_Form(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("<Inserir um Título>"));
    SetFontName(QStringLiteral("MS Sans Serif"), 8);
    SetFontColor(clWindowText);
    SetPosition(poScreenCenter);
    const TFaixaFerramentas f = CriaFaixaFerramentas(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
}

void TF_Global_Form::B_SairClick(TObject *)
{
    Close();
}
