// The compensation with payable titles on the test database: the payables
// picker, the compensation type's value following the chosen payables, the
// offer when the detail opens, the checks at the confirmation and key 99
// emptied when the detail closes.

#include "settlement/U_AdicionarTituloPagar.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/U_LiquidacaoTitulo_ImprimeRecibo.h"
#include "settlement/tests/ContextoLiquidacaoTeste.h"
#include "settlement/tests/OperadorCaixa.h"
#include "settlement/tests/TransacaoLiquidacaoTeste.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/RelogioServidor.h"
#include "frame/U_KORVA_SQL.h"
#include "platform/db/Query.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TableSnapshot.h"

#include <gtest/gtest.h>

namespace {

using korvatest::FormDriver;
using liquidacaoteste::Clausula;
using liquidacaoteste::ContextoTeste;
using liquidacaoteste::Junta;
using liquidacaoteste::Linhas;
using liquidacaoteste::Transacao;
using Detalhe = TF_Liquidacao_Titulo_Detalhe;

// Company 1 (and 2), cashier "1001", types 1 cash and 6 compensation (the
// company's compensation type). Customer 42 is also supplier and entity 42;
// customer 43 is not. Titles T1 600,00 and T2 400,00 of 42, T3 200,00 of
// 42 and T4 200,00 of 43.
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.transacao_liquidacao, korva_fin.transacao_titulo_receber, korva_fin.transacao_tipo_baixa,
         korva_fin.transacao_recebimento, korva_fin.transacao_baixas_efetuadas, korva_fin.transacao_receber_pagar,
         korva_fin.titulo_receber, korva_fin.recebimento_titulo, korva_fin.recebimento_fatura,
         korva_fin.caixa_financeira, korva_fin.tipo_baixa, korva_fin.tipo_baixa_usuario,
         korva_fin.conta_corrente, korva_fin.cliente, korva_fin.indice, korva_fis.empresa, korva.config_korva,
         korva.empresa_usuario, korva_rh.funcionario, korva_fin.agencia, korva_fin.banco, korva.clausula_in,
         korva_ven.parametros, korva_fin.parametros, korva_fin.titulo_pagar, korva_mat.fornecedor,
         korva_ven.entidade, korva_fin.especie_titulo, korva_mat.nota_entrada, korva_ven.boletim_ocorrencia_dev
         CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Korva Ltda'), (2, 'Korva Filial');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1), ('KORVA_APP', 2);
INSERT INTO korva.config_korva (moeda_nacional, autentica_documento_liquidacao, utiliza_caixa_financeira,
  utiliza_empresa_local, permite_alterar_data_baixa) VALUES (1, 0, 0, 0, 1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES
  (1, 'Real', 'R$', 'R$ #,##0.00'), (2, 'Dólar', 'US$', 'US$ #,##0.00');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú');
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, nome) VALUES (341, '0123', 1, 'Centro');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome, ativa) VALUES (10, 1, 341, '0123', 1, '1001', 'Caixa Matriz', 'S');
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, gerar_estorno_comissao) VALUES
  (1, 'A Vista', 'D', 1, 0), (6, 'Compensação', 'CD', 1, 0);
INSERT INTO korva_ven.parametros (codigo_empresa, tipo_baixa_compen_dev_receber) VALUES (1, 6), (2, 6);
INSERT INTO korva_fin.parametros (codigo_empresa, aprovacao_liq_cancel_receber, utiliza_compensacao_financeira)
  VALUES (1, 0, 0), (2, 0, 0);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (42, 'Açougue Central Ltda'), (43, 'Mercado Sul');
INSERT INTO korva_ven.entidade (id_entidade, nome) VALUES (42, 'Açougue Central Ltda');
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social) VALUES
  (42, 'Açougue Central Ltda'), (44, 'Outro Fornecedor');
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DP', 'Duplicata');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_cliente, codigo_indice, valor_recebido, usuario_criacao) VALUES
  (6801, 1, 1, 'T1', '2026-11-01', '2026-12-01', 600.00, 42, 1, 0, 'KORVA_APP'),
  (6802, 1, 1, 'T2', '2026-11-01', '2026-12-01', 400.00, 42, 1, 0, 'KORVA_APP'),
  (6803, 1, 1, 'T3', '2026-11-01', '2026-12-01', 200.00, 42, 1, 0, 'KORVA_APP'),
  (6804, 1, 1, 'T4', '2026-11-01', '2026-12-01', 200.00, 43, 1, 0, 'KORVA_APP'),
  (6805, 2, 1, 'T5', '2026-11-01', '2026-12-01', 200.00, 42, 1, 0, 'KORVA_APP'),
  (6806, 1, 1, 'T6', '2026-11-01', '2026-12-01', 200.00, 42, 2, 0, 'KORVA_APP');
