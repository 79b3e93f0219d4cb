// The host program: its desktop reaches every export through the menu, its
// batch mode answers with exit codes, and an export that fails never ends it.
#include "bank-return/tests/RetornoFixture.h"
#include "bank-return/tests/PaginasDuplicataDemo.h"
#include "bank-return/tests/SituacaoDuplicata.h"
#include "host/U_Host_Lote.h"
#include "host/U_Host_Principal.h"
#include "host/forms/U_Host_Remessa.h"
#include "host/forms/U_Processar_Retorno.h"
#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QMenuBar>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts from the environment's configuration and replaces the database and the user, so the tests
// that run the host's classes in this process use the test database. The user name is fixed
// because the session parameter test expects USER NAME=caixa1. Runs of the real program get the
// database through KORVA_DB_NAME instead.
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
    // The tests create this object before the main window, so the window is destroyed first and
    // its exports find the answers in place for as long as it lives.
    Respostas(const TParametrosChamada &p, QTextStream &s) : THostLote(p, s) {}
    // Answers any input box with 1 and reports it as confirmed, whatever the title, the prompt or
    // the proposed value says.
    bool Input(const QString &, const QString &, QString &value) override
    {
        value = QStringLiteral("1");
        return true;
    }
    // The texts of the message boxes in the order shown; the tests compare both the texts and
    // their number.
    QStringList Mensagens;
    // Only records the text; the answer to the box is still the one the batch mode would give.
    int Message(const TMessageRequest &request) override
    {
        Mensagens << request.text;
        return THostLote::Message(request);
    }
    // The remittance screen asks for its batch before anything is called.
    void ModalShown(TForm *form) override
    {
        // The cast singles out the remittance screen; for any other form nothing is typed. Typing
        // and clicking come before the base class gets its turn with the form, and that turn
        // follows for each form alike.
        if (auto *remessa = dynamic_cast<TF_Host_Remessa *>(form)) {
            korvatest::FormDriver::Type(remessa->Edit_Pagamento, QStringLiteral("1"));
            korvatest::FormDriver::Click(remessa->B_Gerar);
        }
        THostLote::ModalShown(form);
    }
};

// One run of the real host program.
struct Execucao {
    // Stays at -1 when the program did not end in time, a value that matches none of the exit
    // codes 0, 1 and 2 the tests expect.
    int codigo = -1;
    bool normal = false;   // no signal (an abort would leave a core)
    QString saida, erros;
};

// Starts the real host program as a child process, waits for it and returns its exit code and both
// output streams. The environment is the caller's own with the test database added. ambiente may
// then change it further, for instance to take the display away or to name another database or
// module.
Execucao RodaHost(const QStringList &argumentos, const std::function<void(QProcessEnvironment &)> &ambiente = {})
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
    // As a desktop session has it: Qt warns on stderr without one.
    static const QTemporaryDir execucao;
    // The folder is static, so one serves all runs of this test program and is removed when the
    // program ends.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), execucao.path());
    // Called after the defaults are in place, so that a test can override them; the tests of an
    // unknown database replace KORVA_DB_NAME this way.
    if (ambiente) ambiente(env);
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(KORVA_HOST_PROGRAM), argumentos);
    Execucao e;
    // A program that hangs for a minute is killed and reported as a failure, instead of blocking
    // the whole suite. The second wait lets the killed process end before its QProcess is
    // destroyed.
    if (!host.waitForFinished(60000)) {
        host.kill();
        host.waitForFinished();
        ADD_FAILURE() << "korva-host did not end: " << argumentos.join(QLatin1Char(' ')).toStdString();
        return e;
    }
    e.codigo = host.exitCode();
    e.normal = host.exitStatus() == QProcess::NormalExit;
    // Decoded as UTF-8 because the messages compared in the tests carry Portuguese accents.
    e.saida = QString::fromUtf8(host.readAllStandardOutput());
    e.erros = QString::fromUtf8(host.readAllStandardError());
    return e;
}

// Takes away all three variables the host looks at when it decides whether there is a screen.
// QT_QPA_PLATFORM has to go too: with offscreen left there, the host would find that no display is
// needed and would go on to open the desktop.
void SemTela(QProcessEnvironment &env)
{
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(v));
}

// Puts the exit code and both streams into one text for the failure messages, so that a failed
// check on a child process shows what that process said.
std::string Descreve(const Execucao &e)
{
    return ("exit " + QString::number(e.codigo) + "\nstdout:\n" + e.saida + "stderr:\n" + e.erros).toStdString();
}

// Triggers the menu action of each export against the real module and checks that the call arrived
// under the export's name. How the export ended is not checked here, so one that refuses for lack
// of data still counts as reached.
TEST(HostDesktop, EveryMenuEntryReachesItsExport)
{
    THostSessao sessao(ConfiguracaoDeTeste());
    THostModulo modulo;
    ASSERT_EQ(modulo.Sincroniza(sessao).Situacao, TResultadoChamada::Concluida);

    QString log;
    QTextStream saida(&log);
    TParametrosChamada p;
    // This path can be opened but reads as empty, so an export that asks for a file gets one
    // without needing bank data.
    p.Arquivo = QStringLiteral("/dev/null");
    Respostas respostas(p, saida);

    {
        THostPrincipal janela(modulo, sessao);
        janela.show();
        QTemporaryDir pasta;
        const QString png = pasta.filePath(QStringLiteral("korva-host-main.png"));
        // Drawing the window and reading the picture back shows that it can be rendered and saved,
        // without comparing its look.
        EXPECT_TRUE(janela.grab().save(png));
        EXPECT_FALSE(QImage(png).isNull());

        int entradas = 0;
        for (const TExportacao &e : ExportacoesDoModulo()) {
            // The actions carry the export's name as object name, which is how the tests find
            // them. The check stops the test because a null action would be used on the next step.
            QAction *acao = janela.findChild<QAction *>(QString::fromLatin1(e.Nome));
            ASSERT_NE(acao, nullptr) << e.Nome;
            acao->trigger();
            ++entradas;
            ASSERT_FALSE(modulo.Chamadas().isEmpty());
            // Only the last recorded call is compared, so it is checked after each trigger, before
            // the next one adds its own.
            EXPECT_EQ(modulo.Chamadas().last(), QString::fromLatin1(e.Nome));
        }
        // The loop runs over the list of exports, so a shortened list would go unnoticed without a
        // fixed count. Adding or removing an export means changing the 30; the second number
        // counts the entries of the menu bar.
        EXPECT_EQ(entradas, 30);
        EXPECT_EQ(janela.menuBar()->actions().size(), 4);
    }
    // The inner block has ended by now, so the window is gone before the module it calls is
    // unloaded.
    modulo.Descarrega();
}

