// The settlement detail driven as a user would, on the test database, in
// its three modes: entry for titles a test opener selected, consultation of
// a settled transaction and cancellation on the mirror the cancellation
// form makes; the type list's rules, the titles' values and currencies, the
// title actions, the sorting and every way out.

#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/U_Cancelamento_Liquidacao_Titulo.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe_Adiantamento.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "frame/RelogioServidor.h"
#include "settlement/tests/PesquisaTeste.h"
#include "settlement/U_Liquidacao_Titulo_Modifica.h"
#include "settlement/tests/OperadorCaixa.h"
#include "settlement/tests/TransacaoLiquidacaoTeste.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/U_KORVA_SQL.h"
#include "platform/db/StatementLog.h"
#include "platform/report/Printers.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <gtest/gtest.h>

namespace {

using korvatest::FormDriver;
using Detalhe = TF_Liquidacao_Titulo_Detalhe;

// Companies 1 and 2 seen by the login, who may cancel settlements and see
// every title; cashier 10 ("1001"). Titles of company 1: T1 (100,00 R$,
// customer, collection species 6301), T2 (50,00 R$, species 6302), T3
// (100,00 US$, no customer: its commitment names it), T4 already settled.
// Settlement types: 1 cash, 2 bank, 3 cheque, 4 paying only, 5 commission
// reversal, 6 compensation (granted to another login only, but company 1's
// compensation type), 7 conversion (granted to another login only).
// Transaction 500 of 15/12/2026 settled T1 and T2 in cash (150,00).
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.transacao_liquidacao, korva_fin.transacao_titulo_receber, korva_fin.transacao_tipo_baixa,
         korva_fin.transacao_recebimento, korva_fin.transacao_baixas_efetuadas, korva_fin.transacao_receber_pagar,
         korva_fin.titulo_receber, korva_fin.recebimento_titulo, korva_fin.recebimento_fatura,
         korva_fin.caixa_financeira, korva_fin.caixa_fechamento, korva_fin.tipo_baixa, korva_fin.tipo_baixa_usuario,
         korva_fin.tipo_baixa_especie_cobranca, korva_fin.conta_corrente, korva_fin.cliente, korva_fin.valor_indice,
         korva_fin.indice, korva_fis.empresa, korva.config_korva, korva.empresa_usuario, korva_rh.funcionario,
         korva_fin.agencia, korva_fin.banco, korva.clausula_in, korva_ven.parametros, korva_fin.parametros,
         korva_fin.especie_titulo, korva_fin.especie_cobranca, korva_ger.empenho, korva_fis.filial,
         korva_fin.saldo_conta, korva_fin.credito_indefinido, korva_fin.movimento_bancario,
         korva_fin.tipo_baixa_conta_corrente CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES
  (1, 'Frigorífico Korva Ltda'), (2, 'Laticínios Serra Azul');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1), ('KORVA_APP', 2);
INSERT INTO korva.config_korva (moeda_nacional, autentica_documento_liquidacao, utiliza_caixa_financeira,
  utiliza_empresa_local, permite_alterar_data_baixa) VALUES (1, 0, 0, 0, 1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES
  (1, 'Real', 'R$', 'R$ #,##0.00'), (2, 'Dólar', 'US$', 'US$ #,##0.00');
INSERT INTO korva_fin.valor_indice (codigo_indice, data, valor) VALUES (2, '2020-01-01', 5.00);
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú');
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, nome) VALUES (341, '0123', 1, 'Centro');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome, ativa) VALUES (10, 1, 341, '0123', 1, '1001', 'Caixa Matriz', 'S');
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, gerar_estorno_comissao) VALUES
  (1, 'A Vista', 'D', 1, NULL), (2, 'Banco', 'B', 1, 0), (3, 'Cheque Pré-Datado', 'C', 1, 1),
  (4, 'Pagamento', 'D', 0, 0), (5, 'Estorno de Comissão', 'D', 1, 2), (6, 'Compensação', 'CD', 1, 0),
  (7, 'Conversão', 'V', 1, 0);
INSERT INTO korva_fin.tipo_baixa_usuario (codigo_tipo_baixa, usuario) VALUES (6, 'OUTRO'), (7, 'OUTRO');
INSERT INTO korva_ven.parametros (codigo_empresa, tipo_baixa_compen_dev_receber) VALUES (1, 6);
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao) VALUES (6301, 'Carteira'), (6302, 'Boleto');
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (6301, 'DM', 'Duplicata');
INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (6301, 'Venda de sebo e couro');
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (6301, 'Açougue Central Ltda');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_cliente, codigo_empenho, codigo_indice, valor_recebido,
  id_especie_cobranca, sequencial_especie_titulo, usuario_criacao, data_baixa) VALUES
  (6301, 1, 1, 'T1', '2026-11-01', '2026-12-01', 100.00, 6301, 6301, 1, 0, 6301, 6301, 'KORVA_APP', NULL),
  (6302, 1, 1, 'T2', '2026-11-01', '2026-12-01', 50.00, 6301, 6301, 1, 0, 6302, 6301, 'KORVA_APP', NULL),
  (6303, 1, 1, 'T3', '2026-11-01', '2026-12-01', 100.00, NULL, 6301, 2, 0, 6302, 6301, 'KORVA_APP', NULL),
  (6304, 1, 1, 'T4', '2026-11-01', '2026-12-01', 30.00, 6301, 6301, 1, 30.00, 6302, 6301, 'KORVA_APP', '2026-12-01');
SELECT setval('korva_fin.sq_transacao_liquidacao', 1000, false);
SELECT setval('korva_fin.sq_transacao_titulo_receber', 1000, false);
SELECT setval('korva_fin.sq_transacao_tipo_baixa', 1000, false);
INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, sequencial_conta_corrente, data_baixa,
  codigo_indice, codigo_empresa, codigo_empresa_local, situacao) VALUES
  (500, 'KORVA_APP', '2026-12-15 10:30', 10, '2026-12-15', 1, 1, 1, 'L');
INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
  sequencial_titulo_receber, valor_titulo, valor_bruto, valor_liquido, valor_liquidado) VALUES
  (1, 500, 6301, 100.00, 100.00, 100.00, 100.00), (2, 500, 6302, 50.00, 50.00, 50.00, 50.00);
INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao, codigo_tipo_baixa, valor)
  VALUES (1, 500, 1, 150.00);
)SQL";

using liquidacaoteste::Clausula;
using liquidacaoteste::Junta;
using liquidacaoteste::Linhas;
using liquidacaoteste::Transacao;

// Each row of a dataset as its fields' display texts.
QStringList Exibe(TDataSet *d, const QStringList &campos)
{
    // Walks the dataset from its first row to Eof, so the cursor ends after the last row. A caller
    // that needs a current row must Locate it again afterwards. An empty dataset gives an empty
    // list.
    QStringList linhas;
    for (d->First(); !d->Eof(); d->Next()) {
        // DisplayText gives the value as the grid would show it, with its mask and decimal comma:
        // 150 in VALOR becomes "150,00". Expected texts therefore change when a field's display
        // format changes, even if the stored value does not.
        QStringList l;
        for (const QString &c : campos)
            l << d->FieldByName(c)->DisplayText();
        // The fields are joined by one blank, so an empty field still leaves its separator, and a
        // text with blanks inside it, such as "A Vista", cannot be told apart from two fields.
        linhas << l.join(QLatin1Char(' '));
    }
    return linhas;
}

// Lists the type rows as "code amount", in the order of the dataset, for example "1 150,00". It
// goes through Exibe and so moves the type list off its current row. Tests that work on one type
// Locate it after such a call.
QStringList Tipos(Detalhe *d)
{
    return Exibe(d->Q_Transacao_Tipo_Baixa.get(), {QStringLiteral("CODIGO_TIPO_BAIXA"), QStringLiteral("VALOR")});
}

// The host's settlement list, as the tests play it.
class ContextoTeste : public IContextoLiquidacao {
public:
    // Each getter hands back a plain public member, so a test changes what the host "answers" by
    // assigning to contexto before it calls Abre.
    int EmpresaLocal() const override { return local; }
    int Empresa() const override { return empresa; }
    TDateTime DataBase() const override { return base; }
    QString TaxaCambioLista() const override { return taxa; }
    QString ModeloImpressora() const override { return impressora; }
    QList<double> TitulosSelecionados() const override { return titulos; }
    // The currency notice is swallowed: no test here checks what the form reports to its host
    // about the currency.
    void AtualizaMoedaLiquidacao(double, int) override {}
    void AtualizaLista() override { ++atualizacoes; }

    // The two companies are stored apart in the transaction. The first test sets empresa to 0 and
    // leaves local at 1, and expects CODIGO_EMPRESA 0 beside CODIGO_EMPRESA_LOCAL 1.
    int local = 1;
    int empresa = 1;
    // The time of day is deliberately not midnight: a new transaction must store 17/12/2026 00:00,
    // which shows that the form keeps just the date part of the base date.
    TDateTime base = TDateTime::FromDateTime(QDate(2026, 12, 17), QTime(15, 40));
    QString impressora;
    // The rate is text with a decimal point and four places, as the list shows it; "5.2500"
    // arrives in TC_VALOR as 5.25. It is proposed for some combinations of currencies and ignored
    // for others, as the currency controls test lists.
    QString taxa = QStringLiteral("1.0000");
    // Keys of the titles selected in the host list, T1 and T2 by default. They are read when the
    // form opens for entry, so a test replaces them before Abre and not inside its handler.
    QList<double> titulos{6301, 6302};
    int atualizacoes = 0;
};

// Base of the tests: reseeds the database for each one, plays the host list through contexto and
// opens the form modally through Abre. GoogleTest builds a new fixture object per test, so changes
// to contexto do not carry over, while the database, the selected company and the printer source
// are shared and must be set up or put back here.
class LiquidacaoDetalheTest : public formsbasetest::ModuleTest {
protected:
    // The printer source is replaced before the base SetUp runs and the seed comes last, once the
    // base class has prepared the module. The company is selected again for each test because one
    // of them switches to company 2 in its course.
    void SetUp() override
    {
        anterior = SetDefaultPrinterSource([] { return QStringLiteral("HP LaserJet"); });
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        // The scripts run in this order because the first truncates korva_rh.funcionario and
        // inserts no employee, so the final UPDATE needs the rows the cashier script brings. That
        // UPDATE has no WHERE and lets every employee see the titles. fromUtf8 keeps the accented
        // names, which later checks compare letter by letter.
        korvatest::AdminExec(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa) +
                             QStringLiteral("UPDATE korva_rh.funcionario SET visualizar_titulo_receber = 1;"));
    }
    // Undoes SetUp in reverse: the form first, then the printer source, then the base class, so
    // that a form still alive is released while its surroundings exist.
    void TearDown() override
    {
        // Abre releases the form itself, which empties this global pointer. It is still set here
        // when a test left early, for instance through a failed ASSERT, and the next test would
        // otherwise start with an old form.
        if (F_Liquidacao_Titulo_Detalhe)
            TComponent::Free(F_Liquidacao_Titulo_Detalhe.data());
        SetDefaultPrinterSource(anterior);
        ModuleTest::TearDown();
    }
    // Changes the database behind the form's back. An open form does not notice until it reads
    // again: in the balance test a title amount changed here has no effect on B_OK before
    // AtualizaTotalTitulos is called.
    static void Admin(const QString &sql) { korvatest::AdminExec(sql); }

    // Opens the detail as the host list would (consultation when asked, on
    // the transaction given), runs the handler while it is shown, releases it.
    void Abre(const std::function<void(Detalhe *)> &handler, bool consulta = false, double transacao = 0)
    {
        // One driver covers the whole run, from creation through opening and the handler to the
        // way out, so an error raised in any of these steps fails the test at ExpectNoErrors.
        FormDriver driver;
        CreateForm<Detalhe>(Application, F_Liquidacao_Titulo_Detalhe);
        Detalhe *d = F_Liquidacao_Titulo_Detalhe;
        // The context and the mode must be in place before ShowModal, since the opening reads
        // them: without a context it stops with "aberta sem a tela que a chamou". With consulta
        // false and transacao 0 the form generates a new transaction; with true and 500 it shows
        // the existing one.
        d->SetContexto(&contexto);
        d->v_consultando = consulta;
        d->v_id_transacao_liquidacao = transacao;
        // The expectation is registered before ShowModal, because that call returns only after the
        // form was left. Each handler in this document therefore ends by leaving the form, with
        // Close, B_Cancela or B_Sair.
        driver.ExpectModal(QStringLiteral("Liquidação de Títulos"), [&](TForm *) { handler(d); });
        d->ShowModal();
        // Proves that the expected form really appeared. Without this check an opening that failed
        // would skip the handler, and with it every expectation written inside.
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        // Released after the modal run, so a handler may still read the form's members after it
        // clicked the button that closes it.
        TComponent::Free(d);
    }

    ContextoTeste contexto;
    // The printer source found at SetUp, kept to be put back in TearDown because the source is
    // global to the process.
    TDefaultPrinterSource anterior;
};

