#include "host/forms/U_Enviar_Pagamento_Banco.h"

TF_Enviar_Pagamento_Banco::TF_Enviar_Pagamento_Banco(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Enviar_Pagamento_Banco"));
    SetCaption(QStringLiteral("Envio de Pagamentos ao Banco"));
}

TF_Enviar_Pagamento_Banco_Senha::TF_Enviar_Pagamento_Banco_Senha(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Enviar_Pagamento_Banco_Senha"));
    SetCaption(QStringLiteral("Confirmação do Envio"));
}
