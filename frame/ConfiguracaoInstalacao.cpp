#include "frame/ConfiguracaoInstalacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

TConfiguracaoInstalacao LeConfiguracaoInstalacao()
{
    QString path = qEnvironmentVariable("KORVAFIN_CONFIG");
    if (path.isEmpty())
        path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("korvafin.ini"));
    const QSettings ini(path, QSettings::IniFormat);
    TConfiguracaoInstalacao c;
    c.ServerName = ini.value(QStringLiteral("Database/ServerName")).toString();
    c.UserName = ini.value(QStringLiteral("Database/UserName")).toString();
    c.Password = ini.value(QStringLiteral("Database/Password")).toString();
    bool ok = false;
    const int silencio = ini.value(QStringLiteral("Leitor/IntervaloSilencio")).toInt(&ok);
    if (ok && silencio > 0)
        c.IntervaloSilencioLeitor = silencio;
    return c;
}
