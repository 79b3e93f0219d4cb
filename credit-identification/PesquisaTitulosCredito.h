#pragma once
// The titles a credit may be identified against, as the titles tab offers
// them in its lookup: open and approved, and related to the credit's
// customer where the credit names one. An advance with a customer offers
// that customer's titles and its network's (and titles assigned by them);
// another credit already identified does the same around its first
// identified customer; otherwise every open approved title.

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

namespace credito {

struct TCasoPesquisaTitulos {
    bool Adiantamento = false; // the credit's type is "Adiantamento"
    QVariant Cliente;          // the customer typed in the header
    QVariant Primeiro;         // CLIENTE_PRIMEIRA_IDENTIFICACAO (0 or null when none)
};

// The statement, selecting from "P" (the lookup's columns); customer codes
// are bind parameters, given by ValoresPesquisaTitulos.
QStringList InstrucaoPesquisaTitulos(const TCasoPesquisaTitulos &Caso);
QList<QPair<QString, QVariant>> ValoresPesquisaTitulos(const TCasoPesquisaTitulos &Caso);

} // namespace credito
