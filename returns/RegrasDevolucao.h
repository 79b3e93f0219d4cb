#pragma once
// The rules of a return that hang on its kind alone: the letter under which
// the server registers it and the column of the company's parameters that
// gives the collection instruction granted on the order's titles.

#include <QString>

namespace devolucao {

// "Q" for a weight loss, whatever the kind; otherwise 1 "R", 3 and 4 "B",
// 8 "O" and every other kind "D".
QString LetraDevolucao(int tipoOperacao, bool quebraPeso);

// The column of KORVA_FIN.PARAMETROS whose code the instruction form starts
// with; empty when the user chooses it (kind 2 and the kinds without one).
QString ColunaInstrucao(int tipoOperacao, int abrangencia, bool quebraPeso);

} // namespace devolucao