SELECT setval('korva_fin.sq_transacao_liquidacao', 1000, false);
SELECT setval('korva_fin.sq_transacao_titulo_receber', 1000, false);
SELECT setval('korva_fin.sq_transacao_tipo_baixa', 1000, false);
)SQL";

// Payables of supplier 42: P1 500,00 and P2 300,00 (company 1, real), P3 of
// company 2, P4 in dollars, P5 open at zero (fully abated), P6 settled, P7
// of another supplier.
const char *kPagar = R"SQL(
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, data_emissao, data_vencimento, valor, abatimento, codigo_indice, sequencial_especie_titulo,
  data_baixa) VALUES
  (6811, 1, 1, 42, 'P1', '2026-11-02', '2026-12-20', 500.00, 0, 1, 1, NULL),
  (6812, 1, 1, 42, 'P2', '2026-11-03', '2026-12-20', 300.00, 0, 1, 1, NULL),
  (6813, 2, 2, 42, 'P3', '2026-11-04', '2026-12-20', 100.00, 0, 1, 1, NULL),
  (6814, 1, 1, 42, 'P4', '2026-11-05', '2026-12-20', 100.00, 0, 2, 1, NULL),
  (6815, 1, 1, 42, 'P5', '2026-11-06', '2026-12-20', 100.00, 100.00, 1, 1, NULL),
  (6816, 1, 1, 42, 'P6', '2026-11-07', '2026-12-20', 100.00, 0, 1, 1, '2026-12-01'),
  (6817, 1, 1, 44, 'P7', '2026-11-08', '2026-12-20', 100.00, 0, 1, 1, NULL);
)SQL";

// The list's company filter may be "all" (0).
class ContextoEmpresa : public ContextoTeste {
public:
    // Read on each call, so a test can change the field between cases while the form keeps the
    // same context pointer. The two-company case of OfertaTest sets it to 0, and the other tests
    // leave it at 1.
    int Empresa() const override { return empresa; }
    int empresa = 1;
};

// The same day as the server clock set in SetUp, but at midnight: the pickers built by hand get a
// pure date, while the clock stands at 15:40.
const TDateTime kDataBase = TDateTime::FromDateTime(QDate(2026, 12, 17), QTime(0, 0));
// The second message of a refused confirmation. The failing check shows its own text first, then
// this one reports that the whole settlement was aborted, so the tests that press OK on the detail
// expect both.
const QString kProblemas = QStringLiteral("Problemas ao Executar a Liquidação dos Títulos! \rOperation aborted");
const QString kCaptionPicker = QStringLiteral("Adicionar Títulos a Pagar");

