/*
 * Carries a serial reader's settings from a database row to a port in two steps.
 * LeParametrosLeitor copies the columns as plain text, and AplicaParametrosLeitor interprets each
 * text and writes the port settings. Keeping the texts raw in between means that every rule about
 * accepted values sits in the second step.
 */
#include "frame/ParametrosLeitor.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

TParametrosLeitor LeParametrosLeitor(TDataSet &q)
{
    TParametrosLeitor p;
    p.Porta = q.FieldByName("PORTA_LEITOR")->AsString();
    p.BitsSegundos = q.FieldByName("BITS_SEGUNDOS_LEITOR")->AsString();
    p.BitsDados = q.FieldByName("BITS_DADOS_LEITOR")->AsString();
    p.BitsParada = q.FieldByName("BITS_PARADA_LEITOR")->AsString();
    p.Paridade = q.FieldByName("PARIDADE_LEITOR")->AsString();
    p.ControleFluxo = q.FieldByName("CONTROLE_FLUXO_LEITOR")->AsString();
    return p;
}

void AplicaParametrosLeitor(const TParametrosLeitor &p, TComSettings &s)
{
    // The port name is copied unchecked, so an empty column empties it.
    s.Port = p.Porta;

    bool ok = false;
    const int baud = p.BitsSegundos.trimmed().toInt(&ok);
    if (ok && (baud == 2400 || baud == 4800 || baud == 9600 || baud == 14400 || baud == 19200 || baud == 38400))
        s.BaudRate = baud;

    const int dados = p.BitsDados.trimmed().toInt(&ok);
    // The range test must precede the cast, which would turn any integer into a TDataBits.
    if (ok && dados >= 5 && dados <= 8)
        s.DataBits = TDataBits(dados);

    // Compared as a number: "1", "1.0" and "1,0" are one stop bit.
    QString parada = p.BitsParada.trimmed();
    parada.replace(QLatin1Char(','), QLatin1Char('.'));
    const double bits = parada.toDouble(&ok);
    // Text that is no number, and numbers such as 2 or 1.7, end as two stop bits.
    s.StopBits = ok && bits == 1.0 ? sbOneStopBit : ok && bits == 1.5 ? sbOne5StopBits : sbTwoStopBits;

    // Parity names are compared exactly, without trimming or case folding, so "par" or "Par "
    // falls through to space parity. "Ímpar" needs a UTF-16 literal because its accent is not a
    // single Latin-1 byte in UTF-8 source.
    if (p.Paridade == QLatin1String("Nenhum"))
        s.Parity = prNone;
    else if (p.Paridade == QLatin1String("Par"))
        s.Parity = prEven;
    else if (p.Paridade == QStringLiteral("Ímpar"))
        s.Parity = prOdd;
    else if (p.Paridade == QLatin1String("Marca"))
        s.Parity = prMark;
    else
        s.Parity = prSpace;

    // There is no final else: an unknown name keeps the flow control the caller put in.
    if (p.ControleFluxo == QLatin1String("Nenhum"))
        s.FlowControl = fcNone;
    else if (p.ControleFluxo == QLatin1String("Hardware"))
        s.FlowControl = fcHardware;
    else if (p.ControleFluxo == QLatin1String("Software"))
        s.FlowControl = fcSoftware;
}
