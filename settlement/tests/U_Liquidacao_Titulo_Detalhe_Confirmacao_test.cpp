// The settlement detail's OK on the test database: the header's checks, the
// settling, the cashier's journal and heading, the cancellation mode that
// cancels the original settlement together with settling its mirror, the
// approval copies filed after the commit, and every failure leaving nothing
// of the confirmation behind.

#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/U_Liquidacao_Titulo_Autenticacao.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe_Confirmacao.h"
#include "settlement/U_Liquidacao_Titulo_Recibo.h"
#include "settlement/U_LiquidacaoTitulo_ImprimeRecibo.h"
#include "settlement/tests/DocumentosLiquidacaoTeste.h"
#include "settlement/tests/ContextoLiquidacaoTeste.h"
#include "settlement/tests/OperadorCaixa.h"
#include "settlement/tests/RespostasLiquidacao.h"
#include "settlement/tests/TransacaoLiquidacaoTeste.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/RelogioServidor.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_SQL.h"
#include "platform/db/Query.h"
#include "platform/db/StatementLog.h"
#include "platform/matrix/PortaImpressora.h"
#include "platform/report/Printers.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TableSnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using korvatest::FormDriver;
using liquidacaoteste::ContextoTeste;
using liquidacaoteste::Junta;
using liquidacaoteste::Linhas;
using liquidacaoteste::Transacao;
using Detalhe = TF_Liquidacao_Titulo_Detalhe;

// Company 1 with its printed heading, seen by the login, who may cancel
// settlements; financial cashier 10 ("1001"). Titles T1 (100,00) and T2
// (50,00) of customer 6601, open. Types: 1 cash, 3 cheque, 6 compensation,
// 9 cancellation.
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.transacao_liquidacao, korva_fin.transacao_titulo_receber, korva_fin.transacao_tipo_baixa,
         korva_fin.transacao_recebimento, korva_fin.transacao_baixas_efetuadas, korva_fin.transacao_receber_pagar,
         korva_fin.titulo_receber, korva_fin.recebimento_titulo, korva_fin.recebimento_fatura,
         korva_fin.recebimento_titulo_cheque, korva_fin.cheque_pre, korva_fin.movimento_bancario,
         korva_fin.caixa_financeira, korva_fin.caixa_fechamento, korva_fin.tipo_baixa, korva_fin.tipo_baixa_usuario,
         korva_fin.conta_corrente, korva_fin.cliente, korva_fin.indice, korva_fis.empresa, korva.config_korva,
         korva.empresa_usuario, korva_rh.funcionario, korva_fin.agencia, korva_fin.banco, korva.clausula_in,
         korva_ven.parametros, korva_fin.parametros, korva_fis.periodo_fechado, korva_ger.recebimento_fatura_wf,
         korva_fin.titulo_pagar
         CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj, endereco, numero, cidade, uf, cep) VALUES
  (1, 'Frigorífico Korva Ltda', '12345678000195', 'Rua das Carnes', '66', 'Chapecó', 'SC', '89800-000');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1);
INSERT INTO korva.config_korva (moeda_nacional, autentica_documento_liquidacao, utiliza_caixa_financeira,
  utiliza_empresa_local, permite_alterar_data_baixa) VALUES (1, 0, 1, 0, 1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES (1, 'Real', 'R$', 'R$ #,##0.00');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú');
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, nome) VALUES (341, '0123', 1, 'Centro');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome, ativa) VALUES (10, 1, 341, '0123', 1, '1001', 'Caixa Matriz', 'S');
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, gerar_estorno_comissao) VALUES
  (1, 'A Vista', 'D', 1, 0), (3, 'Cheque Pré-Datado', 'C', 1, 0), (6, 'Compensação', 'CD', 1, 0),
  (9, 'Cancelamento', 'N', 1, 0);
INSERT INTO korva_ven.parametros (codigo_empresa, tipo_baixa_compen_dev_receber) VALUES (1, 6);
INSERT INTO korva_fin.parametros (codigo_empresa, aprovacao_liq_cancel_receber) VALUES (1, 0);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (6601, 'Açougue Central Ltda');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_cliente, codigo_indice, valor_recebido, usuario_criacao) VALUES
  (6601, 1, 1, 'T1', '2026-11-01', '2026-12-01', 100.00, 6601, 1, 0, 'KORVA_APP'),
  (6602, 1, 1, 'T2', '2026-11-01', '2026-12-01', 50.00, 6601, 1, 0, 'KORVA_APP');
SELECT setval('korva_fin.sq_transacao_liquidacao', 1000, false);
SELECT setval('korva_fin.sq_transacao_titulo_receber', 1000, false);
SELECT setval('korva_fin.sq_transacao_tipo_baixa', 1000, false);
SELECT setval('korva_fin.sq_caixa_financeira', 1, false);
)SQL";

// Transaction 500 of 15/12/2026 settles T1 and T2 in cash; 501 is its mirror,
// a draft waiting to settle them again.
const char *kTransacaoOriginal = R"SQL(
INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, sequencial_conta_corrente, data_baixa,
  codigo_indice, codigo_empresa, codigo_empresa_local, situacao) VALUES
  (500, 'KORVA_APP', '2026-12-15 10:30', 10, '2026-12-15', 1, 1, 1, 'A'),
  (501, 'KORVA_APP', '2026-12-17 09:00', 10, '2026-12-17', 1, 1, 1, 'A');
INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
  sequencial_titulo_receber, valor_titulo, valor_bruto, valor_liquido, valor_liquidado) VALUES
  (1, 500, 6601, 100.00, 100.00, 100.00, 0), (2, 500, 6602, 50.00, 50.00, 50.00, 0),
  (3, 501, 6601, NULL, 100.00, 100.00, 0), (4, 501, 6602, NULL, 50.00, 50.00, 0);
INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao, codigo_tipo_baixa, valor)
  VALUES (1, 500, 1, 150.00), (2, 501, 1, 150.00);
CALL korva_fin.pkg_transacao_liquidacao__liquidacao_titulos(500, 1, 1, NULL);
)SQL";

