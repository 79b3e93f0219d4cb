// The host program: its desktop reaches every export through the menu, its
// batch mode answers with exit codes, and an export that fails never ends it.
#include "bank-return/tests/RetornoFixture.h"
#include "host/U_Host_Lote.h"
#include "host/U_Host_Principal.h"
#include "host/forms/U_Processar_Retorno.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QProcess>
#include <QTableView>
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
        {"an export that runs to its end", {"--batch", "ex_impressao_boleto_bravenor"}, KORVA_FAKE_MODULE, 0},
        {"an export whose routine is not built", {"--batch", "ex_impressao_duplicata_tressola"}, nullptr, 2},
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

TEST(HostBatch, AnExportWhoseRoutineIsNotBuiltSaysSoAndIsAnError)
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(KORVA_HOST_PROGRAM), {"--batch", "ex_gera_pagamento_eletronico_citibank", "--pagamento", "1"});
    ASSERT_TRUE(host.waitForFinished(60000));
    const QString saida = QString::fromUtf8(host.readAll());
    EXPECT_EQ(host.exitCode(), 2) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Rotina não disponível neste módulo: ex_gera_pagamento_eletronico_citibank.")))
        << saida.toStdString();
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

// A Banco do Brasil return file of four payment records: one paid, one
// rejected, one the module never sent, one paid with a scheduling code.
class HostReturn : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The item tables carry more than the reader needs; the rows here only
        // fill what it reads.
        korvatest::AdminExec(QStringLiteral(
            "DO $$ DECLARE c record; BEGIN "
            "FOR c IN SELECT column_name FROM information_schema.columns "
            " WHERE table_schema = 'korva_fin' AND table_name = 'item_pagamento_eletronico' "
            "   AND is_nullable = 'NO' AND column_name <> 'sequencial_item_pagamento' LOOP "
            " EXECUTE format('ALTER TABLE korva_fin.item_pagamento_eletronico ALTER COLUMN %I DROP NOT NULL', "
            "                c.column_name); "
            "END LOOP; END $$;"
            "SET session_replication_role = replica;"
            "INSERT INTO korva_fin.item_pagamento_eletronico "
            "  (sequencial_item_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES "
            "  (501, 9001, 7001, NULL), (503, 9003, 7003, NULL), (504, 9004, 7004, NULL);"
            "SET session_replication_role = origin;"
            "INSERT INTO korva_fin.banco (codigo_banco, nome, retorno_pagamento_eletronico) VALUES "
            "  (1, 'Banco do Brasil S.A.', '  ex_processar_retorno_brasil  '), (341, 'Banco Itaú S.A.', NULL);"));
    }

    void SetUp() override
    {
        using retornotest::Linha;
        ASSERT_TRUE(m_pasta.isValid());
        auto a = [](const char *documento, const char *codigo) {
            return Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("3")}, {14, QStringLiteral("A")},
                          {21, QStringLiteral("341")}, {24, QStringLiteral("01234")}, {29, QStringLiteral("5")},
                          {30, QStringLiteral("000000012345")}, {42, QStringLiteral("6")},
                          {44, QStringLiteral("ACOUGUE SAO JORGE LTDA")}, {74, QLatin1String(documento)},
                          {94, QStringLiteral("17122026")}, {120, retornotest::Zeros(15, 12345)},
                          {155, QStringLiteral("18122026")}, {163, retornotest::Zeros(15, 12345)},
                          {231, QLatin1String(codigo)}});
        };
        // The trailers count what they close: the readers refuse a file whose counts disagree.
        const QStringList linhas = retornotest::ComContagens({
            Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("0")}}),
            Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("1")}, {10, QStringLiteral("20")},
                   {12, QStringLiteral("01")}}),
            a("D501", "00"), a("D503", "XX"), a("D999", "00"), a("D504", "BD"),
            Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("5")}}),
            Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("9")}}),
        });
        m_arquivo = m_pasta.filePath(QStringLiteral("retorno.ret"));
        QFile f(m_arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(linhas.join(QLatin1String("\r\n")).toLatin1() + "\r\n");
    }

    QTemporaryDir m_pasta;
    QString m_arquivo;
};

// The rows of the screen's grid as its cells show them: record, verdict, title.
QStringList LinhasDaGrade(TF_Processar_Retorno *tela)
{
    QAbstractItemModel *m = tela->DBGrid1->Engine().Table()->model();
    const int registro = 0, situacao = 1, titulo = 5;
    EXPECT_EQ(tela->DBGrid1->Columns(titulo)->FieldName, QStringLiteral("NUMERO_TITULO"));
    QStringList linhas;
    for (int r = 0; r < m->rowCount(); ++r)
        linhas << QStringList{m->index(r, registro).data().toString(), m->index(r, situacao).data().toString(),
                              m->index(r, titulo).data().toString()}
                      .join(QLatin1Char(' '));
    return linhas;
}

