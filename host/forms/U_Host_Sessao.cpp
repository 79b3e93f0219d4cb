#include "host/forms/U_Host_Sessao.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QProcessEnvironment>

namespace {

QString Ambiente(const char *nome, const QString &padrao)
{
    const QString valor = qEnvironmentVariable(nome);
    return valor.isEmpty() ? padrao : valor;
}

QString Quoted(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

const QString kHostDatabase = QStringLiteral("Host_Base");

} // namespace

THostConfiguracao THostConfiguracao::DoAmbiente()
{
    THostConfiguracao c;
    c.Banco = Ambiente("KORVA_DB_NAME", QStringLiteral("korva_demo"));
    c.Usuario = Ambiente("KORVA_DB_USER", QStringLiteral("korva_app"));
    c.Idioma = Ambiente("KORVA_LANGUAGE", QStringLiteral("1")).toInt();
    if (c.Idioma < 1 || c.Idioma > 3) c.Idioma = 1;
    c.EmpresaPadrao = Ambiente("KORVA_EMPRESA", QStringLiteral("1")).toInt();
    c.NomeUsuario = Ambiente("KORVA_USER_NAME", Ambiente("USER", QStringLiteral("korva")));
    return c;
}

QString THostConfiguracao::ConnInfo() const
{
    // A whole connection string is taken as given; a plain name is a database.
    if (Banco.contains(QLatin1Char('='))) return Banco;
    QString c = QStringLiteral("dbname=%1").arg(Quoted(Banco));
    if (!Usuario.isEmpty()) c += QStringLiteral(" user=%1").arg(Quoted(Usuario));
    c += QStringLiteral(" application_name='korva-host'");
    return c;
}

THostSessao::THostSessao(const THostConfiguracao &configuracao)
    : m_configuracao(configuracao), m_sessao(std::make_unique<HostSession>(configuracao.ConnInfo()))
{
}

THostSessao::~THostSessao() = default;

void THostSessao::GravaParametrosSessao()
{
    TDatabase banco(kHostDatabase);
    banco.SetHandle(m_sessao.get());
    {
        TQuery limpa(QString(), kHostDatabase);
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
            grava.ParamByName(u"N_VALUE").SetAsInteger(++ordem);
            grava.ParamByName(u"C_VALUE").SetAsString(valor);
            grava.ExecSQL();
        }
    }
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
        if (!q.Eof()) exportacao = q.FieldByName(u"RETORNO_PAGAMENTO_ELETRONICO")->AsString();
        q.Close();
    }
    banco.SetHandle(nullptr);
    return exportacao;
}
