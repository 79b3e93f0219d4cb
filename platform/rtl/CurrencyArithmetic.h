#pragma once
// Money times or divided by an exact decimal (a percentage, an exchange
// rate, a count), rounded once to the scale the caller names, by the rule the
// caller names. The factor is decimal text, so it is never a double either.

#include "platform/rtl/Currency.h"

#include <QString>

enum class RoundingMode { HalfAwayFromZero, HalfToEven };

// The amount rounded to Decimals places (0 to 4).
Currency RoundCurrency(Currency Value, int Decimals, RoundingMode Mode);

// Value × Factor and Value ÷ Divisor, computed exactly and rounded once to
// Decimals places (0 to 4). Factor and Divisor are decimal text with "." or
// "," ("5.25", "0,033", "-2"), at most 18 significant digits and 18 decimals.
// Bad text raises EConvertError, as does a result outside the currency
// range; a zero divisor raises Exception.
Currency MultiplyCurrency(Currency Value, const QString &Factor, int Decimals, RoundingMode Mode);
Currency DivideCurrency(Currency Value, const QString &Divisor, int Decimals, RoundingMode Mode);