// The tables a refused confirmation must leave as they were. Tests take a snapshot of them just
// before clicking OK or opening the form, and compare it after the refusal, so a table that the
// confirmation starts writing to needs adding here to be covered.
const QStringList kTabelas = {
    QStringLiteral("korva_fin.transacao_liquidacao"), QStringLiteral("korva_fin.transacao_titulo_receber"),
    QStringLiteral("korva_fin.transacao_tipo_baixa"), QStringLiteral("korva_fin.transacao_baixas_efetuadas"),
    QStringLiteral("korva_fin.titulo_receber"), QStringLiteral("korva_fin.recebimento_fatura"),
    QStringLiteral("korva_fin.caixa_financeira"),
};

// The handler's fixed opening text, trailing space included. A carriage return and the cause
// follow it, so a full box reads "... dos Títulos! \rOperation aborted".
const QString kProblemas = QStringLiteral("Problemas ao Executar a Liquidação dos Títulos! ");
const QString kProblemasCancelamento =
    QStringLiteral("Problemas ao Executar o Cancelamento da Liquidação dos Títulos! ");
const QString kEsc = QStringLiteral("\x1B");

// The approval report as a one-page PDF naming the title; it can be made
// to fail.
class DocumentosTeste : public IDocumentosLiquidacao {
public:
    void ImprimeRelatorioAprovacao(TDataSet *TitulosWF, const QString &Arquivo) override
    {
        // The path is noted before the forced failure, so a call that ends in the exception still
        // shows up in the list.
        arquivos << Arquivo;
        if (falha)
            throw Exception(QStringLiteral("impressora PDF indisponível"));
        QFile f(Arquivo);
        if (!f.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("não abriu ") + Arquivo);
        // The title number goes into the body untouched, so the stored bytes tell which title a
        // copy belongs to. T1 gives "%PDF-1.4\n% T1\n%%EOF\n", the text the approval test reads
        // back from the database.
        f.write("%PDF-1.4\n% " + TitulosWF->FieldByName("NUMERO_TITULO")->AsString().toUtf8() + "\n%%EOF\n");
    }
    // Only the transaction id is noted and no dialog opens, so tests using this double need no
    // answer for the payee question.
    void OfereceRecibo(TF_Liquidacao_Titulo_Detalhe *, double Id) override { recibos << Id; }
    QStringList arquivos;
    QList<double> recibos;
    // Google Test builds a new fixture for each test, so a test that sets this does not affect the
    // next one.
    bool falha = false;
};

using liquidacaoteste::Respostas;

// Authenticates every title and closes with the summary.
void AutenticaTudo(TForm *form)
{
    // The cast is unchecked: whoever passes this function as the answer to a modal form must be
    // sure that form is the authentication one.
    auto *a = static_cast<TF_Liquidacao_Titulo_Autenticacao *>(form);
    // One turn per title. With T1 and T2 the first turn authenticates and moves on through
    // B_Proximo, and the second authenticates and leaves through B_Fechar once that button is
    // visible and enabled.
    for (;;) {
        FormDriver::Click(a->B_Autenticar);
        if (a->B_Fechar->Visible() && a->B_Fechar->Enabled()) {
            FormDriver::Click(a->B_Fechar);
            return;
        }
        // With neither a close button to use nor a next title, Escape leaves the form. Without
        // this way out the loop would keep clicking a disabled button and the test would hang.
        if (!a->B_Proximo->Enabled()) {
            FormDriver::PressKey(a, Qt::Key_Escape);
            return;
        }
        FormDriver::Click(a->B_Proximo);
    }
}

