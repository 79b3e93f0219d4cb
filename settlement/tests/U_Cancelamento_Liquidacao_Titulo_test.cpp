// The settlement-cancellation form driven as a user would, on the test
// database: the export and its gate, the list and its buttons, the full
// cancellation of a settlement transaction and of a bank-return receipt
// (recorded or printed on the slip printer), the refusals, the mirror of a
// transaction and the partial cancellation; and that every cancellation is
// all-or-nothing.

#include "settlement/U_Cancelamento_Liquidacao_Titulo.h"
#include "settlement/U_Cancelamento_DetalhesLiquidacao.h"
#include "settlement/U_Reabertura_Caixa.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "settlement/U_Liquidacao_Titulo_Autenticacao.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/tests/OperadorCaixa.h"
#include "settlement/tests/RespostasLiquidacao.h"
#include "forms-base/NumEdit.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/KorvaFin.h"
#include "platform/matrix/PortaImpressora.h"
#include "platform/report/Printers.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"

#include <QFile>
#include <libpq-fe.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using korvatest::FormDriver;
using Form = TF_Cancelamento_Liquidacao_Titulo;

// Companies 1 and 2, both seen by the login, who
// may cancel settlements; cashier 10 (account "1001") whose journal is at
// sequence 6 and bank account 20 ("2002"). Transaction 500 of 15/12/2026
// by KORVA_APP on cashier 10 settled T1 (100,00) and T2 (50,00) in cash;
// 501 (title T5, 80,00) belongs to a cashier closing; 502 (T6, 40,00) is a
// compensation. Bank movement 300 of 300,00 on account 20 carries the
// bank-return receipts R1 (title A, 100,00) and R2 (B, 200,00); A has
// another receipt of 50,00 in cash; R1 holds two abatement links, R2 one,
// each with its instruction and approval.
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.transacao_liquidacao, korva_fin.transacao_titulo_receber, korva_fin.transacao_tipo_baixa,
         korva_fin.transacao_recebimento, korva_fin.transacao_baixas_efetuadas, korva_fin.transacao_receber_pagar,
         korva_fin.titulo_receber, korva_fin.recebimento_titulo, korva_fin.recebimento_fatura,
         korva_fin.recebimento_titulo_cheque, korva_fin.cheque_pre, korva_fin.link_recebimento_cheque,
         korva_fin.movimento_bancario, korva_fin.credito_identificado, korva_fin.extrato_bancario,
         korva_fin.extrato_bancario_item, korva_fin.caixa_financeira, korva_fin.caixa_fechamento,
         korva_fis.periodo_fechado, korva_fin.tipo_baixa, korva_fin.conta_corrente, korva_fin.cliente,
         korva_fin.indice, korva_fis.empresa, korva.config_korva, korva.empresa_usuario, korva_rh.funcionario,
         korva_fin.relac_abatimento_cobranca, korva_fin.instrucao_titulo, korva_fin.titulo_pagar_aprovacao,
         korva_fin.historico_bancario, korva_fin.agencia, korva_fin.banco, korva.clausula_in,
         korva_fin.instrucao_cobranca, korva_fin.titulo_pagar CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES
  (1, 'Frigorífico Korva Ltda'), (2, 'Laticínios Serra Azul');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1), ('KORVA_APP', 2);
INSERT INTO korva.config_korva (moeda_nacional, autentica_documento_liquidacao, utiliza_caixa_financeira,
  utiliza_empresa_local) VALUES (1, 0, 1, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú');
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, nome) VALUES (341, '0123', 1, 'Centro');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome, ativa) VALUES
  (10, 1, 341, '0123', 1, '1001', 'Caixa Matriz', 'S'), (20, 1, 341, '0123', 1, '2002', 'Banco Matriz', 'S');
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao) VALUES (7, 'Cobrança');
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber) VALUES
  (1, 'A Vista', 'D', 1), (2, 'Banco', 'B', 1), (3, 'Cheque Pré-Datado', 'C', 1), (6, 'Compensação', 'CD', 1);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (700, 'Açougue Central Ltda');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_cliente, codigo_indice, valor_recebido) VALUES
  (1, 1, 1, 'T1', '2026-11-01', '2026-12-01', 100.00, 700, 1, 0),
  (2, 1, 1, 'T2', '2026-11-01', '2026-12-01', 50.00, 700, 1, 0),
  (3, 1, 1, 'A', '2026-11-01', '2026-12-01', 150.00, 700, 1, 0),
  (4, 1, 1, 'B', '2026-11-01', '2026-12-01', 200.00, 700, 1, 0),
  (5, 1, 1, 'T5', '2026-11-01', '2026-12-01', 80.00, 700, 1, 0),
  (6, 1, 1, 'T6', '2026-11-01', '2026-12-01', 40.00, 700, 1, 0);
INSERT INTO korva_fin.caixa_financeira (id_caixa_financeira, sequencial_conta_corrente, valor, tipo, linha_impressa,
  sequencial) VALUES (1, 10, 5.00, '+', 'anterior', 6);
SELECT setval('korva_fin.sq_caixa_financeira', 100);
SELECT setval('korva_fin.sq_transacao_liquidacao', 1000, false);
SELECT setval('korva_fin.sq_transacao_titulo_receber', 1000, false);
SELECT setval('korva_fin.sq_transacao_tipo_baixa', 1000, false);
SELECT setval('korva_fin.sq_transacao_recebimento', 1000, false);
INSERT INTO korva_fin.caixa_fechamento (id_caixa_fechamento, sequencial_conta_corrente, data, usuario, saldo,
  data_reabertura) VALUES (1, 10, '2026-12-14', 'KORVA_APP', 0, '2026-12-14 18:00');
INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, sequencial_conta_corrente, data_baixa,
  codigo_empresa, codigo_empresa_local, situacao, id_caixa_fechamento) VALUES
  (500, 'KORVA_APP', '2026-12-15 10:30', 10, '2026-12-15', 1, 1, 'L', NULL),
  (501, 'KORVA_APP', '2026-12-15 09:00', 10, '2026-12-15', 1, 1, 'L', 1),
  (502, 'KORVA_APP', '2026-12-15 11:00', 10, '2026-12-15', 1, 1, 'L', NULL);
INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
  sequencial_titulo_receber, valor_titulo, valor_bruto, valor_liquido, valor_liquidado) VALUES
  (1, 500, 1, 100.00, 100.00, 100.00, 100.00), (2, 500, 2, 50.00, 50.00, 50.00, 50.00),
  (3, 501, 5, 80.00, 80.00, 80.00, 80.00), (4, 502, 6, 40.00, 40.00, 40.00, 40.00);
INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao, codigo_tipo_baixa, valor)
  VALUES (1, 500, 1, 150.00), (2, 501, 1, 80.00), (3, 502, 6, 40.00);
INSERT INTO korva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber, codigo_tipo_baixa,
  data, valor, valor_liquido, usuario, origem_lancamento) VALUES
  (1, 1, 1, '2026-12-15', 100.00, 100.00, 'KORVA_APP', 'LTR'), (2, 2, 1, '2026-12-15', 50.00, 50.00, 'KORVA_APP', 'LTR'),
  (3, 3, 1, '2026-12-10', 50.00, 50.00, 'KORVA_APP', 'LTR');
INSERT INTO korva_fin.transacao_baixas_efetuadas (id_transacao_baixas_efetuadas, id_transacao_liquidacao,
  id_transacao_tipo_baixa, sequencial_recebimento_fatura, sequencial_titulo_receber) VALUES
  (1, 500, 1, 1, NULL), (2, 500, 1, 2, NULL);
INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,
  codigo_historico_bancario, documento, data, valor, origem) VALUES (300, 20, 7, 'RET-300', '2026-12-15', 300.00, 'R');
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario,
  codigo_tipo_baixa, data, valor, valor_liquido, usuario) VALUES
  (301, 3, 300, 2, '2026-12-15', 100.00, 100.00, 'RETORNO'), (302, 4, 300, 2, '2026-12-15', 200.00, 200.00, 'RETORNO');
INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao) VALUES (4, 'Abatimento');
INSERT INTO korva_fin.instrucao_titulo (sequencial_instrucao_receber, sequencial_titulo_receber,
  codigo_instrucao_cobranca, sequencial_retorno) VALUES (901, 3, 4, 55), (902, 3, 4, 55), (903, 4, 4, 55);
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, valor,
  codigo_indice) VALUES (800, 1, 700, 'ABAT', 10.00, 1);
INSERT INTO korva_fin.relac_abatimento_cobranca (id_relac_abatimento_cobranca, sequencial_instrucao_receber,
  id_recebimento_titulo) VALUES (1, 901, 301), (2, 902, 301), (3, 903, 302);
INSERT INTO korva_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar,
  sequencial_instrucao_receber, tipo) VALUES (1, 800, 901, 'A'), (2, 800, 902, 'A'), (3, 800, 903, 'A');
)SQL";

// Every table a cancellation or a mirror writes.
const QStringList kTabelas = {
    QStringLiteral("korva_fin.transacao_liquidacao"), QStringLiteral("korva_fin.transacao_titulo_receber"),
    QStringLiteral("korva_fin.transacao_tipo_baixa"), QStringLiteral("korva_fin.transacao_recebimento"),
    QStringLiteral("korva_fin.transacao_baixas_efetuadas"), QStringLiteral("korva_fin.transacao_receber_pagar"),
    QStringLiteral("korva_fin.titulo_receber"), QStringLiteral("korva_fin.recebimento_titulo"),
    QStringLiteral("korva_fin.recebimento_fatura"), QStringLiteral("korva_fin.movimento_bancario"),
    QStringLiteral("korva_fin.caixa_financeira"), QStringLiteral("korva_fin.relac_abatimento_cobranca"),
    QStringLiteral("korva_fin.instrucao_titulo"), QStringLiteral("korva_fin.titulo_pagar_aprovacao"),
};

// The full cancellation reports a refusal as this text, a "\r" and the reason. The tests compare
// the whole message, and the all-or-nothing test recognises a failed run by this prefix.
const QString kProblemas = QStringLiteral("Problemas ao cancelar a liquidação.");

// Reads through the module's own connection, so changes it has not committed yet are visible here.
// Queries give their single text column the name L.
QStringList Linhas(const char *sql) { return formsbasetest::LinhasDe(QString::fromUtf8(sql)); }

std::string Junta(const QStringList &linhas) { return linhas.join(QLatin1Char('|')).toStdString(); }

// Leaves out journal row 1, which the base data inserts, so an empty list means the test wrote
// nothing. The key sequence is set to 100 beforehand, so new rows have higher keys and come back
// in the order they were written.
QStringList Diario()
{
    return Linhas("SELECT SEQUENCIAL || ' ' || TIPO || ' ' || TO_CHAR(VALOR, 'FM9999990.00') || ' ' || LINHA_IMPRESSA L"
                  "  FROM KORVA_FIN.CAIXA_FINANCEIRA WHERE ID_CAIXA_FINANCEIRA > 1 ORDER BY ID_CAIXA_FINANCEIRA");
}

// Journal rows another connection sees: only what was committed.
int DiarioComprometido()
{
    // A connection of its own is what makes the count useful: rows the module has written inside
    // an open transaction do not show. The row of the base data is counted, so 1 means that
    // nothing new was committed.
    PGconn *admin = PQconnectdb(korvatest::AdminConnInfo().toUtf8().constData());
    PGresult *r = PQexec(admin, "SELECT COUNT(*) FROM korva_fin.caixa_financeira");
    // PQgetvalue is read only when the query returned rows; a failed connection or query gives -1,
    // which cannot be taken for a count. The result and the connection are released in both cases.
    const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toInt() : -1;
    PQclear(r);
    PQfinish(admin);
    return n;
}

// Ordered by key, so tests can pick titles by position: 0 and 1 are T1 and T2, 2 is A, 3 is B,
// then T5 and T6. A title added to the base data with a lower key would shift them.
QStringList Titulos()
{
    return Linhas("SELECT NUMERO_TITULO || ' ' || TO_CHAR(VALOR_RECEBIDO, 'FM9999990.00') || ' ' ||"
                  "       CASE WHEN DATA_BAIXA IS NULL THEN 'aberto' ELSE 'liquidado' END L"
                  "  FROM KORVA_FIN.TITULO_RECEBER ORDER BY SEQUENCIAL_TITULO_RECEBER");
}

// A journal line of transaction 500 (company 1, 15/12/2026, KORVA_APP,
// customer 700).
QString Linha(const char *sequencia, const char *titulo, const char *valor)
{
    // The literal is split after \x0F because a hexadecimal escape takes as many hex digits as
    // follow: joined to "01" it would be read as one longer escape. The caller pads the pieces:
    // title key on 7 digits, value right-aligned on 14 characters, so "       $100,00" and "
    // $50,00" have the same width.
    return QStringLiteral("\x1B\x0F" "01" "0000500") + QLatin1String(sequencia) +
           QStringLiteral("|15122026KORVA_APP 000700|") + QLatin1String(titulo) + QLatin1String(valor) +
           QStringLiteral("-\x1B" "P");
}