// Writes the session parameters twice and then compares the whole table. If the second writing
// added rows instead of replacing them, six lines would come back and not three.
TEST(HostDesktop, HandsItsParametersOverBeforeBinding)
{
    THostSessao sessao(ConfiguracaoDeTeste());
    sessao.GravaParametrosSessao();
    sessao.GravaParametrosSessao();   // written again, never twice

    // The rows belong to the host's session: read them through it.
    TDatabase banco(QStringLiteral("Teste_Host"));
    // The host's session is lent to a database object of its own; the query below reaches it by
    // the name Teste_Host.
    banco.SetHandle(sessao.Sessao());
    TQuery q(QString(), QStringLiteral("Teste_Host"));
    // Sorting by N_VALUE gives the rows the fixed order that the expected list relies on.
    q.SQL().Add(QStringLiteral("SELECT NAME, C_VALUE FROM KORVA.KORVA_SESSION ORDER BY N_VALUE"));
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next())
        linhas << q.FieldByName(u"NAME")->AsString() + QLatin1Char('=') + q.FieldByName(u"C_VALUE")->AsString();
    q.Close();
    // The session belongs to sessao, so the database object lets go of it before it is destroyed.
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

    // Comparing the whole list shows both that the text of the exception arrived unchanged and
    // that it was shown once.
    janela.findChild<QAction *>(QStringLiteral("ex_impressao_duplicata_tressola"))->trigger();
    EXPECT_EQ(respostas.Mensagens, QStringList{QStringLiteral("Falha na impressão da duplicata.")});

    // A silent abort shows nothing.
    janela.findChild<QAction *>(QStringLiteral("ex_impressao_duplicata_marvilo"))->trigger();
    // The count is still the one left by the failure before, so the abort added no box.
    EXPECT_EQ(respostas.Mensagens.size(), 1);

    // An export the module lacks is an error shown, not a crash.
    janela.findChild<QAction *>(QStringLiteral("ex_gera_pagamento_eletronico_itau"))->trigger();
    // Stops here if the message is absent, since the next check reads the last entry as the one
    // for this export.
    ASSERT_EQ(respostas.Mensagens.size(), 2);
    EXPECT_TRUE(respostas.Mensagens.last().contains(QLatin1String("ex_gera_pagamento_eletronico_itau")));

    // And the host still works afterwards; the text it kept outlives the module.
    const TResultadoChamada r = modulo.Chama(QStringLiteral("ex_impressao_duplicata_tressola"), {});
    EXPECT_EQ(r.Situacao, TResultadoChamada::Erro);
    // The module's text is a string literal stored inside the library itself. Once the library is
    // unloaded that memory may be gone, so the comparison below holds only if the host made its
    // own copy of the text.
    modulo.Descarrega();
    EXPECT_EQ(r.Mensagem, QStringLiteral("Falha na impressão da duplicata."));
}

// One run of the program and the exit code it has to give. The description appears in the failure
// message, since the cases share one loop.
struct CasoLote {
    const char *descricao;
    QStringList argumentos;
    const char *modulo;   // null: the real module
    int codigo;
};

// Fixes the meaning of the three exit codes: 0 for an export that ran to its end, 1 for one
// refused for lack of input or ended by a silent abort, and 2 for an error raised or an export the
// batch mode does not accept. Scripts that call the host can tell the outcomes apart by these
// numbers.
TEST(HostBatch, ExitCodesTellDoneRefusedAndError)
{
    // Only the first case prints, so it alone is given a folder; the others end before anything is
    // opened on the printer.
    QTemporaryDir impressos;
    ASSERT_TRUE(impressos.isValid());
    const CasoLote casos[] = {
        {"an export that runs to its end",
         {"--batch", "ex_impressao_boleto_bravenor", "--nota", "1", "--dir", impressos.path()}, KORVA_FAKE_MODULE, 0},
        {"boletos without their invoice", {"--batch", "ex_impressao_boleto_bravenor"}, KORVA_FAKE_MODULE, 1},
        {"duplicatas without their invoice", {"--batch", "ex_impressao_duplicata_tressola"}, nullptr, 1},
        {"a remittance without its payment", {"--batch", "ex_gera_pagamento_eletronico_cnab240"}, nullptr, 1},
        {"a return without its file", {"--batch", "ex_processar_retorno_cnab240"}, nullptr, 1},
        {"a silent abort", {"--batch", "ex_impressao_duplicata_marvilo", "--nota", "1"}, KORVA_FAKE_MODULE, 1},
        {"an export that raises", {"--batch", "ex_impressao_duplicata_tressola", "--nota", "1"}, KORVA_FAKE_MODULE, 2},
        {"an unknown export", {"--batch", "ex_nao_existe"}, nullptr, 2},
        {"a form export", {"--batch", "Ex_F_Cancelamento_Liquidacao_Titulo"}, nullptr, 2},
    };
    for (const CasoLote &c : casos) {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
        // Without an entry in the table the variable is left as inherited, so the host loads the
        // module it would load anyway.
        if (c.modulo) env.insert(QStringLiteral("KORVA_MODULE"), QString::fromLatin1(c.modulo));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(KORVA_HOST_PROGRAM), c.argumentos);
        ASSERT_TRUE(host.waitForFinished(60000)) << c.descricao;
        // A crash could leave any number as exit code, so the normal end is checked apart from the
        // code.
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << c.descricao;
        EXPECT_EQ(host.exitCode(), c.codigo) << c.descricao << "\n" << host.readAll().toStdString();
    }
}

// The demo's duplicatas (invoices 4201 to 4203) printed into a folder, each
// title printed going from generated to printed.
class HostDuplicata : public ::testing::Test {
protected:
    // The demo is loaded once and the tests share the state of its titles. The Marvilo test
    // expects the last two still generated, so it has to run before the Tressola test, which
    // prints them; the order of definition sees to that. KORVA_SOURCE_DIR must point to the source
    // tree.
    static void SetUpTestSuite()
    {
        QFile demo(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/database/demo/343_duplicata.sql"));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << demo.fileName().toStdString();
        korvatest::AdminExec(QString::fromUtf8(demo.readAll()));
    }
    static QString Situacoes() { return duplicatateste::Situacoes(4201, 4204); }
    // A file that cannot be opened comes back empty, so the comparison with the expected page
    // fails and shows it.
    static QByteArray Le(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // One Marvilo duplicata of the demo's customer, as the printer gets it.
    static QByteArray Marvilo(const char *nota, const char *valor, const char *numero, const char *extenso)
    {
        // Gaps are written as counts of blanks, which keeps the columns readable here; s(38) puts
        // the next text in column 39.
        const auto s = [](int n) { return QByteArray(n, ' '); };
        // A page has 36 lines, and index 9 is the tenth of them. Entries not filled below stay
        // empty and still give a line end each.
        QList<QByteArray> l(36);
        l[0] = "\x1b\x0f";
        l[5] = s(90) + "17/12/2026";
        // The gaps have a fixed size, so a shorter value moves what follows it. The value starts
        // in column 62; with 1.234,56 the title number starts in column 87, with 980,00 in column
        // 85.
        l[9] = s(38) + nota + s(17) + valor + s(17) + numero + s(9) + "16/01/2027";
        l[16] = s(47) + "FRIGORIFICO LINHA BONITA LTDA";
        l[17] = l[20] = s(47) + "RUA SETE DE SETEMBRO 1200";
        l[18] = s(47) + "Seara" + s(54) + "SC";
        l[19] = s(47) + "Seara - SC" + s(43) + "89770-000";
        l[21] = s(47) + "8.123.456/0001-90" + s(43) + "254.111.222";
        l[24] = s(47) + extenso;
        // These two lines carry the indentation and no text. The blanks matter because the file is
        // compared byte by byte.
        l[25] = l[26] = s(47);
        QByteArray b;
        for (const QByteArray &linha : l) b += linha + "\r\n";
        return b;
    }
};

// Prints three invoices one after the other into the same folder. Dup.txt is compared whole each
// time, so a run that appended to the file of the one before would fail.
TEST_F(HostDuplicata, MarviloWritesDupTxtOfTheInvoiceAndMarksItsTitles)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString dup = pasta.filePath(QStringLiteral("Dup.txt"));

    // Runs without any display, as the batch mode must be able to.
    const Execucao e = RodaHost({"--batch", "ex_impressao_duplicata_marvilo", "--nota", "4201", "--dir", pasta.path()},
                                SemTela);
    EXPECT_TRUE(e.normal);
    ASSERT_EQ(e.codigo, 0) << Descreve(e);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("1 duplicata(s) impressa(s) em ") + pasta.path())) << Descreve(e);
    // The closing control bytes are not part of the page the helper builds; they come once, after
    // the last duplicata.
    EXPECT_EQ(Le(dup), Marvilo("004201", "1.234,56", "4201-1",
                               "MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS") +
                           "\x1b\x12\r\n");
    // Invoice 4201 has one title, so one letter changes and the titles of the other invoices stay
    // as they were.
    EXPECT_EQ(Situacoes(), QStringLiteral("IGGG"));

    // The invoice of a load under a commercial agreement: its title hangs on
    // it through its link only, so the agreement statement finds it.
    const Execucao acordo = RodaHost(
        {"--batch", "ex_impressao_duplicata_marvilo", "--nota", "4202", "--dir", pasta.path()}, SemTela);
    ASSERT_EQ(acordo.codigo, 0) << Descreve(acordo);
    EXPECT_EQ(Le(dup), Marvilo("004202", "980,00", "4202-1", "NOVECENTOS E OITENTA REAIS") + "\x1b\x12\r\n");
    // The second run marks its own title and leaves the first one marked.
    EXPECT_EQ(Situacoes(), QStringLiteral("IIGG"));

    // An invoice without duplicatas: the closing line alone, and the run says so.
    const Execucao vazia = RodaHost({"--batch", "ex_impressao_duplicata_marvilo", "--nota", "9999", "--dir", pasta.path()},
                                    SemTela);
    // Nothing to print counts as refused and not as an error, and the message has to name the
    // invoice asked for.
    EXPECT_EQ(vazia.codigo, 1) << Descreve(vazia);
    EXPECT_TRUE(vazia.erros.contains(QStringLiteral("9999"))) << Descreve(vazia);
    EXPECT_EQ(Le(dup), QByteArray("\x1b\x12\r\n"));
}