// Gives each test a freshly filled database, a fixed clock, a printer port that is really a file,
// and recorded documents. Most tests then follow one path: Abre shows the form, Tipo adds the
// amounts, the click on B_OK confirms, and the tables, the port file and the form's state are
// compared with what is expected.
class ConfirmacaoTest : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        // The printer source is global to the process. The previous one is kept here so that
        // TearDown can put it back for tests of other fixtures.
        impressoraAnterior = SetDefaultPrinterSource([] { return QStringLiteral("HP LaserJet"); });
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        // The fixed clock is what lets the cashier's heading be compared literally: "17/12/2026
        // 15:40" in kLinhaCaixa and in the printed bytes comes from this value.
        DefineRelogioServidor([] { return TDateTime::FromDateTime(QDate(2026, 12, 17), QTime(15, 40)); });
        ASSERT_TRUE(pasta.isValid());
        // LPT1 is pointed at this file through the ini written below, so whatever the program
        // sends to the port can be read back with Porta().
        porta = pasta.filePath(QStringLiteral("lpt1.prn"));
        ini = pasta.filePath(QStringLiteral("korvafin.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Portas]\nLPT1=%1\n").arg(porta).toUtf8());
        // Closing flushes the text to disk before the program is told, through KORVAFIN_CONFIG,
        // where to read it.
        f.close();
        anteriorIni = qgetenv("KORVAFIN_CONFIG");
        qputenv("KORVAFIN_CONFIG", ini.toLocal8Bit());
        // The registry receives the address of a fixture member, so the registration must end
        // before the fixture is destroyed. TearDown does that by registering nullptr.
        DefineDocumentosLiquidacao(&documentos);
        Cadastro();
    }
    void TearDown() override
    {
        // The form goes first because it was given the address of contexto, and because the clock,
        // port and documents it works with are taken away in the lines that follow.
        Libera();
        DefineDocumentosLiquidacao(nullptr);
        // Needed even though the failure test restores the port itself: a fatal assertion leaves
        // that test before its own call, while TearDown still runs, and the armed fault would
        // otherwise reach the next test.
        TPortaImpressora::RestauraFalhas();
        DefineRelogioServidor({});
        qputenv("KORVAFIN_CONFIG", anteriorIni);
        SetDefaultPrinterSource(impressoraAnterior);
        ModuleTest::TearDown();
    }
    // The fixture; with the settlement 500 and its mirror for the
    // cancellation mode.
    static void Cadastro(bool cancelamento = false)
    {
        // The script starts with a TRUNCATE, so this can be called again in the middle of a test
        // and replaces all that the earlier call and the test put in those tables. The sequences
        // restart as well: the first new transaction takes number 1000. In cancellation mode the
        // last statement settles 500 through the server's own procedure, so the settlement to be
        // cancelled has real receipts behind it.
        korvatest::AdminExec(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa) +
                             (cancelamento ? QString::fromUtf8(kTransacaoOriginal) : QString()));
    }
    static void Admin(const QString &sql) { korvatest::AdminExec(sql); }

    // The detail shown (not modally) on a new transaction of T1 and T2, or in
    // cancellation mode on the mirror 501 of 500; its header on the cashier
    // "1001".
    Detalhe *Abre(bool cancelamento = false)
    {
        // Any earlier form is freed first, which lets a test call this in a loop without two
        // details being open on the same transaction.
        Libera();
        d = new Detalhe(Application);
        d->SetContexto(&contexto);
        // The original's id, the mirror's id and the tag are all in place before Show, so the form
        // opens already in cancellation mode on 501 instead of starting a new transaction.
        if (cancelamento) {
            d->v_id_transacao_liquidacao_cancela = 500;
            d->Set_ID_TRANSACAO_LIQUIDACAO(501);
            d->SetTag(1);
        }
        d->Show();
        FormDriver::FlushEvents();
        // "1001" is the account's printed number, not its key. The confirmation has to resolve it
        // to the account with key 10, which the cheque test later finds stored in the transaction.
        d->Q_Transacao_Liquidacao->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("1001"));
        return d;
    }
    // A type amount of the shown transaction, stored as the type grid would.
    void Tipo(int codigo, const char *valor)
    {
        // The row is inserted on the administrator's side, behind the form's back. The amount is
        // pasted into the SQL as text and therefore needs a decimal point, as in "150.00".
        Admin(QStringLiteral("INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao,"
                             " codigo_tipo_baixa, valor) VALUES (nextval('korva_fin.sq_transacao_tipo_baixa'), %1, %2, %3)")
                  .arg(d->v_id_transacao_liquidacao)
                  .arg(codigo)
                  .arg(QString::fromLatin1(valor)));
        // The form learns of the inserted row only through this call. Leaving it out would have
        // B_OK judged on the totals from before the insert.
        d->AtualizaTotalTiposBaixa();
    }
    void Libera()
    {
        // The pointer is a QPointer, which turns null when the form is destroyed, so calling this
        // twice, or before any Abre, does nothing.
        if (d) {
            // Whatever is left is the fixture's to clear.
            d->v_id_transacao_liquidacao = 0;
            TComponent::Free(d.data());
        }
    }
    QByteArray Porta() const
    {
        QFile f(porta);
        // A file that was never created reads as empty, so an empty result covers both a port that
        // was never opened and one that received no bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList Caixa()
    {
        // One text per journal row, in the order of insertion: type, account key, amount,
        // sequence, printed line. The escape character is spelled out as <ESC> to keep failure
        // messages readable. The amount mask has three integer digits, so amounts of 1000 or more
        // would come out as hash signs.
        return Linhas(QStringLiteral(
            "SELECT TIPO || ' ' || SEQUENCIAL_CONTA_CORRENTE || ' ' || TO_CHAR(VALOR, 'FM990.00') || ' ' || SEQUENCIAL"
            " || ' ' || REPLACE(LINHA_IMPRESSA, CHR(27), '<ESC>') L FROM KORVA_FIN.CAIXA_FINANCEIRA"
            " ORDER BY ID_CAIXA_FINANCEIRA"));
    }
    // A settled or cancelled title's line as the journal shows it.
    static QString LinhaTitulo(double transacao, int sequencia, const QString &data, int titulo, const char *valor,
                               char sinal)
    {
        // The literal is split after \x0F because a hex escape takes in every hex digit that
        // follows and would swallow the "01". For transaction 500, sequence 1 and title 6601 the
        // pieces are 0000500, 001, the date, 0006601 and "$100,00" padded on the left from 7 to 14
        // characters, then the sign. The customer 006601 is fixed because both titles belong to
        // the same customer.
        return QStringLiteral("<ESC>\x0F" "01%1%2|%3KORVA_APP 006601|%4%5%6<ESC>P")
            .arg(qint64(transacao), 7, 10, QLatin1Char('0'))
            .arg(sequencia, 3, 10, QLatin1Char('0'))
            .arg(data)
            .arg(titulo, 7, 10, QLatin1Char('0'))
            .arg(QString::fromLatin1(valor), 14)
            .arg(QLatin1Char(sinal));
    }

    // Closing the form does not destroy it: tests go on reading Visible and the transaction id
    // after a successful OK, and Libera frees it later.
    QPointer<Detalhe> d;
    ContextoTeste contexto;
    DocumentosTeste documentos;
    // The folder with the port file and the ini is deleted together with the fixture, so no
    // printed bytes carry over to another test.
    QTemporaryDir pasta;
    QString porta, ini;
    QByteArray anteriorIni;
    TDefaultPrinterSource impressoraAnterior;
};

// The heading fills the 40 columns of the receipt: 11 characters of cashier, 13 spaces and 16 of
// date and time. In the journal it comes after <ESC>P; on the printer that sequence is sent ahead
// of the company's heading instead.
const QString kLinhaCaixa = QStringLiteral("<ESC>PCAIXA: 1001             17/12/2026 15:40\n");

