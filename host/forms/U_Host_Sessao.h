#pragma once
// The host's database session: the host opens it from its own settings, owns
// it for the whole run and hands it to the module through DBSync. Before that
// it writes the hand-over rows the module reads ("*BDE*" + parameter name).

#include "platform/db/HostSession.h"

#include <QString>
#include <memory>

struct THostConfiguracao {
    // A libpq connection string or a database name; host, port and the like
    // come from the usual PG* environment when not given here.
    QString Banco;
    QString Usuario;
    int Idioma = 1;          // 1 Portuguese, 2 Spanish, 3 English
    int EmpresaPadrao = 1;
    QString NomeUsuario;     // the suite's user, handed over as "USER NAME"

    // KORVA_DB_NAME (default korva_demo), KORVA_DB_USER (default korva_app),
    // KORVA_LANGUAGE, KORVA_EMPRESA and the login name.
    static THostConfiguracao DoAmbiente();
    QString ConnInfo() const;
    // Where the host looked for its database, for a message that tells the
    // user what to check: the database, the server (PGHOST/PGPORT) and user.
    QString Descricao() const;
};

// The message of a failed start: what failed and what to check.
QString MensagemSemConexao(const THostConfiguracao &configuracao, const QString &detalhe);

// The state of a payment batch as the host reads it around a remittance run.
struct TSituacaoPagamento {
    bool Existe = false;
    QString Situacao;      // 'E' once the batch was sent
    QString NomeArquivo;   // the name of the last file written for it
    QString Diretorio;     // the folder of its paying account

    // Marked sent since `antes` was read. A remittance did its work only
    // then: a run that ended without a message may still have written
    // nothing, or a file its own check refused.
    bool EnviadoDesde(const TSituacaoPagamento &antes) const
    {
        if (Situacao != QLatin1String("E")) return false;
        return antes.Situacao != QLatin1String("E") || antes.NomeArquivo != NomeArquivo;
    }
    // Where the file of the last sending went, given the folder the run was
    // asked to use (empty: the account's).
    QString CaminhoArquivo(const QString &diretorioPedido) const;
};

class THostSessao {
public:
    explicit THostSessao(const THostConfiguracao &configuracao);   // raises EDatabaseError
    ~THostSessao();
    THostSessao(const THostSessao &) = delete;
    THostSessao &operator=(const THostSessao &) = delete;

    HostSession *Sessao() const { return m_sessao.get(); }
    const THostConfiguracao &Configuracao() const { return m_configuracao; }

    // Writes the connection parameters the module reads at DBSync, replacing
    // any the session left behind.
    void GravaParametrosSessao();

    // The export that reads the payment return files of a bank, as the bank
    // register names it; empty when the bank is unknown or has none.
    QString ExportacaoRetorno(int codigoBanco);

    // The schemas of the module the database lacks, comma-separated; empty
    // when it holds them all.
    QString EsquemasAusentes();
    // The message for a database without the module's schema; empty when
    // nothing is missing.
    QString VerificaEsquema();

    TSituacaoPagamento SituacaoPagamento(int sequencialPagamento);

private:
    THostConfiguracao m_configuracao;
    std::unique_ptr<HostSession> m_sessao;
};
