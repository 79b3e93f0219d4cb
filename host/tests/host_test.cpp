// The host program: its desktop reaches every export through the menu, its
// batch mode answers with exit codes, and an export that fails never ends it.
#include "host/U_Host_Lote.h"
#include "host/U_Host_Principal.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

THostConfiguracao ConfiguracaoDeTeste()
{
    THostConfiguracao c = THostConfiguracao::DoAmbiente();
    c.Banco = korvatest::ConnInfo();
    c.NomeUsuario = QStringLiteral("caixa1");
    return c;
}

// Answers like the batch mode, and gives the desktop's questions an answer.
class Respostas : public THostLote {
public:
    Respostas(const TParametrosChamada &p, QTextStream &s) : THostLote(p, s) {}
    bool Input(const QString &, const QString &, QString &value) override
    {
        value = QStringLiteral("1");
        return true;
    }
    QStringList Mensagens;
    int Message(const TMessageRequest &request) override
    {
        Mensagens << request.text;
        return THostLote::Message(request);
    }
};

TEST(HostDesktop, EveryMenuEntryReachesItsExport)
{
    THostSessao sessao(ConfiguracaoDeTeste());
    THostModulo modulo;
    ASSERT_EQ(modulo.Sincroniza(sessao).Situacao, TResultadoChamada::Concluida);

    QString log;
    QTextStream saida(&log);
    TParametrosChamada p;
    p.Arquivo = QStringLiteral("/dev/null");
    Respostas respostas(p, saida);

    {
        THostPrincipal janela(modulo, sessao);
        janela.show();
        QTemporaryDir pasta;
        const QString png = pasta.filePath(QStringLiteral("korva-host-main.png"));
        EXPECT_TRUE(janela.grab().save(png));
        EXPECT_FALSE(QImage(png).isNull());

        int entradas = 0;
        for (const TExportacao &e : ExportacoesDoModulo()) {
            QAction *acao = janela.findChild<QAction *>(QString::fromLatin1(e.Nome));
            ASSERT_NE(acao, nullptr) << e.Nome;
            acao->trigger();
            ++entradas;
            ASSERT_FALSE(modulo.Chamadas().isEmpty());
            EXPECT_EQ(modulo.Chamadas().last(), QString::fromLatin1(e.Nome));
        }
        EXPECT_EQ(entradas, 30);
        EXPECT_EQ(janela.menuBar()->actions().size(), 4);
    }
    modulo.Descarrega();
}

TEST(HostDesktop, HandsItsParametersOverBeforeBinding)
{
    THostSessao sessao(ConfiguracaoDeTeste());
    sessao.GravaParametrosSessao();
    sessao.GravaParametrosSessao();   // written again, never twice

    // The rows belong to the host's session: read them through it.
    TDatabase banco(QStringLiteral("Teste_Host"));
    banco.SetHandle(sessao.Sessao());
    TQuery q(QString(), QStringLiteral("Teste_Host"));
    q.SQL().Add(QStringLiteral("SELECT NAME, C_VALUE FROM KORVA.KORVA_SESSION ORDER BY N_VALUE"));
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next())
        linhas << q.FieldByName(u"NAME")->AsString() + QLatin1Char('=') + q.FieldByName(u"C_VALUE")->AsString();
    q.Close();
    banco.SetHandle(nullptr);
    EXPECT_EQ(linhas, (QStringList{"*BDE*LANGUAGE=1", "*BDE*DEFAULT COMPANY=1", "*BDE*USER NAME=caixa1"}));
}

TEST(HostDesktop, AnExportThatFailsIsShownAndTheHostGoesOn)
{
    THostSessao sessao(ConfiguracaoDeTeste());
    THostModulo modulo(QStringLiteral(KORVA_FAKE_MODULE));
    QString log;
    QTextStream saida(&log);
    Respostas respostas(TParametrosChamada{}, saida);
    THostPrincipal janela(modulo, sessao);

    janela.findChild<QAction *>(QStringLiteral("ex_impressao_duplicata_tressola"))->trigger();
    EXPECT_EQ(respostas.Mensagens, QStringList{QStringLiteral("Falha na impressão da duplicata.")});

    // A silent abort shows nothing.
    janela.findChild<QAction *>(QStringLiteral("ex_impressao_duplicata_marvilo"))->trigger();
    EXPECT_EQ(respostas.Mensagens.size(), 1);

    // An export the module lacks is an error shown, not a crash.
    janela.findChild<QAction *>(QStringLiteral("ex_gera_pagamento_eletronico_itau"))->trigger();
    ASSERT_EQ(respostas.Mensagens.size(), 2);
    EXPECT_TRUE(respostas.Mensagens.last().contains(QLatin1String("ex_gera_pagamento_eletronico_itau")));

    // And the host still works afterwards; the text it kept outlives the module.
    const TResultadoChamada r = modulo.Chama(QStringLiteral("ex_impressao_duplicata_tressola"), {});
    EXPECT_EQ(r.Situacao, TResultadoChamada::Erro);
    modulo.Descarrega();
    EXPECT_EQ(r.Mensagem, QStringLiteral("Falha na impressão da duplicata."));
}

struct CasoLote {
    const char *descricao;
    QStringList argumentos;
    const char *modulo;   // null: the real module
    int codigo;
};

TEST(HostBatch, ExitCodesTellDoneRefusedAndError)
{
    const CasoLote casos[] = {
        {"an export that runs to its end", {"--batch", "ex_impressao_duplicata_tressola"}, nullptr, 0},
        {"a remittance without its payment", {"--batch", "ex_gera_pagamento_eletronico_cnab240"}, nullptr, 1},
        {"a return without its file", {"--batch", "ex_processar_retorno_cnab240"}, nullptr, 1},
        {"a silent abort", {"--batch", "ex_impressao_duplicata_marvilo"}, KORVA_FAKE_MODULE, 1},
        {"an export that raises", {"--batch", "ex_impressao_duplicata_tressola"}, KORVA_FAKE_MODULE, 2},
        {"an unknown export", {"--batch", "ex_nao_existe"}, nullptr, 2},
        {"a form export", {"--batch", "Ex_F_Cancelamento_Liquidacao_Titulo"}, nullptr, 2},
    };
    for (const CasoLote &c : casos) {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
        if (c.modulo) env.insert(QStringLiteral("KORVA_MODULE"), QString::fromLatin1(c.modulo));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(KORVA_HOST_PROGRAM), c.argumentos);
        ASSERT_TRUE(host.waitForFinished(60000)) << c.descricao;
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << c.descricao;
        EXPECT_EQ(host.exitCode(), c.codigo) << c.descricao << "\n" << host.readAll().toStdString();
    }
}

TEST(HostBatch, AnUnreachableDatabaseIsAnError)
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_DB_NAME"), QStringLiteral("korva_nao_existe"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(KORVA_HOST_PROGRAM), {"--batch", "ex_impressao_duplicata_tressola"});
    ASSERT_TRUE(host.waitForFinished(60000));
    EXPECT_EQ(host.exitCode(), 2);
    EXPECT_TRUE(host.readAll().contains("korva_nao_existe"));
}

} // namespace