// The plain path: authentication off, financial cashier on. The settlement and its journal must
// both be there after one click, with nothing sent to the printer.
TEST_F(ConfirmacaoTest, ACashierWithoutAuthenticationSettlesAndRecordsTheJournalTogether)
{
    Abre();
    // Read before the click because a successful confirmation sets the form's id to zero, and the
    // queries below still need it.
    const double id = d->v_id_transacao_liquidacao;
    // The type amounts must cover the titles, 100,00 plus 50,00. With this single cash amount of
    // 150,00 the totals meet and B_OK is expected to be enabled.
    Tipo(1, "150.00");
    ASSERT_TRUE(d->B_OK->Enabled());
    // Opening the form and adding the type have already sent statements; clearing the log leaves
    // only those of the confirmation.
    StatementLog::Clear();
    {
        FormDriver driver;
        FormDriver::Click(d->B_OK);
        driver.ExpectNoErrors();
    }
    EXPECT_FALSE(d->Visible()) << "the form closed";
    EXPECT_EQ(d->v_id_transacao_liquidacao, 0);
    EXPECT_EQ(contexto.atualizacoes, 1);

    // The server checks, then settles with no origin.
    QStringList chamadas;
    // The program's own text of each statement selects the calls, and the text actually sent is
    // what gets collected. The opening parenthesis in the second pattern limits it to the
    // procedure call, leaving out statements that merely mention a similar name.
    for (const TStatementLogEntry &e : StatementLog::Entries())
        if (e.Sql.contains(QStringLiteral("VALIDA_TRANSACAO_LIQUIDACAO")) || e.Sql.contains(QStringLiteral("LIQUIDACAO_TITULOS(")))
            chamadas << e.Sent.simplified();
    // Fatal on purpose: the two lines below index the list and would read past its end if a call
    // were absent.
    ASSERT_EQ(chamadas.size(), 2) << chamadas.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(chamadas[0].contains(QStringLiteral("valida_transacao_liquidacao"), Qt::CaseInsensitive));
    EXPECT_TRUE(chamadas[1].contains(QStringLiteral("liquidacao_titulos"), Qt::CaseInsensitive));

    // The date is read from the row because this transaction was created by the form. The mirror
    // and the original in the cancellation test have dates fixed by the fixture, so constants are
    // enough there.
    const QString data = Linhas(QStringLiteral("SELECT TO_CHAR(DATA, 'DDMMYYYY') L FROM KORVA_FIN.TRANSACAO_LIQUIDACAO"
                                               " WHERE ID_TRANSACAO_LIQUIDACAO = %1").arg(id)).value(0);
    // The order matters as much as the content: the cashier's heading with sequence 0 and no
    // amount, then one entry per title numbered from 1.
    EXPECT_EQ(Caixa(), QStringList({QStringLiteral("C 10 0.00 0 ") + kLinhaCaixa,
                                    QStringLiteral("+ 10 100.00 1 ") + LinhaTitulo(id, 1, data, 6601, "$100,00", '+'),
                                    QStringLiteral("+ 10 50.00 2 ") + LinhaTitulo(id, 2, data, 6602, "$50,00", '+')}));
    EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER || ' ' || VALOR_RECEBIDO L"
                                          " FROM KORVA_FIN.TITULO_RECEBER ORDER BY 1"))),
              "6601 100.00|6602 50.00");
    // A dash stands for a null origin. DISTINCT folds the receipts of both titles into one row, so
    // a single title with an origin would already make the result differ.
    EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT DISTINCT NVL(ORIGEM_LANCAMENTO, '-') L FROM KORVA_FIN.RECEBIMENTO_FATURA"))),
              "-");
    // One transaction, its two titles and the one type amount are still there. A close that
    // treated the settled transaction as an abandoned draft would have removed them.
    EXPECT_EQ(Transacao(id), "T 1 TR 2 TB 1") << "closing discarded nothing";
    EXPECT_TRUE(Porta().isEmpty()) << "nothing printed";
}

// Same settlement with authentication on. The bytes on the port show the order: reset, company
// heading, cashier line, and only then the titles.
TEST_F(ConfirmacaoTest, WithAuthenticationThePrinterIsResetAndHeadedBeforeTheTitlesAreAuthenticated)
{
    Admin(QStringLiteral("UPDATE korva.config_korva SET autentica_documento_liquidacao = 1"));
    Abre();
    Tipo(1, "150.00");
    {
        // The authentication form is modal, so the click on OK returns only after AutenticaTudo
        // has worked through it. The answers must therefore be in place before the click.
        Respostas respostas(AutenticaTudo);
        FormDriver::Click(d->B_OK);
        EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(respostas.Erros.isEmpty()) << respostas.Erros.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_FALSE(d->Visible());
    // The rule sets the width for the centring below: the company's name has 22 characters, so (40
    // - 22) / 2 gives 9 spaces, and the 17 of the street line give 11, rounded down. Accented
    // letters are expected as single bytes, and the literal is split after \xED because the "f" of
    // "fico" is itself a hex digit.
    const QByteArray regua(40, '-');
    // Each line centred in 40: the text after half the room left.
    const QByteArray esperado = QByteArray("\x1B@" "\x1By0" "\x1BP") + regua + "\n" +
                                QByteArray(9, ' ') + QByteArray("Frigor\xED" "fico Korva Ltda\n") +
                                QByteArray(6, ' ') + QByteArray("C.N.P.J.: 12.345.678/0001-95\n") +
                                QByteArray(11, ' ') + QByteArray("Rua das Carnes 66\n") +
                                QByteArray(8, ' ') + QByteArray("Chapec\xF3-SC CEP 89800-000\n") + regua + "\n" +
                                QByteArray("CAIXA: 1001             17/12/2026 15:40\n");
    const QByteArray impresso = Porta();
    // Only the beginning is compared exactly; the authentications follow the heading, and the next
    // check looks just at how they start.
    EXPECT_EQ(impresso.left(esperado.size()), esperado);
    EXPECT_TRUE(impresso.mid(esperado.size()).startsWith("\x1By0")) << "then the authentications";
    // Printing does not replace the journal: the heading and both titles are recorded with the
    // same sequences as without authentication.
    EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT TIPO || ' ' || SEQUENCIAL L FROM KORVA_FIN.CAIXA_FINANCEIRA"
                                          " ORDER BY ID_CAIXA_FINANCEIRA"))),
              "C 0|+ 1|+ 2");
}

