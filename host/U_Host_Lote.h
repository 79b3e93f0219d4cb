#pragma once
// The host's command line and its batch mode: one export run without a
// screen. Nobody can answer a dialog, so every dialog is answered by fixed
// rules:
//   - message boxes are printed (warnings and errors on stderr); a question
//     is answered Yes (else OK);
//   - modal forms are confirmed (OK) at once; a report preview prints its
//     lines;
//   - an open-file dialog takes --arquivo, a save dialog keeps its name in --dir;
//   - print dialogs are confirmed; input boxes keep their proposed value.
// Exit codes follow what the export achieved: 0 its work is done (a
// remittance: its batch was marked sent; a return: its file was read); 1 the
// run was refused (the host's checks, a silent abort, a warning or error the
// module showed, a file check that failed); 2 an error.

#include "host/U_Host_Modulo.h"
#include "platform/ui/Dialogs.h"

#include <QStringList>
#include <QTextStream>

class THostLote : public DialogHooks {
public:
    // Warnings and errors go to erros when given, else to saida.
    THostLote(const TParametrosChamada &parametros, QTextStream &saida, QTextStream *erros = nullptr);
    ~THostLote() override;

    int Message(const TMessageRequest &request) override;
    bool Input(const QString &caption, const QString &prompt, QString &value) override;
    void ModalShown(TForm *form) override;
    void ModalUnanswered(TForm *form) override;
    bool FileDialog(TOpenDialog &dialog) override;
    bool PrintDialog(TPrintDialog &dialog) override;

    bool Recusado() const { return m_recusado; }

private:
    TParametrosChamada m_parametros;
    QTextStream &m_saida;
    QTextStream &m_erros;
    DialogHooks *m_anteriores;
    bool m_recusado = false;
};

// What the command line asks for. It is read before any QApplication exists:
// a mistake in it must not depend on a screen.
struct TLinhaComando {
    enum TModo { Desktop, Lote, Ajuda, Versao, Erro } Modo = Desktop;
    QString Exportacao;
    TParametrosChamada Parametros;
    QString Mensagem;   // one line naming the mistake
};

// argumentos as the program received them, its own name first.
TLinhaComando LeLinhaComando(const QStringList &argumentos);
// Runs one export of the batch mode; returns the exit code.
int ExecutaLote(const TLinhaComando &comando, QTextStream &saida, QTextStream &erros);
QString AjudaLote();
QString VersaoHost();
// The line after an argument error.
QString DicaAjuda();