// Invoice 4203 has two titles, and each becomes a print job of its own with a number of its own.
// The pages are compared as whole texts, and afterwards both titles have to be marked.
TEST_F(HostDuplicata, TressolaPrintsOneJobPerTitleOfTheInvoiceAndMarksThem)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const Execucao e = RodaHost({"--batch", "ex_impressao_duplicata_tressola", "--nota", "4203", "--dir", pasta.path()},
                                SemTela);
    EXPECT_TRUE(e.normal);
    ASSERT_EQ(e.codigo, 0) << Descreve(e);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("2 duplicata(s) impressa(s) em ") + pasta.path())) << Descreve(e);
    // The box keeps its proposed answer.
    EXPECT_TRUE(e.saida.contains(QStringLiteral(" 5,00%\n"))) << Descreve(e);

    // A file name is made of the export's name, the job number in three digits and the page within
    // the job: 002-p1 is the first page of the second title.
    const QString base = pasta.filePath(QStringLiteral("ex_impressao_duplicata_tressola-"));
    const QString primeira = QString::fromUtf8(Le(base + QStringLiteral("001-p1.txt")));
    const QString segunda = QString::fromUtf8(Le(base + QStringLiteral("002-p1.txt")));
    // No third job may exist, since the invoice has only two titles.
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("003.prn")));
    using namespace duplicatateste;
    // Compared as standard strings so that a difference is printed as readable text in the failure
    // message.
    EXPECT_EQ(primeira.toStdString(), (PaginaTitulo4203(kCondicoes).join(u'\n') + u'\n').toStdString());
    EXPECT_EQ(segunda.toStdString(), (PaginaTitulo4204(kCondicoes).join(u'\n') + u'\n').toStdString());
    // Looks only at titles 4203 and 4204; the first two depend on whether the Marvilo test ran
    // before.
    EXPECT_EQ(Situacoes().mid(2), QStringLiteral("II"));
}

// The demo invoice's three titles printed into a folder: the job's stream,
// page texts and pictures there, each title with its bank number, numbered on
// from the company's greatest one.
TEST(HostBatch, PrintsTheBoletosOfAnInvoiceIntoAFolderAndNumbersItsTitles)
{
    QFile demo(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/database/demo/330_boletos_nota_saida.sql"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    korvatest::AdminExec(QString::fromUtf8(demo.readAll()));
    // Gives the company a title that already holds bank number 1499. The numbering goes on from
    // the greatest one, so the three titles of the demo invoice must get 1500, 1501 and 1502.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor,"
        " numero_titulo_banco) VALUES (33009, 1, 'ANTIGO', 10, '1499')"));
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());

    // The three titles go out in a single job of three pages, unlike the duplicatas of Tressola,
    // where each title is a job.
    const Execucao e = RodaHost({"--batch", "ex_imprime_boletos_nota_saida_bradesco", "--nota", "3301", "--dir",
                                 pasta.path()},
                                SemTela);
    EXPECT_TRUE(e.normal);
    ASSERT_EQ(e.codigo, 0) << Descreve(e);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("3 página(s) impressa(s) em ") + pasta.path())) << Descreve(e);

    const QString base = pasta.filePath(QStringLiteral("ex_imprime_boletos_nota_saida_bradesco-001"));
    // The job leaves its stream plus a text and a picture for each page. The pictures are checked
    // for the first and the last page.
    for (const char *fim : {".prn", "-p1.txt", "-p2.txt", "-p3.txt", "-p1.png", "-p3.png"})
        EXPECT_TRUE(QFileInfo::exists(base + QLatin1String(fim))) << fim;
    // A fourth page would mean that a title was printed twice or that one of another invoice was
    // taken.
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("-p4.txt")));
    EXPECT_FALSE(QImage(base + QStringLiteral("-p1.png")).isNull());

    // The last title is below its species' minimum and carries the extra fee.
    const QDate hoje = QDate::currentDate();
    // The third page carries today's date and a due date 90 days later, so the expected texts are
    // worked out from the current date instead of being fixed.
    const QString emissao = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    const QString vencimento = hoje.addDays(90).toString(QStringLiteral("dd/MM/yyyy"));
    // Lines and columns count from 1. Entries of the same line have to stand in rising column
    // order, because the page is built by padding and adding at the end.
    const struct {
        int linha, coluna;
        QString texto;
    } textos[] = {
        {1, 68, vencimento}, {2, 1, QStringLiteral("Concórdia")},
        {5, 1, emissao}, {5, 13, QStringLiteral("4711-3")}, {5, 43, emissao},
        {6, 73, QStringLiteral("40,00")},
        {8, 1, QStringLiteral("R$ 0,00")}, {8, 35, QStringLiteral("R$ 0,10")},
        {10, 1, QStringLiteral("1.502")},
        {11, 1, QStringLiteral("CNPJ cedente:")},
        {12, 1, QStringLiteral("PROTESTAR 05 DIAS APÓS O VENCIMENTO")},
        {13, 1, QStringLiteral("Taxa Adicional: 3,50")},
        {14, 1, QStringLiteral("NAO RECEBER APOS 30 DIAS")},
        {15, 5, QStringLiteral("Frigorífico Vale do Jacutinga Ltda - 45.723.174/0001-10")},
        {16, 5, QStringLiteral("Rua Dr. Maruri - Centro")},
        {17, 5, QStringLiteral("89700-000 - Concórdia - SC")}, {17, 69, QStringLiteral("3301/3302")},
    };
    // The page has 24 lines; those without an entry in the table must be empty in the file too.
    QStringList esperado(24);
    for (const auto &t : textos) {
        QString &l = esperado[t.linha - 1];
        l = l.leftJustified(t.coluna - 1, QLatin1Char(' ')) + t.texto;
    }
    QFile pagina(base + QStringLiteral("-p3.txt"));
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    // The whole page is compared, so text in a wrong place or text not listed above also fails.
    EXPECT_EQ(QString::fromUtf8(pagina.readAll()), esperado.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    TDatabase banco(QStringLiteral("Teste_Boletos"));
    // The rows are read through a session separate from the host's, so only what the program has
    // committed can be seen.
    HostSession sessao(korvatest::ConnInfo());
    banco.SetHandle(&sessao);
    TQuery q(QString(), QStringLiteral("Teste_Boletos"));
    // Joins the bank number and the status into one text, so 1500I says that the title was
    // numbered and marked printed. The order by due date is the order in which the numbers were
    // given.
    q.SQL().Add(QStringLiteral("SELECT NUMERO_TITULO_BANCO || SITUACAO AS M FROM KORVA_FIN.TITULO_RECEBER"
                               " WHERE SEQUENCIAL_NOTA_SAIDA = 3301 ORDER BY DATA_VENCIMENTO"));
    q.Open();
    QStringList marcas;
    for (; !q.Eof(); q.Next()) marcas << q.FieldByName(u"M")->AsString();
    q.Close();
    // sessao was declared after banco and is therefore destroyed first; without this step banco
    // would be left pointing to a session that no longer exists.
    banco.SetHandle(nullptr);
    EXPECT_EQ(marcas, (QStringList{"1500I", "1501I", "1502I"}));

    // An invoice without titles prints nothing and says so.
    const Execucao vazia = RodaHost({"--batch", "ex_imprime_boletos_nota_saida_bradesco", "--nota", "9999", "--dir",
                                     pasta.path()},
                                    SemTela);
    // An unknown invoice is refused with code 1, as for the duplicatas, and named in the message.
    EXPECT_EQ(vazia.codigo, 1) << Descreve(vazia);
    EXPECT_TRUE(vazia.erros.contains(QStringLiteral("9999"))) << Descreve(vazia);
}

