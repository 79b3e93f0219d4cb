#pragma once
// Where a finished matrix job goes: a raw printer queue (CUPS "lp -o raw",
// the bytes go to the printer untouched) or, when one is set, a folder that
// receives the job's files instead of a printer.
//
// The queue is reached by starting lp with an argument vector, never through
// a shell, and through one launcher that tests replace so that no program
// runs. The job reaches lp as a file in the user's private folder, made
// readable by the user alone and removed once lp has taken its copy.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class TTrabalhoMatricial;

struct TResultadoProcesso {
    bool Iniciou = false;   // the program could be started at all
    int Codigo = -1;        // its exit code
    QString Erros;          // what it wrote on its error output
};

// Runs program with arguments and waits for it to end.
using TLancadorImpressora = std::function<TResultadoProcesso(const QString &programa, const QStringList &argumentos)>;

// Replaces the launcher and returns the one in place; an empty launcher
// restores the real start of programs.
TLancadorImpressora DefineLancadorImpressora(TLancadorImpressora lancador);

class TLancadorImpressoraEscopo {
public:
    explicit TLancadorImpressoraEscopo(TLancadorImpressora lancador)
        : m_anterior(DefineLancadorImpressora(std::move(lancador))) {}
    ~TLancadorImpressoraEscopo() { DefineLancadorImpressora(std::move(m_anterior)); }
    TLancadorImpressoraEscopo(const TLancadorImpressoraEscopo &) = delete;
    TLancadorImpressoraEscopo &operator=(const TLancadorImpressoraEscopo &) = delete;

private:
    TLancadorImpressora m_anterior;
};

// The user's own folder for print files (created owner-only when missing).
QString PastaImpressaoUsuario();

// Sends a raw byte stream to a queue (empty: the system's default). A queue
// name that could read as an option or holds a blank, "/" or "#" is refused;
// a program that cannot start or ends with an error raises EInOutError with
// what it said.
void EnviaFilaImpressora(const QString &fila, const QByteArray &fluxo);

// Writes the job into a folder under the first free name "<nome>-NNN": the
// byte stream (".prn"), the text of each page ("-pN.txt", UTF-8) and its
// picture ("-pN.png"); each file appears whole or not at all, and an
// existing file is never replaced. Returns the base path written
// ("<pasta>/<nome>-NNN"). Raises EInOutError on any failure.
QString GravaTrabalhoEmPasta(const QString &pasta, const QString &nome, const TTrabalhoMatricial &trabalho);
