/*
 * Turns the installation's INI file into three structures of settings: general ones, those for
 * PlugBoleto and those for SOAP. The readers share the lookup of the file's path but keep no state
 * here, so they can be called in any order. A number replaces the structure's default only when it
 * parses and is above zero; texts are taken from the file, and a missing key gives an empty one.
 */
#include "frame/ConfiguracaoInstalacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <limits>
#include <utility>

namespace {

// The environment variable wins over the file beside the program. With neither the variable nor an
// application object, the path returned is empty.
QString ArquivoInstalacao()
{
    QString path = qEnvironmentVariable("KORVAFIN_CONFIG");
    // The contracts are registered when the library is loaded, which may be
    // before the host made its application object.
    if (path.isEmpty() && QCoreApplication::instance())
        path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("korvafin.ini"));
    return path;
}

} // namespace

TConfiguracaoInstalacao LeConfiguracaoInstalacao()
{
    QSettings ini(ArquivoInstalacao(), QSettings::IniFormat);
    TConfiguracaoInstalacao c;
    c.ServerName = ini.value(QStringLiteral("Database/ServerName")).toString();
    c.UserName = ini.value(QStringLiteral("Database/UserName")).toString();
    c.Password = ini.value(QStringLiteral("Database/Password")).toString();
    bool ok = false;
    const int silencio = ini.value(QStringLiteral("Leitor/IntervaloSilencio")).toInt(&ok);
    if (ok && silencio > 0)
        c.IntervaloSilencioLeitor = silencio;
    ini.beginGroup(QStringLiteral("Portas"));
    // Names are stored in upper case, so com1 and COM1 become the same key and a lookup must use
    // capitals.
    for (const QString &porta : ini.childKeys())
        c.Portas.insert(porta.toUpper(), ini.value(porta).toString());
    // Left open, the group would prefix the next key as well, giving
    // Portas/Caixa/BancoConferenciaSenha.
    ini.endGroup();
    c.BancoConferenciaSenha = ini.value(QStringLiteral("Caixa/BancoConferenciaSenha")).toString().trimmed();
    return c;
}

TConfiguracaoPlugBoleto LeConfiguracaoPlugBoleto()
{
    const QSettings ini(ArquivoInstalacao(), QSettings::IniFormat);
    TConfiguracaoPlugBoleto c;
    const auto valor = [&ini](const char *chave) { return ini.value(QStringLiteral("PlugBoleto/") + QLatin1String(chave)).toString(); };
    c.UrlBasePlugBoleto = valor("UrlBasePlugBoleto");
    c.UrlBaseImpressaoPlugBoleto = valor("UrlBaseImpressaoPlugBoleto");
    c.CnpjIntegradorPlugBoleto = valor("CnpjIntegradorPlugBoleto");
    c.TokenPlugBoleto = valor("TokenPlugBoleto");
    c.CnpjCedentePlugBoleto = valor("CnpjCedentePlugBoleto");
    bool ok = false;
    const int timeout = valor("TimeoutPlugBoleto").toInt(&ok);
    if (ok && timeout > 0)
        c.TimeoutPlugBoleto = timeout;
    return c;
}

TConfiguracaoSoap LeConfiguracaoSoap()
{
    QSettings ini(ArquivoInstalacao(), QSettings::IniFormat);
    TConfiguracaoSoap c;
    // Reads in 64 bits and tests against the range of the default's own type before the cast,
    // which could otherwise change the value: for a 32-bit int, 3000000000 exceeds 2147483647, so
    // the default stays.
    const auto limite = [&ini](const char *chave, auto padrao) {
        bool ok = false;
        const qlonglong valor = ini.value(QStringLiteral("SOAP/") + QLatin1String(chave)).toLongLong(&ok);
        return ok && valor > 0 && valor <= std::numeric_limits<decltype(padrao)>::max() ? decltype(padrao)(valor) : padrao;
    };
    c.Limites.TempoLimiteMs = limite("TempoLimiteMs", c.Limites.TempoLimiteMs);
    c.Limites.TamanhoMaximoResposta = limite("TamanhoMaximoResposta", c.Limites.TamanhoMaximoResposta);
    c.Limites.ProfundidadeMaxima = limite("ProfundidadeMaxima", c.Limites.ProfundidadeMaxima);
    for (const auto &[secao, destino] : {std::pair{QStringLiteral("SOAPEnderecos"), &c.Enderecos},
                                         std::pair{QStringLiteral("SOAPNamespaces"), &c.Namespaces}}) {
        ini.beginGroup(secao);
        // Keys keep their case here, unlike the port names.
        for (const QString &chave : ini.childKeys())
            destino->insert(chave, ini.value(chave).toString().trimmed());
        ini.endGroup();
    }
    return c;
}
