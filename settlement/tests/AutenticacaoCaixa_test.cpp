// The cashier's slip printer, its reopening and the compensation details, as
// a user drives them: the authentication print with its port mapped to a
// file (or to a missing folder, or a full device), the reopening with the
// password checked on the database that demands it, and the read-only
// details of a compensation.

#include "settlement/U_Cancelamento_DetalhesLiquidacao.h"
#include "settlement/U_Liquidacao_Titulo_Autenticacao.h"
#include "settlement/U_Reabertura_Caixa.h"
#include "settlement/tests/OperadorCaixa.h"
#include "forms-base/NumEdit.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "platform/matrix/PortaImpressora.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/TestDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using korvatest::FormDriver;

// Company 1 (seen by the login) and 2 (not), cashier 10 whose journal is at
// sequence 6, account 20 never closed, the customer 42 and transaction 500
// of 05/03/2024 by OPERADOR_LONGO settling 9876 (1.234,50) and 9877
// (100,00) by cash 1.000,00 and a compensation 334,50; transaction 501
// settles 9878 alone; 502 is of company 2; 503 of account 20.
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.transacao_liquidacao, korva_fin.transacao_titulo_receber, korva_fin.transacao_tipo_baixa,
         korva_fin.transacao_baixas_efetuadas, korva_fin.transacao_receber_pagar, korva_fin.transacao_titulo_pagar,
         korva_fin.titulo_receber, korva_fin.recebimento_fatura, korva_fin.caixa_financeira,
         korva_fin.caixa_fechamento, korva_fin.tipo_baixa, korva_fin.conta_corrente, korva_fin.cliente,
         korva_fin.indice, korva_fis.empresa, korva.empresa_usuario, korva_rh.funcionario,
         korva_fin.titulo_pagar, korva_ven.entidade CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Korva Ltda'), (2, 'Laticínios Serra Azul');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
INSERT INTO korva_ven.entidade (id_entidade, nome) VALUES (42, 'Açougue Central'), (900, 'Pecuária Boa Vista');
INSERT INTO korva_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia) VALUES
  (42, 42, 'Açougue Central Ltda', 'Açougue Central'), (900, 900, 'Pecuária Boa Vista Ltda', 'Boa Vista');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, numero_conta, nome) VALUES
  (10, 1, '1001', 'Caixa Matriz'), (20, 1, '2002', 'Caixa Filial'), (30, 2, '3003', 'Caixa Serra');
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber) VALUES
  (1, 'A Vista', 'D', 1), (6, 'Compensação', 'CD', 1), (7, 'Encontro de contas', 'CD', 1);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_cliente, codigo_indice, valor_recebido, sequencial_especie_titulo) VALUES
  (9876, 1, 1, 'NF-9876', '2024-02-01', '2024-03-01', 1234.50, 42, 1, 0, 1),
  (9877, 1, 1, 'NF-9877', '2024-02-01', '2024-03-01', 100.00, 42, 1, 0, 1),
  (9878, 1, 1, 'NF-9878', '2024-02-01', '2024-03-01', 80.00, 42, 1, 0, 1),
  (100, 1, 1, 'NF-100', '2024-02-01', '2024-03-01', 100.00, 42, 1, 0, 1),
  (101, 1, 1, 'NF-101', '2024-02-01', '2024-03-01', 50.00, 42, 1, 0, 1);
INSERT INTO korva_fin.caixa_financeira (id_caixa_financeira, sequencial_conta_corrente, valor, tipo, linha_impressa, sequencial)
  VALUES (1, 10, 5.00, '+', 'anterior', 6);
SELECT setval('korva_fin.sq_caixa_financeira', 100);
INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, sequencial_conta_corrente, data_baixa,
  codigo_empresa, codigo_empresa_local, situacao) VALUES
  (500, 'OPERADOR_LONGO', '2024-03-05 14:30', 10, '2024-03-05', 1, 1, 'L'),
  (501, 'ANA', '2024-03-05', 10, '2024-03-05', 1, 1, 'L'),
  (502, 'ANA', '2024-03-05', 30, '2024-03-05', 2, 2, 'L'),
  (503, 'ANA', '2024-03-05', 20, '2024-03-05', 1, 1, 'L'),
  (600, 'ANA', '2024-03-05', 10, '2024-03-05', 1, 1, 'L');
INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
  sequencial_titulo_receber, valor_liquidado) VALUES
  (1, 500, 9876, 1234.50), (2, 500, 9877, 100.00), (3, 501, 9878, 80.00), (4, 600, 100, 100.00), (5, 600, 101, 50.00),
  (6, 502, 9878, 80.00);
INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao, codigo_tipo_baixa, valor) VALUES
  (1, 500, 1, 1000.00), (2, 500, 6, 334.50), (3, 501, 1, 80.00), (4, 600, 6, 150.00);
)SQL";

// The compensation of transaction 600: titles 100 and 101 received by
// invoice receipts, set against payable 300 of 150,00.
const char *kCompensacao = R"SQL(
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_indice, sequencial_especie_titulo)
  VALUES (300, 1, 900, 'NF-E 300', '2024-02-10', '2024-03-10', 150.00, 1, 2);
INSERT INTO korva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber, codigo_tipo_baixa,
  data, valor, valor_liquido) VALUES (71, 100, 6, '2024-03-05', 100.00, 100.00), (72, 101, 6, '2024-03-05', 50.00, 50.00);
INSERT INTO korva_fin.transacao_receber_pagar (id_transacao_receber_pagar, id_transacao_liquidacao,
  sequencial_recebimento_fatura, id_transacao_pagamento) VALUES (1, 600, 71, 77), (2, 600, 72, 77);
INSERT INTO korva_fin.transacao_titulo_pagar (id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar,
  valor_liquido) VALUES (1, 77, 300, 150.00);
INSERT INTO korva_fin.transacao_baixas_efetuadas (id_transacao_baixas_efetuadas, id_transacao_liquidacao,
  id_transacao_tipo_baixa, sequencial_recebimento_fatura, sequencial_titulo_receber) VALUES
  (1, 600, 4, 71, 100), (2, 600, 4, 72, 101);
)SQL";

// A file that cannot be opened reads as empty, so a missing file and an empty one compare alike.
QByteArray Conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An authentication line of transaction 500 (company 1, 05/03/2024,
// OPERADOR_LONGO, customer 42).
QByteArray Linha(const char *sequencia, const char *titulo, const char *valor, char sinal)
{
    // The literals are split because a hex escape takes in all the hex digits that follow it:
    // "\x0F" joined to "01" would be read as one escape. The fields have fixed widths: company in
    // two digits, transaction in seven, user cut to ten characters (OPERADOR_LONGO gives
    // OPERADOR_L), customer in six digits.
    return QByteArray("\x1B\x0F" "01" "0000500") + sequencia + "|05032024OPERADOR_L000042|" + titulo + valor + sinal +
           "\x1B" "P";
}

// What one press sends: line 1, ETX, then line 2.
QByteArray Impressao(const QByteArray &linha1, const QByteArray &linha2)
{
    // The two lines are separate arguments because a repeated press changes only the second one.
    // "a1" and "a0" stand apart from the escape before them, since "a" is a hex digit too.
    return QByteArray("\x1B" "y0" "\x1B" "a1") + linha1 + "\r\x03" + "\x1B" "a0" + linha2 + "\n";
}

// Gives each test its own folder, with a file in place of the printer port and a settings file
// that names it, on top of a freshly loaded set of companies, titles and transactions.
class CaixaTest : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        arquivo = pasta.filePath(QStringLiteral("lpt1.prn"));
        ini = pasta.filePath(QStringLiteral("korvafin.ini"));
        // The settings file and its environment variable exist before the base set-up runs, so
        // anything started there already finds them.
        Configura(arquivo, QString());
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        korvatest::AdminExec(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa));
    }
    void TearDown() override
    {
        // The simulated write failure is static state of the port class, so it is cleared here
        // too; a test that stops early would otherwise pass it on to the next one.
        TPortaImpressora::RestauraFalhas();
        ModuleTest::TearDown();
    }
    // Rewrites the whole settings file, so both values must be given each time. Tests also call it
    // while a dialog is open, and the next press then uses the new port. An ASSERT that fails here
    // leaves only this function, not the calling test.
    void Configura(const QString &porta, const QString &bancoSenha)
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[Portas]\nLPT1=%1\n[Caixa]\nBancoConferenciaSenha=%2\n").arg(porta, bancoSenha).toUtf8());
        f.close();
        qputenv("KORVAFIN_CONFIG", ini.toLocal8Bit());
    }
    // Returns the journal rows in the order they were written, without the seeded row 1, so an
    // empty list means that nothing was recorded.
    static QStringList Diario()
    {
        return formsbasetest::LinhasDe(QStringLiteral(
            "SELECT SEQUENCIAL || ' ' || TIPO || ' ' || TO_CHAR(VALOR, 'FM9999990.00') || ' ' || LINHA_IMPRESSA L"
            "  FROM KORVA_FIN.CAIXA_FINANCEIRA WHERE ID_CAIXA_FINANCEIRA > 1 ORDER BY ID_CAIXA_FINANCEIRA"));
    }
    // Builds the text that the query above gives for one row: sequence 7, type + and value 1234.50
    // give "7 + 1234.50 " followed by the printed line. The sequence has no leading zeros here,
    // though the slip prints 007. Latin-1 keeps each byte of the line as one character.
    static QString Diario(const char *sequencia, char tipo, const char *valor, const QByteArray &linha)
    {
        return QString::fromLatin1(sequencia) + QLatin1Char(' ') + QLatin1Char(tipo) + QLatin1Char(' ') +
               QString::fromLatin1(valor) + QLatin1Char(' ') + QString::fromLatin1(linha);
    }

    // Removes the folder and its contents when the fixture is destroyed; arquivo and ini are paths
    // inside it.
    QTemporaryDir pasta;
    QString arquivo;
    QString ini;
};

