#include "settlement/U_Liquidacao_Titulo_Detalhe.h"

QPointer<TF_Liquidacao_Titulo_Detalhe> F_Liquidacao_Titulo_Detalhe;

TF_Liquidacao_Titulo_Detalhe::TF_Liquidacao_Titulo_Detalhe(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Liquidacao_Titulo_Detalhe"));
    SetCaption(QStringLiteral("Liquidação de Títulos"));
}

void TF_Liquidacao_Titulo_Detalhe::Set_ID_TRANSACAO_LIQUIDACAO(double valor)
{
    v_id_transacao_liquidacao = valor;
    vCancelamento = true;
}