// Shared fixture: it fills the database for each test, opens the detail through Abre, and reads
// the outcome back from the tables or from key 99 of clausula_in. Only one detail is held at a
// time, in d.
class CompensacaoTest : public formsbasetest::ModuleTest {
protected:
    // The scripts run in one call and in this order because the first one truncates the tables and
    // creates the companies, currencies, suppliers and title kind that the payables of kPagar
    // refer to. The clock is fixed before any form exists, so the date seen by a form does not
    // depend on the day the tests run.
    void SetUp() override
    {
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        DefineRelogioServidor([] { return TDateTime::FromDateTime(QDate(2026, 12, 17), QTime(15, 40)); });
        korvatest::AdminExec(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa) +
                             QString::fromUtf8(kPagar));
    }
    // The form goes first, while the fixed clock, the context and the database set-up it was
    // working with are still there. The empty function then takes the fixed clock away so that it
    // does not leak into other tests.
    void TearDown() override
    {
        Libera();
        DefineRelogioServidor({});
        ModuleTest::TearDown();
    }
    static void Admin(const QString &sql) { korvatest::AdminExec(sql); }

    // The detail shown (not modally) on a new transaction of the titles given.
    Detalhe *Abre(QList<double> titulos)
    {
        // Frees the detail of an earlier call, so a test may open several in a row. Show and the
        // event flush run the opening logic before this returns, including the compensation offer,
        // so a test that expects the question must register it before calling Abre. The account
        // number is filled in only afterwards, once the form has its transaction dataset open.
        Libera();
        contexto.titulos = std::move(titulos);
        d = new Detalhe(Application);
        d->SetContexto(&contexto);
        d->Show();
        FormDriver::FlushEvents();
        d->Q_Transacao_Liquidacao->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("1001"));
        return d;
    }
    // Safe to call repeatedly: d is a QPointer and becomes null when the form is destroyed, so the
    // call from TearDown does nothing if the test has already freed it. The transaction id is
    // zeroed before the free so that the form is destroyed without an id to act on.
    void Libera()
    {
        if (d) {
            d->v_id_transacao_liquidacao = 0;
            TComponent::Free(d.data());
        }
    }
    // The stored value of a type of the shown transaction, "-" when none.
    std::string ValorTipo(int codigo) const
    {
        // MAX without GROUP BY gives one row even when no record matches, so a missing type and a
        // type with a null value both come back as "-". The format fixes two decimals without
        // padding: 800 reads "800.00". The query goes to the table, so it shows what was stored
        // and not just what the form's dataset holds.
        return Junta(Linhas(QStringLiteral("SELECT NVL(MAX(TO_CHAR(VALOR, 'FM9999990.00')), '-') L"
                                           "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA"
                                           " WHERE ID_TRANSACAO_LIQUIDACAO = %1 AND CODIGO_TIPO_BAIXA = %2")
                                .arg(d->v_id_transacao_liquidacao)
                                .arg(codigo)));
    }
    // The keys the picker lists, in order.
    static QStringList Chaves(TF_AdicionarTituloPagar *p)
    {
        // Walking the list moves the dataset's cursor and leaves it at the end. A caller that then
        // works on a particular row has to position it again with First or Locate.
        QStringList chaves;
        for (p->Q_TitulosPagar->First(); !p->Q_TitulosPagar->Eof(); p->Q_TitulosPagar->Next())
            chaves << p->Q_TitulosPagar->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsString();
        return chaves;
    }
    static QStringList Marcas(TF_AdicionarTituloPagar *p)
    {
        // Same walk and same order as Chaves, so the two lists match position by position: mark 2
        // belongs to key 2. It also leaves the cursor at the end.
        QStringList marcas;
        for (p->Q_TitulosPagar->First(); !p->Q_TitulosPagar->Eof(); p->Q_TitulosPagar->Next())
            marcas << p->Q_TitulosPagar->FieldByName("SELECIONA")->AsString();
        return marcas;
    }
    // Through the detail's Adiciona: every payable offered chosen.
    void AdicionaTodos()
    {
        // The expectation has to be registered before the click, because the click does not return
        // until the modal picker has closed; the lambda is what presses the buttons meanwhile.
        // When this returns, the chosen keys are under key 99 and the detail has reacted to them.
        FormDriver driver;
        driver.ExpectModal(kCaptionPicker, [](TForm *f) {
            auto *p = static_cast<TF_AdicionarTituloPagar *>(f);
            FormDriver::Click(p->B_SelecionarTodos);
            FormDriver::Click(p->B_OK);
        });
        FormDriver::Click(d->B_AdicionaTitulo);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }

    // The form keeps a pointer to this object, so it must outlive the form. It does, since
    // TearDown frees the form while the fixture's members still exist.
    ContextoEmpresa contexto;
    // The form is created with Application as owner; this pointer only watches it and turns null
    // when it is destroyed.
    QPointer<Detalhe> d;
};

// P2 is left out because it is already chosen, P6 because it is settled and P7 because it belongs
// to supplier 44. Those three are missing in all four cases; only P3 and P4 come and go with the
// filters.
TEST_F(CompensacaoTest, ThePickerListsTheOpenPayablesOfTheCustomerCompanyAndCurrencyNotYetChosen)
{
    // Done before the picker opens, as if 6812 had been picked earlier. The last check of the test
    // relies on this being the only key present.
    AdicionaClausulaIn(99, 6812);
    struct Caso {
        int empresa, moeda;
        QStringList chaves;
    };
    // A zero switches that filter off. Company 1 with currency 1 leaves P1 and P5; company 0 adds
    // P3 of company 2; currency 0 adds P4 in dollars; with both at zero P3 and P4 appear together.
    const Caso casos[] = {
        {1, 1, {"6811", "6815"}},
        {0, 1, {"6811", "6813", "6815"}},
        {1, 0, {"6811", "6814", "6815"}},
        {0, 0, {"6811", "6813", "6814", "6815"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.empresa << "/" << c.moeda);
        FormDriver driver;
        // A new picker for each case, with customer, company, currency and base date set before
        // ShowModal, since the list is already expected to be filtered when the modal callback
        // runs.
        auto *p = new TF_AdicionarTituloPagar(Application);
        p->SetCodigoCliente(42);
        p->SetEmpresa(c.empresa);
        p->SetMoeda(c.moeda);
        p->SetdataBase(kDataBase);
        driver.ExpectModal(kCaptionPicker, [&](TForm *) {
            EXPECT_EQ(Chaves(p), c.chaves);
            EXPECT_TRUE(p->B_OK->Enabled());
            // P5 has a value of 100,00 and an abatement of 100,00. The zero shows that the list's
            // VALOR is net of the abatement, and that a payable with nothing left to pay is still
            // offered as long as it has no settlement date. Locate is needed because Chaves left
            // the cursor at the end.
            p->Q_TitulosPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 6815);
            EXPECT_EQ(p->Q_TitulosPagar->FieldByName("VALOR")->AsCurrency(), Currency());
            FormDriver::Click(p->B_Cancela);
        });
        p->ShowModal();
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        TComponent::Free(p);
    }
    // Cancelling neither adds to nor clears the choice: the key put there at the start survives
    // all four pickers.
    EXPECT_EQ(Clausula(99), QStringList({"6812"}));
}

