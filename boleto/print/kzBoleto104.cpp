#include "boleto/print/kzBoleto104.h"

#include "boleto/print/kzBoletoPreenchimento.h"

// The payer's receipt is taller to hold the service memo, so with the
// registration part switched on the compensation part goes to a second page.
TBoleto104::TBoleto104() : TBoleto(vbCaixa, 390, 339, 380)
{
    Name = QStringLiteral("TBoleto104");
}

void PreencherBoleto104(TkzTitulo &titulo, TBoleto104 &boleto)
{
    PreencherLayoutBoleto(titulo, boleto);
}
