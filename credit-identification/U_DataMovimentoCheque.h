#pragma once
// Unit U_DataMovimentoCheque: asks the cheque editor for a new date of the
// cheque movement being saved, when the row's date lies before the
// cheque's last movement. OK writes the date into the editor's row; cancel
// leaves the row's date as it was.

#include "forms-base/C_Filter.h"
#include "platform/ui/ExtCtrls.h"

class TF_DataMovimentoCheque : public TFilter {
    KORVA_CLASS(TF_DataMovimentoCheque, TFilter)
public:
    explicit TF_DataMovimentoCheque(TComponent *AOwner);

    TDateEdit *DATA;

    void B_OKClick(TObject *Sender);
};

extern TF_DataMovimentoCheque *F_DataMovimentoCheque;