TEST_F(CompensacaoTest, ThePickerMarksAllNoneOrInvertedAndOKAddsTheMarkedKeys)
{
    FormDriver driver;
    auto *p = new TF_AdicionarTituloPagar(Application);
    p->SetCodigoCliente(42);
    p->SetEmpresa(1);
    p->SetMoeda(1);
    p->SetdataBase(kDataBase);
    driver.ExpectModal(kCaptionPicker, [&](TForm *) {
        ASSERT_EQ(Chaves(p), QStringList({"6811", "6812", "6815"}));
        // Inverting the untouched list marks every row, which shows that the rows start unmarked.
        FormDriver::Click(p->B_InverterSelecao);
        EXPECT_EQ(Marcas(p), QStringList({"1", "1", "1"}));
        FormDriver::Click(p->B_DesmarcarTodos);
        EXPECT_EQ(Marcas(p), QStringList({"0", "0", "0"}));
        FormDriver::Click(p->B_SelecionarTodos);
        EXPECT_EQ(Marcas(p), QStringList({"1", "1", "1"}));
        FormDriver::Click(p->B_DesmarcarTodos);
        {
            // A second driver, because this warning appears while the outer driver is still inside
            // its modal callback.
            FormDriver aviso;
            aviso.ExpectMessage(QStringLiteral("Não Existe Titulo selecionado, verifique"));
            FormDriver::Click(p->B_OK);
            EXPECT_TRUE(aviso.Done());
        }
        // OK with nothing marked must keep the picker open and write no key, so the user can go on
        // choosing.
        EXPECT_TRUE(p->Visible());
        EXPECT_EQ(Clausula(99), QStringList());
        // First and Next reach the second row, 6812, after Marcas left the cursor at the end.
        // Marking it by hand gives 0, 1, 0, which the inversion below turns into 1, 0, 1, so OK
        // adds 6811 and 6815 but not 6812.
        p->Q_TitulosPagar->First();
        p->Q_TitulosPagar->Next();
        p->Q_TitulosPagar->Edit();
        p->Q_TitulosPagar->FieldByName("SELECIONA")->SetAsInteger(1);
        p->Q_TitulosPagar->Post();
        FormDriver::Click(p->B_InverterSelecao);
        EXPECT_EQ(Marcas(p), QStringList({"1", "0", "1"}));
        FormDriver::Click(p->B_OK);
    });
    p->ShowModal();
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    TComponent::Free(p);
    EXPECT_EQ(Clausula(99), QStringList({"6811", "6815"}));
}

// Customer 43 has no payables at all. Company and currency are deliberately not needed here,
// because no filter could bring up a row.
TEST_F(CompensacaoTest, APickerWithNothingOpenWarnsAndCanOnlyBeCancelled)
{
    FormDriver driver;
    auto *p = new TF_AdicionarTituloPagar(Application);
    p->SetCodigoCliente(43);
    p->SetdataBase(kDataBase);
    driver.ExpectMessage(QStringLiteral("Cliente não possui nenhum titulo a pagar em aberto."));
    driver.ExpectModal(kCaptionPicker, [&](TForm *) {
        // With the list empty, OK is disabled from the start, so the "nothing selected" warning of
        // the previous test cannot be reached and Cancel is the way out.
        EXPECT_FALSE(p->B_OK->Enabled());
        FormDriver::Click(p->B_Cancela);
    });
    p->ShowModal();
    EXPECT_TRUE(driver.Done());
    TComponent::Free(p);
    EXPECT_EQ(Clausula(99), QStringList());
}

