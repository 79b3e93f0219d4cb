#include "settlement/U_Recebimento_Titulo_Banco_Detalhe.h"

QPointer<TF_Recebimento_Titulo_Banco_Detalhe> F_Recebimento_Titulo_Banco_Detalhe;

TF_Recebimento_Titulo_Banco_Detalhe::TF_Recebimento_Titulo_Banco_Detalhe(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Recebimento_Titulo_Banco_Detalhe"));
    SetCaption(QStringLiteral("Detalhes Recebimento Título"));
    AdrockDBDateTimeEdit1 = new TDateEdit(this, this);
    AdrockDBDateTimeEdit1->SetName(QStringLiteral("AdrockDBDateTimeEdit1"));
    AdrockDBDateTimeEdit1->SetEnabled(false);
}
