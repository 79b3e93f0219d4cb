#pragma once
// The host's payment-sending screen and its confirmation form, handed to the
// remittance exports. The screen holds the batch the user picked in Q_Pagamento
// and the paying account's parameters in Q_Parametro; the generators read the
// batch through the screen and fill Q_Arquivo, Q_Remessa and Q_Lote.

#include "platform/components/CheckCPFCGC.h"
#include "platform/db/Query.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QString>

class TDatabase;

class TF_Enviar_Pagamento_Banco : public TForm {
    KORVA_CLASS(TF_Enviar_Pagamento_Banco, TForm)
public:
    // The queries run on Banco when given, else on the database named
    // "Data_Base" (the connection bound to the host's session).
    explicit TF_Enviar_Pagamento_Banco(TComponent *AOwner, TDatabase *Banco = nullptr);
    ~TF_Enviar_Pagamento_Banco() override;

    // The payment batch picked on the screen, and the folder the user asked
    // for (empty: the folder of the batch's parameters).
    int Pagamento = 0;
    QString Diretorio;

    TQuery *Q_Pagamento;   // the batch: KORVA_FIN.V_Pagamento_Eletronico + DATA_PAGAMENTO_ARQUIVO
    TQuery *Q_Parametro;   // the paying account's parameters and its bank
    TQuery *Q_Arquivo;     // the batch's items (closed until a generator opens it)
    TQuery *Q_Remessa;     // :DATA -> REMESSA, the next file number of that payment date
    TQuery *Q_Lote;        // :SEQUENCIAL_PAGAMENTO -> the lotes of the batch
    QString SQL_Arquivo;   // the unfiltered text of Q_Arquivo

    // Opens Q_Pagamento on the batch and Q_Parametro on its account. Raises
    // when the batch does not exist.
    void SelecionaPagamento(int SequencialPagamento);

private:
    void CriaQuery(TQuery *&query, const char *nome, TDatabase *banco);
};

class TF_Enviar_Pagamento_Banco_Senha : public TForm {
    KORVA_CLASS(TF_Enviar_Pagamento_Banco_Senha, TForm)
public:
    explicit TF_Enviar_Pagamento_Banco_Senha(TComponent *AOwner);

    TOpenDialog *OpenDialog1;
    TCheckCGC *CheckCGC1;
    TCheckCPF *CheckCPF1;

    // What the generator wrote, compared by the file check; 0 on a new form.
    // Exact money and whole counts: the check compares them for equality.
    Currency Valor_Total_Gerado;
    Currency Valor_Total_Pagar;
    int Qtde_Registros_Controle = 0;
    int Qtde_Registros_Arquivo = 0;
};