// The value of type 6 is the smaller of the titles' total and the chosen payables' total, and it
// must be recalculated both when payables are added and when one is removed. One case is limited
// by each side.
TEST_F(CompensacaoTest, TheCompensationTypeTakesTheSmallerTotalAndFollowsARemovedPayable)
{
    struct Caso {
        const char *rotulo;
        QList<double> titulos;
        const char *pagar;      // payables of 42 left open (others settled)
        const char *valor;      // after adding them
        const char *semUm;      // after removing the first
    };
    // First case: 600 + 200 = 800 of titles against 1 000 of payables stores 800; without P1 the
    // payables are 300 + 200 = 500, now the smaller side. Second case: P5 is brought back to 100
    // less 100, so 500 + 300 + 0 = 800 stays below the titles' 1 000, and without P1 300 is left.
    // The second update is needed because both cases run on the same database and the first one
    // changed P5.
    const Caso casos[] = {
        // Titles 800,00 against payables 1 000,00 (500 + 300 + 200).
        {"titles smaller", {6801, 6803}, "UPDATE korva_fin.titulo_pagar SET valor = 200 WHERE sequencial_titulo_pagar = 6815;"
                                         "UPDATE korva_fin.titulo_pagar SET abatimento = 0 WHERE sequencial_titulo_pagar = 6815",
         "800.00", "500.00"},
        // Titles 1 000,00 against payables 800,00.
        {"payables smaller", {6801, 6802},
         "UPDATE korva_fin.titulo_pagar SET valor = 100, abatimento = 100 WHERE sequencial_titulo_pagar = 6815",
         "800.00", "300.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        if (*c.pagar)
            Admin(QString::fromLatin1(c.pagar));
        // Opened after the update, so the picker and the totals work with the case's values.
        Abre(c.titulos);
        AdicionaTodos();
        EXPECT_EQ(ValorTipo(6), c.valor);
        EXPECT_TRUE(d->B_ExcluiTitulo->Enabled());
        // The removal acts on the current row, so the cursor is put on the first payable, 6811,
        // the key checked below.
        d->Q_TitulosPagar_Selecionados->First();
        {
            FormDriver driver;
            // Answering no must leave the stored value as it was; the same click is repeated
            // afterwards with yes.
            driver.ExpectMessage(QStringLiteral("Confirmar Exclusão do Titulo Selecionado?"), mrNo);
            FormDriver::Click(d->B_ExcluiTitulo);
            EXPECT_TRUE(driver.Done());
        }
        EXPECT_EQ(ValorTipo(6), c.valor);
        {
            FormDriver driver;
            driver.ExpectMessage(QStringLiteral("Confirmar Exclusão do Titulo Selecionado?"), mrYes);
            FormDriver::Click(d->B_ExcluiTitulo);
            EXPECT_TRUE(driver.Done());
            driver.ExpectNoErrors();
        }
        EXPECT_FALSE(Clausula(99).contains(QStringLiteral("6811")));
        // Read from the table right after the removal, with no further action, so the
        // recalculation has to be part of the removal itself.
        EXPECT_EQ(ValorTipo(6), c.semUm);
        // Leaving the detail empties the choice.
        d->Close();
        FormDriver::FlushEvents();
        EXPECT_EQ(Clausula(99), QStringList());
        Libera();
        // A failed EXPECT does not stop the loop. Clearing the table here keeps keys left over
        // from a failing case out of the next one, where the picker would hide them.
        Admin(QStringLiteral("DELETE FROM korva.clausula_in"));
    }
}

// The parameter is emptied for both companies. The payables can still be chosen and listed, but
// there is no type to receive the total, so type 6 keeps no value.
TEST_F(CompensacaoTest, WithoutACompensationTypeTheChoiceStaysAndNoValueIsSet)
{
    Admin(QStringLiteral("UPDATE korva_ven.parametros SET tipo_baixa_compen_dev_receber = NULL"));
    Abre({6801, 6802});
    AdicionaTodos();
    EXPECT_EQ(Clausula(99), QStringList({"6811", "6812", "6815"}));
    EXPECT_EQ(d->Q_TitulosPagar_Selecionados->RecordCount(), 3);
    EXPECT_EQ(ValorTipo(6), "-");
}

// Title 6801 is of customer 42 and 6804 of customer 43. The click must stop at the message, before
// the picker, because the payables to list depend on a single customer.
TEST_F(CompensacaoTest, TitlesOfTwoCustomersCannotAddPayables)
{
    Abre({6801, 6804});
    FormDriver driver;   // no picker
    driver.ExpectMessage(QStringLiteral("Não permitido os \"Títulos &Selecionados\" não são do mesmo Cliente"));
    FormDriver::Click(d->B_AdicionaTitulo);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Clausula(99), QStringList());
}

