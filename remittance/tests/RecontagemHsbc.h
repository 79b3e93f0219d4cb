#pragma once
// HSBC's amount records for the trailer recount: a credit's A carries what is
// credited at 122-134, a bill's J the title's value at 102-114 (13 digits
// each); the lote trailer holds its sum at 27-41.

#include "remittance/tests/RecontagemCnab240.h"

namespace remessatest {

inline std::vector<ValorDetalhe> ValoresHsbc()
{
    return {
        {QLatin1Char('A'), 122, 13, {}},
        {QLatin1Char('J'), 102, 13, {}},
    };
}

inline std::pair<int, int> TotalHsbc(const QString &) { return {27, 15}; }

} // namespace remessatest