// One click has to undo settlement 500 and settle its mirror 501. Afterwards each title must be
// paid exactly once, by 501, with both steps visible in the journal.
TEST_F(ConfirmacaoTest, CancellationModeCancelsTheOriginalAndSettlesTheMirrorTogether)
{
    // SetUp has already filled the plain fixture; this call empties it and adds 500, already
    // settled, and the draft 501. No Tipo call is needed because 501 comes with its own cash
    // amount of 150,00.
    Cadastro(true);
    Abre(true);
    {
        FormDriver driver;
        FormDriver::Click(d->B_OK);
        driver.ExpectNoErrors();
    }
    EXPECT_FALSE(d->Visible());
    EXPECT_EQ(contexto.atualizacoes, 0) << "the cancellation form searches again itself";
    // Nothing of the original's header, titles or type amounts may remain once it is cancelled.
    EXPECT_EQ(Transacao(500), "T 0 TR 0 TB 0");
    // The outer join keeps receipts that belong to no transaction in the result. A receipt left
    // over from 500 would therefore appear as an extra row instead of being hidden by the join.
    EXPECT_EQ(Junta(Linhas(QStringLiteral(
                  "SELECT F.SEQUENCIAL_TITULO_RECEBER || ' ' || F.VALOR || ' ' || E.ID_TRANSACAO_LIQUIDACAO L"
                  "  FROM KORVA_FIN.RECEBIMENTO_FATURA F"
                  "  LEFT JOIN KORVA_FIN.TRANSACAO_BAIXAS_EFETUADAS E ON E.SEQUENCIAL_RECEBIMENTO_FATURA = F.SEQUENCIAL_RECEBIMENTO_FATURA"
                  " ORDER BY 1"))),
              "6601 100.00 501|6602 50.00 501");
    // The cancellation entries come before the cashier's heading and have sequence 0. They carry
    // the original's number and date, 500 and 15122026, with a minus sign; the new entries carry
    // 501 and 17122026 and are numbered from 1.
    EXPECT_EQ(Caixa(), QStringList({QStringLiteral("- 10 100.00 0 ") + LinhaTitulo(500, 1, "15122026", 6601, "$100,00", '-'),
                                    QStringLiteral("- 10 50.00 0 ") + LinhaTitulo(500, 2, "15122026", 6602, "$50,00", '-'),
                                    QStringLiteral("C 10 0.00 0 ") + kLinhaCaixa,
                                    QStringLiteral("+ 10 100.00 1 ") + LinhaTitulo(501, 1, "17122026", 6601, "$100,00", '+'),
                                    QStringLiteral("+ 10 50.00 2 ") + LinhaTitulo(501, 2, "17122026", 6602, "$50,00", '+')}));
}

TEST_F(ConfirmacaoTest, AClosedPeriodOfTheOriginalRefusesWithOrWithoutAuthentication)
{
    Cadastro(true);
    // The closed period ends on 15/12, the day of the original settlement, while the mirror is
    // dated 17/12. The refusal can therefore only come from cancelling 500, not from settling 501.
    Admin(QStringLiteral("INSERT INTO korva_fis.periodo_fechado VALUES (1, '2026-12-01', '2026-12-15')"));
    // The fixture is not rebuilt between the two passes. The second one relies on the first having
    // left 500 settled and 501 still a draft.
    for (const int autentica : {0, 1}) {
        SCOPED_TRACE(autentica);
        Admin(QStringLiteral("UPDATE korva.config_korva SET autentica_documento_liquidacao = %1").arg(autentica));
        // Taken before the form opens, so the comparison also covers whatever opening it might
        // write.
        const auto antes = korvatest::TableSnapshot::Take(kTabelas);
        Abre(true);
        FormDriver driver;
        driver.ExpectMessageContaining(kProblemasCancelamento + QStringLiteral("\rPeríodo fechado"));
        FormDriver::Click(d->B_OK);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        EXPECT_TRUE(d->Visible());
        EXPECT_EQ(d->v_id_transacao_liquidacao, 501);
        // The header must be back in edit mode, otherwise the user could not correct it and
        // confirm again on the same form.
        EXPECT_EQ(d->Q_Transacao_Liquidacao->State(), dsEdit);
        EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(kTabelas)));
        // With authentication on this also shows that the refusal arrives before any byte reaches
        // the printer.
        EXPECT_TRUE(Porta().isEmpty());
    }
}

TEST_F(ConfirmacaoTest, AChequeWithoutAValidAccountIsRefusedAndACorrectedConfirmationSucceeds)
{
    Admin(QStringLiteral("UPDATE korva.config_korva SET utiliza_caixa_financeira = 0"));
    Abre();
    const double id = d->v_id_transacao_liquidacao;
    // Type 3 is the cheque type, whose amount has to be backed by the cheque inserted next. That
    // insert takes the key of the type row from this call, so the two cannot change places.
    Tipo(3, "150.00");
    Admin(QStringLiteral("INSERT INTO korva_fin.transacao_recebimento (id_transacao_recebimento, id_transacao_tipo_baixa,"
                         " numero_cheque, valor, data_vencimento, data_emissao, codigo_banco, codigo_agencia,"
                         " numero_conta, codigo_empresa) SELECT 6601, id_transacao_tipo_baixa, '000123', 150.00,"
                         " '2027-01-15', '2026-12-17', 341, '0123', '55501', 1 FROM korva_fin.transacao_tipo_baixa"
                         " WHERE id_transacao_liquidacao = %1").arg(id));
    // The fixture has a single account, "1001", so "9999" resolves to none.
    d->Q_Transacao_Liquidacao->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("9999"));
    const auto antes = korvatest::TableSnapshot::Take(kTabelas);
    {
        FormDriver driver;
        // Two boxes are expected, in this order: the check first explains what is wrong, then
        // aborts, and the confirmation's handler shows its own text with the abort's message.
        driver.ExpectMessage(QStringLiteral("Número de Conta Corrente Inválido !"));
        driver.ExpectMessage(kProblemas + QStringLiteral("\rOperation aborted"));
        FormDriver::Click(d->B_OK);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    EXPECT_TRUE(d->Visible());
    EXPECT_EQ(d->v_id_transacao_liquidacao, id);
    EXPECT_EQ(d->Q_Transacao_Liquidacao->State(), dsEdit);
    EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(kTabelas)));

    // Only the number is corrected, on the same form; the cheque and its type row must have
    // survived the refusal for the second click to succeed.
    d->Q_Transacao_Liquidacao->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("1001"));
    {
        FormDriver driver;
        FormDriver::Click(d->B_OK);
        driver.ExpectNoErrors();
    }
    EXPECT_FALSE(d->Visible());
    // The stored 10 shows that "1001" was resolved to the account's key, and L is the state of a
    // settled transaction, where a draft has A.
    EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE || ' ' || SITUACAO L"
                                          " FROM KORVA_FIN.TRANSACAO_LIQUIDACAO WHERE ID_TRANSACAO_LIQUIDACAO = %1")
                               .arg(id))),
              "10 L");
}

