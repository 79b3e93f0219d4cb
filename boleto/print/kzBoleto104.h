#pragma once
// Caixa (104): the main page with the Caixa picture, no CIP box, the typed
// line also in the payer's receipt and the bank's service numbers under it.

#include "boleto/print/kzBoleto5.h"

class TBoleto104 : public TBoleto {
public:
    TBoleto104();
};

void PreencherBoleto104(TkzTitulo &titulo, TBoleto104 &boleto);
