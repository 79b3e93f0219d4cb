/*
 * Builds a form with a single edit created in code; the form is its owner and frees it.
 */
#include "settlement/U_Recebimento_Titulo_Cheque.h"

QPointer<TF_Recebimento_Titulo_Cheque> F_Recebimento_Titulo_Cheque;

TF_Recebimento_Titulo_Cheque::TF_Recebimento_Titulo_Cheque(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Recebimento_Titulo_Cheque"));
    SetCaption(QStringLiteral("Detalhes Recebimento"));
    Edit3 = new TEdit(this, this);
    Edit3->SetName(QStringLiteral("Edit3"));
}