// Follows an entry from its opening to the window's close button. The draft is already in the
// database while the form is shown, which is why leaving has to delete it and not merely close the
// datasets.
TEST_F(LiquidacaoDetalheTest, EntryBuildsATransactionForTheSelectedTitlesAndDiscardsItWhenLeft)
{
    // Left-overs of the session: list 2 holds another title, list 99 a payable.
    AdicionaClausulaIn(2, 6303);
    AdicionaClausulaIn(99, 777);
    // No company in the list's filter: the transaction is still generated, with CODIGO_EMPRESA 0,
    // and the local company 1 goes into its own column.
    contexto.empresa = 0;
    Abre([&](Detalhe *d) {
        // The seed calls setval(..., 1000, false), and with false the next nextval returns 1000
        // itself and not 1001. The first transaction generated in a test therefore has id 1000,
        // which many checks below rely on.
        EXPECT_EQ(d->v_id_transacao_liquidacao, 1000);
        EXPECT_FALSE(d->vCancelamento);
        // The header is built into one string inside SQL. Concatenation with a NULL gives NULL, so
        // a column left empty by the generation would break the whole text and not just its own
        // part.
        EXPECT_EQ(Junta(Linhas(QStringLiteral(
                      "SELECT CODIGO_EMPRESA || ' ' || CODIGO_EMPRESA_LOCAL || ' ' || TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY HH24:MI')"
                      " || ' ' || SITUACAO L FROM KORVA_FIN.TRANSACAO_LIQUIDACAO WHERE ID_TRANSACAO_LIQUIDACAO = 1000"))),
                  "0 1 17/12/2026 00:00 A");
        // List 2 held title 6303 before the opening and now holds the selected titles alone: the
        // opening replaces the list and does not add to it. List 5 receives the same titles.
        EXPECT_EQ(Clausula(2), QStringList({"6301", "6302"}));
        EXPECT_EQ(Clausula(5), QStringList({"6301", "6302"}));
        // The header is put in edit by the opening, so the user can type into it at once.
        EXPECT_EQ(d->Q_Transacao_Liquidacao->State(), dsEdit);
        EXPECT_TRUE(d->Q_Transacao_Titulo_Receber->Eof()) << "left after its last row";
        EXPECT_TRUE(d->B_OK->Visible());
        EXPECT_TRUE(d->B_Cancela->Visible());
        EXPECT_FALSE(d->B_Sair->Visible());
        EXPECT_FALSE(d->b_detalhes->Visible());
        EXPECT_FALSE(d->DBGrid2->ReadOnly());
        EXPECT_FALSE(d->DBEdit1->ReadOnly());
        EXPECT_FALSE(d->DBEdit9->ReadOnly());
        // Index 2 is the value column, the one the user types in; the grid starts there, and the
        // panel test shows that a click on another cell returns to it.
        EXPECT_EQ(d->DBGrid2->SelectedIndex(), 2);
        // A type amount the user entered is committed with the transaction.
        Admin(QStringLiteral("INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa,"
                             " id_transacao_liquidacao, codigo_tipo_baixa, valor) VALUES (1000, 1000, 1, 150.00)"));
        // Transacao counts the rows of one settlement: T the transaction, TR its titles, TB its
        // types. Here one transaction with two titles and the type row just inserted.
        EXPECT_EQ(Transacao(1000), "T 1 TR 2 TB 1");
        d->Close();   // the window's close button
    });
    // All three tables are empty for 1000, including the type row inserted outside the form: the
    // discard goes by the transaction's id and not by what the datasets have loaded.
    EXPECT_EQ(Transacao(1000), "T 0 TR 0 TB 0");
    EXPECT_EQ(Clausula(99), QStringList());
    // The settled transaction 500 holds the same two titles as the discarded draft, so this shows
    // that the discard did not reach beyond its own id.
    EXPECT_EQ(Transacao(500), "T 1 TR 2 TB 1");
}

// The button must clean up just as the window's close button does. TB is 0 during the run because
// no amount was typed: the types offered in the grid are not stored until one is posted.
TEST_F(LiquidacaoDetalheTest, EntryLeftByCancelaDiscardsToo)
{
    Abre([&](Detalhe *d) {
        EXPECT_EQ(Transacao(1000), "T 1 TR 2 TB 0");
        FormDriver::Click(d->B_Cancela);
    });
    EXPECT_EQ(Transacao(1000), "T 0 TR 0 TB 0");
}

// Covers an opening that fails while the transaction is being generated, with one open title and
// one settled title selected. Abre is not used because it expects the form to appear.
TEST_F(LiquidacaoDetalheTest, AFailingGenerationLeavesNoTransactionAndTheFormUnshown)
{
    contexto.titulos = {6301, 6304};   // T4 is settled: the server refuses
    AdicionaClausulaIn(99, 777);
    FormDriver driver;   // expects no modal form
    CreateForm<Detalhe>(Application, F_Liquidacao_Titulo_Detalhe);
    Detalhe *d = F_Liquidacao_Titulo_Detalhe;
    d->SetContexto(&contexto);
    // The opener's click: the error reaches the global handler.
    ui::Dispatch([d] { d->ShowModal(); });
    // An id of 0 means that the form holds no transaction, so a later release of the form has
    // nothing to discard.
    EXPECT_EQ(d->v_id_transacao_liquidacao, 0);
    EXPECT_FALSE(d->isVisible());
    // This is an ASSERT because the next line takes first() of the list, which is not allowed on
    // an empty one.
    ASSERT_EQ(driver.Errors().size(), 1);
    EXPECT_TRUE(driver.Errors().first().contains(QStringLiteral("já está liquidado"))) << driver.Errors().first().toStdString();
    driver.ClearErrors();
    // The refusal of T4 must also undo what was done for T1: neither the transaction nor a single
    // title row may stay behind.
    EXPECT_EQ(Transacao(1000), "T 0 TR 0 TB 0");
    // The payable left in list 99 is cleared on this road too, though the form was never shown.
    EXPECT_EQ(Clausula(99), QStringList());
    TComponent::Free(d);
}

TEST_F(LiquidacaoDetalheTest, AnOpeningAbandonedHalfWayDiscardsTheDraftItWorksOn)
{
    // A mirror (a draft) of transaction 500, opened without its opener's
    // values: the opening stops after the titles were read.
    Admin(QStringLiteral(
        "INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, data_baixa,"
        "  codigo_empresa, codigo_empresa_local, situacao) VALUES (900, 'KORVA_APP', '2026-12-15', '2026-12-15', 1, 1, 'A');"
        "INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,"
        "  sequencial_titulo_receber, valor_titulo, valor_bruto, valor_liquido) VALUES (900, 900, 6301, 100, 100, 100);"
        "INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao,"
        "  codigo_tipo_baixa, valor) VALUES (900, 900, 1, 100)"));
    // Abre would supply a context, and the point here is to open without one, so the steps are
    // written out.
    FormDriver driver;
    CreateForm<Detalhe>(Application, F_Liquidacao_Titulo_Detalhe);
    Detalhe *d = F_Liquidacao_Titulo_Detalhe;
    // The draft 900 is handed over with the settled transaction 500 it mirrors, before ShowModal.
    // Two ids are in play, and only the draft's may be used for the discard.
    d->v_id_transacao_liquidacao_cancela = 500;
    d->Set_ID_TRANSACAO_LIQUIDACAO(900);
    d->SetTag(1);
    ui::Dispatch([d] { d->ShowModal(); });
    ASSERT_EQ(driver.Errors().size(), 1);
    EXPECT_EQ(driver.Errors().first(), QStringLiteral("Liquidação de Títulos aberta sem a tela que a chamou."));
    driver.ClearErrors();
    // The id is set to 0 together with the deletion, so the Free below does not work on a draft
    // that is already gone.
    EXPECT_EQ(d->v_id_transacao_liquidacao, 0);
    // The draft existed before the form was created, yet the form removes it with its title and
    // its type: once it was given the draft to work on, discarding it is the form's duty.
    // Transaction 500 keeps all its rows.
    EXPECT_EQ(Transacao(900), "T 0 TR 0 TB 0");
    EXPECT_EQ(Transacao(500), "T 1 TR 2 TB 1");
    TComponent::Free(d);
}

