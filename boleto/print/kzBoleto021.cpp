/*
 * Builds the Banestes page on the common layout and hands its filling to the shared routine.
 */
#include "boleto/print/kzBoleto021.h"

#include "boleto/print/kzBoletoPreenchimento.h"

TBoleto021::TBoleto021() : TBoleto(vbBanestes, 367, 339, 378)
{
    Name = QStringLiteral("TBoleto021");
}

void PreencherBoleto021(TkzTitulo &titulo, TBoleto021 &boleto)
{
    PreencherLayoutBoleto(titulo, boleto);
}