// The origin must follow from the presence of a compensation amount among the types, not from the
// row the type dataset happens to stand on.
TEST_F(ConfirmacaoTest, ACompensationTypeSettlesWithTheOriginLTRWhicheverRowIsCurrent)
{
    Admin(QStringLiteral("UPDATE korva.config_korva SET utiliza_caixa_financeira = 0"));
    Abre();
    Tipo(1, "100.00");
    Tipo(6, "50.00");
    // The payable of 50,00 the compensation is set against.
    Admin(QStringLiteral("INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor,"
                         " numero_titulo, valor, codigo_indice) VALUES (6699, 1, 6601, 'P1', 50.00, 1)"));
    AdicionaClausulaIn(99, 6699);
    // Moves the dataset to the cash row, and the assertion after it confirms the premise. Code
    // that looked only at the current row would see type D here and miss the compensation.
    d->Q_Transacao_Tipo_Baixa->First();
    ASSERT_EQ(d->Q_Transacao_Tipo_Baixa->FieldByName("TIPO")->AsString(), QStringLiteral("D"));
    {
        FormDriver driver;
        FormDriver::Click(d->B_OK);
        driver.ExpectNoErrors();
    }
    EXPECT_FALSE(d->Visible());
    // A single LTR means every receipt carries the origin, including the part of the settlement
    // paid in cash.
    EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT DISTINCT NVL(ORIGEM_LANCAMENTO, '-') L FROM KORVA_FIN.RECEBIMENTO_FATURA"))),
              "LTR");
}

// Each case stops the confirmation at a different point, from the server's refusal to the user
// leaving the authentication. All of them must end alike: the tables unchanged, the form open in
// edit mode, and a second click on that same form settling.
TEST_F(ConfirmacaoTest, ARefusingServerOrAFailingPrinterLeavesNothingAndASecondTrySucceeds)
{
    struct Caso {
        const char *rotulo;
        bool cancelamento;
        const char *prepara;   // SQL that makes the server refuse, and its undoing
        const char *desfaz;
        // Counted from 1: the opening or write with that number fails, and 0 arms no fault. Write
        // 1 is the printer's reset and write 3 falls in the heading.
        int falhaAbertura, falhaEscrita;
        QString mensagem;      // in the error box after the handler's text
        // Answers the authentication form with Escape instead of authenticating the titles.
        bool abandona;
    };
    const Caso casos[] = {
        {"the settling refused", false,
         "UPDATE korva_fin.titulo_receber SET valor_recebido = 1 WHERE sequencial_titulo_receber = 6602",
         "UPDATE korva_fin.titulo_receber SET valor_recebido = 0 WHERE sequencial_titulo_receber = 6602", 0, 0,
         QStringLiteral("recebeu outra baixa"), false},
        {"the port fails at its opening", false, "", "", 1, 0, QStringLiteral("Operation aborted"), false},
        {"the port fails at the reset", false, "", "", 0, 1, QStringLiteral("LPT1"), false},
        {"the port fails at the heading", false, "", "", 0, 3, QStringLiteral("LPT1"), false},
        {"the authentication abandoned", false, "", "", 0, 0, QStringLiteral("Operation aborted"), true},
        {"the original's cancellation refused", true, "UPDATE korva_rh.funcionario SET cancelar_liquidacao = 0",
         "UPDATE korva_rh.funcionario SET cancelar_liquidacao = 1", 0, 0,
         QStringLiteral("Usuário sem permissão para cancelar liquidação."), false},
        {"the port fails at its opening, cancellation mode", true, "", "", 1, 0, QString(), false},
        {"the port fails at its first write, cancellation mode", true, "", "", 0, 1, QString(), false},
        {"the authentication abandoned, cancellation mode", true, "", "", 0, 0, QStringLiteral("Operation aborted"),
         true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        // Freed explicitly because Cadastro comes before Abre here, and the previous form should
        // be gone before its tables are emptied.
        Libera();
        Cadastro(c.cancelamento);
        Admin(QStringLiteral("UPDATE korva.config_korva SET autentica_documento_liquidacao = 1"));
        Abre(c.cancelamento);
        const double id = d->v_id_transacao_liquidacao;
        if (!c.cancelamento)
            Tipo(1, "150.00");
        if (*c.prepara)
            Admin(QString::fromLatin1(c.prepara));
        // Taken after the preparation, so a value changed to provoke the refusal counts as part of
        // the expected state and not as a leftover.
        const auto antes = korvatest::TableSnapshot::Take(kTabelas);
        if (c.falhaAbertura)
            TPortaImpressora::FalhaNaAbertura(c.falhaAbertura);
        if (c.falhaEscrita)
            TPortaImpressora::FalhaNaEscrita(c.falhaEscrita);
        {
            // Declared as std::function because both branches of the conditional below need one
            // common type; a lambda and a plain function pointer do not give one.
            const std::function<void(TForm *)> abandona = [](TForm *f) { FormDriver::PressKey(f, Qt::Key_Escape); };
            Respostas respostas(c.abandona ? abandona : std::function<void(TForm *)>(AutenticaTudo));
            FormDriver::Click(d->B_OK);
            // Fatal because the next line takes the last element, which an empty list does not
            // have.
            ASSERT_FALSE(respostas.Textos.isEmpty());
            // The last box is the handler's; a check may have shown one of its own before it.
            const QString &texto = respostas.Textos.last();
            EXPECT_TRUE(texto.startsWith((c.cancelamento ? kProblemasCancelamento : kProblemas) + QStringLiteral("\r")))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(c.mensagem)) << texto.toStdString();
        }
        // The fault must be gone before the second try, which prints through the same port.
        TPortaImpressora::RestauraFalhas();
        EXPECT_TRUE(d->Visible());
        EXPECT_EQ(d->v_id_transacao_liquidacao, id);
        EXPECT_EQ(d->Q_Transacao_Liquidacao->State(), dsEdit);
        EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(kTabelas)));

        if (*c.desfaz)
            Admin(QString::fromLatin1(c.desfaz));
        // No reopening and no new amounts: the second try starts from exactly what the failed one
        // left on the screen and in the database.
        Respostas respostas(AutenticaTudo);
        FormDriver::Click(d->B_OK);
        EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(d->Visible());
        EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT SITUACAO L FROM KORVA_FIN.TRANSACAO_LIQUIDACAO"
                                              " WHERE ID_TRANSACAO_LIQUIDACAO = %1").arg(id))),
                  "L");
    }
}