// Opens transaction 500 for reading, goes down to a title's detail and leaves by both roads. Since
// the same form discards its transaction in entry, the point to protect is that consultation
// leaves the settled rows alone.
TEST_F(LiquidacaoDetalheTest, ConsultationShowsTheUsedTypesReadOnlyAndDiscardsNothing)
{
    AdicionaClausulaIn(99, 777);
    Abre([&](Detalhe *d) {
        // One row, because consultation lists the types the settlement used. An entry with the
        // same titles lists types 1, 2, 3 and 6, those without an amount showing 0,00.
        EXPECT_EQ(Tipos(d), QStringList({"1 150,00"}));
        EXPECT_FALSE(d->B_OK->Visible());
        EXPECT_FALSE(d->B_Cancela->Visible());
        EXPECT_FALSE(d->b_exclui->Visible());
        // B_OK is disabled as well as hidden, although titles and types balance at 150,00; in
        // entry mode that balance would enable it.
        EXPECT_FALSE(d->B_OK->Enabled());
        EXPECT_TRUE(d->B_Sair->Visible());
        EXPECT_TRUE(d->B_Sair->Enabled());
        // The visible buttons move into the places of the hidden ones: B_Sair goes to the left
        // edge and b_detalhes to the height of b_exclui. A change to the button layout must keep
        // both in step.
        EXPECT_EQ(d->B_Sair->Left(), 0);
        EXPECT_TRUE(d->b_detalhes->Visible());
        EXPECT_EQ(d->b_detalhes->Top(), d->b_exclui->Top());
        EXPECT_TRUE(d->DBGrid2->ReadOnly());
        EXPECT_TRUE(d->DBEdit1->ReadOnly());
        EXPECT_TRUE(d->AdrockDBDateTimeEdit3->ReadOnly());
        // List 5 is filled in consultation as well, here from the titles stored in transaction 500
        // and not from the host's selection.
        EXPECT_EQ(Clausula(5), QStringList({"6301", "6302"}));

        // "Detalhes": the current title's detail, read-only, then the list goes.
        ASSERT_TRUE(d->Q_Transacao_Titulo_Receber->Locate(QStringLiteral("NUMERO_TITULO"), QStringLiteral("T2")));
        // Set inside the inner handler and checked after the click, so the test fails if the
        // title's detail does not open at all.
        bool visto = false;
        // A second driver for the forms opened from within the outer handler; the outer one still
        // waits for its own form to end.
        FormDriver interno;
        interno.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
            visto = true;
            // The cast is checked because the form was matched by its caption alone. An ASSERT
            // inside a lambda leaves just the lambda, so the test itself goes on after it.
            auto *det = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
            ASSERT_NE(det, nullptr);
            EXPECT_TRUE(det->EmConsulta());
            // 6302 is T2, the row located above. The selection starts with T1, so a drill-down
            // that took the first title instead of the current one would show 6301.
            EXPECT_EQ(det->MainTable->FieldByName("CHAVE")->AsInteger(), 6302);
            EXPECT_TRUE(det->B_Sair->Enabled());
            FormDriver::Click(det->B_Sair);
        });
        FormDriver::Click(d->b_detalhes);
        EXPECT_TRUE(visto);
        EXPECT_EQ(F_Titulo_Receber_Novo, nullptr) << "the list is released";
        interno.ExpectNoErrors();

        FormDriver::Click(d->B_Sair);
        // Leaving by B_Sair forgets the id without deleting anything: 0 here, while the rows of
        // transaction 500 are still counted below.
        EXPECT_EQ(d->v_id_transacao_liquidacao, 0);
    }, true, 500);
    EXPECT_EQ(Transacao(500), "T 1 TR 2 TB 1");
    EXPECT_EQ(Clausula(99), QStringList());

    // Closed through the window it discards nothing either.
    Abre([&](Detalhe *d) { d->Close(); }, true, 500);
    EXPECT_EQ(Transacao(500), "T 1 TR 2 TB 1");
}

// The drill-down opens the title list as a step towards the detail. When that list cannot be read
// the detail is never reached, and the list must still be released.
TEST_F(LiquidacaoDetalheTest, TheDrillDownReleasesTheListWhenTheDetailFails)
{
    Abre([&](Detalhe *d) {
        ASSERT_TRUE(d->Q_Transacao_Titulo_Receber->Locate(QStringLiteral("NUMERO_TITULO"), QStringLiteral("T1")));
        // The list cannot read the titles: its opening fails.
        Admin(QStringLiteral("SET lock_timeout = '5s'; ALTER TABLE korva_fin.especie_titulo RENAME COLUMN descricao TO descricao_x"));
        // The driver expects no modal form: the opening fails before one appears, and the error is
        // collected here and not by the outer driver, whose ExpectNoErrors would fail in Abre.
        FormDriver interno;
        FormDriver::Click(d->b_detalhes);
        // The column gets its name back before any check. The seed truncates tables but does not
        // restore their structure, so a column left renamed would break the seed of each later
        // test. ALTER TABLE needs an exclusive lock, and lock_timeout turns a wait for it into an
        // error after five seconds instead of a hang.
        Admin(QStringLiteral("SET lock_timeout = '5s'; ALTER TABLE korva_fin.especie_titulo RENAME COLUMN descricao_x TO descricao"));
        EXPECT_EQ(interno.Errors().size(), 1);
        interno.ClearErrors();
        EXPECT_EQ(F_Titulo_Receber_Novo, nullptr) << "the list is released";
        // The detail form survives the failed drill-down and can still be left in the normal way.
        FormDriver::Click(d->B_Sair);
    }, true, 500);
}

TEST_F(LiquidacaoDetalheTest, CancellationModeThroughThePartialRoadOfTheCancellationForm)
{
    // The whole road is run twice, once for each way out. The second pass works only if the first
    // left transaction 500 unchanged and removed its own mirror, so the loop also checks that a
    // cancellation can be started again.
    for (const bool pelaJanela : {false, true}) {
        SCOPED_TRACE(pelaJanela ? "closed through the window" : "Cancela");
        FormDriver driver;
        auto *c = new TF_Cancelamento_Liquidacao_Titulo(Application);
        c->Show();
        // Show is not modal and returns at once; the pending events are processed before the
        // filters are filled in.
        FormDriver::FlushEvents();
        c->DBLookupComboBox3->SetKeyValue(1);   // the company whose compensation type shows
        // Both ends of the period are the 15th, the settlement date of transaction 500, so the
        // search finds it.
        c->AdrockDateTimeEdit1->SetDate(EncodeDate(2026, 12, 15));
        c->AdrockDateTimeEdit2->SetDate(EncodeDate(2026, 12, 15));
        FormDriver::Click(c->b_executa);
        // The partial cancellation acts on the current row of the search result, so the test
        // cannot go on if 500 is not found.
        ASSERT_TRUE(c->Q_Transacao->Locate(QStringLiteral("ID_TRANSACAO_LIQUIDACAO"), QStringLiteral("500")));
        // Id of the mirror, taken while the detail is open because the form no longer exists when
        // the mirror's deletion is checked.
        double espelho = 0;
        // Both expectations are registered before the click on b_CancelamentoParcial, since that
        // one click runs the question, the creation of the mirror and the modal form before it
        // returns.
        driver.ExpectMessage(QStringLiteral("Deseja iniciar o processo de cancelamento?"), mrYes);
        driver.ExpectModal(QStringLiteral("Liquidação de Títulos"), [&](TForm *form) {
            auto *d = static_cast<Detalhe *>(form);
            espelho = d->v_id_transacao_liquidacao;
            EXPECT_TRUE(d->vCancelamento);
            EXPECT_EQ(d->v_id_transacao_liquidacao_cancela, 500);
            EXPECT_EQ(d->Q_Transacao_Liquidacao->State(), dsEdit);
            // The mirror carries over the account of the settlement it cancels: account 10 appears
            // with its number 1001 and its bank, without the user leaving the account edit.
            EXPECT_EQ(d->Q_Transacao_Liquidacao->FieldByName("NUMERO_CONTA")->AsString(), QStringLiteral("1001"));
            EXPECT_EQ(d->Q_Transacao_Liquidacao->FieldByName("BANCO")->AsString(), QStringLiteral("341 - Itaú"));
            EXPECT_EQ(Clausula(5), QStringList({"6301", "6302"}));
            // Every type the user may use, and the company's compensation type.
            EXPECT_EQ(Tipos(d), QStringList({"1 150,00", "2 0,00", "3 0,00", "6 0,00"}));
            EXPECT_TRUE(d->B_OK->Visible());
            EXPECT_TRUE(d->B_Cancela->Visible());
            // The mirror copies both titles and the one used type of 500. The three further types
            // in the list are offered with 0,00 and are not stored, hence TB 1 and not 4.
            EXPECT_EQ(Transacao(espelho), "T 1 TR 2 TB 1");
            if (pelaJanela)
                form->Close();
            else
                FormDriver::Click(d->B_Cancela);
        });
        FormDriver::Click(c->b_CancelamentoParcial);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        // The mirror takes its id from the sequence, which starts at 1000, so it cannot be the
        // settled transaction 500 itself.
        EXPECT_GE(espelho, 1000);
        EXPECT_EQ(Transacao(espelho), "T 0 TR 0 TB 0");
        EXPECT_EQ(Transacao(500), "T 1 TR 2 TB 1");
        // The cancellation form released the detail it had opened: the global pointer is empty
        // again although the test did not free it.
        EXPECT_FALSE(F_Liquidacao_Titulo_Detalhe);
        delete c;
    }
}

// Opens the form again and again under changed settings. The settings are read at each opening, so
// the changes are made between the calls to Abre and stay in force for the later ones until
// another UPDATE replaces them.
TEST_F(LiquidacaoDetalheTest, TheTypeListAndTheHeaderFollowTheirRules)
{
    // A title whose collection species bars a type removes it for the whole
    // settlement.
    Admin(QStringLiteral("INSERT INTO korva_fin.tipo_baixa_especie_cobranca VALUES (2, 6301), (3, 6399)"));
    Abre([&](Detalhe *d) {
        // Type 2 is gone because species 6301 bars it and T1 has that species, though T2 does not.
        // Type 3 stays, as it is barred for 6399, a species neither title has. Type 4 does not
        // receive, 5 is the commission reversal and 7 is granted to another login. Type 6 is too,
        // but it is the company's compensation type.
        EXPECT_EQ(Tipos(d), QStringList({"1 0,00", "3 0,00", "6 0,00"}));
        EXPECT_TRUE(d->AdrockDBDateTimeEdit3->Enabled());
        // Inserting into the type grid is refused without a word.
        const int antes = d->Q_Transacao_Tipo_Baixa->RecordCount();
        // Dispatch returns false because Append raised an exception. It is an EAbort, which ends
        // the action without a message, so the ExpectNoErrors in Abre still passes.
        EXPECT_TRUE(ui::Dispatch([d] { d->Q_Transacao_Tipo_Baixa->Append(); }) == false);
        EXPECT_EQ(d->Q_Transacao_Tipo_Baixa->State(), dsBrowse);
        EXPECT_EQ(d->Q_Transacao_Tipo_Baixa->RecordCount(), antes);
        d->Close();
    });

    // Outside "ESCO" the setting alone decides the authentication.
    Admin(QStringLiteral("UPDATE korva.config_korva SET autentica_documento_liquidacao = 1"));
    Abre([&](Detalhe *d) {
        EXPECT_TRUE(d->autentica_documento_liquidacao);
        EXPECT_FALSE(d->DBEdit1->ReadOnly());
        d->Close();
    });

    // Only the setting 1 lets the date change.
    for (const char *valor : {"0", "NULL", "2"}) {
        // Neither NULL nor 2 counts as a yes: the date edit is enabled by the exact value 1 and
        // not by any value other than 0.
        Admin(QStringLiteral("UPDATE korva.config_korva SET permite_alterar_data_baixa = %1").arg(QLatin1String(valor)));
        Abre([&](Detalhe *d) {
            EXPECT_FALSE(d->AdrockDBDateTimeEdit3->Enabled()) << valor;
            d->Close();
        });
    }

    // A company of branch "ESCO" gets the header read-only.
    Admin(QStringLiteral("UPDATE korva_fis.empresa SET ramo_atividade = 'ESCO' WHERE codigo_empresa = 1"));
    Admin(QStringLiteral("UPDATE korva.config_korva SET autentica_documento_liquidacao = 1"));
    contexto.impressora = QStringLiteral("bematech");
    Abre([&](Detalhe *d) {
        EXPECT_EQ(d->v_ramo_atividade, QStringLiteral("ESCO"));
        EXPECT_TRUE(d->autentica_documento_liquidacao) << "the authentication printer is a bematech";
        // In this mode the header edits are read-only while B_OK stays visible: it is still an
        // entry and not a consultation, so the settlement can be completed.
        for (TDBEdit *e : {d->DBEdit1, d->DBEdit8, d->DBEdit9})
            EXPECT_TRUE(e->ReadOnly()) << e->Name().toStdString();
        EXPECT_TRUE(d->AdrockDBDateTimeEdit3->ReadOnly());
        EXPECT_TRUE(d->B_OK->Visible());
        d->Close();
    });
    // The setting is still 1 from above, so the printer alone makes the difference here. In an
    // "ESCO" company both are needed: the setting and a bematech printer.
    contexto.impressora = QStringLiteral("Epson TM");
    Abre([&](Detalhe *d) {
        EXPECT_FALSE(d->autentica_documento_liquidacao) << "another printer in an ESCO company";
        d->Close();
    });
    Admin(QStringLiteral("UPDATE korva_fis.empresa SET ramo_atividade = NULL"));
}