// Gives each test a temporary folder with its own printer port file, a fixed default printer,
// company 1 selected and freshly loaded data. Tests open the form with Abre, choose a row with
// Seleciona and compare the database afterwards.
class CancelamentoTest : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        // The printer port is an ordinary file, named in the [Portas] section of a temporary ini.
        // What the form prints can therefore be read back, and no test touches a real port.
        porta = pasta.filePath(QStringLiteral("lpt1.prn"));
        const QString ini = pasta.filePath(QStringLiteral("korvafin.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[Portas]\nLPT1=%1\n").arg(porta).toUtf8());
        f.close();
        // Set before the base SetUp, so that anything started there which reads the configuration
        // already finds the temporary port.
        qputenv("KORVAFIN_CONFIG", ini.toLocal8Bit());
        // Replaces the machine's default printer by a fixed name, since the form shows its first 8
        // characters: "HP LaserJet" becomes "HP Laser". The previous source is kept and put back
        // in TearDown.
        anterior = SetDefaultPrinterSource([] { return QStringLiteral("HP LaserJet"); });
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        Cadastro();
    }
    void TearDown() override
    {
        // Port failures are armed on the class and not on an object, so one left armed would reach
        // the next test.
        TPortaImpressora::RestauraFalhas();
        SetDefaultPrinterSource(anterior);
        // The form goes before the base TearDown, so that its open query does not outlive what the
        // base set up. Where a test has already deleted the form the pointer is null and this does
        // nothing.
        delete f.data();
        ModuleTest::TearDown();
    }
    // Can be run again inside a test, because the script empties its tables and resets the key
    // sequences first. The operator comes second: the script also truncates the employees, so the
    // reverse order would leave the login without the right to cancel.
    static void Cadastro() { korvatest::AdminExec(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa)); }
    static void Admin(const char *sql) { korvatest::AdminExec(QString::fromUtf8(sql)); }

    // The form shown, searching 15/12/2026 in the mode given.
    void Abre(bool retorno = false)
    {
        // Brings the form to the point where a row can be chosen: shown, on the right account and
        // searched. The form stays in f, so a test that calls this in a loop deletes f at the end
        // of each pass.
        f = new Form(Application);
        f->Show();
        FormDriver::FlushEvents();
        if (retorno) {
            // The bank-return receipts are on the bank account.
            f->CheckBox2->SetChecked(true);
            f->E_Caixa->SetText(QStringLiteral("2002"));
            // SetText moves no focus, so the exit handler is called by hand. It is the step that
            // turns the typed number "2002" into account key 20, which the search then uses.
            f->E_CaixaExit(f->E_Caixa);
        }
        // Start and end are the same day, the one on which the base data places the three
        // transactions and the two return receipts. Without dates the search lists nothing.
        f->AdrockDateTimeEdit1->SetDate(EncodeDate(2026, 12, 15));
        f->AdrockDateTimeEdit2->SetDate(EncodeDate(2026, 12, 15));
        FormDriver::Click(f->b_executa);
    }
    void Seleciona(const char *chave)
    {
        // Works in both modes because the bank-return list carries the title number in this same
        // column: "500" finds a transaction, "A" a receipt.
        ASSERT_TRUE(f->Q_Transacao->Locate(QStringLiteral("ID_TRANSACAO_LIQUIDACAO"), QString::fromLatin1(chave)))
            << chave;
    }
    QStringList Lista() const
    {
        // One text per row: key, net total as displayed and number of titles, so transaction 500
        // reads "500 150,00 2". DisplayText is used for the total in order to check the format the
        // user sees.
        QStringList l;
        for (f->Q_Transacao->First(); !f->Q_Transacao->Eof(); f->Q_Transacao->Next())
            l << f->Q_Transacao->FieldByName("ID_TRANSACAO_LIQUIDACAO")->AsString() + QLatin1Char(' ') +
                     f->Q_Transacao->FieldByName("TOTAL_LIQUIDO")->DisplayText() + QLatin1Char(' ') +
                     f->Q_Transacao->FieldByName("QUANTIDADE_TITULO")->AsString();
        // Reading the list moves the form's current row, and it is put back on the first. After
        // Lista() a click on a button therefore acts on the first row, whatever was selected
        // before.
        f->Q_Transacao->First();
        return l;
    }

    QTemporaryDir pasta;
    QString porta;
    TDefaultPrinterSource anterior;
    // A guarded pointer: deleting the form sets it to null, so tests may delete it themselves and
    // TearDown may delete it again.
    QPointer<Form> f;
};

// ------------------------------------------------------------ the export

TEST_F(CancelamentoTest, TheExportShowsTheFormModallyUnlessTheClocksDisagree)
{
    RegistraFormulariosLiquidacao();
    {
        FormDriver driver;
        bool mostrado = false;
        // The handler runs while the form is modal, and its SetModalResult is what lets the export
        // below return. The flag proves that the handler ran, since checks inside a handler that
        // was never called would fail nothing.
        driver.ExpectModal(QStringLiteral("TF_Cancelamento_Liquidacao_Titulo"), [&](TForm *form) {
            mostrado = true;
            EXPECT_EQ(form, F_Cancelamento_Liquidacao_Titulo.data());
            EXPECT_EQ(F_Cancelamento_Liquidacao_Titulo->SequencialContaCorrente(), 10);
            EXPECT_EQ(F_Cancelamento_Liquidacao_Titulo->L_Caixa->Caption(), QStringLiteral("Caixa Matriz"));
            EXPECT_EQ(F_Cancelamento_Liquidacao_Titulo->L_Banco->Caption(), QStringLiteral("341 - Itaú"));
            EXPECT_EQ(F_Cancelamento_Liquidacao_Titulo->L_Agencia->Caption(), QStringLiteral("0123 - Centro"));
            form->SetModalResult(mrCancel);
        });
        korvafin::Ex_F_Cancelamento_Liquidacao_Titulo(nullptr, 1);
        EXPECT_TRUE(mostrado);
        EXPECT_FALSE(F_Cancelamento_Liquidacao_Titulo) << "the gate frees a modal form";
        driver.ExpectNoErrors();
    }
    {
        const TDateTime local(46000.5);
        // A TDateTime counts days, so 181 / 1440 is 181 minutes: the first clock runs three hours
        // and one minute ahead of the second. The export then shows the message and creates no
        // form.
        DefineRelogios([&] { return TDateTime(46000.5 + 181 / 1440.0); }, [&] { return local; });
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        korvafin::Ex_F_Cancelamento_Liquidacao_Titulo(nullptr, 1);
        EXPECT_TRUE(driver.Done());
        EXPECT_FALSE(F_Cancelamento_Liquidacao_Titulo);
        // Puts the default clocks back before the block ends. The lambda of the second clock
        // refers to the variable local, which is gone after the closing brace.
        DefineRelogios({}, {});
    }
}

// -------------------------------------------------------------- the list

TEST_F(CancelamentoTest, TheListItsTotalsAndItsModes)
{
    FormDriver driver;
    f = new Form(Application);
    f->Show();
    FormDriver::FlushEvents();
    // The first search runs with the period empty: nothing is listed.
    ASSERT_TRUE(f->Q_Transacao->Active());
    EXPECT_TRUE(f->Q_Transacao->IsEmpty());
    EXPECT_FALSE(f->b_CancelamentoIntegral->Enabled());
    EXPECT_FALSE(f->b_CancelamentoParcial->Enabled());
    EXPECT_EQ(f->DBText3->Caption(), QString()) << "an empty list shows no totals";
    EXPECT_EQ(f->b_CancelamentoIntegral->Caption(), QStringLiteral("Cancelar\r&Integral"));
    EXPECT_EQ(f->DBLookupComboBox3->Text(), QStringLiteral("(0) <Todas> "));
    EXPECT_EQ(f->DBLookupComboBox1->Text(), QStringLiteral("(01) Frigorífico Korva Ltda"));
    EXPECT_TRUE(f->b_reabertura_caixa->Visible());
    EXPECT_TRUE(f->b_reabertura_caixa->Enabled());
    EXPECT_EQ(f->ImpressoraPadrao(), QStringLiteral("HP Laser")) << "the current printer, 8 characters";

    f->AdrockDateTimeEdit1->SetDate(EncodeDate(2026, 12, 15));
    f->AdrockDateTimeEdit2->SetDate(EncodeDate(2026, 12, 15));
    // F9 in a date field starts the search, just as b_executa does.
    FormDriver::PressKey(f->AdrockDateTimeEdit2, Qt::Key_F9);
    // The order follows the time of the transaction and not its key: 501 is of 09:00, 500 of 10:30
    // and 502 of 11:00. The totals below add up these rows: 80 + 150 + 40 = 270,00, and 1 + 2 + 1
    // = 4 titles.
    EXPECT_EQ(Lista(), QStringList({"501 80,00 1", "500 150,00 2", "502 40,00 1"}));
    EXPECT_EQ(f->DBText3->Caption(), QStringLiteral("270,00"));
    EXPECT_EQ(f->DBText1->Caption(), QStringLiteral("4"));
    EXPECT_EQ(f->DBGrid1->Columns(1)->Caption, QStringLiteral("Código Transação"));

    // Another cashier lists nothing of this one.
    FormDriver::Type(f->E_Caixa, QStringLiteral("2002"));
    // Moving the focus away makes E_Caixa run its exit handling, which looks the typed account up.
    // The account's name is checked only after that.
    FormDriver::Focus(f->AdrockDateTimeEdit1);
    EXPECT_EQ(f->L_Caixa->Caption(), QStringLiteral("Banco Matriz"));
    FormDriver::Click(f->b_executa);
    EXPECT_TRUE(f->Q_Transacao->IsEmpty());

    // Return mode: the receipts of bank return files, retitled.
    FormDriver::Click(f->CheckBox2);
    // Ticking the return mode unticks the cashier mode. The reverse does not hold: further down,
    // unticking CheckBox2 leaves both boxes clear, which is the third way of searching.
    EXPECT_FALSE(f->CheckBox1->Checked());
    FormDriver::Click(f->b_executa);
    // The list shows receipts and not titles. A is worth 150,00 but appears with the 100,00 that
    // came in with the return; its receipt of 50,00 in cash is left out. The total is 100 + 200 =
    // 300,00.
    EXPECT_EQ(Lista(), QStringList({"A 100,00 1", "B 200,00 1"}));
    EXPECT_EQ(f->DBGrid1->Columns(1)->Caption, QStringLiteral("Número do Título"));
    EXPECT_EQ(f->DBGrid1->Columns(2)->Caption, QStringLiteral("Data Baixa"));
    EXPECT_EQ(f->DBText4->Caption(), QStringLiteral("300,00"));

    // An unknown account: "Nenhum", key 0.
    FormDriver::Type(f->E_Caixa, QStringLiteral("9999"));
    FormDriver::Focus(f->AdrockDateTimeEdit1);
    EXPECT_EQ(f->L_Caixa->Caption(), QStringLiteral("Nenhum"));
    EXPECT_EQ(f->L_Banco->Caption(), QStringLiteral("-"));
    EXPECT_EQ(f->SequencialContaCorrente(), 0);

    // Neither box: the cashier edit goes and every cashier's transactions are
    // listed (and those without one).
    FormDriver::Click(f->CheckBox2);
    EXPECT_FALSE(f->CheckBox1->Checked());
    EXPECT_FALSE(f->E_Caixa->Visible());
    EXPECT_FALSE(f->b_caixa->Visible());
    FormDriver::Click(f->b_executa);
    // The unknown account just before left the cashier key at 0. All three transactions still
    // appear, so this way of searching does not filter by the cashier.
    EXPECT_EQ(Lista(), QStringList({"501 80,00 1", "500 150,00 2", "502 40,00 1"}));
    driver.ExpectNoErrors();
}