TEST_F(HostReturn, TheScreenReadsTheFileOfTheBankGivenIntoItsGrid)
{
    using korvatest::FormDriver;
    THostSessao sessao(ConfiguracaoDeTeste());
    THostModulo modulo;
    ASSERT_EQ(modulo.Sincroniza(sessao).Situacao, TResultadoChamada::Concluida);
    THostPrincipal janela(modulo, sessao);

    {
    // The driver keeps the module's error handler while it lives: it goes
    // before the module does.
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Processar Arquivo Retorno"), [&](TForm *form) {
        auto *tela = dynamic_cast<TF_Processar_Retorno *>(form);
        ASSERT_NE(tela, nullptr);
        EXPECT_TRUE(LinhasDaGrade(tela).isEmpty());

        // The file comes from the screen's own file dialog.
        driver.ExpectFileDialog(m_arquivo);
        FormDriver::Click(tela->SpeedButton1);
        EXPECT_EQ(tela->Edit2->Text(), m_arquivo);

        // A bank the register gives no reader is refused before any call.
        FormDriver::Type(tela->Edit1, QStringLiteral("341"));
        driver.ExpectMessage(QStringLiteral("O banco 341 não tem leitura de arquivo de retorno cadastrada."));
        FormDriver::Click(tela->B_Ler);
        EXPECT_TRUE(LinhasDaGrade(tela).isEmpty());

        tela->Edit1->SetText(QString());
        FormDriver::Type(tela->Edit1, QStringLiteral("1"));
        FormDriver::Click(tela->B_Ler);
        EXPECT_EQ(LinhasDaGrade(tela), (QStringList{"1 OK 9001", "2 REJEITADO 9003", "4 OK 9004"}));
        EXPECT_TRUE(FormDriver::Grab(tela, m_pasta.filePath(QStringLiteral("retorno.png"))));
        EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
        EXPECT_TRUE(tela->b_processa->Enabled());

        // Reading again lists the file once, not twice.
        FormDriver::Click(tela->B_Ler);
        EXPECT_EQ(LinhasDaGrade(tela).size(), 3);
        form->SetModalResult(mrOk);
    });
    janela.findChild<QAction *>(QStringLiteral("ProcessarRetorno"))->trigger();
    EXPECT_TRUE(driver.Done());
    }
    EXPECT_EQ(modulo.Chamadas().mid(1),
              (QStringList{"ex_processar_retorno_brasil", "ex_processar_retorno_brasil"}));
    modulo.Descarrega();
}

TEST_F(HostReturn, TheBatchModePrintsTheRowsRead)
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(KORVA_HOST_PROGRAM),
               {"--batch", "ex_processar_retorno_brasil", "--arquivo", m_arquivo});
    ASSERT_TRUE(host.waitForFinished(60000));
    const QString saida = QString::fromUtf8(host.readAll());
    EXPECT_EQ(host.exitCode(), 0) << saida.toStdString();

    QStringList linhas;
    for (const QString &l : saida.split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("ID="))) linhas << l;
    ASSERT_EQ(linhas.size(), 3) << saida.toStdString();
    EXPECT_EQ(linhas.at(0),
              QStringLiteral(
                  "ID=1; SITUACAO=OK; CGC=; FORNECEDOR=ACOUGUE SAO JORGE LTDA; BANCO=341; AGENCIA=01234; "
                  "DIGITO_AGENCIA=5; CONTA_CORRENTE=12345; DIGITO_CONTA_CORRENTE=6; "
                  "CAMPO_TOTAL=341/01234-5/12345-6; NUMERO_PAGAMENTO=501; VALOR_DOCUMENTO=123.45; "
                  "VALOR_PAGAMENTO=123.45; TIPO_DOCUMENTO=0; FORMA_PAGAMENTO=1; DATA_VENCIMENTO=17/12/2026; "
                  "DATA_PAGAMENTO=18/12/2026; IR1=00; IR2=; IR3=; IR4=; IR5=; NUMERO_TITULO=9001; TIPO=D; "
                  "CODIGO_BANCO=1; ID_TITULO_PAGAR_MODALIDADE=7001; PROCESSAR=0; AGENDAMENTO=0"));
    EXPECT_TRUE(linhas.at(1).startsWith(QLatin1String("ID=2; SITUACAO=REJEITADO;")));
    EXPECT_TRUE(linhas.at(1).contains(QLatin1String("; IR1=XX;")));
    EXPECT_TRUE(linhas.at(2).startsWith(QLatin1String("ID=4; SITUACAO=OK;")));
    EXPECT_TRUE(linhas.at(2).contains(QLatin1String("; AGENDAMENTO=1")));
}


// A return file cut after its first detail is refused: the batch says which
// line and ends non-zero, with no row printed.
TEST_F(HostReturn, TheBatchModeReportsARefusedFileAndEndsNonZero)
{
    QFile inteiro(m_arquivo);
    ASSERT_TRUE(inteiro.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = inteiro.readAll().split('\n');
    const QString cortado = m_pasta.filePath(QStringLiteral("cortado.ret"));
    QFile f(cortado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 3; ++i) f.write(linhas.at(i) + '\n');
    f.close();

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(KORVA_HOST_PROGRAM), {"--batch", "ex_processar_retorno_brasil", "--arquivo", cortado});
    ASSERT_TRUE(host.waitForFinished(60000));
    const QString saida = QString::fromUtf8(host.readAll());
    EXPECT_NE(host.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral(
        "Arquivo de retorno recusado, linha 3: falta o trailer de arquivo: o arquivo termina neste registro.")))
        << saida.toStdString();
    EXPECT_FALSE(saida.contains(QLatin1String("ID="))) << saida.toStdString();
}

} // namespace