// T1 is in R$ and T3 in US$ with a rate of 5,00, so VALOR_ABERTO of T3 is 100,00 x 5,00 = 500,00
// while its other amounts stay in dollars. CIFRAS_SELECIONADAS is 2 on both rows, the number of
// different symbols in the selection. DESCRICAO_TITULO is the customer's name, or the commitment's
// description when there is no customer.
TEST_F(LiquidacaoDetalheTest, TheTitlesShowTheirCurrenciesAndConvertedValues)
{
    Admin(QStringLiteral("UPDATE korva.config_korva SET moeda_estrangeira1 = 2"));
    contexto.titulos = {6301, 6303};
    Abre([&](Detalhe *d) {
        TDataSet *t = d->Q_Transacao_Titulo_Receber.get();
        EXPECT_EQ(Exibe(t, {QStringLiteral("NUMERO_TITULO"), QStringLiteral("VALOR"), QStringLiteral("VALOR_BRUTO"),
                            QStringLiteral("VALOR_ABERTO"), QStringLiteral("ACRESCIMOS"), QStringLiteral("CIFRAS_SELECIONADAS"),
                            QStringLiteral("DESCRICAO_TITULO")}),
                  QStringList({"T1 R$ 100,00 100,00 100,00 0,00 2 Açougue Central Ltda",
                               "T3 US$ 100,00 100,00 500,00 0,00 2 Venda de sebo e couro"}));
        EXPECT_EQ(d->Label_TotalTitulos->Caption(), QStringLiteral("Total"));
        // The total adds the amounts as they stand, 100,00 R$ and 100,00 US$, and does not use the
        // converted 500,00.
        EXPECT_EQ(d->Q_Total_Transacao_Titulo_Receber->FieldByName("TOTAL")->DisplayText(), QStringLiteral("200,00"));
        EXPECT_EQ(d->Label_TotalTipos->Caption(), QStringLiteral("Total"));
        EXPECT_EQ(d->Q_Total_Transacao_Tipo_Baixa->FieldByName("TOTAL")->DisplayText(), QStringLiteral("0,00"));
        d->Close();
    });

    // Without a foreign currency nothing is converted; titles in one symbol count 1.
    Admin(QStringLiteral("UPDATE korva.config_korva SET moeda_estrangeira1 = NULL"));
    contexto.titulos = {6301, 6302};
    Abre([&](Detalhe *d) {
        // With both titles in R$ the symbol count falls to 1, and the open values equal the
        // titles' own amounts.
        EXPECT_EQ(Exibe(d->Q_Transacao_Titulo_Receber.get(),
                        {QStringLiteral("VALOR_ABERTO"), QStringLiteral("CIFRAS_SELECIONADAS")}),
                  QStringList({"100,00 1", "50,00 1"}));
        d->Close();
    });
}

TEST_F(LiquidacaoDetalheTest, TitleClicksSortTheFourGridsAscendingThenDescending)
{
    Abre([&](Detalhe *d) {
        struct Caso {
            TDBGrid *grade;
            int coluna;
            QString campo;
        };
        // The number is the index of the clicked column, counted from 0, and the name is the field
        // that must then appear in the query's ORDER BY. Moving a column in one of these grids
        // means changing its index here.
        const Caso casos[] = {{d->DBGrid1, 1, QStringLiteral("NUMERO_TITULO")},
                              {d->DBGrid2, 1, QStringLiteral("DESCRICAO")},
                              {d->DBGrid3, 3, QStringLiteral("NUMERO_CHEQUE")},
                              {d->DBGrid4, 1, QStringLiteral("NUMERO_TITULO")}};
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.grade->Name().toStdString());
            auto *q = static_cast<TQuery *>(c.grade->DataSource()->DataSet());
            // The first click on a column sorts ascending and a second click on the same one
            // descending. The check reads the SQL text, because the cheque and conversion grids
            // have no rows here whose order could be seen.
            c.grade->Engine().ClickTitle(c.coluna);
            EXPECT_TRUE(q->SQL().Text().contains(QStringLiteral("\"%1\" ASC").arg(c.campo)));
            c.grade->Engine().ClickTitle(c.coluna);
            EXPECT_TRUE(q->SQL().Text().contains(QStringLiteral("\"%1\" DESC").arg(c.campo)));
        }
        // The rows themselves are checked after all the grids were clicked: the titles keep their
        // descending order although the other grids were sorted later, so each grid holds its own
        // order.
        EXPECT_EQ(Exibe(d->Q_Transacao_Titulo_Receber.get(), {QStringLiteral("NUMERO_TITULO")}),
                  QStringList({"T2", "T1"}));
        EXPECT_EQ(Exibe(d->Q_Transacao_Tipo_Baixa.get(), {QStringLiteral("DESCRICAO")}),
                  QStringList({"Compensação", "Cheque Pré-Datado", "Banco", "A Vista"}));
        d->Close();
    });
}

// Modify and add share one change form and differ in vAlterar: false when opened by b_modifica,
// true when opened by b_adiciona.
TEST_F(LiquidacaoDetalheTest, TheTitleActionsOpenTheChangeFormOnTheTitles)
{
    Abre([&](Detalhe *d) {
        FormDriver interno;
        ASSERT_TRUE(d->Q_Transacao_Titulo_Receber->Locate(QStringLiteral("NUMERO_TITULO"), QStringLiteral("T2")));
        interno.ExpectModal(QStringLiteral("Detalhes Liquidação Título"), [&](TForm *f) {
            auto *m = static_cast<TF_Liquidacao_Titulo_Modifica *>(f);
            EXPECT_EQ(m, F_Liquidacao_Titulo_Modifica.data());
            EXPECT_FALSE(m->vAlterar);
            EXPECT_FALSE(m->vCancelamento);
            EXPECT_EQ(m->v_codigo_empresa_local, 1);
            EXPECT_FALSE(m->DBEdit1->ReadOnly());
            // The change form edits the detail's own title dataset and not a copy, so it starts on
            // the row that is current there, T2. Moving or closing that dataset while the change
            // form is open would affect both forms.
            EXPECT_EQ(m->MainTable, d->Q_Transacao_Titulo_Receber.get());
            EXPECT_EQ(m->MainTable->FieldByName("NUMERO_TITULO")->AsString(), QStringLiteral("T2"));
            f->SetModalResult(mrCancel);
        });
        FormDriver::Click(d->b_modifica);
        interno.ExpectModal(QStringLiteral("Detalhes Liquidação Título"), [&](TForm *f) {
            EXPECT_TRUE(static_cast<TF_Liquidacao_Titulo_Modifica *>(f)->vAlterar);
            f->SetModalResult(mrCancel);
        });
        FormDriver::Click(d->b_adiciona);
        // The answer is no, so the delete must stop after the question; the row count below is
        // still 2.
        interno.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrNo);
        FormDriver::Click(d->b_exclui);
        EXPECT_TRUE(interno.Done());
        interno.ExpectNoErrors();
        EXPECT_FALSE(F_Liquidacao_Titulo_Modifica) << "released";
        EXPECT_EQ(d->Q_Transacao_Titulo_Receber->RecordCount(), 2);
        d->Close();
    });

    // In consultation the change form's values are read-only.
    Abre([&](Detalhe *d) {
        FormDriver interno;
        interno.ExpectModal(QStringLiteral("Detalhes Liquidação Título"), [&](TForm *f) {
            auto *m = static_cast<TF_Liquidacao_Titulo_Modifica *>(f);
            // Consultation still lets the user open the change form, to look at the values, so the
            // protection has to be applied to its edits one by one.
            for (TDBEdit *e : {m->DBEdit1, m->DBEdit6, m->DBEdit7, m->DBEdit8, m->DBEdit9, m->DBEdit10})
                EXPECT_TRUE(e->ReadOnly()) << e->Name().toStdString();
            f->SetModalResult(mrCancel);
        });
        FormDriver::Click(d->b_modifica);
        EXPECT_TRUE(interno.Done());
        FormDriver::Click(d->B_Sair);
    }, true, 500);
}

} // namespace

// The type rows and the balance, as the user types the amounts.
namespace tipos {

// Builds the amount from text with a decimal point, so 0.01 and 999.99 are exact and comparisons
// to the cent do not depend on binary fractions.
Currency C(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

// Types the value into the row of the type given and posts it.
void Lanca(Detalhe *d, int tipo, const char *valor)
{
    // Post is what makes the form send the row to the server and renew the balance; setting the
    // field alone would not. The row of the given type stays current afterwards, and callers read
    // its key from it. A failed ASSERT leaves only this function, and the caller continues.
    TQuery *q = d->Q_Transacao_Tipo_Baixa.get();
    ASSERT_TRUE(q->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), tipo));
    q->Edit();
    q->FieldByName("VALOR")->SetAsCurrency(C(valor));
    q->Post();
}

// Reads what the server has stored for transaction 1000, one "key type amount" text per row in key
// order, or an empty string when there is none. The mask FM9990.00 has room for four digits before
// the point, enough for the amounts used here.
std::string Guardados()
{
    return Junta(Linhas(QStringLiteral(
        "SELECT ID_TRANSACAO_TIPO_BAIXA || ' ' || CODIGO_TIPO_BAIXA || ' ' || TO_CHAR(VALOR, 'FM9990.00') L"
        "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA WHERE ID_TRANSACAO_LIQUIDACAO = 1000 ORDER BY 1")));
}

} // namespace tipos

// Titles and types must agree to the cent before B_OK is enabled, and the button has to follow
// each posted amount in both directions.
TEST_F(LiquidacaoDetalheTest, OKFollowsTheBalanceOfTitlesAndTypesToTheCent)
{
    // Titles of 950,00 and 50,00: 1 000,00.
    Admin(QStringLiteral("UPDATE korva_fin.titulo_receber SET valor = 950.00 WHERE sequencial_titulo_receber = 6301"));
    Abre([&](Detalhe *d) {
        EXPECT_EQ(d->Q_Total_Transacao_Titulo_Receber->FieldByName("TOTAL")->AsCurrency(), tipos::C("1000"));
        EXPECT_FALSE(d->B_OK->Enabled());
        // Each step changes one type and keeps the other amounts, so the order matters. The type
        // totals are 999,99, then 1 000,00, 1 000,01, 1 000,00, 999,99 and 1 000,00 against titles
        // of 1 000,00. One cent too few and one cent too many both disable B_OK.
        struct Passo {
            int tipo;
            const char *valor;
            bool ok;
        } passos[] = {
            {1, "999.99", false}, {2, "0.01", true},   {2, "0.02", false},
            {2, "0.01", true},    {1, "999.98", false}, {1, "999.99", true},
        };
        for (const Passo &p : passos) {
            tipos::Lanca(d, p.tipo, p.valor);
            EXPECT_EQ(d->B_OK->Enabled(), p.ok) << p.tipo << " " << p.valor;
        }
        EXPECT_EQ(d->Q_Total_Transacao_Tipo_Baixa->FieldByName("TOTAL")->AsCurrency(), tipos::C("1000"));
        // The titles total reads the database on its own events only.
        Admin(QStringLiteral("UPDATE korva_fin.transacao_titulo_receber SET valor_liquido = valor_liquido + 0.01"
                             " WHERE id_transacao_liquidacao = 1000 AND sequencial_titulo_receber = 6302"));
        // The titles now add up to 1 000,01 in the database, but the form still compares with the
        // total it read before.
        EXPECT_TRUE(d->B_OK->Enabled());
        // Reads the titles total again and compares it anew: 1 000,01 against types of 1 000,00
        // disables B_OK, though no type row was touched.
        d->AtualizaTotalTitulos();
        EXPECT_FALSE(d->B_OK->Enabled());
        FormDriver::Click(d->B_Cancela);
    });
}