TEST_F(CancelamentoTest, TheCashierLookupTheDetailsAndTheReopeningOpenFromTheForm)
{
    FormDriver driver;
    f = new Form(Application);
    f->Show();
    FormDriver::FlushEvents();
    driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal"), [](TForm *form) {
        auto *pesquisa = static_cast<TF_PesquisaGlobal *>(form);
        // The two accounts of the base data are both offered: the lookup does not separate the
        // cashier from the bank account.
        EXPECT_EQ(pesquisa->Query->RecordCount(), 2);
        FormDriver::Click(pesquisa->B_OK);   // the first by name: "Banco Matriz"
    });
    // F3 in the edit and the button b_caixa lead to the same lookup. The first is answered with OK
    // and the second cancelled, so key 20 from the first must survive the second.
    FormDriver::PressKey(f->E_Caixa, Qt::Key_F3);
    EXPECT_EQ(f->L_Caixa->Caption(), QStringLiteral("Banco Matriz"));
    EXPECT_EQ(f->SequencialContaCorrente(), 20);
    driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal"), [](TForm *form) { form->SetModalResult(mrCancel); });
    FormDriver::Click(f->b_caixa);
    EXPECT_EQ(f->SequencialContaCorrente(), 20) << "a cancelled lookup changes nothing";

    // The lookup left the form on account 20, which has no settlement transactions. It has to
    // return to cashier 10 before a row can be chosen.
    f->E_Caixa->SetText(QStringLiteral("1001"));
    f->E_CaixaExit(f->E_Caixa);
    f->AdrockDateTimeEdit1->SetDate(EncodeDate(2026, 12, 15));
    f->AdrockDateTimeEdit2->SetDate(EncodeDate(2026, 12, 15));
    FormDriver::Click(f->b_executa);
    // 502 is the compensation. Of the rows tried in the button cases below it is the one that
    // shows the details button, so another transaction would not do here.
    Seleciona("502");
    driver.ExpectModal(QStringLiteral("TF_Cancelamento_DetalhesLiquidacao"), [](TForm *form) {
        EXPECT_EQ(static_cast<TF_Cancelamento_DetalhesLiquidacao *>(form)->idTransacaoLiquidacao(), 502);
        form->SetModalResult(mrCancel);
    });
    FormDriver::Click(f->b_DetalhesLiquidacao);
    driver.ExpectModal(QStringLiteral("TF_Reabertura_Caixa"), [](TForm *form) { form->SetModalResult(mrCancel); });
    FormDriver::Click(f->b_reabertura_caixa);
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(F_Reabertura_Caixa) << "released";
    driver.ExpectNoErrors();
}

// One row of the button table. The expected values differ in kind: integral and parcial say
// whether the button is enabled, detalhe whether it is visible, and cor is the font colour of the
// row's cells.
struct RegraCaso {
    const char *rotulo;
    bool retorno;
    const char *linha;
    bool semDireito;
    bool integral, parcial, detalhe;
    TColor cor;
};

// As a parameterised fixture each case is a test of its own, with the data loaded again. A case
// that takes the employee's right away therefore cannot affect the next.
class RegraBotoes : public CancelamentoTest, public ::testing::WithParamInterface<RegraCaso> {};

TEST_P(RegraBotoes, DecidesTheButtonsAndTheColourOfTheRow)
{
    const RegraCaso &c = GetParam();
    // The right goes before the form opens, so the buttons must be disabled from the start. Losing
    // it after the search is another path, tested at the click further down.
    if (c.semDireito)
        Admin("UPDATE korva_rh.funcionario SET cancelar_liquidacao = 0");
    FormDriver driver;
    Abre(c.retorno);
    Seleciona(c.linha);
    EXPECT_EQ(f->b_CancelamentoIntegral->Enabled(), c.integral);
    EXPECT_EQ(f->b_CancelamentoParcial->Enabled(), c.parcial);
    EXPECT_EQ(f->b_DetalhesLiquidacao->Visible(), c.detalhe);
    EXPECT_EQ(f->b_reabertura_caixa->Enabled(), !c.semDireito);
    TCellDrawInfo celula;
    celula.Field = f->Q_Transacao->FieldByName("DATA");
    // The draw handler is called directly with a cell that names only its field. It reads the
    // current row of the query and answers through FontColor, so nothing has to be painted, but
    // Seleciona must have come first.
    f->DBGrid1DrawColumnCell(nullptr, celula);
    EXPECT_EQ(celula.FontColor, c.cor);
    driver.ExpectNoErrors();
}

// The partial cancellation needs an open cashier, the right and a transaction that is not a
// compensation; the return mode never offers it. Blue marks a transaction whose cashier is open
// and does not depend on the right: 500 stays blue for a user who cannot cancel it. The labels
// become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Linhas, RegraBotoes,
    ::testing::Values(RegraCaso{"open_cashier", false, "500", false, true, true, false, clBlue},
                      RegraCaso{"closed_cashier", false, "501", false, false, false, false, clBlack},
                      RegraCaso{"compensation", false, "502", false, true, false, true, clBlue},
                      RegraCaso{"return_mode", true, "A", false, true, false, false, clBlack},
                      RegraCaso{"no_right", false, "500", true, false, false, false, clBlue},
                      RegraCaso{"no_right_return", true, "A", true, false, false, false, clBlack}),
    [](const ::testing::TestParamInfo<RegraCaso> &info) { return std::string(info.param.rotulo); });

// --------------------------------------------------- full cancellation

