#pragma once
// Unit U_Titulo_Receber_Novo_Detalhe: the receivable-title detail form. Its
// controls are bound to the list's DS_Titulo_Receber; it has no dataset of
// its own for the title. For now it carries only the members the list
// drives: the installment button and the record commands of its base.

#include "forms-base/C_DetailGrid2.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Titulo_Receber_Novo_Detalhe, TF_DetailGrid2)
public:
    explicit TF_Titulo_Receber_Novo_Detalhe(TComponent *AOwner);

    // Installment button: enabled for a new title, disabled for a change.
    TSpeedButton *b_parcela;
};