// Follows one type row through its states. Its key ID_TRANSACAO_TIPO_BAIXA tells whether the
// server holds it, and the key must be brought up to date in the dataset after each post, or the
// next post would address the wrong row.
TEST_F(LiquidacaoDetalheTest, ATypeRowIsStoredRemovedOrLeftAloneByTheServerOnEveryPost)
{
    Abre([&](Detalhe *d) {
        TQuery *q = d->Q_Transacao_Tipo_Baixa.get();
        // New: a key from the sequence, stored at once.
        tipos::Lanca(d, 1, "120.50");
        // The key comes from the type sequence, which the seed also starts at 1000; that it equals
        // the transaction's id is a coincidence of the seed.
        EXPECT_EQ(q->FieldByName("ID_TRANSACAO_TIPO_BAIXA")->AsFloat(), 1000);
        EXPECT_EQ(tipos::Guardados(), "1000 1 120.50");
        // Changed: the same key, the new value.
        tipos::Lanca(d, 1, "150.00");
        EXPECT_EQ(tipos::Guardados(), "1000 1 150.00");
        // 0 on a stored row removes it and clears the key.
        tipos::Lanca(d, 1, "0");
        // The row stays in the list, since the type can still be used, but without its key; the
        // next amount typed is then stored as a new row.
        EXPECT_EQ(q->FieldByName("ID_TRANSACAO_TIPO_BAIXA")->AsFloat(), 0);
        EXPECT_EQ(tipos::Guardados(), "");
        EXPECT_EQ(d->Q_Total_Transacao_Tipo_Baixa->FieldByName("TOTAL")->AsCurrency(), Currency());
        // 0 on a row never stored: the server is still asked, with key 0.
        StatementLog::Clear();
        tipos::Lanca(d, 2, "0");
        // The server is called even though there is nothing to delete, and it must answer a key of
        // 0 and an amount of 0 by doing nothing. The log was cleared just before, so the count
        // covers this one post.
        EXPECT_EQ(StatementLog::Count(QStringLiteral("GERA_TRANSACAO_TIPO_BAIXA")), 1);
        // Here the key is still NULL and was not turned into 0, so the request leaves a row that
        // was not stored as it was. AsFloat would give 0 for both and hide the difference.
        EXPECT_TRUE(q->FieldByName("ID_TRANSACAO_TIPO_BAIXA")->IsNull());
        EXPECT_EQ(tipos::Guardados(), "");
        // No row can be added to the list.
        const int linhas = q->RecordCount();
        // Here the exception itself is checked; through ui::Dispatch, as in the type list test,
        // the same EAbort goes unnoticed by the user.
        EXPECT_THROW(q->Append(), EAbort);
        EXPECT_EQ(q->RecordCount(), linhas);
        FormDriver::Click(d->B_Cancela);
    });
}

// The list was read before the type is deleted, so its row can still be edited and the failure
// comes from the server during Post.
TEST_F(LiquidacaoDetalheTest, AServerErrorOnATypeRowLeavesItInEditAndNothingStored)
{
    Abre([&](Detalhe *d) {
        TQuery *q = d->Q_Transacao_Tipo_Baixa.get();
        ASSERT_TRUE(q->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), 1));
        // The type vanished meanwhile: the server refuses it.
        Admin(QStringLiteral("DELETE FROM korva_fin.tipo_baixa WHERE codigo_tipo_baixa = 1"));
        q->Edit();
        q->FieldByName("VALOR")->SetAsCurrency(tipos::C("10"));
        EXPECT_THROW(q->Post(), Exception);
        // The failed Post leaves the row in edit with the typed 10, so the user may correct or
        // cancel it. The key must stay NULL: a key set before the server's answer would mark the
        // row as stored.
        EXPECT_EQ(q->State(), dsEdit);
        EXPECT_EQ(q->FieldByName("VALOR")->AsCurrency(), tipos::C("10"));
        EXPECT_TRUE(q->FieldByName("ID_TRANSACAO_TIPO_BAIXA")->IsNull());
        EXPECT_EQ(tipos::Guardados(), "");
        // The pending edit is dropped before leaving, so that the way out does not try to post the
        // refused value again.
        q->Cancel();
        FormDriver::Click(d->B_Cancela);
    });
}

// Type 8 has the kind 'N', which the form allows only when the titles are in the settlement's
// currency. The selection mixes R$ and US$, so at least one title differs whatever that currency
// is.
TEST_F(LiquidacaoDetalheTest, ACancellationKindTypeNeedsTheTitlesInTheSettlementsCurrency)
{
    Admin(QStringLiteral(
        "UPDATE korva.config_korva SET moeda_estrangeira1 = 2;"
        "INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, gerar_estorno_comissao)"
        "  VALUES (8, 'Cancelamento', 'N', 1, 0)"));
    contexto.titulos = {6301, 6303};   // R$ and US$
    Abre([&](Detalhe *d) {
        TQuery *q = d->Q_Transacao_Tipo_Baixa.get();
        ASSERT_TRUE(q->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), 8));
        FormDriver interno;
        interno.ExpectMessage(QStringLiteral(
            "Atenção! A moeda do cancelamento deve ser igual a moeda do(s) título(s) selecionado(s)!"));
        q->Edit();
        q->FieldByName("VALOR")->SetAsCurrency(tipos::C("10"));
        // The user has already seen the message, so the post ends with the silent EAbort and not
        // with an error that would bring up a second one.
        EXPECT_THROW(q->Post(), EAbort);
        EXPECT_TRUE(interno.Done());
        // Unlike the refusal of a title row, this one sets the typed 10 back to zero, although the
        // row remains in edit.
        EXPECT_EQ(q->FieldByName("VALOR")->AsCurrency(), Currency());
        EXPECT_EQ(tipos::Guardados(), "");
        q->Cancel();
        FormDriver::Click(d->B_Cancela);
    });
}

// The checks run before the row is posted, and a refusal has to leave the row in edit with
// everything the user typed. The cases vary the account, the current company and the country of
// company 1, as each of them feeds a different check.
TEST_F(LiquidacaoDetalheTest, ATitleRowIsCheckedBeforeItIsPostedAndARefusalKeepsTheUsersValues)
{
    // Ledger: 6500 a parent account of company 1 with child 6501; 6502 active
    // and last-level but of company 2 only. Company 1 is Brazilian ("55"),
    // company 2 of another country ("01").
    Admin(QStringLiteral(
        "INSERT INTO korva_fis.pais (id_pais, codigo_pais, nome) VALUES (6501, '55', 'Brasil'), (6502, '01', 'Uruguai')"
        "  ON CONFLICT (id_pais) DO NOTHING;"
        "UPDATE korva_fis.empresa SET id_pais = 6501 WHERE codigo_empresa = 1;"
        "DELETE FROM korva_fis.conta_contabil WHERE codigo_conta_contabil BETWEEN 6500 AND 6509;"
        "INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,"
        "  codigo_conta_contabil_pai, ativo) VALUES"
        "  (6500, 1, 6500, 'Receitas financeiras', NULL, 1), (6501, 1, 6501, 'Juros recebidos', 6500, 1),"
        "  (6502, 2, 6502, 'Juros da filial', NULL, 1)"));
    Abre([&](Detalhe *d) {
        TQuery *q = d->Q_Transacao_Titulo_Receber.get();
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 6301));
        // One attempt to post T1, whose amount is 100,00. An empty contaCa1 clears the account.
        // Outside Brazil gross and title amounts are compared in whole units, with a half going to
        // the even one: 100,40 and 100,50 both become 100 and pass, 100,51 becomes 101 and is
        // refused. In Brazil 100,40 is already too much.
        struct Caso {
            const char *rotulo;
            int pais;   // of company 1
            int empresaAtual;
            const char *contaCa1, *acrescimo1, *acrescimo2, *bruto;
            const char *recusa;   // nullptr: accepted
        } casos[] = {
            {"a parent account is not active", 6501, 1, "6500", "1.00", "0", "100.00",
             "ATENÇÃO: Conta Acréscimo 1 não está ativa. Por Favor, selecione outra."},
            {"an amount without its account", 6501, 1, "", "0", "0.01", "100.00", "Falta Conta Acréscimo 2 !"},
            {"active for the connection, not of the local company", 6501, 2, "6502", "1.00", "0", "100.00",
             "Conta Acréscimo não é de último nível !"},
            {"Brazil: not a cent above", 6501, 1, "", "0", "0", "100.40",
             "Total de Valor Bruto maior que Valor do Título!"},
            {"elsewhere: rounds to the same unit", 6502, 1, "", "0", "0", "100.40", nullptr},
            {"elsewhere: a half goes to the even unit", 6502, 1, "", "0", "0", "100.50", nullptr},
            {"elsewhere: above the half", 6502, 1, "", "0", "0", "100.51",
             "Total de Valor Bruto maior que Valor do Título!"},
            {"a last-level account of the company", 6501, 1, "6501", "1.00", "0", "100.00", nullptr},
        };
        for (const Caso &c : casos) {
            // The pais values 6501 and 6502 are keys of the country table, Brazil and Uruguay, and
            // have nothing to do with the ledger accounts of the same numbers.
            Admin(QStringLiteral("UPDATE korva_fis.empresa SET id_pais = %1 WHERE codigo_empresa = 1").arg(c.pais));
            // The current company and the settlement's local company are separate: with company 2
            // selected, account 6502 is active for the connection, but the settlement belongs to
            // company 1, so the later check refuses it.
            SelecionaEmpresa(c.empresaAtual);
            q->Edit();
            // The cases share one row, and an accepted case leaves its values in it. Every field a
            // case depends on is therefore set or cleared each time, so that nothing is inherited
            // from the case before.
            if (*c.contaCa1)
                q->FieldByName("CONTA_CA1")->SetAsString(QString::fromLatin1(c.contaCa1));
            else
                q->FieldByName("CONTA_CA1")->Clear();
            q->FieldByName("ACRESCIMO1")->SetAsCurrency(tipos::C(c.acrescimo1));
            q->FieldByName("ACRESCIMO2")->SetAsCurrency(tipos::C(c.acrescimo2));
            q->FieldByName("VALOR_BRUTO")->SetAsCurrency(tipos::C(c.bruto));
            FormDriver interno;
            if (c.recusa) {
                interno.ExpectMessage(QString::fromUtf8(c.recusa));
                EXPECT_THROW(q->Post(), EAbort) << c.rotulo;
                EXPECT_TRUE(interno.Done()) << c.rotulo;
                // The refusal keeps the row in edit, and the next two checks show that the gross
                // amount and the second surcharge are still the typed ones, not those last posted.
                EXPECT_EQ(q->State(), dsEdit) << c.rotulo;
                EXPECT_EQ(q->FieldByName("VALOR_BRUTO")->AsCurrency(), tipos::C(c.bruto)) << c.rotulo;
                EXPECT_EQ(q->FieldByName("ACRESCIMO2")->AsCurrency(), tipos::C(c.acrescimo2)) << c.rotulo;
                // Returns to browse and to the last posted values, so the next case can call Edit
                // on a settled row state.
                q->Cancel();
            } else {
                q->Post();
                EXPECT_EQ(q->State(), dsBrowse) << c.rotulo;
            }
            interno.ExpectNoErrors();
        }
        // The cases may leave company 2 selected, and the rest of the test belongs to company 1.
        SelecionaEmpresa(1);
        // The accepted last-level account is the row's key, the sums follow.
        EXPECT_EQ(q->FieldByName("CONTA_ACRESCIMO1")->AsInteger(), 6501);
        EXPECT_EQ(q->FieldByName("ACRESCIMOS")->AsCurrency(), tipos::C("1.00"));
        FormDriver::Click(d->B_Cancela);
    });
}

