/*
 * Reads the host's settings from the environment, opens one PostgreSQL session with them and runs
 * the host's own queries on it. The methods that query lend the session to a temporary TDatabase,
 * reach it from their TQuery objects by its name, and take the handle back before returning.
 * GravaParametrosSessao has to run before the module reads its parameters. The start-up messages
 * describe the same settings, so the user sees which database was tried.
 */
#include "host/forms/U_Host_Sessao.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace {

// A variable that is set but empty counts as missing, so the default applies in both cases.
QString Ambiente(const char *nome, const QString &padrao)
{
    const QString valor = qEnvironmentVariable(nome);
    return valor.isEmpty() ? padrao : valor;
}

// Quotes a value for a libpq connection string. Backslashes are doubled first; done second, that
// step would also double the ones put before the quotes. The value o'b\c becomes 'o\'b\\c'.
QString Quoted(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// This name is what ties the temporary TDatabase to the queries made beside it. It differs from
// "Data_Base", which the payment screen's queries use by default.
const QString kHostDatabase = QStringLiteral("Host_Base");

} // namespace

THostConfiguracao THostConfiguracao::DoAmbiente()
{
    THostConfiguracao c;
    c.Banco = Ambiente("KORVA_DB_NAME", QStringLiteral("korva_demo"));
    c.Usuario = Ambiente("KORVA_DB_USER", QStringLiteral("korva_app"));
    c.Idioma = Ambiente("KORVA_LANGUAGE", QStringLiteral("1")).toInt();
    // Text that is not a number converts to 0, so "abc" and 7 both end as language 1.
    if (c.Idioma < 1 || c.Idioma > 3) c.Idioma = 1;
    c.EmpresaPadrao = Ambiente("KORVA_EMPRESA", QStringLiteral("1")).toInt();
    // The inner call supplies the default of the outer one: KORVA_USER_NAME wins, then USER, then
    // "korva".
    c.NomeUsuario = Ambiente("KORVA_USER_NAME", Ambiente("USER", QStringLiteral("korva")));
    return c;
}

// The defaults give dbname='korva_demo' user='korva_app' application_name='korva-host'. When Banco
// holds an equals sign, Usuario and the application name are not added, so the string must carry
// whatever it needs.
QString THostConfiguracao::ConnInfo() const
{
    // A whole connection string is taken as given; a plain name is a database.
    if (Banco.contains(QLatin1Char('='))) return Banco;
    QString c = QStringLiteral("dbname=%1").arg(Quoted(Banco));
    if (!Usuario.isEmpty()) c += QStringLiteral(" user=%1").arg(Quoted(Usuario));
    c += QStringLiteral(" application_name='korva-host'");
    return c;
}

QString THostConfiguracao::Descricao() const
{
    // These two values serve the message only; ConnInfo does not pass them on, and libpq reads the
    // variables itself when connecting.
    const QString servidor = qEnvironmentVariable("PGHOST", QStringLiteral("(padrão da libpq)"));
    const QString porta = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
    return QStringLiteral("banco \"%1\", servidor %2, porta %3, usuário %4")
        .arg(Banco, servidor, porta, Usuario.isEmpty() ? QStringLiteral("(padrão)") : Usuario);
}

QString TSituacaoPagamento::CaminhoArquivo(const QString &diretorioPedido) const
{
    // The generators write "<folder>/<name>.REM", the name upper-cased; a
    // bank's generator may end it in ".TXT" instead: the file there is named.
    const QString pasta = diretorioPedido.trimmed().isEmpty() ? Diretorio.trimmed() : diretorioPedido.trimmed();
    const QString nome = QDir(pasta).filePath(NomeArquivo.toUpper());
    const QString rem = nome + QStringLiteral(".REM");
    const QString txt = nome + QStringLiteral(".TXT");
    // The .TXT name is returned only when that file exists and the .REM one does not. With neither
    // on disk the .REM path comes back, so a returned path does not prove that a file is there.
    if (!QFileInfo::exists(rem) && QFileInfo::exists(txt)) return txt;
    return rem;
}

