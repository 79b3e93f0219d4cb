#pragma once
// The two expected pages of four cheques (1,00 ANA, 2,00 BRUNO, 3,00 CARLA
// with the value repeated, 10,00 DIEGO, all of 17/12/2026 in CHAPECO) on a
// layout of three cheques of 40 columns a row, 6 lines: the words of one
// slot run on under the next, and the page edge cuts the last.

#include "bank-return/tests/PaginaEsperada.h"

namespace matrizteste {

inline QString Estrelas(int n) { return QString(n, QLatin1Char('*')); }

inline QStringList PaginaTresCheques()
{
    QStringList p = Pagina(6, {
        {1, 25, "(1,00)"}, {2, 1, "(UM REAL" + Estrelas(46) + ")"}, {3, 1, "(" + Estrelas(54) + ")"},
        {4, 1, "ANA" + Estrelas(52)}, {5, 10, "CHAPECO, 17    Dezembro"}, {5, 35, "2026"},
        {1, 65, "(2,00)"}, {2, 41, "(DOIS REAIS" + Estrelas(43) + ")"}, {3, 41, "(" + Estrelas(54) + ")"},
        {4, 41, "BRUNO" + Estrelas(50)}, {5, 50, "CHAPECO, 17    Dezembro"}, {5, 75, "2026"},
        {1, 105, "(3,00)"}, {2, 81, "(3,00)(TRêS REAIS" + Estrelas(36) + ")"}, {3, 81, "(" + Estrelas(57) + ")"},
        {4, 81, "CARLA" + Estrelas(50)}, {5, 90, "CHAPECO, 17    Dezembro"}, {5, 115, "2026"},
    });
    for (QString &linha : p) linha.truncate(120);
    return p;
}

inline QStringList PaginaQuartoCheque()
{
    return Pagina(6, {{1, 25, "(10,00)"}, {2, 1, "(DEZ REAIS" + Estrelas(44) + ")"}, {3, 1, "(" + Estrelas(54) + ")"},
                      {4, 1, "DIEGO" + Estrelas(50)}, {5, 10, "CHAPECO, 17    Dezembro"}, {5, 35, "2026"}});
}

} // namespace matrizteste