// The invoice is given on purpose: without it the run would be refused with code 1, and the
// database error could not be told from that. The message has to name the database and the command
// that starts the server, and nothing may go to standard output.
TEST(HostBatch, AnUnreachableDatabaseIsAnError)
{
    const Execucao e = RodaHost({"--batch", "ex_impressao_duplicata_tressola", "--nota", "4203"}, [](QProcessEnvironment &env) {
        env.insert(QStringLiteral("KORVA_DB_NAME"), QStringLiteral("korva_nao_existe"));
    });
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erros.contains(QLatin1String("korva_nao_existe"))) << Descreve(e);
    EXPECT_TRUE(e.erros.contains(QLatin1String("scripts/pg.sh start"))) << Descreve(e);
    EXPECT_TRUE(e.saida.isEmpty()) << Descreve(e);
}

// Mistakes on the command line are answered before Qt starts: one line
// naming the mistake and the hint, exit 2, never an abort; and nothing of the
// batch mode needs a screen.
TEST(HostCommandLine, MistakesGetOneLineAndExit2WithoutAScreen)
{
    // The second line of each answer, the same for all the mistakes. The desktop without a display
    // has its own text and no hint, which is why its entry in the table has no expected message.
    const QString dica = QStringLiteral("Use korva-host --help para ver as opções.\n");
    struct Caso {
        const char *descricao;
        QStringList argumentos;
        const char *erro;   // the line before the hint
    } casos[] = {
        {"the desktop without a display", {}, nullptr},
        {"an unknown option", {"--foo"}, "korva-host: opção desconhecida: --foo\n"},
        {"an unknown short option", {"-x", "--batch", "ex_impressao_duplicata_tressola"}, "korva-host: opção desconhecida: -x\n"},
        {"a missing value", {"--batch"}, "korva-host: falta o valor de --batch\n"},
        {"a missing value after another option", {"--batch", "ex_gera_pagamento_eletronico_cnab240", "--pagamento"},
         "korva-host: falta o valor de --pagamento\n"},
        {"a payment that is not a number", {"--pagamento", "um", "--batch", "ex_gera_pagamento_eletronico_cnab240"},
         "korva-host: --pagamento espera o número de um pagamento, não \"um\"\n"},
        {"a batch option without --batch", {"--dir", "/tmp"}, "korva-host: --dir vale apenas com --batch\n"},
        {"an invoice that is not a number", {"--nota", "x", "--batch", "ex_imprime_boletos_nota_saida_bradesco"},
         "korva-host: --nota espera o número de uma nota de saída, não \"x\"\n"},
        {"a stray argument", {"--batch", "ex_impressao_duplicata_tressola", "demais"},
         "korva-host: argumento inesperado: demais\n"},
    };
    // All cases run without display variables. If the host created its application before reading
    // the command line, Qt would abort there and the check for a normal end would fail.
    for (const Caso &c : casos) {
        const Execucao e = RodaHost(c.argumentos, SemTela);
        EXPECT_TRUE(e.normal) << c.descricao;
        EXPECT_EQ(e.codigo, 2) << c.descricao << "\n" << Descreve(e);
        EXPECT_TRUE(e.saida.isEmpty()) << c.descricao << "\n" << Descreve(e);
        // The whole error stream is compared, so a warning printed by Qt on the way would be
        // noticed as well.
        if (c.erro) EXPECT_EQ(e.erros, QString::fromUtf8(c.erro) + dica) << c.descricao;
        else {
            // One line has to be enough here, and it must name both ways out: the batch mode and
            // the DISPLAY variable.
            EXPECT_EQ(e.erros.count(QLatin1Char('\n')), 1) << Descreve(e);
            EXPECT_TRUE(e.erros.contains(QLatin1String("--batch")) && e.erros.contains(QLatin1String("DISPLAY")))
                << Descreve(e);
        }
    }
}

// Covers the answers that need neither a database nor a screen, and then a batch run whose options
// stand in an unusual order.
TEST(HostCommandLine, HelpVersionAndOptionsInAnyOrder)
{
    // Asking for help wins over the option before it, although a payment without --batch would
    // otherwise be a mistake.
    const Execucao ajuda = RodaHost({"--pagamento", "1", "--help"}, SemTela);
    EXPECT_TRUE(ajuda.normal);
    EXPECT_EQ(ajuda.codigo, 0);
    EXPECT_TRUE(ajuda.saida.startsWith(QStringLiteral("korva-host: o programa hospedeiro do módulo financeiro KORVA.")));
    // Looks for the usage, the exit codes and one export from the list, and leaves the rest of the
    // wording free to change.
    for (const char *trecho : {"Uso:", "Códigos de saída:", "  ex_gera_pagamento_eletronico_cnab240\n"})
        EXPECT_TRUE(ajuda.saida.contains(QString::fromUtf8(trecho))) << trecho;
    EXPECT_TRUE(ajuda.erros.isEmpty());

    // The long and the short form have to give the same single line.
    for (const char *opcao : {"--version", "-v"}) {
        const Execucao versao = RodaHost({opcao}, SemTela);
        EXPECT_TRUE(versao.normal);
        EXPECT_EQ(versao.codigo, 0);
        EXPECT_EQ(versao.saida, QStringLiteral("korva-host 1.0.0\n"));
    }

    // An option before --batch, and no screen at all.
    QTemporaryDir impressos;
    ASSERT_TRUE(impressos.isValid());
    const Execucao lote = RodaHost({"--dir", impressos.path(), "--batch", "ex_impressao_boleto_bravenor", "--nota", "1"},
                                   [](QProcessEnvironment &env) {
        SemTela(env);
        env.insert(QStringLiteral("KORVA_MODULE"), QStringLiteral(KORVA_FAKE_MODULE));
    });
    EXPECT_TRUE(lote.normal);
    EXPECT_EQ(lote.codigo, 0) << Descreve(lote);
}