QString MensagemSemConexao(const THostConfiguracao &configuracao, const QString &detalhe)
{
    return QStringLiteral("Não foi possível conectar ao banco de dados do módulo financeiro (%1).\n\n"
                          "Verifique:\n"
                          "- se o servidor PostgreSQL está no ar (na cópia de desenvolvimento: scripts/pg.sh start);\n"
                          "- as variáveis PGHOST e PGPORT, que apontam o servidor;\n"
                          "- KORVA_DB_NAME (o banco) e KORVA_DB_USER (o usuário).\n\n"
                          "Detalhe: %2")
        .arg(configuracao.Descricao(), detalhe.trimmed());
}

// The session opens while the object is being built, so a failed connection leaves no THostSessao
// behind and the other methods can count on a session.
THostSessao::THostSessao(const THostConfiguracao &configuracao)
    : m_configuracao(configuracao), m_sessao(std::make_unique<HostSession>(configuracao.ConnInfo()))
{
}

THostSessao::~THostSessao() = default;

// Replaces the hand-over rows in one pass. With the default settings LANGUAGE gets N_VALUE 1 and
// C_VALUE "1", DEFAULT COMPANY gets 2 and "1", and USER NAME gets 3 and the user's name.
void THostSessao::GravaParametrosSessao()
{
    TDatabase banco(kHostDatabase);
    banco.SetHandle(m_sessao.get());
    {
        // The inner block ends the queries' lives before the handle is taken from the database
        // they use. The other methods here follow the same order.
        TQuery limpa(QString(), kHostDatabase);
        // In LIKE the asterisks are plain characters and only the percent sign is a wildcard, so
        // rows without the prefix stay.
        limpa.SQL().Add(QStringLiteral("DELETE FROM KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'"));
        limpa.ExecSQL();

        const QList<QPair<QString, QString>> parametros = {
            {QStringLiteral("LANGUAGE"), QString::number(m_configuracao.Idioma)},
            {QStringLiteral("DEFAULT COMPANY"), QString::number(m_configuracao.EmpresaPadrao)},
            {QStringLiteral("USER NAME"), m_configuracao.NomeUsuario},
        };
        TQuery grava(QString(), kHostDatabase);
        grava.SQL().Add(QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE)"));
        grava.SQL().Add(QStringLiteral("VALUES (:NAME, :N_VALUE, :C_VALUE)"));
        int ordem = 0;
        for (const auto &[nome, valor] : parametros) {
            grava.ParamByName(u"NAME").SetAsString(QStringLiteral("*BDE*") + nome);
            // N_VALUE is the position in the list, not the value; numeric settings also travel as
            // text in C_VALUE.
            grava.ParamByName(u"N_VALUE").SetAsInteger(++ordem);
            grava.ParamByName(u"C_VALUE").SetAsString(valor);
            grava.ExecSQL();
        }
    }
    // m_sessao remains the owner of the session, so the temporary database gives the handle up
    // before it is destroyed.
    banco.SetHandle(nullptr);
}

QString THostSessao::ExportacaoRetorno(int codigoBanco)
{
    TDatabase banco(kHostDatabase);
    banco.SetHandle(m_sessao.get());
    QString exportacao;
    {
        TQuery q(QString(), kHostDatabase);
        q.SQL().Add(QStringLiteral("SELECT TRIM(RETORNO_PAGAMENTO_ELETRONICO) RETORNO_PAGAMENTO_ELETRONICO"));
        q.SQL().Add(QStringLiteral("  FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :CODIGO_BANCO"));
        q.ParamByName(u"CODIGO_BANCO").SetAsInteger(codigoBanco);
        q.Open();
        // A bank that is not registered yields no row, and the name stays empty.
        if (!q.Eof()) exportacao = q.FieldByName(u"RETORNO_PAGAMENTO_ELETRONICO")->AsString();
        q.Close();
    }
    banco.SetHandle(nullptr);
    return exportacao;
}

