#pragma once
// Unit U_Impressao_Cheque_Pexora_Numero: asks for the first copy number of
// the cheque copies; OK ends with the modal result OK, Cancela with cancel.

#include "forms-base/C_Filter.h"

class TLabel;
class TSpinEdit;

class TF_Impressao_Cheque_Pexora_Numero : public TFilter {
    KORVA_CLASS(TF_Impressao_Cheque_Pexora_Numero, TFilter)
public:
    explicit TF_Impressao_Cheque_Pexora_Numero(TComponent *AOwner);

    TLabel *Label1;
    TSpinEdit *AdrockSpinEdit1;

    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
};
