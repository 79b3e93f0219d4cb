#pragma once
// Unit C_Consult_Form: the consultation layout on TF_Single_Form, with
// detail, print, chart and legend buttons that descendants bind.

#include "forms-base/C_Form.h"
#include "platform/ui/Dialogs.h"

class TF_Consult_Form : public TF_Single_Form {
    KORVA_CLASS(TF_Consult_Form, TF_Single_Form)
public:
    explicit TF_Consult_Form(TComponent *AOwner);

    TPrintDialog *PrintDialog1;
    TSpeedButton *b_grafico;
    TSpeedButton *b_imprime;
    TSpeedButton *b_detalhe;
    TSpeedButton *b_legenda;
    TToolButton *ToolButton1;
};

// A tool-bar button of the consultation bases.
TSpeedButton *BotaoConsulta(TForm *Form, TToolBar *Bar, const char *Name, const char *Caption, const char *Hint,
                            bool Visivel, int Largura, bool GlifoAcima);