TEST_F(CompensacaoTest, TheConfirmationChecksTheChoiceAndRollsBack)
{
    // A payable of a merchandise return.
    Admin(QStringLiteral(
        "INSERT INTO korva_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev) VALUES (68);"
        "INSERT INTO korva_mat.nota_entrada (sequencial_nota_entrada, id_boletim_ocorrencia_dev) VALUES (68, 68);"
        "UPDATE korva_fin.titulo_pagar SET valor = 300.50, sequencial_nota_entrada = 68 WHERE sequencial_titulo_pagar = 6812;"
        "UPDATE korva_fin.titulo_pagar SET data_baixa = '2026-12-01' WHERE sequencial_titulo_pagar = 6815"));
    // After the updates above, P1 500,00 and P2 300,50 are the open payables of company 1 in real,
    // P2 now coming from a return. P5 is settled so that it stays out of the way.
    Abre({6801, 6802});
    const double id = d->v_id_transacao_liquidacao;
    // A compensation of 800,50 with no payable chosen (the value typed).
    d->Q_Transacao_Tipo_Baixa->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), 6);
    d->Q_Transacao_Tipo_Baixa->Edit();
    // FromCents takes cents: 80050 is 800,50. With the 199,50 of type 1 below, the types add up to
    // 1 000,00, the total of T1 and T2, so OK is enabled and the refusal can only come from the
    // checks made at the confirmation.
    d->Q_Transacao_Tipo_Baixa->FieldByName("VALOR")->SetAsCurrency(Currency::FromCents(80050));
    d->Q_Transacao_Tipo_Baixa->Post();
    d->Q_Transacao_Tipo_Baixa->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), 1);
    d->Q_Transacao_Tipo_Baixa->Edit();
    d->Q_Transacao_Tipo_Baixa->FieldByName("VALOR")->SetAsCurrency(Currency::FromCents(19950));
    d->Q_Transacao_Tipo_Baixa->Post();
    ASSERT_TRUE(d->B_OK->Enabled());
    const QStringList tabelas = {QStringLiteral("korva_fin.transacao_liquidacao"),
                                 QStringLiteral("korva_fin.titulo_receber"),
                                 QStringLiteral("korva_fin.recebimento_fatura")};
    // Taken after the values are typed and just before the first OK, so a difference later on can
    // only come from a confirmation that was not fully rolled back. The same picture serves both
    // attempts.
    const auto antes = korvatest::TableSnapshot::Take(tabelas);
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Não existe Titulos a Pagar selecionados, verifique!"));
        driver.ExpectMessage(kProblemas);
        FormDriver::Click(d->B_OK);
        EXPECT_TRUE(driver.Done());
    }
    EXPECT_TRUE(d->Visible());
    EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(tabelas)));

    // P1 500,00 and the returned P2 300,50 do not make the titles' 1 000,00;
    // the value is set back by hand after the choice moved it.
    AdicionaClausulaIn(99, 6811);
    // The keys are written straight to clausula_in, without the picker, so the list has to be
    // reopened for the form to see them.
    AdicionaClausulaIn(99, 6812);
    d->AbreTitulosPagar();
    // The returned payable is not the list's current row.
    d->Q_TitulosPagar_Selecionados->First();
    // Makes sure the cursor is on P1, which is not from a return. The rule for returns must still
    // apply because of P2, so looking at the current row alone would not be enough.
    ASSERT_EQ(d->Q_TitulosPagar_Selecionados->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger(), 6811);
    {
        FormDriver driver;
        // 500,00 + 300,50 = 800,5 against 600 + 400 = 1000. With a returned payable among those
        // chosen the two sums have to be equal; it is not enough that the types cover the titles.
        // The amounts are shown without trailing zeros.
        driver.ExpectMessage(QStringLiteral(
            "Para Compensação utilizando Títulos a Pagar de Devolução, a Soma do(s) Título(s) a Pagar (R$)800,5"
            " deve  conferir com  o valor do(s) Título(s) a Receber Selecionado(s) (R$) 1000"));
        driver.ExpectMessage(kProblemas);
        FormDriver::Click(d->B_OK);
        EXPECT_TRUE(driver.Done());
    }
    EXPECT_TRUE(d->Visible());
    EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(tabelas)));
    // The rollback undoes the confirmation only. The open transaction keeps its titles and types,
    // so the user can correct the choice and confirm again.
    EXPECT_EQ(Transacao(id), "T 1 TR 2 TB 2");
}

// The same data with the financial compensation setting turned on for both companies, which is
// what makes the detail ask about open payables as it opens.
class OfertaTest : public CompensacaoTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it truncates the parameters and inserts them with the
        // setting at 0, so an update made earlier would be lost.
        CompensacaoTest::SetUp();
        Admin(QStringLiteral("UPDATE korva_fin.parametros SET utiliza_compensacao_financeira = 1"));
    }
    const QString kOferta = QStringLiteral(
        "Identificamos que o Cliente 42 - Açougue Central Ltda possui Títulos a Pagar abertos. Deseja compensá-los?");
};

