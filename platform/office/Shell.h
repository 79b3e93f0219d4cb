#pragma once
// Handing a file to the desktop: the verb "open" shows it in the program the
// desktop associates with its type (xdg-open), the verb "print" sends it to
// the default printer (lp). Every start goes through one launcher, which
// tests replace so that no program is started.

#include <QString>
#include <QStringList>
#include <functional>

// Starts program with arguments without waiting; true when it started.
using TShellLauncher = std::function<bool(const QString &program, const QStringList &arguments)>;

// Replaces the launcher and returns the one in place; an empty launcher
// restores the real start of programs.
TShellLauncher SetShellLauncher(TShellLauncher launcher);

// Runs the verb on the file (made absolute, so no name reads as an option).
// Returns whether the program started; what it does afterwards is not
// followed. A verb other than "open" or "print" raises ENotSupported.
bool ShellExecuteFile(const QString &Verbo, const QString &Arquivo);

// Restores the previous launcher when it goes (tests).
class TShellLauncherScope {
public:
    explicit TShellLauncherScope(TShellLauncher launcher) : m_previous(SetShellLauncher(std::move(launcher))) {}
    ~TShellLauncherScope() { SetShellLauncher(std::move(m_previous)); }
    TShellLauncherScope(const TShellLauncherScope &) = delete;
    TShellLauncherScope &operator=(const TShellLauncherScope &) = delete;

private:
    TShellLauncher m_previous;
};
