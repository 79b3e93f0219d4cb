#pragma once
// The raw printer port: what the original reached as the text file "\LPT1".
// A Windows port name ("\LPT1", "LPT1", "lpt1:") leads to the device or file
// the installation maps it to; without a mapping "LPTn" is /dev/lp(n-1). A
// path (one holding '/') is used as given. Bytes go to the file unbuffered,
// appended, one write call each; every open or write failure raises
// EInOutError naming the port and the system's reason. It knows nothing of
// what is printed.
//
//     TPortaImpressora porta(QStringLiteral("\\LPT1"), mapaDaInstalacao);
//     porta.Escreve(bytes);     // raises on a failed write
//     porta.Fecha();            // a failure to close is ignored, as a printer's is

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Port names in upper case without "\" or ":" ("LPT1") to a device or file.
using TMapaPortas = QHash<QString, QString>;

// The device or file a port name leads to. A name that is neither a printer
// port nor a path raises EInOutError.
QString CaminhoPortaImpressora(const QString &Porta, const TMapaPortas &Mapa);

class TPortaImpressora {
public:
    // Opens the port for writing (creating a mapped file, appending to it).
    TPortaImpressora(const QString &Porta, const TMapaPortas &Mapa);
    ~TPortaImpressora();
    TPortaImpressora(const TPortaImpressora &) = delete;
    TPortaImpressora &operator=(const TPortaImpressora &) = delete;

    const QString &Caminho() const { return m_caminho; }
    void Escreve(const QByteArray &Bytes);
    // Closes now; an error on closing is ignored.
    void Fecha();

    // Tests: from now on, the k-th open (write) of any port fails as the
    // device would (k counts from 1; 0 turns it off). Cleared by
    // RestauraFalhas.
    static void FalhaNaAbertura(int k);
    static void FalhaNaEscrita(int k);
    static void RestauraFalhas();

private:
    QString m_porta;
    QString m_caminho;
    int m_fd = -1;
};
