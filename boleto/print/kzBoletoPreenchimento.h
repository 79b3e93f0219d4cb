#pragma once
// The filling shared by the four layouts. Each layout's public routine
// (PreencherBoleto, PreencherBoleto021, PreencherBoleto104,
// PreencherBoletoSemRegistro) calls it; the differences between the pages
// are decided inside by the layout's variant, point by point.

#include "boleto/print/kzBoleto5.h"

void PreencherLayoutBoleto(TkzTitulo &titulo, TBoletoLayout &boleto);

// Names of the bank pictures of the main layout: the picture of a bank in a
// part ("Entrega", "", "2", "3"), empty when the part has none, and every
// picture of a part.
QString NomeLogoBanco(const QString &codigo, const QString &sufixo);
QStringList NomesLogosParte(const QString &sufixo);
