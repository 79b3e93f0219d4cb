#pragma once
// Unit U_Titulo_Pagar_Ocorrencia: the read-only viewer of an occurrence's
// observation, which the history grid only shows in part. The opener fills
// the memo and shows it modally.

#include "forms-base/C_Form5.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Pagar_Ocorrencia : public TF_Single_Form5 {
    KORVA_CLASS(TF_Titulo_Pagar_Ocorrencia, TF_Single_Form5)
public:
    explicit TF_Titulo_Pagar_Ocorrencia(TComponent *AOwner);
    TMemo *mObservacao;
    void FormCreate(TObject *Sender);
};
