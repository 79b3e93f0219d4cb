#pragma once
// The receipt a credit proposes for a receivable title: from the title's
// values at the identification date and the company's receipt parameters.
// The net always equals the title's updated value; whatever the parameters
// do not explain goes into addition 1 or discount 1. Both identification
// roads (by the credit, by the title) propose their receipts through here.

#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "settlement/ValorRecebimento.h"

class TDataSet;

namespace credito {

// The title at the identification date, already in the credit's currency.
struct TTituloRecebimento {
    Currency Aberto;     // VALOR_ABERTO
    Currency Atualizado; // VALOR_ATUALIZADO
    Currency Multa;      // VALOR_MULTA
    Currency Mora;       // VALOR_MORA
    Currency Abatimento; // ABATIMENTO
    // DESCONTO: a percentage of the open value, granted up to DataDesconto.
    Currency PercentualDesconto;
    TDateTime DataDesconto; // 0 when the title has none
    int DiasAtraso = 0;     // DIAS_ATRASO at the identification date
};

// Which parts each line of the receipt takes (a flag of 1 in the company's
// parameters).
struct TRegrasRecebimento {
    bool Multa1 = false;
    bool Mora1 = false;
    bool Multa2 = false;
    bool Mora2 = false;
    bool DescontoAte1 = false;
    bool Abatimento1 = false;
    bool DescontoAte2 = false;
    bool Abatimento2 = false;
};

using TValoresRecebimento = valorrecebimento::TValores;

// DataCredito is the credit's own date: the percentage discount holds only
// while the title's discount date is not before it.
TValoresRecebimento ValoresRecebimentoTitulo(const TTituloRecebimento &Titulo, const TRegrasRecebimento &Regras,
                                             TDateTime DataCredito);

// The title's values as the identification statements read them:
// VALOR_ABERTO, VALOR_ATUALIZADO, VALOR_MULTA, VALOR_MORA, ABATIMENTO,
// DESCONTO, DATA_DESCONTO and DIAS_ATRASO of the current row.
TTituloRecebimento TituloRecebimentoDe(TDataSet *Titulo);

// The company's eight switches, read as MULTA1, MORA1, MULTA2, MORA2,
// DESCONTO_ATE1, ABATIMENTO1, DESCONTO_ATE2 and ABATIMENTO2 (on when 1).
TRegrasRecebimento RegrasRecebimentoDe(TDataSet *Parametros);

// Percent of Valor in whole cents, half away from zero.
Currency PercentualEmCentavos(Currency Valor, Currency Percentual);

// The title when a registration instruction of it went out to the bank in
// a remittance, else 0.
double TituloComRemessa(double Titulo, const QString &Programa);
// A title still at the bank gets its withdrawal instruction; the caller's
// unit of work holds it with the settlement that asks for it.
void InstrucaoRetirada(double Titulo, const QString &Programa);

} // namespace credito
