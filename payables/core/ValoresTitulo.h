#pragma once
// A payable title's money as the detail form computes it while the title is
// edited: the net value for a given day, the charges that follow each value
// field, the values set when a title is inserted, the settled amount, the
// cost-allocation total check and the title-number sanitiser.

#include "payables/core/Recusa.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"

#include <QList>
#include <QString>
#include <optional>

// The value columns of a title. Percentages and rates are exact decimal text
// ("2", "0.033"); dates are 0 when empty.
struct TValoresTitulo {
    Currency Valor;
    QString JurosMulta;          // fine percentage
    Currency Multa;
    QString JurosMora;           // daily-interest percentage
    Currency MoraDiaria;
    Currency ValorJuros;
    Currency TaxaBoleto;
    Currency Desconto;           // an amount, or a percentage of VALOR with "%"
    QString DescTipoDesconto;    // "%" or "$"
    TDateTime DataDesconto;
    Currency DescontoDiario;
    Currency Abatimento;
    TDateTime DataBaixa;
    TDateTime DataVencimentoOriginal;
    TDateTime DataVencimento;
};

// The net value of the title on the day Hoje.
Currency ValorLiquidoCalculado(const TValoresTitulo &Titulo, TDateTime Hoje);

// The exits of the charge fields, as changes of the value columns; the
// caller runs them only while the title is being edited.
void SaidaMultaPercentual(TValoresTitulo &Titulo);
void SaidaMoraPercentual(TValoresTitulo &Titulo);
void SaidaValorJuros(TValoresTitulo &Titulo);
void SaidaDesconto(TValoresTitulo &Titulo);
void SaidaDescontoDiario(TValoresTitulo &Titulo);
// A discount date after the due date is cleared and answered with the
// message (information); an empty discount date never is.
std::optional<TRecusa> VerificaDataDesconto(TValoresTitulo &Titulo, const QString &Foco = QString());

// The values written when a title is inserted, by the index's rate of the day.
struct TValoresInclusao {
    Currency ValorTotal;
    Currency ValorTitulo;
    Currency ValorAtualizado;
    Currency ValorAberto;
};
TValoresInclusao ValoresInclusao(Currency Valor, int CodigoIndice, const QString &Cotacao);

// Rounded to Casas decimals, halves to even (the save rules' rounding).
Currency Arredonda_Valor(int Casas, Currency Valor);

// A settlement row of the history: reversals (ESTORNO other than 0) count negatively.
struct TBaixaTitulo {
    Currency ValorBruto;
    int Estorno = 0;
};
Currency Calcula_Valor_Baixado(const QList<TBaixaTitulo> &Baixas);

// The cost rows must add up to the title's value, compared as the cent
// texts the user sees.
std::optional<TRecusa> Verifica_Rateio(Currency ValorTitulo, const QList<Currency> &ValoresRateio);

// The typed title number with the characters banks refuse replaced.
QString SanitizaNumeroTitulo(const QString &Numero);
