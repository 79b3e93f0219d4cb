#pragma once
// Cheque-print form, opened by ex_impressao_cheque_pexora.
// A minimal form holding the class's place in the module's life cycle until
// its own unit is built.

#include "platform/ui/Forms.h"

class TF_Impressao_Cheque_Pexora : public TForm {
    KORVA_CLASS(TF_Impressao_Cheque_Pexora, TForm)
public:
    explicit TF_Impressao_Cheque_Pexora(TComponent *AOwner) : TForm(AOwner)
    {
        SetName(QStringLiteral("F_Impressao_Cheque_Pexora"));
        SetCaption(QStringLiteral("Impressão dos Cheques"));
    }
};
extern QPointer<TF_Impressao_Cheque_Pexora> F_Impressao_Cheque_Pexora;
