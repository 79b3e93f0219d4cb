#pragma once
// The arithmetic of a receipt's value: gross and net with two additions and
// two discounts, and the addition or discount suggested by the difference
// between the open value and the net value. Exact: every amount is a
// Currency and nothing is rounded.

#include "platform/rtl/Currency.h"

#include <QString>

namespace valorrecebimento {

struct TValores {
    Currency Bruto;
    Currency Liquido;
    Currency Acrescimo1;
    Currency Acrescimo2;
    Currency Desconto1;
    Currency Desconto2;
};

// Which of gross and net the user types; the other is computed.
enum class TDigitado { Bruto, Liquido };

// Gross typed: net := gross + additions - discounts. Net typed: gross :=
// net - additions + discounts.
void Formula(TValores &Valores, TDigitado Digitado);

// The two suggestion labels.
struct TSugestao {
    QString Rotulo;
    QString Valor;
    bool operator==(const TSugestao &) const = default;
};

// A below L suggests an addition of L - A, above it a discount of A - L,
// equal nothing. With SemAbertoVazio an open value of 0 or less suggests
// nothing either.
TSugestao Sugestao(Currency Aberto, Currency Liquido, bool SemAbertoVazio);

} // namespace valorrecebimento