using Autenticacao = TF_Liquidacao_Titulo_Autenticacao;

// Follows a settlement of two titles to the end: authenticate, repeat, go on to the next title,
// authenticate, close with the summary. The port file keeps growing, so esperado gathers the
// presses and is compared with the whole file each time.
TEST_F(CaixaTest, TwoTitlesAuthenticatedRepeatedAndSummedUp)
{
    FormDriver driver;
    // A QPointer turns null if the form is deleted elsewhere, and the delete at the end then does
    // nothing.
    QPointer<Autenticacao> f = new Autenticacao(Application);
    f->SetContextoLiquidacao(500);
    // The seeded journal of account 10 stands at 6, so the first slip is 007. A repeat keeps that
    // number and differs only in its sign, * in place of +.
    const QByteArray l1 = Linha("007", "0009876", "      $1234,50", '+');
    const QByteArray l1Repetida = Linha("007", "0009876", "      $1234,50", '*');
    const QByteArray l2 = Linha("008", "0009877", "       $100,00", '+');
    QByteArray esperado;
    // Only registers the steps; they run once ShowModal has opened the dialog, so the checks
    // inside happen after the lines written below this block.
    driver.ExpectModal(QStringLiteral("Autenticação de Documento"), [&](TForm *) {
        EXPECT_TRUE(f->B_Proximo->Visible());
        EXPECT_FALSE(f->B_Fechar->Visible());
        // The way to the next title stays shut until the current one has been authenticated.
        EXPECT_FALSE(f->B_Proximo->Enabled());

        FormDriver::Click(f->B_Autenticar);
        esperado += Impressao(l1, l1);
        EXPECT_EQ(Conteudo(arquivo), esperado);
        EXPECT_EQ(Diario(), QStringList({Diario("7", '+', "1234.50", l1)}));
        EXPECT_TRUE(f->B_Proximo->Enabled());

        FormDriver::Click(f->B_Autenticar);
        // On a repeat the first printed line still carries + and only the second carries *.
        esperado += Impressao(l1, l1Repetida);
        EXPECT_EQ(Conteudo(arquivo), esperado);

        FormDriver::Click(f->B_Proximo);
        EXPECT_FALSE(f->B_Proximo->Visible());
        EXPECT_TRUE(f->B_Fechar->Visible());
        EXPECT_FALSE(f->B_Fechar->Enabled());
        FormDriver::Click(f->B_Autenticar);
        // The second title takes the next number, 008: the repeat used up none.
        esperado += Impressao(l2, l2);
        EXPECT_EQ(Conteudo(arquivo), esperado);
        // Closing at the last title prints the summary first and then ends the dialog with mrOk.
        FormDriver::Click(f->B_Fechar);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    // The journal holds a row for each press, the repeat included, and the row keeps the second
    // printed line, which is why the repeat is stored with *.
    EXPECT_EQ(Diario(), QStringList({Diario("7", '+', "1234.50", l1), Diario("7", '*', "1234.50", l1Repetida),
                                     Diario("8", '+', "100.00", l2)}));

    // Whatever follows the three presses in the file is the summary. The prefix is asserted first,
    // because cutting at its length would otherwise compare the wrong bytes.
    const QByteArray impresso = Conteudo(arquivo);
    ASSERT_TRUE(impresso.startsWith(esperado));
    const QList<QByteArray> resumo = impresso.mid(esperado.size()).split('\n');
    // The total is 1234,50 + 100,00 = 1334,50, and the breakdown 334,50 + 1000,00 gives the same.
    // Descriptions are right-aligned in 20 columns and amounts in 14; the line of 334,50 has
    // blanks for a description. The last, empty element comes from splitting at the final line
    // break.
    const QList<QByteArray> resumoEsperado = {
        "\x1B\x0F" + QByteArray(45, ' ') + QByteArray(15, '-'),
        QByteArray(37, ' ') + "TOTAL :" + " " + "      $1334,50",
        "RESUMO POR TIPO DE BAIXA",
        QByteArray(20, ' ') + " " + "       $334,50",
        QByteArray("             A Vista") + " " + "      $1000,00",
        "\x1B" "P" + QByteArray(40, '-'),
        "",
    };
    EXPECT_EQ(resumo, resumoEsperado);
    driver.ExpectNoErrors();
    delete f;
}

// With a single title there is no next step: Fechar is shown from the start and becomes usable
// after the first press.
TEST_F(CaixaTest, OneTitleOffersOnlyFecharOnceAuthenticated)
{
    FormDriver driver;
    QPointer<Autenticacao> f = new Autenticacao(Application);
    // Entering through this setter instead of SetContextoLiquidacao puts the dialog in its
    // cancelling form: the caption speaks of a cancelled value and the slip's sign is -.
    f->Set_ID_TRANSACAO_LIQUIDACAO(501);
    driver.ExpectModal(QStringLiteral("Autenticação de Documento"), [&](TForm *) {
        EXPECT_EQ(f->L_Valor->Caption(), QStringLiteral("Valor Cancelado :"));
        EXPECT_FALSE(f->B_Proximo->Visible());
        EXPECT_TRUE(f->B_Fechar->Visible());
        EXPECT_FALSE(f->B_Fechar->Enabled());
        FormDriver::Click(f->B_Autenticar);
        EXPECT_TRUE(f->B_Fechar->Enabled());
        FormDriver::Click(f->B_Fechar);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    const QStringList diario = Diario();
    ASSERT_EQ(diario.size(), 1);
    // The amount is stored as a positive 80.00 and only the type - marks it as cancelled. ANA is
    // padded to ten characters. The comparison is by prefix, so the control bytes that end the
    // line are left out.
    EXPECT_TRUE(diario[0].startsWith(QStringLiteral("7 - 80.00 \x1B\x0F" "010000501007|05032024ANA       000042|0009878        $80,00-")))
        << diario[0].toStdString();
    driver.ExpectNoErrors();
    delete f;
}

TEST_F(CaixaTest, TheSlipCarriesTheOperationsLocalCompany)
{
    // The session is in company 1; the cancelled operation was made in 2.
    FormDriver driver;
    QPointer<Autenticacao> f = new Autenticacao(Application);
    // Transaction 502 belongs to company 2 and account 30, while the fixture selected company 1
    // for the session.
    f->Set_ID_TRANSACAO_LIQUIDACAO(502);
    driver.ExpectModal(QStringLiteral("Autenticação de Documento"), [&](TForm *) {
        FormDriver::Click(f->B_Autenticar);
        FormDriver::Click(f->B_Fechar);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    // The slip starts with 02, from the transaction and not from the session. Its sequence is 001
    // because account 30 has no journal row yet, unlike account 10, which goes on from 6.
    EXPECT_TRUE(Conteudo(arquivo).contains(QByteArray("\x1B\x0F" "02" "0000502" "001|" "05032024" "ANA       ")))
        << Conteudo(arquivo).toStdString();
    driver.ExpectNoErrors();
    delete f;
}

// Puts three kinds of failure and then a good press through one open dialog, checking after each
// failure that the journal is empty, so that no slip is recorded that was not fully printed.
TEST_F(CaixaTest, PrinterFailuresRecordNothingAndLeaveTheButtons)
{
    FormDriver driver;
    // The folder "falta" is never created, so the port file cannot be opened.
    Configura(pasta.filePath(QStringLiteral("falta/lpt1.prn")), QString());
    QPointer<Autenticacao> f = new Autenticacao(Application);
    f->SetContextoLiquidacao(500);
    // Only the failed opening shows this message; the two failed writes below arrive as errors
    // collected by the driver.
    driver.ExpectMessage(QStringLiteral("Erro na comunicação com a impressora!"));
    driver.ExpectModal(QStringLiteral("Autenticação de Documento"), [&](TForm *) {
        FormDriver::Click(f->B_Autenticar);
        EXPECT_TRUE(Diario().isEmpty());
        EXPECT_FALSE(f->B_Proximo->Enabled());

        // A full device: the write fails and is reported as the error it is.
        Configura(QStringLiteral("/dev/full"), QString());
        // On Linux /dev/full can be opened, but every write to it fails with ENOSPC, so this
        // reaches the write step that the missing folder could not.
        FormDriver::Click(f->B_Autenticar);
        EXPECT_TRUE(Diario().isEmpty());
        EXPECT_FALSE(f->B_Proximo->Enabled());
        ASSERT_EQ(driver.Errors().size(), 1);
        EXPECT_TRUE(driver.Errors()[0].contains(QString::fromLocal8Bit(strerror(ENOSPC)))) << driver.Errors()[0].toStdString();
        // Emptied after each expected error, so that the next count starts at zero and the closing
        // ExpectNoErrors sees only unexpected ones.
        driver.ClearErrors();

        // A write failing halfway through the press records nothing either.
        Configura(arquivo, QString());
        TPortaImpressora::FalhaNaEscrita(4);
        FormDriver::Click(f->B_Autenticar);
        EXPECT_TRUE(Diario().isEmpty());
        EXPECT_EQ(driver.Errors().size(), 1);
        driver.ClearErrors();
        TPortaImpressora::RestauraFalhas();
        // Removes what the broken press may have left in the port file.
        QFile::remove(arquivo);

        // Once the setting is right, the press works.
        FormDriver::Click(f->B_Autenticar);
        // One row after four presses: the three failures added nothing, not even later.
        EXPECT_EQ(Diario().size(), 1);
        EXPECT_TRUE(f->B_Proximo->Enabled());
        FormDriver::PressKey(f, Qt::Key_Escape);
    });
    // One authenticated title out of two is not a finished operation, so Esc ends in the silent
    // abort.
    EXPECT_THROW(f->ShowModal(), EAbort);
    driver.ExpectNoErrors();
    delete f;
}

TEST_F(CaixaTest, LeavingBeforeTheSummaryAbandons)
{
    // Esc at once, Esc after a press, the close box at the last title, and a
    // summary that could not be printed: every way out raises the silent
    // abort for the caller to roll back.
    const std::function<void(Autenticacao *, FormDriver &)> saidas[] = {
        [](Autenticacao *f, FormDriver &) { FormDriver::PressKey(f, Qt::Key_Escape); },
        [](Autenticacao *f, FormDriver &) {
            FormDriver::Click(f->B_Autenticar);
            // The first title is already printed and recorded at this point, and leaving still has
            // to abort.
            FormDriver::PressKey(f, Qt::Key_Escape);
        },
        [](Autenticacao *f, FormDriver &) {
            FormDriver::Click(f->B_Autenticar);
            FormDriver::Click(f->B_Proximo);
            FormDriver::Click(f->B_Autenticar);
            // Both titles are authenticated, but Fechar was not pressed, so the summary is missing
            // and the operation counts as abandoned.
            f->close();
        },
        [this](Autenticacao *f, FormDriver &driver) {
            FormDriver::Click(f->B_Autenticar);
            FormDriver::Click(f->B_Proximo);
            FormDriver::Click(f->B_Autenticar);
            // The port is broken only after both titles are through, so that the summary alone
            // fails.
            Configura(pasta.filePath(QStringLiteral("falta/lpt1.prn")), QString());
            driver.ExpectMessage(QStringLiteral("Erro na comunicação com a impressora!"));
            FormDriver::Click(f->B_Fechar);
            // A failed summary must not close the dialog as if it had succeeded; it stays open
            // until the user closes it.
            EXPECT_TRUE(f->isVisible());
            f->close();
        },
    };
    // Serves only to name the failing way out in the test output.
    int caso = 0;
    for (const auto &saida : saidas) {
        // Each way out starts with a working port, since the last one leaves the settings pointing
        // at the missing folder.
        Configura(arquivo, QString());
        FormDriver driver;
        QPointer<Autenticacao> f = new Autenticacao(Application);
        f->SetContextoLiquidacao(500);
        driver.ExpectModal(QStringLiteral("Autenticação de Documento"), [&](TForm *) { saida(f, driver); });
        EXPECT_THROW(f->ShowModal(), EAbort) << "case " << caso;
        driver.ExpectNoErrors();
        delete f;
        ++caso;
    }
}

// ------------------------------------------------------------- reopening

class ReaberturaTest : public CaixaTest {
protected:
    // Adds two closings to the base data: closing 5 for account 10, linked to transactions 500,
    // 501 and 600, and closing 6 for account 30, linked to 502. Account 20, with transaction 503,
    // stays without one and serves as the cashier that was never closed.
    void SetUp() override
    {
        CaixaTest::SetUp();
        korvatest::AdminExec(QStringLiteral(
            "INSERT INTO korva_fin.caixa_fechamento (id_caixa_fechamento, sequencial_conta_corrente, data)"
            "  VALUES (5, 10, '2024-03-05');"
            "UPDATE korva_fin.transacao_liquidacao SET id_caixa_fechamento = 5 WHERE sequencial_conta_corrente = 10;"
            "INSERT INTO korva_fin.caixa_fechamento (id_caixa_fechamento, sequencial_conta_corrente, data)"
            "  VALUES (6, 30, '2024-03-05');"
            "UPDATE korva_fin.transacao_liquidacao SET id_caixa_fechamento = 6 WHERE sequencial_conta_corrente = 30;"));
        // Replaces the settings written by the base set-up, which name no database for the
        // password check.
        Configura(arquivo, BancoSenha());
    }
    // The environment decides first and the fixed value applies when the variable is unset or
    // empty; whichever is used must be the login's real password, or the successful reopening
    // cannot pass.
    static QString Senha()
    {
        const QString s = qEnvironmentVariable("KORVA_PG_APP_PASSWORD");
        return s.isEmpty() ? QStringLiteral("Korva_App_Senha") : s;
    }
    // Names the database that demands a password, chosen in the same way as Senha.
    static QString BancoSenha()
    {
        const QString s = qEnvironmentVariable("KORVA_PG_CHECKDB");
        return s.isEmpty() ? QStringLiteral("korva_senha") : s;
    }
    // Opens the dialog, types, presses OK and expects the message.
    void Reabre(const QString &senha, const QString &transacao, const QString &mensagem)
    {
        // The driver lives only as long as this call, so its errors are copied to erros for the
        // test to check. An empty mensagem registers no message, for refusals that arrive as an
        // error instead.
        FormDriver driver;
        if (!mensagem.isEmpty())
            driver.ExpectMessage(mensagem);
        QPointer<TF_Reabertura_Caixa> f = new TF_Reabertura_Caixa(Application);
        driver.ExpectModal(QStringLiteral("Reabertura de Caixa"), [&](TForm *) {
            FormDriver::Type(f->Senha, senha);
            FormDriver::Type(f->edTransacao, transacao);
            FormDriver::Click(f->B_OK);
        });
        f->ShowModal();
        // The dialog closes after a refusal as well as after a success, and must not keep the
        // typed password.
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(f->Senha->Text().isEmpty());
        erros = driver.Errors();
        delete f;
    }
    // Asks the database package for the state of the account: F while closed, A once open. Without
    // a row the result is an empty string, which matches neither.
    static QString Situacao(int conta)
    {
        return formsbasetest::LinhasDe(
                   QStringLiteral("SELECT KORVA_FIN.PKG_CAIXA_FINANCEIRA.SITUACAO(%1) L FROM DUAL").arg(conta))
            .value(0);
    }
    // Holds the errors of the latest Reabre only; each call overwrites it.
    QStringList erros;
};

TEST_F(ReaberturaTest, RefusalsChangeNothing)
{
    // The lower-case entry tests that case matters, which it can do only if the password has a
    // capital letter; the ASSERT stops the test when it has none.
    const QString minusculas = Senha().toLower();
    ASSERT_NE(minusculas, Senha());
    // The first three rows fail on the password with a transaction that could be reopened, the
    // others on the transaction with the right password. 999 does not exist, while 502 exists in
    // company 2, which the login does not see, and gets the same answer. 503 belongs to account
    // 20, which has no closing.
    const struct {
        QString senha, transacao, mensagem;
    } casos[] = {
        {QStringLiteral("errada"), QStringLiteral("500"), QStringLiteral("Senha inválida !")},
        {minusculas, QStringLiteral("500"), QStringLiteral("Senha inválida !")},
        {QString(), QStringLiteral("500"), QStringLiteral("Senha inválida !")},
        {Senha(), QStringLiteral("999"), QStringLiteral("Transação não encontrada!")},
        {Senha(), QStringLiteral("502"), QStringLiteral("Transação não encontrada!")},
        {Senha(), QString(), QStringLiteral("Transação não encontrada!")},
        {Senha(), QStringLiteral("503"), QStringLiteral("Caixa referente a esta transação ainda não foi fechado!")},
    };
    for (const auto &c : casos) {
        Reabre(c.senha, c.transacao, c.mensagem);
        EXPECT_TRUE(erros.isEmpty()) << c.mensagem.toStdString();
        // Both closed accounts are checked after every refusal: 10 is the one behind transaction
        // 500 and 30 the one behind 502.
        EXPECT_EQ(Situacao(10), QStringLiteral("F"));
        EXPECT_EQ(Situacao(30), QStringLiteral("F"));
    }
}

TEST_F(ReaberturaTest, ThePasswordCountsOnlyWhereTheServerAsksForIt)
{
    // The session's own database trusts the login: even the right password
    // proves nothing there.
    Configura(arquivo, QString());
    // The input is the same as in the successful reopening; only the configured database differs,
    // so the refusal can come from nothing else.
    Reabre(Senha(), QStringLiteral("500"), QStringLiteral("Senha inválida !"));
    EXPECT_EQ(Situacao(10), QStringLiteral("F"));
}

TEST_F(ReaberturaTest, WithoutTheCancellingRightTheCashierStaysClosed)
{
    // Has no WHERE, so the right is taken from every employee, whichever one the login belongs to.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_rh.funcionario SET cancelar_liquidacao = 0"));
    // The password and transaction are valid, so the call gets as far as the right itself. No
    // message is expected, because this refusal arrives as an error.
    Reabre(Senha(), QStringLiteral("500"), QString());
    ASSERT_EQ(erros.size(), 1);
    // Compares one word, so the rest of the error text may change without breaking the test.
    EXPECT_TRUE(erros[0].contains(QStringLiteral("permissão"))) << erros[0].toStdString();
    EXPECT_EQ(Situacao(10), QStringLiteral("F"));
}

TEST_F(ReaberturaTest, TheRightPasswordAsTypedReopensTheCashier)
{
    Reabre(Senha(), QStringLiteral("500"), QStringLiteral("Caixa reaberto com sucesso!"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // The success message alone would not prove the change, so the state is read back from the
    // database.
    EXPECT_EQ(Situacao(10), QStringLiteral("A"));
    // The typed transaction only points at the closing: 500, 501 and 600 were all linked to
    // closing 5, and none may still be.
    EXPECT_EQ(formsbasetest::LinhasDe(QStringLiteral(
                  "SELECT COUNT(*) || '' L FROM KORVA_FIN.TRANSACAO_LIQUIDACAO WHERE ID_CAIXA_FECHAMENTO = 5")),
              QStringList({QStringLiteral("0")}));
}

// ------------------------------------------------------- compensation details

TEST_F(CaixaTest, CompensationDetailsWithTheirFooters)
{
    korvatest::AdminExec(QString::fromUtf8(kCompensacao));
    // The rounds run in this order on the same data, because the second adds a row that stays.
    for (const bool duasLinhasCD : {false, true}) {
        // Adds a second settlement line of a CD type, with value 0, to transaction 600, which so
        // far had only type 6.
        if (duasLinhasCD)
            korvatest::AdminExec(QStringLiteral(
                "INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao,"
                "  codigo_tipo_baixa, valor) VALUES (5, 600, 7, 0)"));
        FormDriver driver;
        QPointer<TF_Cancelamento_DetalhesLiquidacao> f = new TF_Cancelamento_DetalhesLiquidacao(Application);
        f->SetidTransacaoLiquidacao(600);
        // Shown without a modal loop, so the test goes on at once and lets the pending events run
        // before it reads the grids.
        f->Show();
        FormDriver::FlushEvents();
        TcxGridDBTableView *receber = f->CXGrid_DetalhesDBTableView1;
        TcxGridDBTableView *pagar = f->CXGrid_TITPagarCompensadoDBTableView1;
        QStringList chaves;
        // Reads DisplayText for the amount, so the check covers its formatting with a decimal
        // comma as well as the number.
        for (f->Q_DetalhesReceber->First(); !f->Q_DetalhesReceber->Eof(); f->Q_DetalhesReceber->Next())
            chaves << f->Q_DetalhesReceber->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsString() + QLatin1Char(' ') +
                          f->Q_DetalhesReceber->FieldByName("VALOR_LIQUIDADO")->DisplayText();
        if (duasLinhasCD) {
            // Each title comes once per CD line: two titles with two lines give four rows, ordered
            // by title.
            EXPECT_EQ(chaves, QStringList({QStringLiteral("100 100,00"), QStringLiteral("100 100,00"),
                                           QStringLiteral("101 50,00"), QStringLiteral("101 50,00")}));
        } else {
            EXPECT_EQ(chaves, QStringList({QStringLiteral("100 100,00"), QStringLiteral("101 50,00")}));
            // Both footers add up the two titles, 100,00 + 50,00 = 150,00. They are checked only
            // in the round where each title appears once.
            EXPECT_EQ(receber->FooterText(receber->GetColumnByFieldName(QStringLiteral("VALOR"))), QStringLiteral("150,00"));
            EXPECT_EQ(receber->FooterText(receber->GetColumnByFieldName(QStringLiteral("VALOR_LIQUIDADO"))),
                      QStringLiteral("150,00"));
        }
        // Receipts 71 and 72 both lead to payment 77, yet payable 300 must appear once in either
        // round; listed once per receipt, its footer would show 300,00 instead of 150,00.
        EXPECT_EQ(f->Q_TituloPagar->RecordCount(), 1);
        EXPECT_EQ(f->Q_TituloPagar->FieldByName("RAZAO_SOCIAL")->AsString(), QStringLiteral("Pecuária Boa Vista Ltda"));
        EXPECT_EQ(pagar->FooterText(pagar->GetColumnByFieldName(QStringLiteral("VALOR"))), QStringLiteral("150,00"));
        EXPECT_EQ(pagar->FooterText(pagar->GetColumnByFieldName(QStringLiteral("VALOR_LIQUIDO"))), QStringLiteral("150,00"));
        driver.ExpectNoErrors();
        delete f;
    }
}

} // namespace