TEST_F(CancelamentoTest, FullCancellationRecordsTheJournalAndReopensTheTitles)
{
    FormDriver driver;
    Abre();
    Seleciona("500");
    // Expected dialogs are queued before the click, because the click returns only after they have
    // been answered. The order of the calls is the order in which they must appear.
    driver.ExpectMessage(QStringLiteral("Confirma o cancelamento?"), mrNo);
    FormDriver::Click(f->b_CancelamentoIntegral);
    EXPECT_TRUE(Diario().isEmpty()) << "No changes nothing";

    Seleciona("500");
    driver.ExpectMessage(QStringLiteral("Confirma o cancelamento?"), mrYes);
    FormDriver::Click(f->b_CancelamentoIntegral);
    EXPECT_TRUE(driver.Done());
    // The cashier's journal stood at 6, so the two lines are printed as 007 and 008, one for each
    // title of the transaction, both with type "-". On this road without authentication the
    // SEQUENCIAL column itself holds 0; with authentication it holds the number, as the next test
    // shows.
    EXPECT_EQ(Diario(), QStringList({QStringLiteral("0 - 100.00 ") + Linha("007", "0000001", "       $100,00"),
                                     QStringLiteral("0 - 50.00 ") + Linha("008", "0000002", "        $50,00")}));
    EXPECT_EQ(Titulos().mid(0, 2), QStringList({"T1 0.00 aberto", "T2 0.00 aberto"}));
    // The transaction row is deleted and not merely marked, so the new search below no longer
    // lists it.
    EXPECT_EQ(Linhas("SELECT COUNT(*) L FROM KORVA_FIN.TRANSACAO_LIQUIDACAO WHERE ID_TRANSACAO_LIQUIDACAO = 500"),
              QStringList({"0"}));
    EXPECT_EQ(Lista(), QStringList({"501 80,00 1", "502 40,00 1"})) << "searched again";
    driver.ExpectNoErrors();
}

TEST_F(CancelamentoTest, AuthenticatedCancellationPrintsInsideItsTransaction)
{
    Admin("UPDATE korva.config_korva SET autentica_documento_liquidacao = 1");
    FormDriver driver;
    Abre();
    // Stops the test here if the form did not take up the setting. The printing window would then
    // not open, and the expectations below would fail for a less obvious reason.
    ASSERT_TRUE(f->AutenticaDocumentoLiquidacao());
    Seleciona("500");
    driver.ExpectMessage(QStringLiteral("Confirma o cancelamento?"), mrYes);
    // The full cancellation opens this window in the middle of its work. Transaction 500 has two
    // titles, hence authenticate, next, authenticate, and then close.
    driver.ExpectModal(QStringLiteral("Autenticação de Documento"), [&](TForm *form) {
        auto *a = static_cast<TF_Liquidacao_Titulo_Autenticacao *>(form);
        EXPECT_EQ(a->L_Valor->Caption(), QStringLiteral("Valor Cancelado :"));
        // Inside the cancellation's transaction: nothing is visible outside yet.
        FormDriver::Click(a->B_Autenticar);
        FormDriver::Click(a->B_Proximo);
        FormDriver::Click(a->B_Autenticar);
        EXPECT_EQ(DiarioComprometido(), 1);
        FormDriver::Click(a->B_Fechar);
    });
    FormDriver::Click(f->b_CancelamentoIntegral);
    EXPECT_TRUE(driver.Done());
    const QStringList diario = Diario();
    ASSERT_EQ(diario.size(), 2);
    // Here the SEQUENCIAL column is 7, the same number as in the printed line. Only the start of
    // the text is compared, so anything stored after the line does not matter to this check.
    EXPECT_TRUE(diario[0].startsWith(QStringLiteral("7 - 100.00 ") + Linha("007", "0000001", "       $100,00")))
        << diario[0].toStdString();
    EXPECT_EQ(Titulos().mid(0, 2), QStringList({"T1 0.00 aberto", "T2 0.00 aberto"}));
    QFile impresso(porta);
    // Reads what reached the port. The text searched for leaves out the control characters at both
    // ends of the line, which the journal comparison above already covers at the start.
    ASSERT_TRUE(impresso.open(QIODevice::ReadOnly));
    EXPECT_TRUE(impresso.readAll().contains("0000500007|15122026KORVA_APP 000700|0000001       $100,00-"));
    driver.ExpectNoErrors();
}

TEST_F(CancelamentoTest, AClosedPeriodChangesNothingWithOrWithoutAuthentication)
{
    Admin("INSERT INTO korva_fis.periodo_fechado VALUES (1, '2026-12-01', '2026-12-31')");
    // Both settings must refuse in the same way. With authentication on, no printing window is
    // expected: the closed period has to stop the cancellation before anything is printed.
    for (int autentica : {0, 1}) {
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET autentica_documento_liquidacao = %1").arg(autentica));
        // Taken before the form opens and compared after the click, over the tables in kTabelas.
        // Any row added, changed or removed by the refused cancellation shows up as a difference.
        const auto antes = korvatest::TableSnapshot::Take(kTabelas);
        FormDriver driver;
        Abre();
        Seleciona("500");
        driver.ExpectMessage(QStringLiteral("Confirma o cancelamento?"), mrYes);
        driver.ExpectMessage(kProblemas + QStringLiteral("\rPeríodo fechado: a empresa 1 não aceita movimento em 15/12/2026."));
        FormDriver::Click(f->b_CancelamentoIntegral);
        EXPECT_TRUE(driver.Done()) << autentica;
        EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(kTabelas)));
        // The next pass opens a form of its own under the other setting, so this one has to go
        // first.
        delete f.data();
    }
}

TEST_F(CancelamentoTest, ACashierClosedOrARightRemovedAfterTheSearchIsRefusedAtTheClick)
{
    const auto antes = korvatest::TableSnapshot::Take(kTabelas);
    struct Caso {
        const char *mudanca;
        const char *desfaz;
        const char *mensagem;
    };
    // The first change closes cashier 10 on the day of the transaction. It has no reopening date,
    // unlike the closing of 14/12 in the base data, and so the cashier counts as closed. The
    // second takes the right away. Each carries the statement that undoes it, since the next pass
    // must find the button enabled again.
    for (const Caso &c : {Caso{"INSERT INTO korva_fin.caixa_fechamento (id_caixa_fechamento, sequencial_conta_corrente, "
                               "data) VALUES (2, 10, '2026-12-15 19:00')",
                               "DELETE FROM korva_fin.caixa_fechamento WHERE id_caixa_fechamento = 2",
                               "O caixa desta transação está fechado: reabra o caixa para cancelar a liquidação."},
                          Caso{"UPDATE korva_rh.funcionario SET cancelar_liquidacao = 0",
                               "UPDATE korva_rh.funcionario SET cancelar_liquidacao = 1",
                               "Usuário sem permissão para cancelar liquidação."}}) {
        for (const char *linha : {"500", "A"}) {
            const bool retorno = QByteArray(linha) == "A";
            if (retorno && QByteArray(c.mudanca).startsWith("INSERT"))
                continue;   // a bank-return receipt has no cashier
            FormDriver driver;
            Abre(retorno);
            Seleciona(linha);
            // The button must still be enabled from the search when the change is made. That is
            // what proves that the refusal comes from a check at the click and not from the state
            // of the list.
            ASSERT_TRUE(f->b_CancelamentoIntegral->Enabled());
            Admin(c.mudanca);
            driver.ExpectMessage(QStringLiteral("Confirma o cancelamento?"), mrYes);
            driver.ExpectMessage(kProblemas + QStringLiteral("\r") + QString::fromUtf8(c.mensagem));
            FormDriver::Click(f->b_CancelamentoIntegral);
            EXPECT_TRUE(driver.Done()) << c.mensagem << " " << linha;
            EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(kTabelas)));
            Admin(c.desfaz);
            delete f.data();
        }
    }
}

