#pragma once
// The values of one work line of the cashier settlement: what a title owes
// at the base date split into gross value, two additions and two discounts,
// as the company's financial parameters route fine, interest, the discount
// percentage up to its date and the rebate. Pure arithmetic on Currency: no
// database, no form.

#include "platform/rtl/Currency.h"

// The eight switches of the financial parameters (1 = on) that say which
// addition takes the fine and the interest and which discount takes the
// percentage discount and the rebate.
struct TRegrasRecebimento {
    bool Acrescimo1Multa = false;
    bool Acrescimo1Mora = false;
    bool Acrescimo2Multa = false;
    bool Acrescimo2Mora = false;
    bool Desconto1DescontoAte = false;
    bool Desconto1Abatimento = false;
    bool Desconto2DescontoAte = false;
    bool Desconto2Abatimento = false;
};

// What the open-title list says of the title at the base date.
struct TTituloAberto {
    Currency ValorAberto;
    Currency ValorMulta;
    Currency ValorMora;
    Currency Abatimento;
    // Percentage, four decimals (2,5 % is Currency 2.5).
    Currency Desconto;
    int DiasAtraso = 0;
    // The base date is on or before the title's discount date (false when
    // the title has no discount date).
    bool DentroDoDesconto = false;
};

struct TValoresLinha {
    Currency ValorBruto;
    Currency Acrescimo1;
    Currency Acrescimo2;
    Currency Desconto1;
    Currency Desconto2;
    Currency ValorLiquido;
};

// Gross value = the open value; additions only for a late title; the
// percentage discount is gross × percentage / 100, rounded once to cents
// half away from zero; the net value is gross + additions − discounts.
// Zerado gives a line of zeros (an integral return settled by a one-title
// kind).
TValoresLinha CalculaLinhaRecebimento(const TTituloAberto &Titulo, const TRegrasRecebimento &Regras,
                                      bool Zerado = false);

// Gross × percentage / 100 in whole cents, half away from zero.
Currency PercentualEmCentavos(Currency Base, Currency Percentual);