// T3 is in currency 2 while the configured foreign currency is 3. The opening then switches to the
// international mode by itself, although the setting is 0, and of the types otherwise offered only
// type 2, of kind 'B', remains.
TEST_F(LiquidacaoDetalheTest, TitlesInAnUnconfiguredForeignCurrencyOfferOnlyBankTypes)
{
    Admin(QStringLiteral("UPDATE korva.config_korva SET moeda_estrangeira1 = 3, conta_moeda_internacional = 0"));
    contexto.titulos = {6303};   // US$, configured nowhere
    Abre([&](Detalhe *d) {
        EXPECT_EQ(d->v_conta_moeda_internacional, 1);
        EXPECT_EQ(Tipos(d), QStringList({"2 0,00"}));
        FormDriver::Click(d->B_Cancela);
    });
    // The national titles of the next opening see every kind again.
    contexto.titulos = {6301};
    Abre([&](Detalhe *d) {
        // The mode is worked out again at each opening from the titles selected, so nothing of the
        // previous settlement may remain. The four types are 1, 2, 3 and 6.
        EXPECT_EQ(d->v_conta_moeda_internacional, 0);
        EXPECT_EQ(Tipos(d).size(), 4);
        FormDriver::Click(d->B_Cancela);
    });
}

// Entering and leaving the date edit are called directly, in the order the focus would cause:
// enter, change, leave. The check happens on leaving, and a refused change has to be taken back
// there.
TEST_F(LiquidacaoDetalheTest, TheSettlementDateStaysWhileAChequeWasIssuedOnIt)
{
    const QString aviso = QStringLiteral(
        "ATENÇÃO: A \"Data Baixa\" não pode ser alterada pois já existe(m) cheque(s) ou titulo(s) de conversão "
        "lançado(s) no(s) tipo(s) de baixa do tipo \"Cheque\" ou \"Conversão\".\rPara realizar esta operação será "
        "necessário excluir o(s) cheque(s)/titulo(s)!");
    Abre([&](Detalhe *d) {
        TField *data = d->Q_Transacao_Liquidacao->FieldByName("DATA_BAIXA");
        const TDateTime dia17 = TDateTime::FromDateTime(QDate(2026, 12, 17), QTime());
        const TDateTime dia18 = TDateTime::FromDateTime(QDate(2026, 12, 18), QTime());
        ASSERT_EQ(data->AsDateTime(), dia17);
        // No document yet: the date changes freely.
        d->AdrockDBDateTimeEdit3Enter(nullptr);
        // The type rows have no cheque yet, so the 18th is accepted without a question; the test
        // then sets the 17th again to start the second part from the original date.
        data->SetAsDateTime(dia18);
        d->AdrockDBDateTimeEdit3Exit(nullptr);
        EXPECT_EQ(data->AsDateTime(), dia18);
        data->SetAsDateTime(dia17);
        // A cheque issued on the 17th.
        tipos::Lanca(d, 3, "150.00");
        Admin(QStringLiteral("INSERT INTO korva_fin.transacao_recebimento (id_transacao_recebimento,"
                             " id_transacao_tipo_baixa, valor, numero_cheque, data_emissao)"
                             " VALUES (6501, 1000, 150.00, '000123', '2026-12-17')"));
        // The cheque refers to key 1000, the type row that the post above stored. Entering again
        // comes before the new change, so the date to return to is the 17th.
        d->AdrockDBDateTimeEdit3Enter(nullptr);
        data->SetAsDateTime(dia18);
        FormDriver interno;
        interno.ExpectMessage(aviso);
        d->AdrockDBDateTimeEdit3Exit(nullptr);
        EXPECT_TRUE(interno.Done());
        // The field itself goes back to the 17th; the message alone would leave the header with a
        // date that differs from the cheque's.
        EXPECT_EQ(data->AsDateTime(), dia17);
        // The same date again asks nothing.
        d->AdrockDBDateTimeEdit3Exit(nullptr);
        FormDriver::Click(d->B_Cancela);
    });
}

// Leaving the account edit turns the typed number into the account's key, name, bank and agency.
// The four must change together: a key that stayed behind after an unknown number would settle on
// an account the user no longer sees.
TEST_F(LiquidacaoDetalheTest, TheCashierAccountIsLookedUpWhenLeftAndTheCurrencyFollowsTheTypeTotal)
{
    Abre([&](Detalhe *d) {
        TQuery *h = d->Q_Transacao_Liquidacao.get();
        // Puts the four looked-up fields into one text. When the account is cleared the key reads
        // 0 and the others are empty, so just the three separating blanks remain: "0   ".
        const auto Conta = [&] {
            return QStringLiteral("%1 %2 %3 %4")
                .arg(h->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsString(), h->FieldByName("NOME_CONTA")->AsString(),
                     h->FieldByName("BANCO")->AsString(), h->FieldByName("AGENCIA")->AsString());
        };
        h->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("1001"));
        d->DBEdit1Exit(nullptr);
        EXPECT_EQ(Conta(), QStringLiteral("10 Caixa Matriz 341 - Itaú 0123 - Centro"));
        // Unknown, without the financial cashier: cleared silently.
        d->utiliza_caixa_financeira = 0;
        h->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("9999"));
        d->DBEdit1Exit(nullptr);
        EXPECT_EQ(Conta(), QStringLiteral("0   "));
        // With it: cleared and refused.
        d->utiliza_caixa_financeira = 1;
        // The setting does not change the clearing, only whether the user is told. It is set
        // directly on the open form, which uses the member at the moment the edit is left.
        FormDriver interno;
        interno.ExpectMessage(QStringLiteral("Número de Conta Corrente Inválido !"));
        d->DBEdit1Exit(nullptr);
        EXPECT_TRUE(interno.Done());
        EXPECT_EQ(Conta(), QStringLiteral("0   "));

        // The currency can be changed only while the types add up to zero. One cent is enough to
        // lock it, since typed amounts are in the settlement's currency, and taking the amount
        // back to 0 frees it again.
        EXPECT_TRUE(d->DBEdit8->Enabled());
        tipos::Lanca(d, 1, "0.01");
        EXPECT_FALSE(d->DBEdit8->Enabled());
        tipos::Lanca(d, 1, "0");
        EXPECT_TRUE(d->DBEdit8->Enabled());
        FormDriver::Click(d->B_Cancela);
    });
}

// Leaving the currency edit validates the code, stores it with its rate and has the server convert
// the values. The conversion is a call to the database, so leaving the edit without a change must
// not repeat it.
TEST_F(LiquidacaoDetalheTest, ANewSettlementCurrencyIsStoredAndConvertedOnceAndTheSameOneAsksNothing)
{
    Admin(QStringLiteral("UPDATE korva.config_korva SET moeda_estrangeira1 = 2"));
    Abre([&](Detalhe *d) {
        TQuery *h = d->Q_Transacao_Liquidacao.get();
        // Types a code and leaves the edit. A nullptr message means that no message is expected.
        // The driver lives for one call, so each message is tied to the code that caused it.
        const auto Escolhe = [&](const char *codigo, const char *mensagem) {
            FormDriver interno;
            if (mensagem)
                interno.ExpectMessage(QString::fromUtf8(mensagem));
            if (*codigo)
                h->FieldByName("CODIGO_INDICE")->SetAsString(QString::fromLatin1(codigo));
            else
                h->FieldByName("CODIGO_INDICE")->Clear();
            d->DBEdit8Exit(nullptr);
            EXPECT_TRUE(interno.Done()) << codigo;
        };
        Escolhe("", "Moeda Inválida");
        Escolhe("99", "A moeda selecionada não existe !");
        StatementLog::Clear();
        Escolhe("2", nullptr);
        // The statement log was cleared after the refused codes, so the single conversion counted
        // belongs to currency 2.
        EXPECT_EQ(StatementLog::Count(QStringLiteral("ATUALIZA_CONVERSAO_VALORES")), 1);
        // Read from the table and not from the dataset: the new currency is saved at once with
        // 5.00, the rate the seed holds for currency 2, without waiting for B_OK.
        EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT CODIGO_INDICE || ' ' || TO_CHAR(TC_VALOR, 'FM990.00') L"
                                              "  FROM KORVA_FIN.TRANSACAO_LIQUIDACAO"
                                              " WHERE ID_TRANSACAO_LIQUIDACAO = 1000"))),
                  "2 5.00");
        // Storing the currency takes the header through a post, and it must be back in edit or the
        // user could not go on typing into it.
        EXPECT_EQ(h->State(), dsEdit);
        // MoedaAnterior is a global that remembers the last accepted currency. The next exit
        // compares with it, which is why the same code again causes no conversion.
        EXPECT_EQ(MoedaAnterior, 2);
        EXPECT_TRUE(d->DBEdit9->Visible());
        StatementLog::Clear();
        Escolhe("2", nullptr);
        EXPECT_EQ(StatementLog::Count(QStringLiteral("ATUALIZA_CONVERSAO_VALORES")), 0);
        FormDriver::Click(d->B_Cancela);
    });
    // Without the currency configured it is refused outside the international mode.
    Admin(QStringLiteral("UPDATE korva.config_korva SET moeda_estrangeira1 = NULL"));
    Abre([&](Detalhe *d) {
        FormDriver interno;
        interno.ExpectMessage(QStringLiteral("A moeda selecionada não pode ser utilizada para recebimento !"));
        // Currency 2 exists in the table, so this is not the "não existe" refusal from above: it
        // fails because it is neither the national nor a configured currency, and national titles
        // leave the international mode off.
        d->Q_Transacao_Liquidacao->FieldByName("CODIGO_INDICE")->SetAsInteger(2);
        d->DBEdit8Exit(nullptr);
        EXPECT_TRUE(interno.Done());
        FormDriver::Click(d->B_Cancela);
    });
}

// Same idea as for the currency, but for the rate: in the international mode a rate typed by the
// user is saved and applied when DBEdit9 is left.
TEST_F(LiquidacaoDetalheTest, ANewRateInTheInternationalModeIsStoredAndConverted)
{
    contexto.titulos = {6303};   // US$, configured nowhere: international mode
    Abre([&](Detalhe *d) {
        ASSERT_EQ(d->v_conta_moeda_internacional, 1);
        TQuery *h = d->Q_Transacao_Liquidacao.get();
        h->FieldByName("TC_VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("4.5")));
        StatementLog::Clear();
        d->DBEdit9Exit(nullptr);
        // The opening bracket is part of the search text: without it the count would also include
        // calls to ATUALIZA_CONVERSAO_VALORES, the conversion used for a change of currency.
        EXPECT_EQ(StatementLog::Count(QStringLiteral("ATUALIZA_CONVERSAO(")), 1);
        EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT TO_CHAR(TC_VALOR, 'FM990.00') L FROM KORVA_FIN.TRANSACAO_LIQUIDACAO"
                                              " WHERE ID_TRANSACAO_LIQUIDACAO = 1000"))),
                  "4.50");
        EXPECT_EQ(h->State(), dsEdit);
        FormDriver::Click(d->B_Cancela);
    });
}

