/*
 * Solves the equation between gross and net for the side not typed, and words the gap between open
 * and net value as a suggestion.
 */
#include "settlement/ValorRecebimento.h"

#include "platform/rtl/FormatSettings.h"

namespace valorrecebimento {

// Overwrites only the computed side: gross 100,00 with addition 5,00 and discount 2,00 gives net
// 103,00, and net 103,00 gives 100,00 back.
void Formula(TValores &v, TDigitado Digitado)
{
    if (Digitado == TDigitado::Bruto)
        v.Liquido = v.Bruto + v.Acrescimo1 + v.Acrescimo2 - v.Desconto1 - v.Desconto2;
    else
        v.Bruto = v.Liquido - v.Acrescimo1 - v.Acrescimo2 + v.Desconto1 + v.Desconto2;
}

TSugestao Sugestao(Currency Aberto, Currency Liquido, bool SemAbertoVazio)
{
    const QString formato = QStringLiteral("##,###,##0.00");
    // With open 0 and net 10,00 the flag gives empty labels; without it an addition of 10,00 is
    // suggested.
    if (SemAbertoVazio && Aberto <= Currency())
        return {};
    if (Aberto < Liquido)
        return {QStringLiteral("Acréscimo Sugerido"), FormatCurr(formato, Liquido - Aberto)};
    if (Aberto > Liquido)
        return {QStringLiteral("Desconto Sugerido"), FormatCurr(formato, Aberto - Liquido)};
    return {};
}

} // namespace valorrecebimento