// Instead of picking failure points by hand, the helper makes the writes of the confirmation fail.
// It is given the tables to compare and three steps: build the state, confirm, and confirm again.
TEST_F(ConfirmacaoTest, EveryWriteOfTheConfirmationFailsWholeInBothModes)
{
    for (const bool cancelamento : {false, true}) {
        SCOPED_TRACE(cancelamento ? "cancellation mode" : "entry mode");
        korvatest::AllOrNothing c;
        c.Tables = kTabelas;
        double id = 0;
        // Rebuilds everything and stores the id of the new form's transaction, which Operation
        // compares against later. The lambdas capture by reference, so they see the current id and
        // form.
        c.Fresh = [&] {
            Libera();
            Cadastro(cancelamento);
            Abre(cancelamento);
            id = d->v_id_transacao_liquidacao;
            if (!cancelamento)
                Tipo(1, "150.00");
        };
        // The form catches its errors and shows them in a box, so from outside a failed click
        // looks like a normal return. Turning the box back into an exception is what tells the
        // helper that the operation failed.
        c.Operation = [&] {
            Respostas respostas;
            FormDriver::Click(d->B_OK);
            if (respostas.Textos.isEmpty())
                return;
            // A failure also has to leave the form open on the same transaction, since Retry
            // clicks that very form again.
            if (!d->Visible() || d->v_id_transacao_liquidacao != id)
                throw Exception(QStringLiteral("the form did not stay open with its transaction"));
            throw Exception(respostas.Textos.last());
        };
        // The same form, still open on its transaction, confirms on the next click.
        c.Retry = [&] {
            // Stricter than Operation: a box, an error shown apart from it, or a form that stays
            // open each count as a failed retry.
            Respostas respostas;
            FormDriver::Click(d->B_OK);
            if (!respostas.Textos.isEmpty())
                throw Exception(respostas.Textos.last());
            if (!respostas.Erros.isEmpty())
                throw Exception(respostas.Erros.last());
            if (d->Visible())
                throw Exception(QStringLiteral("the form stayed open after the second try"));
        };
        EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
    }
}

// Filing the approval copies is work done after the settlement is committed. The first half checks
// which rows get a copy and under which file name; the second makes the filing fail and expects
// the settlement to stand.
TEST_F(ConfirmacaoTest, ApprovalCopiesAreFiledAfterTheCommitAndTheirFailureKeepsTheSettlement)
{
    // Rows 6601 and 6602 carry the cancellation type 9, while 6603 repeats T2 with the cash type 1
    // and must get no copy. The number "../x" would lead out of the folder if it were used
    // unchanged as part of a file name.
    Admin(QStringLiteral(
        "UPDATE korva.config_korva SET utiliza_caixa_financeira = 0;"
        "UPDATE korva_fin.parametros SET aprovacao_liq_cancel_receber = 1;"
        "UPDATE korva_fin.titulo_receber SET numero_titulo = '../x' WHERE sequencial_titulo_receber = 6602;"
        "INSERT INTO korva_ger.recebimento_fatura_wf (id_recebimento_fatura_wf, sequencial_titulo_receber,"
        "  codigo_tipo_baixa, valor_liquido, usuario, situacao) VALUES"
        "  (6601, 6601, 9, 100.00, 'KORVA_APP', 'P'), (6602, 6602, 9, 50.00, 'KORVA_APP', 'P'),"
        "  (6603, 6602, 1, 50.00, 'KORVA_APP', 'P');"));
    Abre();
    Tipo(1, "150.00");
    {
        FormDriver driver;
        FormDriver::Click(d->B_OK);
        driver.ExpectNoErrors();
    }
    EXPECT_FALSE(d->Visible());
    const QString privada = PastaTemporariaUsuario();
    // Each of the two dots and the slash becomes an underscore, so "../x" ends as "___x" and the
    // file stays in the user's private folder.
    EXPECT_EQ(documentos.arquivos,
              QStringList({privada + QStringLiteral("RELATORIO_LIQUIDACAOT1.PDF"),
                           privada + QStringLiteral("RELATORIO_LIQUIDACAO___x.PDF")}));
    for (const QString &a : documentos.arquivos) {
        // The PDF exists only until its bytes are stored in the row; afterwards the temporary file
        // must be gone.
        EXPECT_FALSE(QFile::exists(a)) << "removed";
        EXPECT_EQ(QFileInfo(a).absolutePath() + QLatin1Char('/'), privada);
    }
    // Only the file name is altered: the report still shows "../x". Row 6603 has no copy, which
    // the query shows as a dash.
    EXPECT_EQ(Junta(Linhas(QStringLiteral(
                  "SELECT ID_RECEBIMENTO_FATURA_WF || ' ' || NVL(CONVERT_FROM(RELATORIO_LIQUIDACAO, 'UTF8'), '-') L"
                  "  FROM KORVA_GER.RECEBIMENTO_FATURA_WF ORDER BY 1"))),
              "6601 %PDF-1.4\n% T1\n%%EOF\n|6602 %PDF-1.4\n% ../x\n%%EOF\n|6603 -");

    // A filing that fails is shown; the settlement stays and the form closes.
    Libera();
    // Refills the tables, which also restores the number T2 and empties the approval rows of the
    // first half.
    Cadastro();
    Admin(QStringLiteral(
        "UPDATE korva.config_korva SET utiliza_caixa_financeira = 0;"
        "UPDATE korva_fin.parametros SET aprovacao_liq_cancel_receber = 1;"
        "INSERT INTO korva_ger.recebimento_fatura_wf (id_recebimento_fatura_wf, sequencial_titulo_receber,"
        "  codigo_tipo_baixa, valor_liquido, usuario, situacao) VALUES (6601, 6601, 9, 100.00, 'KORVA_APP', 'P');"));
    documentos.falha = true;
    // The refresh of the caller's list is made to fail too, so one click shows that neither of the
    // two late errors stops the form from closing.
    contexto.falhaLista = true;
    Abre();
    const double id = d->v_id_transacao_liquidacao;
    Tipo(1, "150.00");
    {
        Respostas respostas;
        FormDriver::Click(d->B_OK);
        // No box with the handler's text may appear, because it would tell the user that a
        // settlement already committed had failed. The two errors are shown on their own, the
        // filing's first and the list's second.
        EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(respostas.Erros, QStringList({QStringLiteral("impressora PDF indisponível"),
                                                QStringLiteral("lista indisponível")}));
    }
    EXPECT_FALSE(d->Visible());
    EXPECT_EQ(d->v_id_transacao_liquidacao, 0);
    EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT SITUACAO L FROM KORVA_FIN.TRANSACAO_LIQUIDACAO"
                                          " WHERE ID_TRANSACAO_LIQUIDACAO = %1").arg(id))),
              "L");
}

