/*
 * Turns a verb into a program name and hands it the file's absolute path, through the replaceable
 * launcher or, when that is empty, as a detached process.
 */
#include "platform/office/Shell.h"

#include "platform/rtl/Exceptions.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// A function-local static, built on first use and shared by every caller in the process.
TShellLauncher &Launcher()
{
    static TShellLauncher launcher;
    return launcher;
}

bool StartDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace

TShellLauncher SetShellLauncher(TShellLauncher launcher)
{
    TShellLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}

bool ShellExecuteFile(const QString &Verbo, const QString &Arquivo)
{
    // Verbs match in any letter case; the error quotes the verb as it was given.
    const QString verbo = Verbo.toLower();
    QString programa;
    if (verbo == QLatin1String("open"))
        programa = QStringLiteral("xdg-open");
    else if (verbo == QLatin1String("print"))
        programa = QStringLiteral("lp");
    else
        throw ENotSupported(QStringLiteral("Ação \"%1\" não suportada para arquivos.").arg(Verbo));
    const QStringList argumentos{QFileInfo(Arquivo).absoluteFilePath()};
    const TShellLauncher &launcher = Launcher();
    return launcher ? launcher(programa, argumentos) : StartDetached(programa, argumentos);
}