// After a yes to the offer, the titles must share customer, company and currency; otherwise the
// form gives up opening and no transaction is left behind.
TEST_F(OfertaTest, AcceptedForTitlesThatCannotBeCompensatedTogetherTheFormDoesNotOpen)
{
    struct Caso {
        QList<double> titulos;
        int empresa;   // the list's filter
        QString mensagem;
    };
    // Each case pairs 6801 with a title that differs in one respect only: 6804 in customer, 6805
    // in company, 6806 in currency. The company case uses filter 0, the list setting under which
    // titles of two companies can be selected together.
    const Caso casos[] = {
        {{6801, 6804}, 1, QStringLiteral("Operação não permitida! Os Títulos selecionados não são do mesmo Cliente!")},
        {{6801, 6805}, 0, QStringLiteral("Operação não permitida! Os Títulos selecionados não são da mesma Empresa!")},
        {{6801, 6806}, 1, QStringLiteral("Operação não permitida! Os Títulos selecionados não são da mesma Moeda!")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        contexto.titulos = c.titulos;
        contexto.empresa = c.empresa;
        FormDriver driver;   // expects no modal form
        driver.ExpectMessage(kOferta, mrYes);
        driver.ExpectMessage(c.mensagem);
        // Abre is not used here: it would go on to write the account number into the transaction's
        // dataset, and in these cases the form never gets that far.
        CreateForm<Detalhe>(Application, F_Liquidacao_Titulo_Detalhe);
        Detalhe *f = F_Liquidacao_Titulo_Detalhe;
        f->SetContexto(&contexto);
        ui::Dispatch([f] { f->ShowModal(); });
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        // Three signs that nothing began: the form is hidden, it has no transaction id, and the
        // table emptied by SetUp is still empty.
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->v_id_transacao_liquidacao, 0);
        EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT COUNT(*) L FROM KORVA_FIN.TRANSACAO_LIQUIDACAO"))), "0");
        TComponent::Free(f);
    }
}

TEST_F(OfertaTest, RefusedTheFormOpensAndAcceptedThePickerSetsTheCompensation)
{
    {
        FormDriver driver;
        // Registered before Abre, since the question is asked while the form is being shown. A
        // refusal does not stop the opening; it only leaves type 6 without a value.
        driver.ExpectMessage(kOferta, mrNo);
        Abre({6801, 6802});
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    EXPECT_TRUE(d->Visible());
    EXPECT_EQ(ValorTipo(6), "-");
    Libera();
    {
        FormDriver driver;
        driver.ExpectMessage(kOferta, mrYes);
        driver.ExpectModal(kCaptionPicker, [](TForm *f) {
            auto *p = static_cast<TF_AdicionarTituloPagar *>(f);
            EXPECT_EQ(Chaves(p), QStringList({"6811", "6812", "6815"}));
            FormDriver::Click(p->B_SelecionarTodos);
            FormDriver::Click(p->B_OK);
        });
        Abre({6801, 6802});
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    EXPECT_EQ(d->Q_TitulosPagar_Selecionados->RecordCount(), 3);
    // Titles of 600 + 400 = 1 000 against payables of 500 + 300 + 0 = 800: the smaller total is
    // stored, just as when the payables are added through the button.
    EXPECT_EQ(ValorTipo(6), "800.00");
}

TEST_F(OfertaTest, NoOpenPayableOrNoCompensationSettingOffersNothing)
{
    // First half: payables are open but the setting is off. The second half turns the setting back
    // on and settles every payable instead, so each condition is shown to be enough on its own to
    // suppress the question.
    Admin(QStringLiteral("UPDATE korva_fin.parametros SET utiliza_compensacao_financeira = 0"));
    {
        FormDriver driver;   // no question
        Abre({6801, 6802});
    }
    Libera();
    Admin(QStringLiteral("UPDATE korva_fin.parametros SET utiliza_compensacao_financeira = 1;"
                         "UPDATE korva_fin.titulo_pagar SET data_baixa = '2026-12-01', abatimento = valor"));
    {
        FormDriver driver;
        Abre({6801, 6802});
    }
    EXPECT_TRUE(d->Visible());
}

// Transaction 900 is stored beforehand with title 6801 and 600,00 in type 1. The setting is on and
// customer 42 has open payables, so it is the consultation mode that keeps the question away.
TEST_F(OfertaTest, AConsultationOffersNothingAndRewritesNoType)
{
    Admin(QStringLiteral(
        "INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, data_baixa,"
        "  codigo_empresa, codigo_empresa_local, situacao) VALUES (900, 'KORVA_APP', '2026-12-15', '2026-12-15', 1, 1, 'A');"
        "INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,"
        "  sequencial_titulo_receber, valor_titulo, valor_bruto, valor_liquido) VALUES (900, 900, 6801, 600, 600, 600);"
        "INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao,"
        "  codigo_tipo_baixa, valor) VALUES (900, 900, 1, 600)"));
    {
        FormDriver driver;   // no question
        d = new Detalhe(Application);
        d->SetContexto(&contexto);
        // The mode and the id must be set before Show, because the opening logic decides by them
        // whether to start a new transaction. That is why the form is built here and not through
        // Abre.
        d->v_consultando = true;
        d->v_id_transacao_liquidacao = 900;
        d->Show();
        FormDriver::FlushEvents();
        driver.ExpectNoErrors();
    }
    EXPECT_TRUE(d->Visible());
    // The query takes all types of the transaction, so an added type or a changed value would
    // alter the text.
    EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT CODIGO_TIPO_BAIXA || ' ' || TO_CHAR(VALOR, 'FM990.00') L"
                                          "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA WHERE ID_TRANSACAO_LIQUIDACAO = 900"))),
              "1 600.00");
}

