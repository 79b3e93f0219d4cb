#pragma once
// Unit U_Recebimento_Titulo_Banco: the bank receipt of the cashier settlement.
// For now it holds only what the cashier settlement hands it; it writes
// nothing.

#include "platform/ui/Forms.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include <QPointer>

class TF_Recebimento_Titulo_Banco : public TForm {
    KORVA_CLASS(TF_Recebimento_Titulo_Banco, TForm)
public:
    explicit TF_Recebimento_Titulo_Banco(TComponent *AOwner);
    TDateEdit *DateEdit1;
    TLabel *Label9;
    TEdit *Edit7;
    TEdit *Edit5;
    TLabel *Label14;
    // "N": a new receipt.
    QString operacao;
    void Edit5Exit(TObject *Sender);
};
extern QPointer<TF_Recebimento_Titulo_Banco> F_Recebimento_Titulo_Banco;
