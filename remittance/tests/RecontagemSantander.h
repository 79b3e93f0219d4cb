#pragma once
// Where Santander's detail records carry an item's amount for the trailer
// recount: FEBRABAN's records, and segment I of an order of credit, which
// carries the title value at 113-127.

#include "remittance/tests/RecontagemCnab240.h"

namespace remessatest {

inline std::vector<ValorDetalhe> ValoresSantander()
{
    std::vector<ValorDetalhe> v = ValoresCnab240();
    v.push_back({QLatin1Char('I'), 113, 15, {}});
    return v;
}

} // namespace remessatest
