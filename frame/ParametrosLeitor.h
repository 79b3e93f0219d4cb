#pragma once
// A workstation's serial reader settings, as the peripherals settings row
// holds them, and how they reach a port. The cheque reader and the bar-code
// scanner of the payment modality read the same row.

#include "platform/serial/ComPort.h"

#include <QString>

class TDataSet;

// The row's texts (null read as empty).
struct TParametrosLeitor {
    QString Porta;
    QString BitsSegundos;
    QString BitsDados;
    QString BitsParada;
    QString Paridade;
    QString ControleFluxo;
};

// The reader columns of the settings row the dataset stands on.
TParametrosLeitor LeParametrosLeitor(TDataSet &linha);

// Gives the row's recognised values to the port; anything else leaves the
// port's value as it was, but for the stop bits (two) and the parity
// (space), which take every other value.
void AplicaParametrosLeitor(const TParametrosLeitor &parametros, TComSettings &porta);