QString THostSessao::EsquemasAusentes()
{
    TDatabase banco(kHostDatabase);
    banco.SetHandle(m_sessao.get());
    QString ausentes;
    {
        // The schemas the host and the module read at every start; orafce's
        // own ("oracle") comes with the extension the module's SQL relies on.
        TQuery q(QString(), kHostDatabase);
        // An aggregate without GROUP BY returns one row even when nothing matches, so the field
        // can be read without an Eof test. A database lacking korva_fis and oracle gives
        // "korva_fis, oracle", in the order of the array.
        q.SQL().Add(QStringLiteral("SELECT STRING_AGG(S.NOME, ', ' ORDER BY S.ORDEM) AUSENTES"));
        q.SQL().Add(QStringLiteral("  FROM UNNEST(ARRAY['korva', 'korva_fin', 'korva_fis', 'korva_mat', 'oracle'])"));
        q.SQL().Add(QStringLiteral("       WITH ORDINALITY AS S(NOME, ORDEM)"));
        q.SQL().Add(QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM PG_CATALOG.PG_NAMESPACE N WHERE N.NSPNAME = S.NOME)"));
        q.Open();
        ausentes = q.FieldByName(u"AUSENTES")->AsString();
        q.Close();
    }
    banco.SetHandle(nullptr);
    return ausentes;
}

QString THostSessao::VerificaEsquema()
{
    const QString ausentes = EsquemasAusentes();
    if (ausentes.isEmpty()) return {};
    return QStringLiteral("O banco de dados (%1) não tem o esquema do módulo financeiro: faltam %2.\n\n"
                          "Na cópia de desenvolvimento, scripts/pg.sh demo cria o banco de demonstração "
                          "(KORVA_DB_NAME=korva_demo); num servidor da empresa, aplique database/schema e "
                          "database/server como diz o README.")
        .arg(m_configuracao.Descricao(), ausentes);
}

// Takes a snapshot for EnviadoDesde, which compares one read before a run with one read after it.
// State 'E' with file A1 and then 'E' with file A2 counts as a new sending; 'E' with A1 both times
// does not.
TSituacaoPagamento THostSessao::SituacaoPagamento(int sequencialPagamento)
{
    TDatabase banco(kHostDatabase);
    banco.SetHandle(m_sessao.get());
    TSituacaoPagamento s;
    {
        TQuery q(QString(), kHostDatabase);
        q.SQL().Add(QStringLiteral("SELECT P.SITUACAO, P.NOME_ARQUIVO, PAR.DIRETORIO_ARQUIVO_REMESSA"));
        q.SQL().Add(QStringLiteral("  FROM KORVA_FIN.PAGAMENTO_ELETRONICO P"));
        // The left join keeps a batch whose account has no parameters, so it still counts as
        // existing, only without a folder.
        q.SQL().Add(QStringLiteral("  LEFT JOIN KORVA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO PAR"));
        q.SQL().Add(QStringLiteral("    ON PAR.SEQUENCIAL_CONTA_CORRENTE = P.SEQUENCIAL_CONTA_CORRENTE"));
        q.SQL().Add(QStringLiteral(" WHERE P.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"));
        q.ParamByName(u"SEQUENCIAL_PAGAMENTO").SetAsInteger(sequencialPagamento);
        q.Open();
        // An unknown batch leaves the defaults in place, with Existe false, and raises nothing.
        if (!q.Eof()) {
            s.Existe = true;
            s.Situacao = q.FieldByName(u"SITUACAO")->AsString();
            s.NomeArquivo = q.FieldByName(u"NOME_ARQUIVO")->AsString();
            s.Diretorio = q.FieldByName(u"DIRETORIO_ARQUIVO_REMESSA")->AsString();
        }
        q.Close();
    }
    banco.SetHandle(nullptr);
    return s;
}
