/*
 * Builds the unregistered page as the main layout with its own band heights and fills it through
 * the shared routine.
 */
#include "boleto/print/kzBoleto5SemRegistro.h"

#include "boleto/print/kzBoletoPreenchimento.h"

TBoletoSemRegistro::TBoletoSemRegistro() : TBoleto(vbSemRegistro, 388, 339, 378)
{
    Name = QStringLiteral("TBoletoSemRegistro");
}

void PreencherBoletoSemRegistro(TkzTitulo &titulo, TBoletoSemRegistro &boleto)
{
    PreencherLayoutBoleto(titulo, boleto);
}
