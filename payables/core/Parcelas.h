#pragma once
// Installments that follow a payable title: their numbers, due dates and
// values, and the copy of the cost allocation onto each one.

#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class TModoVencimento { DataFixa, DiaFixo, ProjecaoDias };

// The server's ADD_MONTHS: the last day of a month, or a day the target
// month lacks, gives the target month's last day.
TDateTime AdicionaMeses(TDateTime Data, int Meses);

// The due date of each new installment 1..Quantidade. DiaFixo, when given
// (1 to 31), sets every installment's day of month, clamped to the month's end.
QList<TDateTime> VencimentosParcelas(TModoVencimento Modo, TDateTime Base, int Quantidade, int Dias,
                                     std::optional<int> DiaFixo = std::nullopt);

struct TNumeroTitulo {
    QString Prefixo;
    std::optional<QString> Sufixo;
    QString Parte;               // the installment part, "1" when empty
};
// The title number cut at its first and second "-" or "/".
TNumeroTitulo DivideNumeroTitulo(const QString &Numero);
// The numbers of the next Quantidade installments.
QStringList ProximosNumerosTitulo(const QString &Numero, int Quantidade, bool Contrato);

// The count shown for a contract: its value over the title's, as a whole
// number (halves away from zero).
int QuantidadeParcelasContrato(Currency ValorContrato, Currency Valor);

// What the values of the new installments depend on.
struct TBaseValoresParcelas {
    Currency Valor;                          // the current title's value
    int Quantidade = 0;                      // the count typed (contract: including the current title)
    bool Contrato = false;
    Currency ValorContrato;
    bool Previsao = false;                   // new titles made forecasts
    std::optional<Currency> TotalNotaEntrada; // the title's entry note, when it has one
    Currency SomaTitulosNota;                // titles of that note before the run, this one included
};
// One value per new installment: the title's value, the entry note's rest on
// the last one when positive, the contract's rest on the last one.
QList<Currency> ValoresParcelas(const TBaseValoresParcelas &Base);

// The cost rows copied onto an installment: the last row takes up the
// difference, so the copy adds up to the installment's total.
QList<Currency> CopiaRateioParcela(const QList<Currency> &ValoresOrigem, Currency TotalParcela);
