#include "frame/ConfiguracaoInstalacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {

QString ArquivoInstalacao()
{
    QString path = qEnvironmentVariable("KORVAFIN_CONFIG");
    if (path.isEmpty())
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
    for (const QString &porta : ini.childKeys())
        c.Portas.insert(porta.toUpper(), ini.value(porta).toString());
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