TEST_F(CancelamentoTest, AReconciledMovementOfTheTransactionRefusesBothRoads)
{
    // Gives transaction 500 a bank movement of 150,00 on account 10, tied to it through the table
    // of settlements made. The statement item repeats the movement's history 7, document CX-500
    // and value, on a statement of the same account and day.
    Admin("INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,"
          "  codigo_historico_bancario, documento, data, valor, origem) VALUES (400, 10, 7, 'CX-500', '2026-12-15', 150.00, 'R');"
          "INSERT INTO korva_fin.transacao_baixas_efetuadas (id_transacao_baixas_efetuadas, id_transacao_liquidacao,"
          "  id_transacao_tipo_baixa, sequencial_movimento_bancario) VALUES (3, 500, 1, 400);"
          "INSERT INTO korva_fin.extrato_bancario VALUES (1, 10, '2026-12-15', 'C');"
          "INSERT INTO korva_fin.extrato_bancario_item VALUES (1, 1, 7, 150.00, 'CX-500')");
    const QString conciliado = QStringLiteral(
        "Existem Documento(s) lançado(s) em Extrato Bancário conciliado(s) na data 15/12/2026 para a conta 1001.\r"
        "Desfaça a Conciliação do Extrato Bancário para continuar.");
    const auto antes = korvatest::TableSnapshot::Take(kTabelas);
    FormDriver driver;
    Abre();
    Seleciona("500");
    driver.ExpectMessage(QStringLiteral("Confirma o cancelamento?"), mrYes);
    // Two boxes in a row: the check explains the problem itself and then aborts, and the full
    // cancellation reports that abort as "Operation aborted" after its usual prefix.
    driver.ExpectMessage(conciliado);
    driver.ExpectMessage(kProblemas + QStringLiteral("\rOperation aborted"));
    FormDriver::Click(f->b_CancelamentoIntegral);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(kTabelas)));

    // The partial road stops at the box: no mirror, no new search.
    Seleciona("500");
    int pesquisas = 0;
    auto depois = f->Q_Transacao->AfterOpen;
    // Counts the searches by wrapping the form's own handler, which is still called so that the
    // form behaves as usual. The wrap comes after Abre, so the search made there is not counted.
    f->Q_Transacao->AfterOpen = [&](TDataSet *d) { ++pesquisas; depois(d); };
    driver.ExpectMessage(QStringLiteral("Deseja iniciar o processo de cancelamento?"), mrYes);
    driver.ExpectMessage(conciliado);
    FormDriver::Click(f->b_CancelamentoParcial);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(pesquisas, 0);
    EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(kTabelas)));
    driver.ExpectNoErrors();
}

// ------------------------------------------------- bank-return receipts

TEST_F(CancelamentoTest, ReturnReceiptsLeaveTheMovementWithWhatIsLeft)
{
    FormDriver driver;
    Abre(true);
    Seleciona("A");
    driver.ExpectMessage(QStringLiteral("Confirma o cancelamento?"), mrYes);
    FormDriver::Click(f->b_CancelamentoIntegral);
    EXPECT_TRUE(driver.Done());
    // Movement 300 carried 300,00 for both receipts. Without the 100,00 of R1 it stays in place
    // with 200,00.
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO || ' ' || TO_CHAR(VALOR, 'FM9999990.00') L"
                     "  FROM KORVA_FIN.MOVIMENTO_BANCARIO"),
              QStringList({"300 200.00"}));
    EXPECT_EQ(Linhas("SELECT ID_RECEBIMENTO_TITULO L FROM KORVA_FIN.RECEBIMENTO_TITULO ORDER BY 1"), QStringList({"302"}));
    // The received value is worked out again from the receipts that remain. The base data starts A
    // at 0, so taking the cancelled 100,00 off would give -100,00; 50,00 can only come from the
    // cash receipt.
    EXPECT_EQ(Titulos().at(2), QStringLiteral("A 50.00 aberto")) << "A keeps its other receipt";
    // Both abatement links of R1 go with their approvals and instructions;
    // R2's stays.
    EXPECT_EQ(Linhas("SELECT ID_RELAC_ABATIMENTO_COBRANCA L FROM KORVA_FIN.RELAC_ABATIMENTO_COBRANCA"), QStringList({"3"}));
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_INSTRUCAO_RECEBER L FROM KORVA_FIN.TITULO_PAGAR_APROVACAO"), QStringList({"903"}));
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_INSTRUCAO_RECEBER || ' ' || SEQUENCIAL_RETORNO L FROM KORVA_FIN.INSTRUCAO_TITULO"),
              QStringList({"903 55"}));
    EXPECT_EQ(Lista(), QStringList({"B 200,00 1"}));

    // No row is chosen again: Lista() above left the list on its first row, which is now B.
    driver.ExpectMessage(QStringLiteral("Confirma o cancelamento?"), mrYes);
    FormDriver::Click(f->b_CancelamentoIntegral);
    // R2 was the last receipt of the movement. With nothing left to carry, the movement is deleted
    // instead of staying with a value of zero.
    EXPECT_TRUE(Linhas("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO L FROM KORVA_FIN.MOVIMENTO_BANCARIO").isEmpty());
    EXPECT_TRUE(Linhas("SELECT ID_RELAC_ABATIMENTO_COBRANCA L FROM KORVA_FIN.RELAC_ABATIMENTO_COBRANCA").isEmpty());
    EXPECT_EQ(Titulos().at(3), QStringLiteral("B 0.00 aberto"));
    EXPECT_TRUE(f->Q_Transacao->IsEmpty());
    driver.ExpectNoErrors();
}

TEST_F(CancelamentoTest, ReturnReceiptsAreRefusedWhenIdentifiedOrReconciled)
{
    const char *kIdentificacao =
        "Problemas ao cancelar a liquidação.\rEsse Titulo foi Liquidado pela Tela de Identificação de Crédito!\r"
        "Por favor efetuar o cancelamento da liquidação na tela que originou a Baixa(Identificação de Crédito).";
    struct Caso {
        const char *rotulo;
        const char *sql;
        QStringList mensagens;
    };
    // The cases hit receipt 301, which is the R1 of title A. Marking the title 'PA' changes the
    // question asked first but not the refusal that follows. The last case renames a table the
    // check needs, so the check itself fails, and that must refuse the cancellation too.
    const Caso casos[] = {
        {"credit identified", "INSERT INTO korva_fin.credito_identificado VALUES (1, 1, 301)",
         {QString::fromUtf8(kIdentificacao), kProblemas + QStringLiteral("\rOperation aborted")}},
        {"credit identified, title of the boleto service",
         "INSERT INTO korva_fin.credito_identificado VALUES (1, 1, 301);"
         "UPDATE korva_fin.titulo_receber SET tipo_remessa = 'PA' WHERE sequencial_titulo_receber = 3",
         {QString::fromUtf8(kIdentificacao), kProblemas + QStringLiteral("\rOperation aborted")}},
        {"reconciled movement",
         "INSERT INTO korva_fin.extrato_bancario VALUES (1, 20, '2026-12-15', 'C');"
         "INSERT INTO korva_fin.extrato_bancario_item VALUES (1, 1, 7, 300.00, 'RET-300')",
         {QStringLiteral("Existem Documento(s) lançado(s) em Extrato Bancário conciliado(s) na data 15/12/2026 para a "
                         "conta 2002.\rDesfaça a Conciliação do Extrato Bancário para continuar."),
          kProblemas + QStringLiteral("\rOperation aborted")}},
        {"failing check", "ALTER TABLE korva_fin.credito_identificado RENAME TO credito_identificado_fora",
         {QStringLiteral("")}},
    };
    for (const Caso &c : casos) {
        // Loads the data again for each case, so that the identified credit, the 'PA' mark or the
        // statement of one case does not decide the result of the next.
        Cadastro();
        Admin(c.sql);
        const auto antes = korvatest::TableSnapshot::Take(kTabelas);
        FormDriver driver;
        Abre(true);
        Seleciona("A");
        const bool pa = QByteArray(c.rotulo).contains("boleto service");
        driver.ExpectMessageContaining(pa ? QStringLiteral("PlugBoleto") : QStringLiteral("Confirma o cancelamento?"), mrYes);
        // When the check itself fails, the reason after the prefix is not one of the form's fixed
        // texts, so only the prefix and its "\r" are looked for.
        if (c.mensagens.at(0).isEmpty())
            driver.ExpectMessageContaining(kProblemas + QStringLiteral("\r"));
        else
            for (const QString &m : c.mensagens)
                driver.ExpectMessage(m);
        FormDriver::Click(f->b_CancelamentoIntegral);
        EXPECT_TRUE(driver.Done()) << c.rotulo;
        EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(kTabelas))) << c.rotulo;
        delete f.data();
        // The table must have its name back before the data is loaded again: the script truncates
        // it by name and would fail for every test that follows.
        if (c.mensagens.at(0).isEmpty())
            Admin("ALTER TABLE korva_fin.credito_identificado_fora RENAME TO credito_identificado");
    }
}