// The settlement's own documents registered: the approval copy is the real
// report, filed as a PDF; the receipt offer follows the configuration and a
// cancelled payee choice ends the confirmation as usual.
TEST_F(ConfirmacaoTest, TheRealDocumentsFileTheApprovalReportAndOfferTheReceipt)
{
    // Takes the place of the recording double that SetUp registered, so this test runs the real
    // report and the real receipt question. TearDown clears the registration as usual.
    RegistraDocumentosLiquidacao();
    // The approval row's amounts agree with one another: 100,00 plus 2,50 of additions less 1,25
    // of discounts gives the net 101,25 that the report has to show.
    Admin(QStringLiteral(
        "UPDATE korva.config_korva SET utiliza_caixa_financeira = 0, imprime_recibo_receber = 1;"
        "UPDATE korva_fin.parametros SET aprovacao_liq_cancel_receber = 1;"
        "INSERT INTO korva_ger.recebimento_fatura_wf (id_recebimento_fatura_wf, sequencial_titulo_receber,"
        "  codigo_tipo_baixa, valor_bruto, acrescimo1, desconto1, valor_liquido, usuario, situacao, observacao) VALUES"
        "  (6601, 6601, 9, 100.00, 2.50, 1.25, 101.25, 'KORVA_APP', 'P', 'Cancelado a pedido do cliente');"));
    Abre();
    const double id = d->v_id_transacao_liquidacao;
    Tipo(1, "150.00");
    {
        FormDriver driver;
        // The payee question is modal and opens during the click on OK, so its answer is
        // registered beforehand. Cancelling it must give up only the receipt.
        driver.ExpectModal(QStringLiteral("Imprimir o Recibo em nome do..."), [](TForm *f) {
            FormDriver::Click(static_cast<TF_LiquidacaoTitulo_ImprimeRecibo *>(f)->B_Cancela);
        });
        FormDriver::Click(d->B_OK);
        EXPECT_TRUE(driver.Done()) << "the payee was asked";
        driver.ExpectNoErrors();
    }
    EXPECT_FALSE(d->Visible()) << "the confirmation ended";
    EXPECT_EQ(d->v_id_transacao_liquidacao, 0);
    EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT SITUACAO L FROM KORVA_FIN.TRANSACAO_LIQUIDACAO"
                                          " WHERE ID_TRANSACAO_LIQUIDACAO = %1").arg(id))),
              "L");

    // The stored approval copy, read back.
    TQuery q(QStringLiteral("Q_Pdf"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("SELECT RELATORIO_LIQUIDACAO FROM KORVA_GER.RECEBIMENTO_FATURA_WF"
                                   " WHERE ID_RECEBIMENTO_FATURA_WF = 6601"));
    q.Open();
    const QByteArray bytes = q.FieldByName(u"RELATORIO_LIQUIDACAO")->AsBytes();
    // Fatal because the text extraction below needs an actual PDF.
    ASSERT_TRUE(bytes.startsWith("%PDF")) << bytes.left(40).toStdString();
    const QString pdf = pasta.filePath(QStringLiteral("aprovacao.pdf"));
    {
        // The block closes the file, and so flushes it, before the copy and the text extraction
        // open it by its path.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    documentosteste::GuardaCopia(pdf, QStringLiteral("ppRelatorio.pdf"));
    // The texts must appear in this order, which is why "Data:" and "Moeda: 1 - Real" are listed
    // twice, once for the title and once for the settlement data. "Liquidado: 100,00" with "Em
    // Aberto: 0,00" shows the report reading T1 after it was settled, while the type 9 comes from
    // the approval row and not from the cash amount used here.
    EXPECT_TRUE(documentosteste::EmOrdem(documentosteste::TextoPdf(pdf), {
        QStringLiteral("Liquidação por Cancelamento - Receber"), QStringLiteral("Chave:: 6601"), QStringLiteral("Número: T1"),
        QStringLiteral("Local:: (01) Frigorífico Korva Ltda"), QStringLiteral("Empresa: (01) Frigorífico Korva Ltda"),
        QStringLiteral("Cliente: 6601 - Açougue Central Ltda"), QStringLiteral("Espécie Cobrança:"),
        QStringLiteral("Banco:"), QStringLiteral("Conta Corrente:"), QStringLiteral("Emissão: 01/11/2026"),
        QStringLiteral("Vencimento: 01/12/2026"), QStringLiteral("Moeda: 1 - Real"),
        QStringLiteral("Valor Original: 100,00"), QStringLiteral("Atualizado: 0,00"), QStringLiteral("Liquidado: 100,00"),
        QStringLiteral("Em Aberto: 0,00"),
        QStringLiteral("Dados da Baixa"), QStringLiteral("Data:"), QStringLiteral("Tipo de Baixa: 9 - Cancelamento"),
        QStringLiteral("Moeda: 1 - Real"), QStringLiteral("Documento: T1"), QStringLiteral("Usuário: KORVA_APP"),
        QStringLiteral("Data:"), QStringLiteral("Valor Bruto: 100,00"), QStringLiteral("Acréscimos: 2,50"),
        QStringLiteral("Descontos: 1,25"), QStringLiteral("Valor Líquido: 101,25"),
        QStringLiteral("Observações: Cancelado a pedido do cliente"),
    }));
}

} // namespace