// ------------------------------------------------ header lookups and panels

namespace cabecalho {

// Finds a label by its component name. If it does not exist or is not a TDBText, the returned text
// names it, so a failed comparison says which label is at fault instead of crashing.
QString Texto(Detalhe *d, const char *nome)
{
    auto *t = dynamic_cast<TDBText *>(d->FindComponent(QString::fromLatin1(nome)));
    return t ? t->Caption() : QStringLiteral("<sem %1>").arg(QString::fromLatin1(nome));
}

using liquidacaoteste::Oferecidas;

} // namespace cabecalho

// Before the 17th: (40,00 - 150,00) + 10,00 = -100,00. On the day: -100,00 - 30,00 + 50,55 =
// -79,45. The cashier holds 80,00 - 5,00 = 75,00. The 999,00 of the 18th and the rows of account
// 11 would show up in these sums if the date or account filter were lost.
TEST_F(LiquidacaoDetalheTest, TheBalancePanelShowsTheAccountsDayAndTheCashiersBalance)
{
    // Account 10 before the 17th: -110,00 on the 15th and +10,00 on the 16th;
    // on the 17th 30,00 out and 50,55 in. Its cashier holds 80,00 in and
    // 5,00 out since its last closing. The 18th and account 11 count nothing.
    Admin(QStringLiteral(
        "UPDATE korva.config_korva SET utiliza_caixa_financeira = 1;"
        "INSERT INTO korva_fin.saldo_conta (sequencial_conta_corrente, data, valor_debito, valor_credito) VALUES"
        "  (10, '2026-12-15', 150.00, 40.00), (10, '2026-12-16', 0, 10.00), (10, '2026-12-17', 30.00, 50.55),"
        "  (10, '2026-12-18', 999.00, 0), (11, '2026-12-16', 0, 500.00);"
        "INSERT INTO korva_fin.caixa_financeira (id_caixa_financeira, sequencial_conta_corrente, valor, tipo,"
        "  sequencial) VALUES (6511, 10, 80.00, '+', 1), (6512, 10, 5.00, '-', 2), (6513, 11, 7.00, '+', 1)"));
    Abre([&](Detalhe *d) {
        EXPECT_TRUE(d->PanelSaldo->Visible());
        EXPECT_TRUE(d->PanelCaixa->Visible());
        d->Q_Transacao_Liquidacao->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("1001"));
        // The balances are read when the account is known, so typing the number is not enough: the
        // exit has to look up account 10 first.
        d->DBEdit1Exit(d->DBEdit1);
        EXPECT_EQ(QStringList({cabecalho::Texto(d, "DBText_SaldoAnterior"), cabecalho::Texto(d, "DBText_Debito"),
                               cabecalho::Texto(d, "DBText_Credito"), cabecalho::Texto(d, "DBText_SaldoAtual"),
                               cabecalho::Texto(d, "DBText_SaldoCaixa")}),
                  QStringList({"-100,00", "30,00", "50,55", "-79,45", "75,00"}));
        FormDriver::Click(d->B_Cancela);
    });
    // A consultation looks at the server's day (the 16th), on the transaction's account.
    DefineRelogioServidor([] { return TDateTime::FromDateTime(QDate(2026, 12, 16), QTime(10, 0)); });
    Abre(
        [&](Detalhe *d) {
            // The day is now the 16th, taken from the server's clock: the balance before it is
            // 40,00 - 150,00 = -110,00, the day brings 10,00 in, and the result is -100,00. No
            // account is typed, as transaction 500 already has account 10.
            EXPECT_EQ(QStringList({cabecalho::Texto(d, "DBText_SaldoAnterior"), cabecalho::Texto(d, "DBText_Debito"),
                                   cabecalho::Texto(d, "DBText_Credito"), cabecalho::Texto(d, "DBText_SaldoAtual")}),
                      QStringList({"-110,00", "0,00", "10,00", "-100,00"}));
            FormDriver::Click(d->B_Sair);
        },
        true, 500);
    // The clock is global to the process; the empty function takes the fixed day away so that
    // later tests do not run on the 16th.
    DefineRelogioServidor({});
    // Without the financial cashier the panels stay hidden and nothing is read.
    Admin(QStringLiteral("UPDATE korva.config_korva SET utiliza_caixa_financeira = 0"));
    Abre([&](Detalhe *d) {
        EXPECT_FALSE(d->PanelSaldo->Visible());
        EXPECT_FALSE(d->PanelCaixa->Visible());
        d->Q_Transacao_Liquidacao->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("1001"));
        d->DBEdit1Exit(d->DBEdit1);
        // Hiding the panels is not enough: the same exit that filled them before must not even
        // open the query.
        EXPECT_FALSE(d->Q_Saldo->Active());
        FormDriver::Click(d->B_Cancela);
    });
}

// The lookup and the exit of the account edit have to apply the same rules, or the user could
// choose an account that is then cleared. The test changes the data while the form is open, so
// both must read it anew each time.
TEST_F(LiquidacaoDetalheTest, TheCashierLookupOffersTheAccountsTheExitWouldAcceptAndF3OpensIt)
{
    // Company 2 is a branch of company 1; 1003 is inactive, 1004 is of
    // company 2 but no receiving type may use it.
    Admin(QStringLiteral(
        "UPDATE korva.config_korva SET utiliza_empresa_local = 1;"
        "INSERT INTO korva_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (2, 1);"
        "INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco,"
        "  codigo_agencia, codigo_empresa, numero_conta, nome, ativa) VALUES"
        "  (11, 1, 341, '0123', 2, '1002', 'Caixa Filial', 'S'), (12, 1, 341, '0123', 1, '1003', 'Caixa Antigo', 'N'),"
        "  (13, 1, 341, '0123', 2, '1004', 'Caixa Reservado', 'S');"
        "INSERT INTO korva_fin.tipo_baixa_conta_corrente (codigo_tipo_baixa, sequencial_conta_corrente)"
        "  SELECT codigo_tipo_baixa, 10 FROM korva_fin.tipo_baixa"));
    Abre([&](Detalhe *d) {
        TQuery *h = d->Q_Transacao_Liquidacao.get();
        // Every type allows account 10; types 1 and 2 also the branch's 1002.
        Admin(QStringLiteral("INSERT INTO korva_fin.tipo_baixa_conta_corrente (codigo_tipo_baixa,"
                             " sequencial_conta_corrente) VALUES (1, 11), (2, 11)"));
        // The lookup offers 1001 and the branch's 1002. The inactive 1003 and 1004, which no type
        // may use, are left out. Choosing 1002 puts the number into the edit.
        EXPECT_EQ(cabecalho::Oferecidas([&] { FormDriver::PressKey(d->DBEdit1, Qt::Key_F3); }, 0, QStringLiteral("1002")),
                  QStringList({"1001", "1002"}));
        EXPECT_EQ(h->FieldByName("NUMERO_CONTA")->AsString(), QStringLiteral("1002"));
        // The lookup returns just the number; the key 11 and the name come from the exit, which
        // the lookup has to run after a choice.
        EXPECT_EQ(h->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 11) << "the exit ran";
        EXPECT_EQ(h->FieldByName("NOME_CONTA")->AsString(), QStringLiteral("Caixa Filial"));
        // Cancelling the lookup changes nothing.
        EXPECT_EQ(cabecalho::Oferecidas([&] { FormDriver::Click(d->b_caixa); }, 0, QString()).size(), 2);
        EXPECT_EQ(h->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 11);
        // Not a branch any more: the branch's account is neither offered nor accepted.
        Admin(QStringLiteral("DELETE FROM korva_fis.filial"));
        EXPECT_EQ(cabecalho::Oferecidas([&] { FormDriver::Click(d->b_caixa); }, 0, QString()),
                  QStringList({"1001"}));
        // 1002 is still in the edit from the earlier choice. With the branch link deleted the exit
        // no longer accepts it and sets the key to 0, in agreement with the list just offered.
        d->DBEdit1Exit(d->DBEdit1);
        EXPECT_EQ(h->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 0);
        // A disabled button: F3 opens nothing.
        d->b_caixa->SetEnabled(false);
        // F3 follows the button's state: with b_caixa disabled the key must not be a way around
        // it. The driver expects no form, so one that opened would be noticed.
        FormDriver nada;
        FormDriver::PressKey(d->DBEdit1, Qt::Key_F3);
        nada.ExpectNoErrors();
        FormDriver::Click(d->B_Cancela);
    });
}

// The currency lookup must offer what the exit accepts: the national and the configured foreign
// currency, and in the international mode all of them. The euro, code 3, is in the table but not
// configured, so it tells the two lists apart.
TEST_F(LiquidacaoDetalheTest, TheCurrencyLookupOffersTheUsableCurrenciesAndRunsTheCurrencysExit)
{
    Admin(QStringLiteral("INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES"
                         "  (3, 'Euro', '€', '€ #,##0.00');"
                         "UPDATE korva.config_korva SET moeda_estrangeira1 = 2"));
    Abre([&](Detalhe *d) {
        TQuery *h = d->Q_Transacao_Liquidacao.get();
        ASSERT_EQ(d->v_conta_moeda_internacional, 0);
        // The national and the configured foreign currency only; F3 in the rate edit too.
        StatementLog::Clear();
        EXPECT_EQ(cabecalho::Oferecidas([&] { FormDriver::PressKey(d->DBEdit8, Qt::Key_F3); }, 1, QStringLiteral("2")),
                  QStringList({"1", "2"}));
        EXPECT_EQ(h->FieldByName("CODIGO_INDICE")->AsInteger(), 2);
        // One conversion for one choice: the lookup runs the exit once, and closing the list does
        // not run it a second time.
        EXPECT_EQ(StatementLog::Count(QStringLiteral("ATUALIZA_CONVERSAO_VALORES")), 1) << "the exit ran";
        EXPECT_EQ(MoedaAnterior, 2);
        EXPECT_EQ(cabecalho::Oferecidas([&] { FormDriver::PressKey(d->DBEdit9, Qt::Key_F3); }, 1, QString()).size(), 2);
        // The international mode offers every currency.
        d->v_conta_moeda_internacional = 1;
        EXPECT_EQ(cabecalho::Oferecidas([&] { FormDriver::Click(d->b_indice); }, 1, QString()),
                  QStringList({"1", "2", "3"}));
        d->v_conta_moeda_internacional = 0;
        // With an amount on a type the currency is fixed: F3 in the rate edit
        // (the currency edit is disabled) opens nothing.
        tipos::Lanca(d, 1, "0.01");
        // The button is disabled along with the edit. The rate edit is still available, so F3
        // pressed there has to look at the button's state before it opens the lookup.
        EXPECT_FALSE(d->b_indice->Enabled());
        EXPECT_FALSE(d->DBEdit8->Enabled());
        FormDriver nada;
        FormDriver::PressKey(d->DBEdit9, Qt::Key_F3);
        nada.ExpectNoErrors();
        FormDriver::Click(d->B_Cancela);
    });
}

