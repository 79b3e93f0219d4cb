#pragma once
// How the two additions and two discounts of one title or cheque are shared
// among the credits that pay it. Each credit gets one receipt (or cheque
// movement) whose net value is the amount taken from that credit; the
// receipts' additions and discounts must add up to the title's exactly and
// no receipt may have a negative gross value or share.
//
// Every total is first rounded to cents, halves away from zero. Discounts
// are shared first, as they only raise a receipt's gross value; then
// addition 1 and addition 2 in that order, each credit covering at most
// what its receipt still leaves in gross value. In grid order, a credit
// takes the equal share (the total over the number of credits, rounded),
// plus an even part of what earlier credits could not cover, never more
// than is left and never less than the later credits cannot cover; the
// last credit takes what remains.

#include "platform/rtl/Currency.h"
#include "settlement/ValorRecebimento.h"

#include <vector>

namespace credito {

struct TTotaisRateio {
    Currency Acrescimo1;
    Currency Acrescimo2;
    Currency Desconto1;
    Currency Desconto2;
};

// One receipt: gross, net and its shares.
using TLinhaRateio = valorrecebimento::TValores;

// Amounts: what is taken from each chosen credit, in the grid's order.
// Raises Exception with MsgRateioNegativo for a negative amount or total and
// with MsgRateioAcrescimos when the additions exceed what the credits and
// discounts cover (the title's gross value would be negative).
std::vector<TLinhaRateio> RateiaCreditos(const std::vector<Currency> &Valores, const TTotaisRateio &Totais);

// Rounded to cents, halves away from zero.
Currency ArredondaCentavos(Currency Valor);

extern const QString MsgRateioNegativo;
extern const QString MsgRateioAcrescimos;

} // namespace credito
