#pragma once
// The bank's title number (nosso número) read from a boleto's bar code or
// typed line, to find the receivable title the bank collected.

#include <QString>

namespace credito {

// Texto: 44 digits of a bar code or the 47 of its typed line (the printed
// dots and blanks allowed). The number the free field carries for the bank
// in positions 1-3, as the boleto engine's rule of that bank writes it,
// without leading zeros; empty when the text is not a valid code (a check
// digit that does not match, a length or character that no code has) or
// its bank has no rule in the engine, so the caller searches the whole text.
// Never raises.
QString ExtraiNumeroTituloCodigoBarras(const QString &Texto);

} // namespace credito