// --------------------------------------------------------- all-or-nothing

using liquidacaoteste::Respostas;


// Runs three kinds of full cancellation with a failure at each write in turn and requires the
// tables to come out either fully changed or untouched. It relies on Operation throwing whenever
// the cancellation did not go through.
TEST_F(CancelamentoTest, EveryCancellationIsAllOrNothing)
{
    struct Tipo {
        const char *rotulo;
        bool retorno;
        const char *linha;
        bool autentica;
        std::function<void(TForm *)> autenticacao;
    };
    // Prints both titles of transaction 500: authenticate and next for the first, authenticate and
    // close for the second.
    auto imprimeTudo = [](TForm *form) {
        // A press whose journal line could not be written leaves the
        // buttons as they were: the cashier then gives up (Esc).
        auto *a = static_cast<TF_Liquidacao_Titulo_Autenticacao *>(form);
        for (TSpeedButton *proximo : {a->B_Proximo, a->B_Fechar}) {
            FormDriver::Click(a->B_Autenticar);
            // The button for the next step is enabled by a successful print. If it is still
            // disabled the injected failure struck during this one, and leaving with Esc makes the
            // cancellation undo itself.
            if (!proximo->Enabled()) {
                FormDriver::PressKey(a, Qt::Key_Escape);
                return;
            }
            FormDriver::Click(proximo);
        }
    };
    const Tipo tipos[] = {{"transaction", false, "500", false, {}},
                          {"return receipt", true, "A", false, {}},
                          {"authenticated transaction", false, "500", true, imprimeTudo}};
    for (const Tipo &t : tipos) {
        korvatest::AllOrNothing c;
        c.Tables = kTabelas;
        // The same data and key sequences are set up before each run, so the runs write the same
        // rows and differ only in where they fail. The authentication setting comes after
        // Cadastro, which puts it back to 0.
        c.Fresh = [&] {
            Cadastro();
            if (t.autentica)
                Admin("UPDATE korva.config_korva SET autentica_documento_liquidacao = 1");
        };
        c.Operation = [&] {
            // Which dialogs appear depends on where the run fails, so a FormDriver with a fixed
            // list of expectations cannot be used. This object answers whatever comes and keeps
            // the texts. It is made before the form opens, to catch messages from the start.
            Respostas respostas(t.autenticacao);
            (void)respostas;
            Abre(t.retorno);
            Seleciona(t.linha);
            int pesquisas = 0;
            auto depois = f->Q_Transacao->AfterOpen;
            f->Q_Transacao->AfterOpen = [&](TDataSet *d) { ++pesquisas; depois(d); };
            FormDriver::Click(f->b_CancelamentoIntegral);
            // The form is freed before the checks, which may leave by exception. Its handler
            // refers to the local counter, so it must not outlive this function.
            delete f.data();
            if (pesquisas != 1)
                throw Exception(QStringLiteral("the list was not searched again"));
            // The form catches the error of a failed cancellation and shows it as a message. It is
            // turned into an exception again here, since otherwise a failed run would look like a
            // successful one.
            for (const QString &texto : respostas.Textos)
                if (texto.startsWith(kProblemas))
                    throw Exception(texto);
        };
        EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c)) << t.rotulo;
    }
}

TEST_F(CancelamentoTest, APrinterFailureOrAnAbandonedPrintUndoesTheCancellation)
{
    Admin("UPDATE korva.config_korva SET autentica_documento_liquidacao = 1");
    const auto antes = korvatest::TableSnapshot::Take(kTabelas);
    struct Caso {
        const char *rotulo;
        int falha;   // the port's opening that fails; 0 none
    };
    // Opening 2 of the port is the second title's, so by then the first title has been printed and
    // its journal line written: that line has to be undone as well. In the other case the window
    // is left before anything is printed.
    for (const Caso &c : {Caso{"port fails at the second title", 2}, Caso{"abandoned at once", 0}}) {
        // Clears what the previous pass armed, so that the failure strikes on the opening this
        // case names, or not at all.
        TPortaImpressora::RestauraFalhas();
        if (c.falha)
            TPortaImpressora::FalhaNaAbertura(c.falha);
        FormDriver driver;
        Abre();
        Seleciona("500");
        int pesquisas = 0;
        auto depois = f->Q_Transacao->AfterOpen;
        f->Q_Transacao->AfterOpen = [&](TDataSet *d) { ++pesquisas; depois(d); };
        driver.ExpectMessage(QStringLiteral("Confirma o cancelamento?"), mrYes);
        driver.ExpectModal(QStringLiteral("Autenticação de Documento"), [&](TForm *form) {
            auto *a = static_cast<TF_Liquidacao_Titulo_Autenticacao *>(form);
            if (c.falha) {
                FormDriver::Click(a->B_Autenticar);
                FormDriver::Click(a->B_Proximo);
                FormDriver::Click(a->B_Autenticar);
            }
            // Leaving with Esc is what ends both cases. After the port failure the window is still
            // open, with the second title not authenticated.
            FormDriver::PressKey(a, Qt::Key_Escape);
        });
        if (c.falha)
            driver.ExpectMessage(QStringLiteral("Erro na comunicação com a impressora!"));
        driver.ExpectMessage(kProblemas + QStringLiteral("\rOperation aborted"));
        FormDriver::Click(f->b_CancelamentoIntegral);
        EXPECT_TRUE(driver.Done()) << c.rotulo;
        // The list is searched again after a failed cancellation too, so the user does not go on
        // with rows read before the attempt.
        EXPECT_EQ(pesquisas, 1) << c.rotulo;
        EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(kTabelas))) << c.rotulo;
        delete f.data();
    }
}

// ------------------------------------------------------ mirror and partial