// Four selections of titles and settings, each checked at two moments. Which controls show depends
// on the titles' currencies, on the configured foreign currency and on the settlement's own
// currency, and the last one can change while the form is open.
TEST_F(LiquidacaoDetalheTest, TheCurrencyControlsAndTheProposedRateFollowTheTitlesWhenTheFormOpens)
{
    contexto.taxa = QStringLiteral("5.2500");
    // Writes the visibility of the controls as digits, 1 for visible: first label, edit,
    // description and button of the currency, then label and edit of the rate. "moeda 1111 cambio
    // 00" means the currency can be chosen but no rate is shown.
    const auto Visiveis = [](Detalhe *d) {
        return QStringLiteral("moeda %1%2%3%4 cambio %5%6")
            .arg(d->Label_Moeda->Visible()).arg(d->DBEdit8->Visible()).arg(d->DBText_DescricaoIndice->Visible())
            .arg(d->b_indice->Visible()).arg(d->Label_Cambio->Visible()).arg(d->DBEdit9->Visible());
    };
    // The controls and the rate when the form opens (a new transaction has
    // no currency yet), then again with the settlement in code 1.
    struct Caso {
        const char *rotulo;
        QList<double> titulos;
        const char *estrangeira1;
        const char *aberto;
        const char *taxaAberto;
        const char *emReal;
        const char *taxaEmReal;
    } casos[] = {
        // National titles, no foreign currency: nothing of it shows, rate 1.
        {"national", {6301, 6302}, "NULL", "moeda 0000 cambio 00", "", "moeda 0000 cambio 00", ""},
        // A currency configured nowhere: international; in reais the list's rate shows.
        {"unconfigured foreign", {6303}, "NULL", "moeda 1111 cambio 00", "1", "moeda 1111 cambio 11", "5.25"},
        // Two currencies: the currency edit hides; the list's rate is taken, hidden.
        {"two currencies", {6301, 6303}, "NULL", "moeda 0000 cambio 00", "5.25", "moeda 0000 cambio 00", "5.25"},
        // The foreign currency configured: the rate hides for code 1 only.
        {"configured foreign", {6303}, "2", "moeda 1111 cambio 11", "", "moeda 1111 cambio 00", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        Admin(QStringLiteral("UPDATE korva.config_korva SET moeda_estrangeira1 = %1")
                  .arg(QString::fromLatin1(c.estrangeira1)));
        contexto.titulos = c.titulos;
        Abre([&](Detalhe *d) {
            TField *taxa = d->Q_Transacao_Liquidacao->FieldByName("TC_VALOR");
            EXPECT_EQ(Visiveis(d), QString::fromLatin1(c.aberto));
            if (*c.taxaAberto) {
                EXPECT_EQ(taxa->AsCurrency(), tipos::C(c.taxaAberto));
            }
            EXPECT_FALSE(d->GroupAdiantamento->Visible());
            d->Q_Transacao_Liquidacao->FieldByName("CODIGO_INDICE")->SetAsInteger(1);
            // Setting the field does not run the exit of the currency edit, so the controls are
            // renewed by hand. The second check thus covers AplicaControlesMoeda alone, without
            // storing or converting anything.
            d->AplicaControlesMoeda();
            EXPECT_EQ(Visiveis(d), QString::fromLatin1(c.emReal));
            if (*c.taxaEmReal) {
                EXPECT_EQ(taxa->AsCurrency(), tipos::C(c.taxaEmReal));
            }
            FormDriver::Click(d->B_Cancela);
        });
    }
}

// The panel beside the types follows the current type row, and whether its documents may be edited
// depends on that type being stored. Both have to be renewed on moving to another row and after
// each post.
TEST_F(LiquidacaoDetalheTest, ThePanelFollowsTheCurrentTypeAndARemovedTypeLeavesItEmptyAndReadOnly)
{
    // The conversion type is granted to this login too.
    Admin(QStringLiteral("DELETE FROM korva_fin.tipo_baixa_usuario WHERE codigo_tipo_baixa = 7"));
    Abre([&](Detalhe *d) {
        // This variable has the name of the namespace tipos. The calls to tipos::Lanca below still
        // compile, because a name before :: is looked up among namespaces and types and not among
        // variables.
        TQuery *tipos = d->Q_Transacao_Tipo_Baixa.get();
        TQuery *cheques = d->Q_Transacao_Recebimento_Cheque.get();
        // Moves to the type and reports which panel shows. The move is part of the effect, and it
        // decides which documents are loaded. The lambda returns a value, so it cannot use ASSERT,
        // and a type not found is just reported.
        const auto Painel = [&](int tipo) {
            EXPECT_TRUE(tipos->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), tipo)) << tipo;
            return QStringLiteral("cheque %1 conversao %2")
                .arg(d->Panel_Recebimento_Cheque->Visible()).arg(d->Panel_Recebimento_Conversao->Visible());
        };
        // The panel depends on the kind of the type: 'D' has none, 'V' shows conversions and 'C'
        // shows cheques, with the other panel hidden in each case.
        EXPECT_EQ(Painel(1), QStringLiteral("cheque 0 conversao 0"));
        EXPECT_EQ(Painel(7), QStringLiteral("cheque 0 conversao 1"));
        EXPECT_EQ(Painel(3), QStringLiteral("cheque 1 conversao 0"));
        EXPECT_TRUE(cheques->Active() && cheques->IsEmpty());
        // The panel is visible but closed for editing: a cheque needs the key of its type row, and
        // that key does not exist until an amount is posted.
        EXPECT_FALSE(d->DocumentosEditaveis(d->Panel_Recebimento_Cheque)) << "an unstored type";
        // A new cheque type opens its panel for cheques.
        tipos::Lanca(d, 3, "150.00");
        EXPECT_TRUE(d->DocumentosEditaveis(d->Panel_Recebimento_Cheque));
        Admin(QStringLiteral("INSERT INTO korva_fin.transacao_recebimento (id_transacao_recebimento,"
                             " id_transacao_tipo_baixa, valor, numero_cheque, data_emissao)"
                             " VALUES (6521, 1000, 150.00, '000777', '2026-12-17')"));
        // The cheque was inserted behind the form's back. Moving to another type and back makes
        // the cheque list read again, so this call matters although its result is not used.
        Painel(1);
        EXPECT_EQ(Painel(3), QStringLiteral("cheque 1 conversao 0"));
        EXPECT_EQ(Exibe(cheques, {QStringLiteral("NUMERO_CHEQUE")}), QStringList({"000777"}));
        EXPECT_TRUE(d->DocumentosEditaveis(d->Panel_Recebimento_Cheque));
        // Set back to 0: removed, its panel still there, empty and read-only.
        Admin(QStringLiteral("DELETE FROM korva_fin.transacao_recebimento WHERE id_transacao_recebimento = 6521"));
        // The cheque was deleted first, as it refers to the type row that this post removes.
        tipos::Lanca(d, 3, "0");
        // The key is cleared and the cheque list follows it at once, without a change of row. The
        // current type is still a cheque type, so its panel stays visible but accepts no document.
        EXPECT_EQ(tipos->FieldByName("ID_TRANSACAO_TIPO_BAIXA")->AsFloat(), 0);
        EXPECT_TRUE(d->Panel_Recebimento_Cheque->Visible());
        EXPECT_TRUE(cheques->IsEmpty());
        EXPECT_FALSE(d->DocumentosEditaveis(d->Panel_Recebimento_Cheque));
        // Whatever cell is clicked, the value column is the one edited.
        d->DBGrid2->SetSelectedIndex(0);
        // Calls the grid's event as a click in the first column would; the handler moves the
        // selection back to the value column, index 2.
        d->DBGrid2->OnCellClick(d->DBGrid2, d->DBGrid2->Columns(0));
        EXPECT_EQ(d->DBGrid2->SelectedIndex(), 2);
        FormDriver::Click(d->B_Cancela);
    });
}

// The strip needs two things at once: a stored type that warns, and an open advance of the titles'
// customer. The seed adds an advance already identified (40,00) and one of another customer
// (70,00), which must not appear.
TEST_F(LiquidacaoDetalheTest, TheAdvanceStripShowsWhileAWarningTypeIsStoredAndTheCustomerHasOpenAdvances)
{
    // Type 1 warns of advances. The customer of T1 and T2 has one open
    // advance (300,00) and one already identified; another customer has one.
    Admin(QStringLiteral(
        "UPDATE korva_fin.tipo_baixa SET exibir_alerta_adiantamento = 1 WHERE codigo_tipo_baixa = 1;"
        "INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (6502, 'Mercado do Porto');"
        "INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao) VALUES (6531, 'Adiantamento')"
        "  ON CONFLICT DO NOTHING;"
        "CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(10, '2026-12-10', 6531, 'CRI', 'AD-1', 1);"
        "INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo,"
        "  codigo_cliente) VALUES (6531, 1, 300.00, 'M', 'A', 6301);"
        "CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(10, '2026-12-11', 6531, 'CRI', 'AD-2', 1);"
        "INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, valor, origem, tipo, codigo_cliente,"
        "  data_identificacao) VALUES (6532, 40.00, 'M', 'A', 6301, '2026-12-12');"
        "CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(10, '2026-12-11', 6531, 'CRI', 'AD-3', 1);"
        "INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, valor, origem, tipo, codigo_cliente)"
        "  VALUES (6533, 70.00, 'M', 'A', 6502)"));
    Abre([&](Detalhe *d) {
        EXPECT_FALSE(d->GroupAdiantamento->Visible());
        tipos::Lanca(d, 2, "10.00");
        EXPECT_FALSE(d->GroupAdiantamento->Visible()) << "a type that does not warn";
        tipos::Lanca(d, 1, "10.00");
        // The strip appears on the post of the warning type, with no need to reopen the form. The
        // customer has had the open advance from the start, so the stored type is what made the
        // difference.
        EXPECT_TRUE(d->GroupAdiantamento->Visible());
        EXPECT_EQ(d->lbExistemAdiantamento->Caption(), QStringLiteral("Existem Adiantamentos..."));
        FormDriver interno;
        interno.ExpectModal(QStringLiteral("Créditos de Adiantamento"), [&](TForm *f) {
            auto *a = dynamic_cast<TF_Liquidacao_Titulo_Detalhe_Adiantamento *>(f);
            ASSERT_NE(a, nullptr);
            // One row, the open advance of 300,00 of customer 6301. Its account, history and
            // document come from the bank movement AD-1 behind the credit.
            EXPECT_EQ(Exibe(a->Q_Adiantamento.get(), {QStringLiteral("NUMERO_CONTA"), QStringLiteral("DESCRICAO_HISTORICO"),
                                                      QStringLiteral("DOCUMENTO"), QStringLiteral("VALOR")}),
                      QStringList({"1001 Adiantamento AD-1 300,00"}));
            // The credit itself, read-only, in the credit identification.
            FormDriver credito;
            // A third level of modal forms: each level has its own driver, declared inside the
            // handler of the form below it, so the forms are matched and closed from the innermost
            // outwards.
            credito.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *c) {
                auto *detalhe = static_cast<TF_Identificacao_Credito_Detalhe *>(c);
                EXPECT_EQ(detalhe->MainTable->FieldByName("ID_CREDITO_INDEFINIDO")->AsInteger(), 6531);
                // The save action is hidden: coming from a settlement, the credit may be looked at
                // but not changed.
                EXPECT_FALSE(detalhe->Grava1->Visible());
                FormDriver::Click(detalhe->B_Sair);
            });
            FormDriver::Click(a->b_detalhes);
            EXPECT_TRUE(credito.Done());
            credito.ExpectNoErrors();
            FormDriver::Click(a->B_Sair);
        });
        d->lbExistemAdiantamentoClick(d->lbExistemAdiantamento);
        EXPECT_TRUE(interno.Done());
        // The warning type removed: the strip goes.
        tipos::Lanca(d, 1, "0");
        // Type 2 still has its 10,00 stored, so the strip goes because no warning type is left,
        // not because the settlement has become empty.
        EXPECT_FALSE(d->GroupAdiantamento->Visible());
        FormDriver::Click(d->B_Cancela);
    });
}
