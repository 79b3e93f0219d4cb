#pragma once
// Unit U_Liquidacao_Titulo_Detalhe: the settlement detail. What the partial
// cancellation hands it is all it holds for now: the settlement being
// cancelled and the mirror it works on, in cancellation mode. It writes
// nothing.

#include "platform/ui/Forms.h"

#include <QPointer>

class TF_Liquidacao_Titulo_Detalhe : public TForm {
    KORVA_CLASS(TF_Liquidacao_Titulo_Detalhe, TForm)
public:
    explicit TF_Liquidacao_Titulo_Detalhe(TComponent *AOwner);

    // Cancellation mode on the transaction given (the mirror).
    void Set_ID_TRANSACAO_LIQUIDACAO(double valor);

    double v_id_transacao_liquidacao = 0;
    bool vCancelamento = false;
    double v_id_transacao_liquidacao_cancela = 0;
};
extern QPointer<TF_Liquidacao_Titulo_Detalhe> F_Liquidacao_Titulo_Detalhe;
