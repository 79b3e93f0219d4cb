#pragma once
// Unit C_Global_Form: the root of the single-record forms, with the white
// tool-bar strip every base form of the module carries, and the Enter rule
// that makes Enter move to the next field on every base form.

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// The three variants of the Enter rule; each base form uses exactly one.
enum TRegraEnter {
    // Enter in a data grid selects the next column (wrapping to the first)
    // and still reaches the grid; elsewhere it moves to the next control.
    reGrade,
    // As reGrade, but a memo keeps Enter as a line break.
    reGradeMemo,
    // Enter always moves to the next control, out of a grid too.
    reSimples,
};
// Applies the rule to a key pressed on the form (the form's OnKeyPress with
// key preview on); only Enter (character 13) is handled.
void AplicaRegraEnter(TForm *Form, QChar &Key, TRegraEnter Regra);

// The white strip at the top: Panel_ToolBar holding Panel_TopToolBar, ToolBar1
// and Bevel_Panel, as every base form lays it out.
struct TFaixaFerramentas {
    TPanel *Panel_ToolBar = nullptr;
    TPanel *Panel_TopToolBar = nullptr;
    TToolBar *ToolBar1 = nullptr;
    TBevel *Bevel_Panel = nullptr;
};
TFaixaFerramentas CriaFaixaFerramentas(TForm *Form);

// A tool-bar button of the base forms: flat, bold navy caption and its hint
// (none when Hint is null), the glyph above the caption when asked.
TSpeedButton *BotaoFerramenta(TForm *Form, TToolBar *Bar, const char *Name, const char *Caption, const char *Hint,
                              int Largura, bool GlifoAcima = false);

class TF_Global_Form : public TForm {
    KORVA_CLASS(TF_Global_Form, TForm)
public:
    explicit TF_Global_Form(TComponent *AOwner);

    TPanel *Panel_ToolBar;
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TBevel *Bevel_Panel;

    // Closes the form.
    void B_SairClick(TObject *Sender);

};
