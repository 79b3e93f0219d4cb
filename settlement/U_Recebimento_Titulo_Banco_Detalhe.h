#pragma once
// Unit U_Recebimento_Titulo_Banco_Detalhe: the receipt line editor of the cashier settlement.
// For now it holds only what the cashier settlement hands it; it writes
// nothing.

#include "platform/ui/Forms.h"
#include "platform/ui/ExtCtrls.h"
#include <QPointer>

class TF_Recebimento_Titulo_Banco_Detalhe : public TForm {
    KORVA_CLASS(TF_Recebimento_Titulo_Banco_Detalhe, TForm)
public:
    explicit TF_Recebimento_Titulo_Banco_Detalhe(TComponent *AOwner);
    // The settlement date of the line.
    TDateEdit *AdrockDBDateTimeEdit1;
};
extern QPointer<TF_Recebimento_Titulo_Banco_Detalhe> F_Recebimento_Titulo_Banco_Detalhe;
