#pragma once
// The ledger accounts of one identification line (a title receipt or a
// cheque movement): each of the two additions and two discounts shows the
// account's visible number and stores its key. Before a line is posted each
// number must name an active last-level account of the list's company or
// of a company whose branch it is; the number becomes the stored key.

#include <QString>
#include <QVariant>

class TDataSet;

namespace credito {

// Turns the four visible numbers of Linha (CONTA_CA1 .. CONTA_CD2) into the
// keys CONTA_ACRESCIMO1 .. CONTA_DESCONTO2. A number that is empty or 0
// clears its key. The first refused account raises its own text (of the
// last level, or active) and leaves the later lines as they were.
void ValidaContasLinha(TDataSet *Linha, const QVariant &Empresa, const QString &Programa);

extern const QString MsgParametrosFinanceiros;

} // namespace credito