// The desktop that cannot start says why in Portuguese and what to check,
// and stops: no main window saying "Pronto" over a dead session.
TEST(HostCommandLine, TheDesktopStopsOnADatabaseItCannotUse)
{
    // The offscreen platform needs no display, so the program gets past its screen check and on to
    // the database, which is what this test is about.
    const auto desktop = [](const QString &banco) {
        return RodaHost({}, [banco](QProcessEnvironment &env) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("KORVA_DB_NAME"), banco);
        });
    };
    // The connection itself fails here. The message has to name the database, the command that
    // starts the server and the variables to look at.
    const Execucao semBanco = desktop(QStringLiteral("korva_nao_existe"));
    EXPECT_EQ(semBanco.codigo, 2);
    for (const char *trecho : {"Não foi possível conectar ao banco de dados", "scripts/pg.sh start", "PGHOST",
                               "KORVA_DB_NAME", "korva_nao_existe"})
        EXPECT_TRUE(semBanco.erros.contains(QString::fromUtf8(trecho))) << trecho << "\n" << Descreve(semBanco);

    // A database the server has, without the module's schema.
    const Execucao semEsquema = desktop(QStringLiteral("postgres"));
    EXPECT_EQ(semEsquema.codigo, 2);
    EXPECT_TRUE(semEsquema.erros.contains(QStringLiteral("não tem o esquema do módulo financeiro: faltam korva, "
                                                        "korva_fin, korva_fis, korva_mat, oracle")))
        << Descreve(semEsquema);

    // The batch mode makes the same check before it calls the export, and ends with the same code
    // and wording.
    const Execucao loteSemEsquema = RodaHost({"--batch", "ex_impressao_duplicata_tressola", "--nota", "4203"},
                                             [](QProcessEnvironment &env) {
        env.insert(QStringLiteral("KORVA_DB_NAME"), QStringLiteral("postgres"));
    });
    EXPECT_EQ(loteSemEsquema.codigo, 2);
    EXPECT_TRUE(loteSemEsquema.erros.contains(QStringLiteral("não tem o esquema do módulo financeiro")))
        << Descreve(loteSemEsquema);
}

// A Banco do Brasil return file of four payment records: one paid, one
// rejected, one the module never sent, one paid with a scheduling code.
class HostReturn : public ::testing::Test {
protected:
    // Drops the NOT NULL rules of the item table except for its key, so that rows with four
    // columns can be inserted. The replica role keeps foreign key triggers from running, since
    // titles 9001 to 9004 are not created, and is set back afterwards. Bank 1 has blanks around
    // its reader's name, which the host has to cut off; bank 341 has no reader at all.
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
        // Each pair gives a position counted from 1 and the text that starts there. The amounts
        // are in cents filled with zeros, so 12345 is read as 123,45, and the dates run day,
        // month, year. The item number follows the D at position 74 and the bank's answer is at
        // 231.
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
        // Written in Latin-1, one byte for each character, because the records are read by
        // position; each record ends in CR LF, the last one included.
        f.write(linhas.join(QLatin1String("\r\n")).toLatin1() + "\r\n");
    }

    // A new object of this class is made for each test, so each test starts with an empty folder
    // that is removed after it.
    QTemporaryDir m_pasta;
    QString m_arquivo;
};

// The rows of the screen's grid as its cells show them: record, verdict, title.
QStringList LinhasDaGrade(TF_Processar_Retorno *tela)
{
    // Reads the model behind the grid and not the query, so what is compared is the text as
    // displayed.
    QAbstractItemModel *m = tela->DBGrid1->Engine().Table()->model();
    const int registro = 0, situacao = 1, titulo = 5;
    // The positions above follow the column order set by the form. This check reports a changed
    // order by itself, before the row comparisons fail for a less obvious reason.
    EXPECT_EQ(tela->DBGrid1->Columns(titulo)->FieldName, QStringLiteral("NUMERO_TITULO"));
    QStringList linhas;
    for (int r = 0; r < m->rowCount(); ++r)
        linhas << QStringList{m->index(r, registro).data().toString(), m->index(r, situacao).data().toString(),
                              m->index(r, titulo).data().toString()}
                      .join(QLatin1Char(' '));
    return linhas;
}

// Takes the user's path through the screen: choose the file, try a bank without a reader, then
// read with the right bank, and read again. The checks run in the function given to ExpectModal,
// which is called once the menu action has opened the screen.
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
    // Registered before the action is triggered, because the trigger does not return while the
    // modal screen is open.
    driver.ExpectModal(QStringLiteral("Processar Arquivo Retorno"), [&](TForm *form) {
        auto *tela = dynamic_cast<TF_Processar_Retorno *>(form);
        // Nothing below can work without the screen, so a form of another type stops the function
        // at once.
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

        // Emptied first so that the 1 is not typed behind the 341 already there.
        tela->Edit1->SetText(QString());
        FormDriver::Type(tela->Edit1, QStringLiteral("1"));
        FormDriver::Click(tela->B_Ler);
        // The third record names an item that does not exist and is left out, yet it keeps its
        // number, so the list goes from 2 to 4. The code XX turns the second row into a rejection,
        // and 9001, 9003 and 9004 are the title keys found through the items.
        EXPECT_EQ(LinhasDaGrade(tela), (QStringList{"1 OK 9001", "2 REJEITADO 9003", "4 OK 9004"}));
        // Money as the module writes it, and every title readable in full.
        QTableView *grade = tela->DBGrid1->Engine().Table();
        EXPECT_EQ(tela->DBGrid1->Columns(6)->FieldName, QStringLiteral("VALOR_DOCUMENTO"));
        EXPECT_EQ(grade->model()->index(0, 6).data().toString(), QStringLiteral("123,45"));
        EXPECT_EQ(grade->model()->index(0, 7).data().toString(), QStringLiteral("123,45"));
        const QFontMetrics medida(grade->horizontalHeader()->font());
        for (int c = 0; c < grade->model()->columnCount(); ++c) {
            const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
            // The form adds 24 pixels to a title's width; the test asks for 8, which leaves some
            // play for the header's own font and margins.
            EXPECT_GE(grade->columnWidth(c), medida.horizontalAdvance(titulo) + 8) << titulo.toStdString();
        }
        EXPECT_TRUE(FormDriver::Grab(tela, m_pasta.filePath(QStringLiteral("retorno.png"))));
        // The screen starts with the scheduling caption, so this text shows that the reader has
        // set it for a file of payments made.
        EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
        EXPECT_TRUE(tela->b_processa->Enabled());

        // Reading again lists the file once, not twice.
        FormDriver::Click(tela->B_Ler);
        // A reader that added to the old list would show six rows here.
        EXPECT_EQ(LinhasDaGrade(tela).size(), 3);
        // Closes the screen; only then does the trigger below return.
        form->SetModalResult(mrOk);
    });
    janela.findChild<QAction *>(QStringLiteral("ProcessarRetorno"))->trigger();
    // If the screen never opened, none of the checks inside the function would have run and the
    // test would pass without it.
    EXPECT_TRUE(driver.Done());
    }
    // The first entry was there before the screen made any call and is skipped. The two that
    // remain are the two readings; bank 341 left no entry, and the reader's name appears without
    // the blanks it has in the register.
    EXPECT_EQ(modulo.Chamadas().mid(1),
              (QStringList{"ex_processar_retorno_brasil", "ex_processar_retorno_brasil"}));
    modulo.Descarrega();
}

