#pragma once
// HSBC's unregistered collection ("CNR"): the main page in the older terms
// (cedente, sacado), with the installment beside the due date and the
// beneficiary's address in the payer's receipt.

#include "boleto/print/kzBoleto5.h"

class TBoletoSemRegistro : public TBoleto {
public:
    TBoletoSemRegistro();
};

void PreencherBoletoSemRegistro(TkzTitulo &titulo, TBoletoSemRegistro &boleto);
