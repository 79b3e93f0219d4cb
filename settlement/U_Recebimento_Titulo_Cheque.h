#pragma once
// Unit U_Recebimento_Titulo_Cheque: the cheque receipts of the cashier settlement.
// For now it holds only what the cashier settlement hands it; it writes
// nothing.

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include <QPointer>

class TF_Recebimento_Titulo_Cheque : public TForm {
    KORVA_CLASS(TF_Recebimento_Titulo_Cheque, TForm)
public:
    explicit TF_Recebimento_Titulo_Cheque(TComponent *AOwner);
    // "N": a new receipt.
    QString operacao_cheque;
    TEdit *Edit3;
};
extern QPointer<TF_Recebimento_Titulo_Cheque> F_Recebimento_Titulo_Cheque;
