#pragma once
// The host's main window: one menu entry per export of the module. Every
// call is guarded; an error an export raises is shown and the host goes on.

#include "host/U_Host_Modulo.h"

#include <QMainWindow>

class QLabel;

class THostPrincipal : public QMainWindow {
    Q_OBJECT
public:
    THostPrincipal(THostModulo &modulo, THostSessao &sessao);

    // Runs one export as its menu entry does (asking what it needs first).
    void Executa(const QString &exportacao);

private:
    void Mostra(const TResultadoChamada &resultado, const QString &exportacao);

    THostModulo &m_modulo;
    THostSessao &m_sessao;
    QLabel *m_situacao;
};
