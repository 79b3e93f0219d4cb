#pragma once
// Unit U_DevolucaoMercadoriaAssistente: the merchandise-return wizard. When
// it drives a receivable title it owns that title's transaction, and the
// title's detail form leaves the saving to it (titulo_devolucao).

#include "platform/ui/Forms.h"

class TF_DevolucaoMercadoriaAssistente : public TForm {
    KORVA_CLASS(TF_DevolucaoMercadoriaAssistente, TForm)
public:
    explicit TF_DevolucaoMercadoriaAssistente(TComponent *AOwner);

    // True while the wizard drives a receivable title.
    bool titulo_devolucao = false;
};

extern TF_DevolucaoMercadoriaAssistente *F_DevolucaoMercadoriaAssistente;
