#pragma once
// Banestes (021): the main page with the bank's picture alone in every part
// and, under each instruction memo, the ASBACE key of the title.

#include "boleto/print/kzBoleto5.h"

class TBoleto021 : public TBoleto {
public:
    TBoleto021();
};

// The ASBACE key fields show the key the title holds when they are filled:
// the caller reads the bar code once before printing.
void PreencherBoleto021(TkzTitulo &titulo, TBoleto021 &boleto);
