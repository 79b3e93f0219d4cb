#pragma once
// Where Itaú's payment file carries each item's amount and each lote's total,
// for the trailer recount.

#include "remittance/tests/RecontagemCnab240.h"

#include <QString>
#include <utility>
#include <vector>

namespace remessatest {

// The amount each item carries once: A, the J of a bill (not the J of a PIX
// QR code, whose A carries it, nor a J-52), O, and N where its tax puts it.
inline std::vector<ValorDetalhe> ValoresItau()
{
    const auto n = [](const char *tributo) {
        return [t = QString::fromLatin1(tributo)](const QString &l) { return l.mid(17, 2) == t; };
    };
    return {
        {QLatin1Char('A'), 120, 15, {}},
        {QLatin1Char('J'), 153, 15,
         [](const QString &l) { return l.mid(17, 2) != QLatin1String("52") && l.mid(17, 44) != QString(44, QLatin1Char('0')); }},
        {QLatin1Char('O'), 107, 15, {}},
        {QLatin1Char('N'), 86, 14, n("01")},
        {QLatin1Char('N'), 106, 14, n("02")},
        {QLatin1Char('N'), 106, 14, n("03")},
        {QLatin1Char('N'), 125, 14, n("05")},
        {QLatin1Char('N'), 67, 14, n("07")},
        {QLatin1Char('N'), 67, 14, n("08")},
    };
}

// A tax lote's trailer has its total at 24-37 (its digits go on to 79).
inline std::pair<int, int> TotalItau(const QString &trailer)
{
    return trailer.at(59).isDigit() ? std::pair<int, int>(24, 14) : std::pair<int, int>(24, 18);
}

} // namespace remessatest
