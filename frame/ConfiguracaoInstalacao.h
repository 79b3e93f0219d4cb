#pragma once
// Installation settings of the module's own database connection (used only
// when the module connects by itself, never after DBSync has bound it to the
// host's session). Read from the INI file named by the environment variable
// KORVAFIN_CONFIG, else "korvafin.ini" in the host program's folder:
//
//     [Database]
//     ServerName=<libpq connection string or database name>
//     UserName=<login>
//     Password=<password>
//
//     [Leitor]
//     IntervaloSilencio=<milliseconds>
//
//     [Portas]
//     LPT1=<device or file the printer port "\\LPT1" leads to>
//
//     [Caixa]
//     BancoConferenciaSenha=<database the cashier reopening tests the
//                            password on; empty: the session's own>
//
// A missing file or key gives an empty value (the reader's interval: 2000).
// The password is never logged or shown.

#include "platform/soap/SoapCliente.h"

#include <QHash>
#include <QString>

struct TConfiguracaoInstalacao {
    QString ServerName;
    QString UserName;
    QString Password;
    // How long a cheque reader may pause inside a line before the part read
    // is thrown away.
    int IntervaloSilencioLeitor = 2000;
    // Printer port names in upper case ("LPT1") to the device or file.
    QHash<QString, QString> Portas;
    QString BancoConferenciaSenha;
};

TConfiguracaoInstalacao LeConfiguracaoInstalacao();

// The boleto-registration service, section [PlugBoleto] of the same file:
//
//     [PlugBoleto]
//     UrlBasePlugBoleto=https://...            (no trailing slash)
//     UrlBaseImpressaoPlugBoleto=https://...
//     CnpjIntegradorPlugBoleto=<14 digits>
//     TokenPlugBoleto=<the integrator's token>
//     CnpjCedentePlugBoleto=<14 digits>
//     TimeoutPlugBoleto=60000                  (milliseconds per request)
//
// The token is a secret: never logged, shown or put into an error text.
struct TConfiguracaoPlugBoleto {
    QString UrlBasePlugBoleto;
    QString UrlBaseImpressaoPlugBoleto;
    QString CnpjIntegradorPlugBoleto;
    QString TokenPlugBoleto;
    QString CnpjCedentePlugBoleto;
    int TimeoutPlugBoleto = 60000;
};

TConfiguracaoPlugBoleto LeConfiguracaoPlugBoleto();

// The outside SOAP services, sections [SOAP], [SOAPEnderecos] and
// [SOAPNamespaces] of the same file:
//
//     [SOAP]
//     TempoLimiteMs=60000                  (per call)
//     TamanhoMaximoResposta=16777216       (bytes of one reply)
//     ProfundidadeMaxima=256               (nesting of a reply's elements)
//
//     [SOAPEnderecos]
//     <interface>=https://...              (the endpoint of each contract)
//
//     [SOAPNamespaces]
//     <key>=<namespace>                    (namespaces that hold host names)
//
// A missing or unreadable limit keeps its default.
struct TConfiguracaoSoap {
    TSoapLimites Limites;
    QHash<QString, QString> Enderecos;
    QHash<QString, QString> Namespaces;
};

TConfiguracaoSoap LeConfiguracaoSoap();