// Favorecido returns the customer's name passed to it or the text typed, depending on the option
// checked. Cancel puts the form back to its initial state, while OK keeps the choice for the
// caller to read after the form has closed.
TEST_F(CompensacaoTest, TheReceiptPayeeIsTheCustomerOrTheNameTypedAndCancelResetsIt)
{
    CreateForm<TF_LiquidacaoTitulo_ImprimeRecibo>(Application, F_LiquidacaoTitulo_ImprimeRecibo);
    TF_LiquidacaoTitulo_ImprimeRecibo *r = F_LiquidacaoTitulo_ImprimeRecibo;
    const QString recibo = QStringLiteral("Imprimir o Recibo em nome do...");
    {
        FormDriver driver;
        driver.ExpectModal(recibo, [&](TForm *) {
            EXPECT_TRUE(r->adrckCliente->Checked());
            EXPECT_FALSE(r->edtOutro->Visible());
            FormDriver::Click(r->adrckOutro);
            EXPECT_TRUE(r->edtOutro->Visible());
            // With the other option checked and nothing typed the result is empty; it does not
            // fall back to the customer's name.
            EXPECT_EQ(r->Favorecido(QStringLiteral("Açougue Central Ltda")), QString());
            FormDriver::Type(r->edtOutro, QStringLiteral("João da Silva"));
            EXPECT_EQ(r->Favorecido(QStringLiteral("Açougue Central Ltda")), QStringLiteral("João da Silva"));
            // Going back to the customer hides the edit and also clears it, so a name typed
            // earlier does not reappear if the other option is chosen again.
            FormDriver::Click(r->adrckCliente);
            EXPECT_FALSE(r->edtOutro->Visible());
            EXPECT_EQ(r->edtOutro->Text(), QString());
            EXPECT_EQ(r->Favorecido(QStringLiteral("Açougue Central Ltda")), QStringLiteral("Açougue Central Ltda"));
            // Leaves the other option checked with a name typed, so that the checks after the
            // cancel have something to find reset.
            FormDriver::Click(r->adrckOutro);
            FormDriver::Type(r->edtOutro, QStringLiteral("Maria"));
            FormDriver::Click(r->B_Cancela);
        });
        EXPECT_EQ(r->ShowModal(), mrCancel);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    EXPECT_TRUE(r->adrckCliente->Checked());
    EXPECT_FALSE(r->adrckOutro->Checked());
    EXPECT_EQ(r->edtOutro->Text(), QString());
    {
        FormDriver driver;
        driver.ExpectModal(recibo, [&](TForm *) {
            FormDriver::Click(r->adrckOutro);
            FormDriver::Type(r->edtOutro, QStringLiteral("Maria"));
            FormDriver::Click(r->B_OK);
        });
        EXPECT_EQ(r->ShowModal(), mrOk);
        EXPECT_TRUE(driver.Done());
    }
    // Read after the modal form has closed, the way a caller would use it: the typed name wins
    // over the customer's name passed in.
    EXPECT_EQ(r->Favorecido(QStringLiteral("Açougue Central Ltda")), QStringLiteral("Maria"));
    TComponent::Free(r);
    // The form is freed by hand, so the global pointer has to be cleared or it would go on
    // pointing at a destroyed object.
    F_LiquidacaoTitulo_ImprimeRecibo = nullptr;
}

} // namespace