// The register names the PAG-FOR, Unibanco and Safra readers for banks 237,
// 409 and 422, as the demo does; the screen reads one file of each in turn.
TEST_F(HostReturn, TheScreenReadsAPagForAUnibancoAndASafraFile)
{
    using korvatest::FormDriver;
    using retornotest::Linha;
    // A bank may already be registered by another suite of this program. In that case only its
    // reader is replaced and the rest of the row is kept.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.banco (codigo_banco, nome, remessa_pagamento_eletronico, leiaute_pagfor, "
        "  versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor, retorno_pagamento_eletronico) VALUES "
        "  (237, 'Banco Bradesco S.A.', 'ex_gera_pagamento_eletronico_bradesco', 'CNAB 500', NULL, NULL, "
        "   'ex_processar_retorno_bradesco'), "
        "  (409, 'Unibanco S.A.', 'ex_gera_pagamento_eletronico_unibanco', 'CNAB 320', NULL, NULL, "
        "   'ex_processar_retorno_unibanco'), "
        "  (422, 'Banco Safra S.A.', 'ex_gera_pagamento_eletronico_safra', 'CNAB 400', NULL, NULL, "
        "   'ex_processar_retorno_safra') "
        "ON CONFLICT (codigo_banco) DO UPDATE SET retorno_pagamento_eletronico = EXCLUDED.retorno_pagamento_eletronico"));

    // Writes one file into the test's folder and gives back its path. It uses EXPECT because the
    // ASSERT macros cannot be used in a function that returns a value.
    auto grava = [this](const char *nome, const QStringList &linhas) {
        const QString arquivo = m_pasta.filePath(QLatin1String(nome));
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toLatin1());
        return arquivo;
    };
    // PAG-FOR, a scheduling confirmation (68 "1"): both items scheduled.
    auto pagfor = [](const char *numero, const char *ocorrencia) {
        // A record of 500 characters. The payment number has 16 characters, so mid(13) takes the
        // last three: D000000000000501 gives the title text NF 501, which the grid has to show.
        return Linha({{1, QStringLiteral("1")}, {3, QStringLiteral("012345678000199")},
                      {18, QStringLiteral("ACOUGUE SAO JORGE LTDA")}, {96, QStringLiteral("341")},
                      {99, QStringLiteral("01234")}, {104, QStringLiteral("5")},
                      {105, QStringLiteral("0000000012345")}, {118, QStringLiteral("67")}, {120, QLatin1String(numero)},
                      {166, QStringLiteral("20261217")}, {195, QStringLiteral("0000012345")},
                      {205, QStringLiteral("000000000012345")}, {250, QStringLiteral("01")},
                      {264, QStringLiteral("0120261218")}, {279, QLatin1String(ocorrencia)},
                      {416, QStringLiteral("NF ") + QLatin1String(numero).mid(13)}},
                     500);
    };
    const QString arquivoPagFor = grava(
        "pagfor.ret",
        retornotest::ComTotaisPagFor({Linha({{1, QStringLiteral("0")}, {68, QStringLiteral("1")}, {106, QStringLiteral("1")}}, 500),
                                      pagfor("D000000000000501", "BD"), pagfor("D000000000000999", "BD"),
                                      pagfor("D000000000000503", "HA"), retornotest::TrailerPagFor()}));
    // Unibanco, account payments (kind "2", sub-kind 3): one paid, one refused.
    auto unibanco = [](const char *numero, const char *ocorrencia) {
        // An empty occurrence stands for the paid record and XX for the refused one. The number
        // has no leading D here, unlike in the PAG-FOR record.
        return Linha({{1, QStringLiteral("2")}, {44, QStringLiteral("0341")}, {48, QStringLiteral("0123")},
                      {52, QStringLiteral("0000012345")}, {65, QStringLiteral("3")},
                      {66, QStringLiteral("0000000012345")}, {79, QLatin1String(numero)},
                      {106, QStringLiteral("ACOUGUE SAO JORGE")}, {253, QStringLiteral("171226")},
                      {324, QStringLiteral("46")}, {351, QStringLiteral("181226")}, {376, QStringLiteral("52")},
                      {384, QLatin1String(ocorrencia)}},
                     500);
    };
    const QString arquivoUnibanco =
        grava("unibanco.ret", retornotest::ArquivoUnibanco({unibanco("000000000000501", ""),
                                                            unibanco("000000000000504", "XX")}));
    // Safra, paid records of kind "L".
    auto safra = [](const char *numero) {
        // A record of 400 characters. The title text is made from the last three digits of the
        // payment number, so 504 at the end gives NF 504.
        return Linha({{1, QStringLiteral("1")}, {38, QStringLiteral("D")}, {39, QLatin1String(numero)},
                      {80, QStringLiteral("NF ") + QLatin1String(numero).right(3)}, {108, QStringLiteral("L00")},
                      {147, QStringLiteral("311224")}, {153, QStringLiteral("0000000012345")},
                      {218, QStringLiteral("0000000012345")}, {247, QStringLiteral("2370001234   0000098765")},
                      {296, QStringLiteral("ACOUGUE SAO JORGE")}, {385, QStringLiteral("030125")}},
                     400);
    };
    // Item 504 stands before 501 on purpose: the grid has to follow the order of the file and not
    // that of the keys.
    const QString arquivoSafra =
        grava("safra.ret", retornotest::ComTotaisSafra({Linha({{1, QStringLiteral("02")}}, 400),
                                                        safra("000000000000000000000504"),
                                                        safra("000000000000000000000501"), retornotest::TrailerSafra()}));

    THostSessao sessao(ConfiguracaoDeTeste());
    THostModulo modulo;
    ASSERT_EQ(modulo.Sincroniza(sessao).Situacao, TResultadoChamada::Concluida);
    THostPrincipal janela(modulo, sessao);
    {
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Processar Arquivo Retorno"), [&](TForm *form) {
        auto *tela = dynamic_cast<TF_Processar_Retorno *>(form);
        ASSERT_NE(tela, nullptr);
        // One reading as the user would do it, except that the path is set directly without the
        // dialog. The same screen stays open for the three banks, so what one reader leaves on it
        // is seen by the next.
        auto le = [&](const char *banco, const QString &arquivo) {
            tela->Edit1->SetText(QString());
            FormDriver::Type(tela->Edit1, QLatin1String(banco));
            tela->Edit2->SetText(arquivo);
            FormDriver::Click(tela->B_Ler);
            return LinhasDaGrade(tela);
        };
        // The order of the three readings matters, because the later checks depend on the kind of
        // return this file leaves. Item 999 is unknown, so its row is missing and the numbering
        // goes from 1 to 3.
        EXPECT_EQ(le("237", arquivoPagFor), (QStringList{"1 OK NF 501", "3 OK NF 503"}));
        EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("Confirmação de Agendamento"));
        EXPECT_EQ(tela->Tipo_Retorno, 1);
        // A scheduling confirmation says nothing about payments made, so there is nothing to
        // process yet.
        EXPECT_FALSE(tela->b_processa->Enabled());

        // Unibanco leaves the caption and the kind of return as they were,
        // and always lets the rows be processed.
        EXPECT_EQ(le("409", arquivoUnibanco), (QStringList{"1 OK 9001", "2 REJEITADO 9004"}));
        EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("Confirmação de Agendamento"));
        EXPECT_TRUE(tela->b_processa->Enabled());

        // Safra decides the button by the kind of return left by the PAG-FOR file.
        EXPECT_EQ(le("422", arquivoSafra), (QStringList{"1 OK NF 504", "2 OK NF 501"}));
        QTableView *grade = tela->DBGrid1->Engine().Table();
        EXPECT_EQ(grade->model()->index(0, 6).data().toString(), QStringLiteral("123,45"));
        // Still the 1 set by the first file, two readings ago, since neither of the later readers
        // changed it.
        EXPECT_EQ(tela->Tipo_Retorno, 1);
        EXPECT_FALSE(tela->b_processa->Enabled());
        EXPECT_TRUE(FormDriver::Grab(tela, m_pasta.filePath(QStringLiteral("retorno_safra.png"))));
        form->SetModalResult(mrOk);
    });
    janela.findChild<QAction *>(QStringLiteral("ProcessarRetorno"))->trigger();
    EXPECT_TRUE(driver.Done());
    }
    // One call for each file, in the order read, which shows that the bank code alone chooses the
    // reader.
    EXPECT_EQ(modulo.Chamadas().mid(1), (QStringList{"ex_processar_retorno_bradesco", "ex_processar_retorno_unibanco",
                                                      "ex_processar_retorno_safra"}));
    modulo.Descarrega();
}

