#pragma once
// The module as the host sees it: a library loaded at run time whose exports
// are found by name, each called with the host's own objects. Every call is
// guarded: whatever an export raises comes back here and never ends the host.

#include "host/forms/U_Host_Sessao.h"

class TF_Processar_Retorno;

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

enum class TTipoExportacao { Formulario, Remessa, Retorno, Boleto, Duplicata };

struct TExportacao {
    const char *Nome;
    TTipoExportacao Tipo;
    const char *Titulo;   // the menu's text
};

// The receivable titles of an outgoing invoice as the boleto exports read
// them, one row a title in due-date order. numero_primeiro_boleto is one more
// than the greatest all-digit NUMERO_TITULO_BANCO of the invoice's company
// (1 when there is none).
QStringList SqlTitulosNota();

// Every export the host offers, in the order of its menu.
const std::vector<TExportacao> &ExportacoesDoModulo();
const TExportacao *ProcuraExportacao(const QString &nome);

// What the user chose on the host's screens for one call.
struct TParametrosChamada {
    int Pagamento = 0;
    // The outgoing invoice (SEQUENCIAL_NOTA_SAIDA) whose boletos a boleto
    // export prints, or whose duplicatas a duplicata export prints; 0 gives
    // it no title.
    int Nota = 0;
    QString Arquivo;
    QString Diretorio;
    // Batch mode: a question whose safe answer is No (sending a batch again)
    // is answered Yes only when the command line says so.
    bool Reenviar = false;
    bool Modal = true;
    // The return screen a return export fills; without one the call uses a
    // screen of its own for the length of the call.
    TF_Processar_Retorno *TelaRetorno = nullptr;
};

// How a call ended: the export returned, was silently aborted, or raised.
struct TResultadoChamada {
    enum Situacao { Concluida, Abortada, Erro } Situacao = Concluida;
    QString Mensagem;
    // What a return export left in the return screen's list, one line a row.
    QStringList Linhas;
};

class THostModulo {
public:
    // Loads the library (KORVA_MODULE, else the one built beside the host).
    explicit THostModulo(const QString &caminho = {});
    ~THostModulo();   // LibExit, then dlclose
    THostModulo(const THostModulo &) = delete;
    THostModulo &operator=(const THostModulo &) = delete;

    static QString CaminhoPadrao();
    const QString &Caminho() const { return m_caminho; }

    // DBSync with the host's session, which later calls also use (the
    // titles a boleto export prints are read through it).
    TResultadoChamada Sincroniza(THostSessao &sessao);
    TResultadoChamada Chama(const QString &exportacao, const TParametrosChamada &parametros);
    // LibExit and dlclose; safe to call twice.
    void Descarrega();

    // The exports called, in order, for the host's log and its tests.
    const QStringList &Chamadas() const { return m_chamadas; }

private:
    void *Simbolo(const char *nome) const;
    TResultadoChamada Protegido(const std::function<void()> &chamada, QStringList *linhas = nullptr);

    QString m_caminho;
    void *m_biblioteca = nullptr;
    THostSessao *m_sessao = nullptr;
    QStringList m_chamadas;
};
