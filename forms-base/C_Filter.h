#pragma once
// Unit C_Filter: the plain parameter dialog. Descendants place their fields
// on it and do their work in their own OK handler before calling this one;
// OK and Cancela both close, so a modal run ends with the cancel result
// either way and a descendant that must tell them apart records the choice.

#include "forms-base/C_Global_Form.h"

class TFilter : public TForm {
    KORVA_CLASS(TFilter, TForm)
public:
    explicit TFilter(TComponent *AOwner);

    TPanel *Panel_ToolBar;
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_OK;
    TSpeedButton *B_Cancela;
    TBevel *Bevel_Panel;

    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
};

// The OK and Cancela buttons of the dialog bases.
TSpeedButton *BotaoDialogo(TForm *Form, TToolBar *Bar, const char *Name, const char *Caption);