TEST_F(CancelamentoTest, TheMirrorCopiesTheTransactionUnderNewKeys)
{
    // Gives the source values that differ from the defaults, so that a copied field can be told
    // from one left at its initial value. The cheque receipt 77 adds a row one level deeper, under
    // the settlement type.
    Admin("UPDATE korva_fin.transacao_liquidacao SET codigo_indice = 1, tc_valor = 1.5 WHERE id_transacao_liquidacao = 500;"
          "UPDATE korva_fin.transacao_titulo_receber SET acrescimo1 = 2.50, desconto1 = 1.25, acrescimo1_dado = 2.50,"
          "       desconto1_dado = 1.25 WHERE id_transacao_titulo_receber = 1;"
          "UPDATE korva_fin.transacao_tipo_baixa SET codigo_tipo_baixa = 3, observacao = 'cheque' WHERE id_transacao_tipo_baixa = 1;"
          "INSERT INTO korva_fin.transacao_recebimento (id_transacao_recebimento, id_transacao_tipo_baixa, codigo_banco,"
          "  codigo_agencia, numero_conta, numero_cheque, valor, data_vencimento, codigo_empresa) VALUES"
          "  (77, 1, 341, '0123', '55555', '000123', 150.00, '2027-01-15', 1);");
    FormDriver driver;
    Abre();
    const double espelho = f->CriarEspelhoTransacao(500);
    // The sequences were set to 1000 and not yet used, so the first key drawn is 1000 itself. The
    // mirror's rows start at 1000 in each of the tables below for the same reason.
    EXPECT_EQ(espelho, 1000);
    // The date, cashier, currency, rate and local company are copied from 500. Two fields are not:
    // the company is 0 where 500 has 1, and the situation is A where 500 has L.
    EXPECT_EQ(Junta(Linhas("SELECT ID_TRANSACAO_LIQUIDACAO || ' ' || TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY') || ' ' ||"
                     " SEQUENCIAL_CONTA_CORRENTE || ' ' || CODIGO_INDICE || ' ' || TC_VALOR || ' ' || CODIGO_EMPRESA"
                     " || ' ' || CODIGO_EMPRESA_LOCAL || ' ' || SITUACAO L"
                     " FROM KORVA_FIN.TRANSACAO_LIQUIDACAO WHERE ID_TRANSACAO_LIQUIDACAO = 1000")),
              "1000 15/12/2026 10 1 1.50000000 0 1 A");
    // The additions and discounts of the title come over (2.50 and 1.25), but the settled value
    // and the four "DADO" fields start at zero, although the source row had 100.00, 2.50 and 1.25
    // in them.
    EXPECT_EQ(Junta(Linhas("SELECT ID_TRANSACAO_TITULO_RECEBER || ' ' || SEQUENCIAL_TITULO_RECEBER || ' ' || VALOR_BRUTO || ' ' ||"
                     " VALOR_LIQUIDO || ' ' || ACRESCIMO1 || ' ' || DESCONTO1 || ' ' || VALOR_LIQUIDADO || ' ' ||"
                     " ACRESCIMO1_DADO || ' ' || ACRESCIMO2_DADO || ' ' || DESCONTO1_DADO || ' ' || DESCONTO2_DADO L"
                     " FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER WHERE ID_TRANSACAO_LIQUIDACAO = 1000 ORDER BY 1")),
              "1000 1 100.00 100.00 2.50 1.25 0.00 0.00 0.00 0.00 0.00|1001 2 50.00 50.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00");
    // The join runs over the new key of the settlement type, so it finds the cheque only if the
    // copy was tied to the mirror's own row 1000 and not to row 1 of the source.
    EXPECT_EQ(Junta(Linhas("SELECT T.ID_TRANSACAO_TIPO_BAIXA || ' ' || T.CODIGO_TIPO_BAIXA || ' ' || T.VALOR || ' ' ||"
                     " T.OBSERVACAO || ' ' || R.ID_TRANSACAO_RECEBIMENTO || ' ' || R.NUMERO_CHEQUE || ' ' || R.VALOR"
                     " || ' ' || TO_CHAR(R.DATA_VENCIMENTO, 'DD/MM/YYYY') L"
                     " FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA T"
                     " JOIN KORVA_FIN.TRANSACAO_RECEBIMENTO R ON R.ID_TRANSACAO_TIPO_BAIXA = T.ID_TRANSACAO_TIPO_BAIXA"
                     " WHERE T.ID_TRANSACAO_LIQUIDACAO = 1000")),
              "1000 3 150.00 cheque 1000 000123 150.00 15/01/2027");

    // A failure at any write leaves no mirror row and nothing opened.
    korvatest::AllOrNothing c;
    c.Tables = kTabelas;
    // The receipt is added so that the mirror also writes to the receipts table. Without it the
    // run would never reach that write, and a failure there would go untested.
    c.Fresh = [&] {
        Cadastro();
        Admin("INSERT INTO korva_fin.transacao_recebimento (id_transacao_recebimento, id_transacao_tipo_baixa, valor)"
              " VALUES (77, 1, 150.00)");
    };
    c.Operation = [&] {
        // The detail is left as a confirmation leaves it, with nothing to
        // discard, so that the mirror it was opened on stays to be compared.
        Respostas respostas([](TForm *form) {
            static_cast<TF_Liquidacao_Titulo_Detalhe *>(form)->v_id_transacao_liquidacao = 0;
            form->SetModalResult(mrCancel);
        });
        Abre();
        Seleciona("500");
        FormDriver::Click(f->b_CancelamentoParcial);
        delete f.data();
        // An error on the partial road reaches the application's exception handler and not a
        // message box, so it is looked for in Erros and not in Textos.
        if (!respostas.Erros.isEmpty()) {
            if (!respostas.Modais.isEmpty())
                ADD_FAILURE() << "the detail opened after a failed mirror";
            throw Exception(respostas.Erros.join(QLatin1Char('|')));
        }
        // Compares the whole list of captions, so the detail must have opened exactly once and no
        // other modal form may have appeared.
        if (respostas.Modais != QStringList({QStringLiteral("Liquidação de Títulos")}))
            throw Exception(QStringLiteral("the detail did not open"));
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

TEST_F(CancelamentoTest, PartialCancellationOpensTheDetailOnTheMirror)
{
    FormDriver driver;
    Abre();
    Seleciona("500");
    driver.ExpectMessage(QStringLiteral("Deseja iniciar o processo de cancelamento?"), mrNo);
    FormDriver::Click(f->b_CancelamentoParcial);
    // The three transactions are those of the base data. Answering No must come before the mirror
    // is created, or there would be a fourth.
    EXPECT_EQ(Linhas("SELECT COUNT(*) L FROM KORVA_FIN.TRANSACAO_LIQUIDACAO"), QStringList({"3"}));

    Seleciona("500");
    int pesquisas = 0;
    auto depois = f->Q_Transacao->AfterOpen;
    f->Q_Transacao->AfterOpen = [&](TDataSet *d) { ++pesquisas; depois(d); };
    driver.ExpectMessage(QStringLiteral("Deseja iniciar o processo de cancelamento?"), mrYes);
    driver.ExpectModal(QStringLiteral("Liquidação de Títulos"), [&](TForm *form) {
        auto *d = static_cast<TF_Liquidacao_Titulo_Detalhe *>(form);
        EXPECT_EQ(d, F_Liquidacao_Titulo_Detalhe.data());
        // The detail receives both keys: the transaction to be cancelled, 500, and the mirror it
        // works on, 1000. Swapping them would make it edit the settled transaction itself.
        EXPECT_EQ(d->v_id_transacao_liquidacao_cancela, 500);
        EXPECT_EQ(d->v_id_transacao_liquidacao, 1000);
        EXPECT_TRUE(d->vCancelamento);
        EXPECT_EQ(d->Tag(), 1);
        // Read while the detail is open. List 2 of the session holds the keys of the titles of
        // transaction 500, which are 1 and 2 for T1 and T2.
        EXPECT_EQ(Linhas("SELECT NUMERO L FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY 1"), QStringList({"1", "2"}));
        form->SetModalResult(mrOk);
    });
    FormDriver::Click(f->b_CancelamentoParcial);
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(F_Liquidacao_Titulo_Detalhe) << "released";
    // The list is searched again once the detail has closed with OK, and only once.
    EXPECT_EQ(pesquisas, 1);
    driver.ExpectNoErrors();
}

} // namespace