// Reads the same Banco do Brasil file through the command line. The rows come out as text, one
// line each, so here the columns the grid does not show can be checked too.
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

    // Keeps only the lines of the list, so that other messages in the output do not disturb the
    // count.
    QStringList linhas;
    for (const QString &l : saida.split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("ID="))) linhas << l;
    // Stops on a wrong count, because the checks below take the lines by index.
    ASSERT_EQ(linhas.size(), 3) << saida.toStdString();
    // The whole row is compared. Amounts have a decimal point here and not the grid's comma, the
    // account loses its leading zeros while the branch keeps them, and the modality key 7001 comes
    // from the item table.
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
    // The code BD of the fourth record counts as accepted and also marks the row as scheduled; the
    // first row, with code 00, has 0 there.
    EXPECT_TRUE(linhas.at(2).contains(QLatin1String("; AGENDAMENTO=1")));
}

TEST_F(HostReturn, TheBatchModePrintsTheSafraRowsRead)
{
    using retornotest::Linha;
    auto detalhe = [](const char *numero, const char *ocorrencia) {
        // Bank, branch and account are placed one by one here, with three blanks between branch
        // and account. The occurrence is a parameter, so the same record can be paid or refused.
        return Linha({{1, QStringLiteral("1")}, {38, QStringLiteral("D")}, {39, QLatin1String(numero)},
                      {63, QStringLiteral("12345678000199")}, {80, QStringLiteral("NF 998")},
                      {108, QStringLiteral("L")}, {109, QLatin1String(ocorrencia)}, {147, QStringLiteral("311224")},
                      {153, QStringLiteral("0000000012345")}, {218, QStringLiteral("0000000012345")},
                      {247, QStringLiteral("237")}, {250, QStringLiteral("0001234")},
                      {260, QStringLiteral("0000098765")}, {296, QStringLiteral("ACOUGUE SAO JORGE")},
                      {385, QStringLiteral("030125")}},
                     400);
    };
    const QString arquivo = m_pasta.filePath(QStringLiteral("safra.ret"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((retornotest::ComTotaisSafra({Linha({{1, QStringLiteral("02")}}, 400), detalhe("000000000000000000000501", "00"),
                                          detalhe("000000000000000000000999", "00"),
                                          detalhe("000000000000000000000504", "12"), retornotest::TrailerSafra()})
                 .join(QLatin1String("\r\n")) +
             QLatin1String("\r\n"))
                .toLatin1());
    // Closing writes out what is still buffered; the host is another process and reads the file
    // from disk.
    f.close();

    const Execucao e = RodaHost({"--batch", "ex_processar_retorno_safra", "--arquivo", arquivo});
    EXPECT_EQ(e.codigo, 0) << Descreve(e);
    QStringList linhas;
    for (const QString &l : e.saida.split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("ID="))) linhas << l;
    ASSERT_EQ(linhas.size(), 2) << Descreve(e);
    // Bank, branch and account are joined without check digits, since these are empty in this row.
    // The two-digit years of the file come out as 2024 and 2025.
    EXPECT_EQ(linhas.at(0),
              QStringLiteral(
                  "ID=1; SITUACAO=OK; CGC=12345678000199; FORNECEDOR=ACOUGUE SAO JORGE; BANCO=237; AGENCIA=0001234; "
                  "DIGITO_AGENCIA=; CONTA_CORRENTE=98765; DIGITO_CONTA_CORRENTE=; CAMPO_TOTAL=237/0001234/98765; "
                  "NUMERO_PAGAMENTO=501; VALOR_DOCUMENTO=123.45; VALOR_PAGAMENTO=123.45; TIPO_DOCUMENTO=0; "
                  "FORMA_PAGAMENTO=0; DATA_VENCIMENTO=31/12/2024; DATA_PAGAMENTO=03/01/2025; IR1=00; IR2=00; "
                  "IR3=00; IR4=00; IR5=00; NUMERO_TITULO=NF 998; TIPO=D; CODIGO_BANCO=; "
                  "ID_TITULO_PAGAR_MODALIDADE=7001; PROCESSAR=0; AGENDAMENTO=0"));
    // The record of the unknown item 999 is left out but counted, so the refused one keeps number
    // 3, and its code 12 is shown as the first occurrence.
    EXPECT_TRUE(linhas.at(1).startsWith(QLatin1String("ID=3; SITUACAO=REJEITADO;"))) << linhas.at(1).toStdString();
    EXPECT_TRUE(linhas.at(1).contains(QLatin1String("; IR1=12;"))) << linhas.at(1).toStdString();
}

// What the batch mode answers for each outcome of a return export. A file
// that is not of the bank's layout is the readers' own refusal to make.
TEST_F(HostReturn, TheExitCodeFollowsWhatTheReturnExportDid)
{
    // The file exists but has no content, which the host must tell apart from a file that was not
    // given and from one that cannot be opened.
    const QString vazio = m_pasta.filePath(QStringLiteral("vazio.ret"));
    QFile f(vazio);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The bank's file cut after its first detail: no trailer.
    QFile inteiro(m_arquivo);
    ASSERT_TRUE(inteiro.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves the carriage return on each record, so adding the line
    // feed again below restores the record as it was.
    const QList<QByteArray> registros = inteiro.readAll().split('\n');
    const QString cortado = m_pasta.filePath(QStringLiteral("cortado.ret"));
    QFile c(cortado);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    for (int i = 0; i < 3; ++i) c.write(registros.at(i) + '\n');
    c.close();
    struct Caso {
        const char *descricao;
        QString arquivo;
        int codigo;
        const char *erro;   // part of stderr
    } casos[] = {
        {"a file of the bank's layout, read", m_arquivo, 0, nullptr},
        {"no file given", QString(), 1, "Informe o arquivo de retorno (--arquivo F)."},
        {"an empty file", vazio, 1, "está vazio."},
        {"a file cut after its first detail, refused by the reader", cortado, 2,
         "Arquivo de retorno recusado, linha 3: falta o trailer de arquivo: o arquivo termina neste registro."},
        {"a file that cannot be opened", m_pasta.filePath(QStringLiteral("nao_existe.ret")), 2,
         "Erro: Não foi possível abrir o arquivo"},
    };
    for (const Caso &c : casos) {
        QStringList argumentos{"--batch", "ex_processar_retorno_brasil"};
        // An empty path means that the option is left out altogether, which is the case of no file
        // given.
        if (!c.arquivo.isEmpty()) argumentos << "--arquivo" << c.arquivo;
        const Execucao e = RodaHost(argumentos);
        EXPECT_TRUE(e.normal) << c.descricao;
        EXPECT_EQ(e.codigo, c.codigo) << c.descricao << "\n" << Descreve(e);
        // A good reading has to leave the error stream empty, so a warning on success fails too.
        if (c.erro) EXPECT_TRUE(e.erros.contains(QString::fromUtf8(c.erro))) << c.descricao << "\n" << Descreve(e);
        else EXPECT_TRUE(e.erros.isEmpty()) << Descreve(e);
        // A refused file prints none of its rows.
        if (c.codigo != 0) {
            EXPECT_FALSE(e.saida.contains(QLatin1String("ID="))) << c.descricao << "\n" << Descreve(e);
        }
    }
}

// The demo's two batches: 1 (Itaú, generic CNAB 240) and 2 (Bradesco, PAG-FOR).
class HostRemessa : public ::testing::Test {
protected:
    // Loads the demo once for the suite and then sets the export and layout of bank 341. The
    // return tests register that bank without them, and the tests below need its generic CNAB 240
    // remittance.
    static void SetUpTestSuite()
    {
        QFile demo(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/database/demo/200_pagamento_eletronico.sql"));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << demo.fileName().toStdString();
        korvatest::AdminExec(QString::fromUtf8(demo.readAll()));
        // Another suite of this program may have registered the bank first.
        korvatest::AdminExec(QStringLiteral(
            "UPDATE korva_fin.banco SET remessa_pagamento_eletronico = 'ex_gera_pagamento_eletronico_cnab240', "
            "       leiaute_pagfor = 'CNAB 240', versao_leiaute_arquivo_pagfor = '040', "
            "       densidade_gravacao_pagfor = '01600' WHERE codigo_banco = 341"));
    }

    // Puts the batches back to not sent and without a file name, so that each test can send batch
    // 1 whatever the test before did.
    void SetUp() override
    {
        ASSERT_TRUE(m_pasta.isValid());
        korvatest::AdminExec(QStringLiteral(
            "UPDATE korva_fin.pagamento_eletronico SET situacao = 'P', nome_arquivo = NULL"));
    }

    // Lists the folder anew at each call. The module chooses the file's name, so the tests find it
    // here instead of expecting a fixed one.
    QStringList Arquivos() const { return QDir(m_pasta.path()).entryList(QDir::Files); }

    QTemporaryDir m_pasta;
};

// Goes through the remittance screen as a user would: payment, folder, generate. It then checks
// that one file is in the folder and that the screen shows its full path.
TEST_F(HostRemessa, TheScreenTakesTheFolderChosenAndShowsWhereTheFileWent)
{
    using korvatest::FormDriver;
    THostSessao sessao(ConfiguracaoDeTeste());
    THostModulo modulo;
    ASSERT_EQ(modulo.Sincroniza(sessao).Situacao, TResultadoChamada::Concluida);
    THostPrincipal janela(modulo, sessao);
    {
        FormDriver driver;
        driver.ExpectModal(QStringLiteral("TF_Host_Remessa"), [&](TForm *form) {
            auto *tela = dynamic_cast<TF_Host_Remessa *>(form);
            ASSERT_NE(tela, nullptr);
            FormDriver::Type(tela->Edit_Pagamento, QStringLiteral("1"));
            // The folder button uses the same file dialog mechanism, here answered with a folder.
            driver.ExpectFileDialog(m_pasta.path());
            FormDriver::Click(tela->SpeedButton_Diretorio);
            EXPECT_EQ(tela->Edit_Diretorio->Text(), m_pasta.path());

            // Only the end of the text is given, because the message holds a name the test does
            // not know beforehand.
            driver.ExpectMessageContaining(QStringLiteral(" gerado !"));
            FormDriver::Click(tela->B_Gerar);
            // Stops unless there is exactly one file, since the next step takes the first name of
            // the list.
            ASSERT_EQ(Arquivos().size(), 1);
            const QString arquivo = QDir(m_pasta.path()).filePath(Arquivos().constFirst());
            EXPECT_EQ(tela->Label_Arquivo->Caption(), QStringLiteral("Arquivo gravado em ") + arquivo);
            // The picture is saved in the same folder, so it has to come after the files have been
            // counted.
            EXPECT_TRUE(FormDriver::Grab(tela, m_pasta.filePath(QStringLiteral("remessa.png"))));
            form->SetModalResult(mrOk);
        });
        janela.findChild<QAction *>(QStringLiteral("ex_gera_pagamento_eletronico_cnab240"))->trigger();
        // Makes sure that the screen, the dialog and the message all came up; the checks inside
        // the function run only if the screen opened.
        EXPECT_TRUE(driver.Done());
    }
    modulo.Descarrega();
}

// What the batch mode answers for each outcome of a remittance export: done
// only when the batch was marked sent.
TEST_F(HostRemessa, TheExitCodeFollowsWhatTheRemittanceExportDid)
{
    const QString pasta = m_pasta.path();
    const auto lote = [&](const char *exportacao, const char *pagamento, const QString &dir, const char *modulo = nullptr) {
        return RodaHost({"--batch", exportacao, "--pagamento", pagamento, "--dir", dir}, [modulo](QProcessEnvironment &env) {
            if (modulo) env.insert(QStringLiteral("KORVA_MODULE"), QString::fromLatin1(modulo));
        });
    };

    // An error: the folder is not there, so the file cannot be created.
    Execucao e = lote("ex_gera_pagamento_eletronico_cnab240", "1", m_pasta.filePath(QStringLiteral("nao/existe")));
    // A folder that does not exist is an error with code 2 and not a refusal, because the export
    // was called and could not write its file.
    EXPECT_EQ(e.codigo, 2) << Descreve(e);
    EXPECT_TRUE(e.erros.contains(QStringLiteral("Erro: Não foi possível criar o arquivo"))) << Descreve(e);

    // Done: the file is in the folder asked for and the batch is marked sent.
    e = lote("ex_gera_pagamento_eletronico_cnab240", "1", pasta);
    EXPECT_EQ(e.codigo, 0) << Descreve(e);
    // Exactly one file also shows that the failed run before left nothing in this folder.
    ASSERT_EQ(Arquivos().size(), 1) << Descreve(e);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Pagamento eletrônico 1 marcado como enviado: ")
                                 + QDir(pasta).filePath(Arquivos().constFirst())))
        << Descreve(e);
    EXPECT_TRUE(e.erros.isEmpty()) << Descreve(e);

    // Refused by the host: no such batch.
    e = lote("ex_gera_pagamento_eletronico_cnab240", "99", pasta);
    // The host looks for the batch first and answers by itself, with the code of a refusal.
    EXPECT_EQ(e.codigo, 1) << Descreve(e);
    EXPECT_TRUE(e.erros.contains(QStringLiteral("Pagamento eletrônico 99 não encontrado."))) << Descreve(e);

    // Refused by the module: an item it rejects; the report's rows are printed.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.item_pagamento_eletronico SET modalidade_pagamento = NULL WHERE sequencial_item_pagamento = 201"));
    e = lote("ex_gera_pagamento_eletronico_bradesco", "2", pasta);
    // The item is put right directly after the run and before the checks, so a failed check does
    // not leave the demo data changed.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.item_pagamento_eletronico SET modalidade_pagamento = '01' WHERE sequencial_item_pagamento = 201"));
    EXPECT_EQ(e.codigo, 1) << Descreve(e);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Inconsistências Arquivo Remessa Pag-For:\n"))) << Descreve(e);
    bool linha = false;
    // Title number, supplier and reason have to stand on the same line of the report; finding the
    // three texts on separate lines is not enough.
    for (const QString &l : e.saida.split(QLatin1Char('\n')))
        linha = linha || (l.contains(QLatin1String("88812")) && l.contains(QLatin1String("Embalagens Oeste S.A."))
                          && l.contains(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!")));
    EXPECT_TRUE(linha) << Descreve(e);
    // The only file is still the one of batch 1, so the refused remittance wrote none.
    EXPECT_EQ(Arquivos().size(), 1);

    // The file check failed: the export ends without marking the batch.
    e = lote("ex_gera_pagamento_eletronico_cnab240", "2", pasta, KORVA_FAKE_MODULE);
    EXPECT_EQ(e.codigo, 1) << Descreve(e);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Arquivo com erro na linha 1 (Tamanho inválido)."))) << Descreve(e);
    EXPECT_TRUE(e.erros.contains(QStringLiteral("O pagamento eletrônico 2 não foi marcado como enviado"))) << Descreve(e);
}

} // namespace
