#pragma once
// The host's payment-sending screen and its confirmation form, handed to the
// remittance exports. The screen holds the batch the user picked; the
// generators read the batch through the screen.

#include "platform/ui/Forms.h"

#include <QString>

class TF_Enviar_Pagamento_Banco : public TForm {
    KORVA_CLASS(TF_Enviar_Pagamento_Banco, TForm)
public:
    explicit TF_Enviar_Pagamento_Banco(TComponent *AOwner);

    // The payment batch picked on the screen, and the folder the user asked
    // for (empty: the folder of the batch's parameters).
    int Pagamento = 0;
    QString Diretorio;
};

class TF_Enviar_Pagamento_Banco_Senha : public TForm {
    KORVA_CLASS(TF_Enviar_Pagamento_Banco_Senha, TForm)
public:
    explicit TF_Enviar_Pagamento_Banco_Senha(TComponent *AOwner);
};
