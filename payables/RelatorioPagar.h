#pragma once
// What the payables' printed reports share: their Arial labels and the
// table of columns a listing prints, headings over data texts, amounts
// formatted from the row's exact value (never through a double).

#include "platform/report/QuickRep.h"

#include <QString>
#include <initializer_list>

class TDataSet;

namespace relatoriopagar {

// A label on the band, Arial of the given size (in points).
TQRLabel *Rotulo(TQRCustomBand *Band, double Left, double Top, double Width, const QString &Caption,
                 double Pontos = 8, bool Negrito = false);

struct Coluna {
    const char *Titulo;
    const char *Campo;
    double Left, Width;
    bool Valor;   // an amount: right-aligned, "#,##0.00"
};

// The headings on Titulos (at TopoTitulos) and the column's text of each row
// on Detalhe, read from Dados (the report's pipeline over Linhas).
void Colunas(TQRCustomBand *Titulos, double TopoTitulos, TQRCustomBand *Detalhe, TReportPipeline *Dados,
             TDataSet *Linhas, std::initializer_list<Coluna> Lista);

// The exact sum of an amount column over every row of the dataset, formatted.
QString Total(TDataSet *Linhas, const QString &Campo);

// Shows the report in a new preview window, released afterwards whatever
// happens, also when the report fails while it is laid out.
void Previa(TCustomReport *Relatorio);

} // namespace relatoriopagar
