#pragma once
// The host's batch mode: one export run without a screen. Nobody can answer
// a dialog, so every dialog is answered by fixed rules:
//   - message boxes are printed; a question is answered Yes (else OK), but
//     one whose default is No is answered No unless --reenviar is given;
//   - modal forms are confirmed (OK) at once;
//   - an open-file dialog takes --arquivo, a save dialog keeps its name in --dir;
//   - print dialogs are confirmed; input boxes keep their proposed value.
// Exit codes: 0 the export ran to its end; 1 the run was refused (the host's
// checks, a silent abort, or a warning or error the module showed); 2 an error.

#include "host/U_Host_Modulo.h"
#include "platform/ui/Dialogs.h"

#include <QStringList>
#include <QTextStream>

class THostLote : public DialogHooks {
public:
    THostLote(const TParametrosChamada &parametros, QTextStream &saida);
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
    DialogHooks *m_anteriores;
    bool m_recusado = false;
};

// Parses the command line of --batch and runs it; returns the exit code.
int ExecutaLote(const QStringList &argumentos, QTextStream &saida);
QString AjudaLote();
