#pragma once
// Unit C_Consult_Form5: the consultation layout on TF_Single_Form5, with a
// locate button and the title sort by the statement's section markers.

#include "forms-base/C_Form5.h"
#include "platform/ui/Dialogs.h"

class TColumn;

class TF_Consult_Form5 : public TF_Single_Form5 {
    KORVA_CLASS(TF_Consult_Form5, TF_Single_Form5)
public:
    explicit TF_Consult_Form5(TComponent *AOwner);

    TToolButton *ToolButton1;
    TSpeedButton *b_detalhe;
    TSpeedButton *b_grafico;
    TSpeedButton *b_imprime;
    TPrintDialog *PrintDialog1;
    TSpeedButton *B_Localiza;

    // Takes the focus away from the current control, so a data-aware
    // control writes its text; descendants call it first, then search.
    void B_LocalizaClick(TObject *Sender);
    void CliqueTitulo(TColumn *Column);
};
