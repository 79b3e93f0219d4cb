#pragma once
// The host's main window: one menu entry per export of the module. Every
// call is guarded; an error an export raises is shown and the host goes on.

#include "host/U_Host_Modulo.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class TF_Host_Remessa;
class TF_Processar_Retorno;

class THostPrincipal : public QMainWindow {
    Q_OBJECT
public:
    THostPrincipal(THostModulo &modulo, THostSessao &sessao);

    // Runs one export as its menu entry does (asking what it needs first).
    void Executa(const QString &exportacao);

    // The return screen: the user gives a bank and a file, and the bank's
    // export, as the bank register names it, fills the screen's list.
    void ProcessaRetorno();
    void LeArquivoRetorno(TF_Processar_Retorno *tela);

    // The remittance screen's run: the bank's export with the batch and
    // folder typed, then where the file went (or that none did).
    void GeraRemessa(TF_Host_Remessa *tela, const QString &exportacao);

private:
    std::unique_ptr<TF_Processar_Retorno> NovaTelaRetorno();
    // True when the call ran to its end.
    bool Mostra(const TResultadoChamada &resultado, const QString &exportacao);

    THostModulo &m_modulo;
    THostSessao &m_sessao;
    QLabel *m_situacao;
};
