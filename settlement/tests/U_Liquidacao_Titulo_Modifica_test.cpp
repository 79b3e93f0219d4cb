// The settled-title change driven as a user would, on the test database:
// the value block (formula, suggestion, per-line accounts, lookup), the
// opening, adding a title in cancellation mode (the mirror replaced whole
// or not at all) and in the host list's context, save and close, and the
// session's currency rows.

#include "settlement/U_Liquidacao_Titulo_Modifica.h"
#include "settlement/U_Cancelamento_Liquidacao_Titulo.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/tests/OperadorCaixa.h"
#include "settlement/tests/TransacaoLiquidacaoTeste.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal5.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/U_KORVA_SQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"

#include <gtest/gtest.h>

namespace {

using korvatest::FormDriver;
using Detalhe = TF_Liquidacao_Titulo_Detalhe;
using Modifica = TF_Liquidacao_Titulo_Modifica;

// Companies 1, 2 and 3 (3 is a company of FILIAL whose head is 1) seen by
// the login. Titles of company 1, local 1: T1 (1 000,00) and T2 (50,00)
// paid by settlement 500 of 15/12/2026 (T1 110,00 net with 15,00 added
// and 5,00 discounted: 100,00 of its value), T3 open, T4 settled by
// another settlement, T6 and T7 open and both numbered "D64", T8 in US$
// (5,1234) paid by settlement 501 of 16/12/2026; T5 of company 2.
// Accounts: 4100 has children 4101 (visible) and 4102 (not visible to
// finance); 4103 inactive; 5101, 5102 discounts; 4111 of company 3; 4201
// of company 2. Company 1's parameters: additions 1 to 4101, discounts to
// 5101 and 5102, addition 2 without default; every line open but the
// amount of addition 2 and the account of discount 2.
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.transacao_liquidacao, korva_fin.transacao_titulo_receber, korva_fin.transacao_tipo_baixa,
         korva_fin.transacao_recebimento, korva_fin.titulo_receber, korva_fin.tipo_baixa,
         korva_fin.conta_corrente, korva_fin.valor_indice, korva_fin.indice, korva_fis.empresa, korva_fis.filial,
         korva.config_korva, korva.empresa_usuario, korva_rh.funcionario, korva_fin.agencia, korva_fin.banco,
         korva.clausula_in, korva_fin.parametros, korva_fin.especie_titulo, korva_fis.conta_contabil,
         korva_fin.temp_moeda_liquidacao CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES
  (1, 'Frigorífico Korva Ltda'), (2, 'Laticínios Serra Azul'), (3, 'Korva Filial Sul');
INSERT INTO korva_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (3, 1);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1), ('KORVA_APP', 2), ('KORVA_APP', 3);
INSERT INTO korva.config_korva (moeda_nacional, moeda_estrangeira1, autentica_documento_liquidacao,
  utiliza_caixa_financeira, utiliza_empresa_local, permite_alterar_data_baixa) VALUES (1, 2, 0, 0, 0, 1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES
  (1, 'Real', 'R$', 'R$ #,##0.00'), (2, 'Dólar', 'US$', 'US$ #,##0.00');
INSERT INTO korva_fin.valor_indice (codigo_indice, data, valor) VALUES (2, '2020-01-01', 5.1234);
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú');
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, nome) VALUES (341, '0123', 1, 'Centro');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome, ativa) VALUES (10, 1, 341, '0123', 1, '1001', 'Caixa Matriz', 'S');
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, gerar_estorno_comissao) VALUES
  (1, 'A Vista', 'D', 1, NULL);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (6401, 'DM', 'Duplicata');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_indice, valor_recebido, sequencial_especie_titulo, usuario_criacao,
  data_baixa) VALUES
  (6401, 1, 1, 'T1', '2026-11-01', '2026-12-01', 1000.00, 1, 0, 6401, 'KORVA_APP', NULL),
  (6402, 1, 1, 'T2', '2026-11-01', '2026-12-01', 50.00, 1, 0, 6401, 'KORVA_APP', NULL),
  (6403, 1, 1, 'T3', '2026-11-02', '2026-12-02', 150.00, 1, 0, 6401, 'KORVA_APP', NULL),
  (6404, 1, 1, 'T4', '2026-11-02', '2026-12-02', 30.00, 1, 30.00, 6401, 'KORVA_APP', '2026-12-01'),
  (6405, 2, 1, 'T5', '2026-11-02', '2026-12-02', 40.00, 1, 0, 6401, 'KORVA_APP', NULL),
  (6406, 1, 1, 'D64', '2026-11-03', '2026-12-03', 60.00, 1, 0, 6401, 'KORVA_APP', NULL),
  (6407, 1, 1, 'D64', '2026-11-04', '2026-12-04', 70.00, 1, 0, 6401, 'KORVA_APP', NULL),
  (6408, 1, 1, 'T8', '2026-11-04', '2026-12-04', 100.00, 2, 0, 6401, 'KORVA_APP', NULL);
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
  codigo_conta_contabil_pai, ativo, visivel_financeiro) VALUES
  (64100, 1, 4100, 'Receitas financeiras', NULL, 1, 1),
  (64101, 1, 4101, 'Juros recebidos', 64100, 1, 1),
  (64102, 1, 4102, 'Multas recebidas', 64100, 1, 0),
  (64103, 1, 4103, 'Juros antigos', NULL, 0, 1),
  (65101, 1, 5101, 'Descontos concedidos', NULL, 1, 1),
  (65102, 1, 5102, 'Abatimentos', NULL, 1, 1),
  (64111, 3, 4111, 'Juros da filial', NULL, 1, 1),
  (64201, 2, 4201, 'Juros de outra empresa', NULL, 1, 1);
INSERT INTO korva_fin.parametros (codigo_empresa, rec_acrescimo1, rec_acrescimo2, rec_desconto1, rec_desconto2,
  rec_acrescimo1_permite_conta, rec_acrescimo2_permite_conta, rec_acrescimo1_permite_valor,
  rec_acrescimo2_permite_valor, rec_desconto1_permite_conta, rec_desconto2_permite_conta,
  rec_desconto1_permite_valor, rec_desconto2_permite_valor) VALUES
  (1, 64101, NULL, 65101, 65102, 1, 1, 1, 0, 1, NULL, 1, 1);
SELECT setval('korva_fin.sq_transacao_liquidacao', 1000, false);
SELECT setval('korva_fin.sq_transacao_titulo_receber', 1000, false);
SELECT setval('korva_fin.sq_transacao_tipo_baixa', 1000, false);
INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, sequencial_conta_corrente, data_baixa,
  codigo_indice, codigo_empresa, codigo_empresa_local, situacao) VALUES
  (500, 'KORVA_APP', '2026-12-15 10:30', 10, '2026-12-15', 1, 1, 1, 'L'),
  (501, 'KORVA_APP', '2026-12-16 10:30', 10, '2026-12-16', 1, 1, 1, 'L');
INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
  sequencial_titulo_receber, valor_titulo, valor_bruto, valor_liquido, valor_liquidado, acrescimo1, desconto1,
  acrescimo1_dado, desconto1_dado) VALUES
  (1, 500, 6401, 1000.00, 100.00, 110.00, 110.00, 15.00, 5.00, 15.00, 5.00),
  (2, 500, 6402, 50.00, 50.00, 50.00, 50.00, 0, 0, 0, 0),
  (3, 501, 6408, 100.00, 100.00, 100.00, 100.00, 0, 0, 0, 0);
INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao, codigo_tipo_baixa, valor)
  VALUES (1, 500, 1, 160.00), (2, 501, 1, 100.00);
)SQL";

using liquidacaoteste::Clausula;
using liquidacaoteste::Junta;
using liquidacaoteste::Linhas;
using liquidacaoteste::Transacao;

// Reads the table afresh on each call, so it shows what is stored and not what a form holds. The
// rows come back in numeric order of the title key, which lets the tests compare whole lists. A
// settlement that is gone gives no rows.
QStringList Titulos(double id)
{
    return Linhas(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER L FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER"
                                 " WHERE ID_TRANSACAO_LIQUIDACAO = %1 ORDER BY 1")
                      .arg(id));
}

// The text is the plain database form, not the masked one of the screen: 102,50 comes back as
// "102.5", with a point and without the last zero. Where the cents matter the tests compare
// AsCurrency instead.
QString Campo(TDataSet *d, const char *campo) { return d->FieldByName(QString::fromLatin1(campo))->AsString(); }

// The host's settlement list: its chosen titles are its list 1, and it
// records currencies through the unit routine.
class ContextoLista : public IContextoLiquidacao {
public:
    int EmpresaLocal() const override { return 1; }
    int Empresa() const override { return 1; }
    // The base date is later than both seeded settlements (15 and 16/12/2026). A screen that shows
    // 16/12/2026 therefore took its date from the settlement and not from here.
    TDateTime DataBase() const override { return TDateTime::FromDateTime(QDate(2026, 12, 17), QTime(9, 0)); }
    QString TaxaCambioLista() const override { return {}; }
    QString ModeloImpressora() const override { return {}; }
    // List 1 is read again on each call, so a title put into the list while the change form is
    // open is part of the next answer. That is how the rebuild of the settlement gets to see the
    // added title.
    QList<double> TitulosSelecionados() const override
    {
        QList<double> t;
        for (const QString &k : Clausula(1))
            t << k.toDouble();
        return t;
    }
    // The two routines take their arguments in opposite order: key first here, currency first in
    // the unit routine. The leading :: is needed too, since without it the name would find this
    // method itself.
    void AtualizaMoedaLiquidacao(double Chave, int Moeda) override { ::AtualizaMoedaLiquidacao(Moeda, Chave); }
    // Only counts the calls, so a test can tell that the host list was refreshed once for one
    // added title and not for the refused ones.
    void AtualizaLista() override { ++atualizacoes; }
    int atualizacoes = 0;
};

// The settlement-cancellation form as the mirror's opener: its company and
// local company 1, and the mirrors it makes.
class ContextoCancelamento : public ContextoLista {
public:
    explicit ContextoCancelamento(TF_Cancelamento_Liquidacao_Titulo *f) : form(f) {}
    // Hands the work to the real cancellation form, so the mirrors made while a title is being
    // added come from the same routine as the first one that Espelho makes.
    double CriarEspelhoTransacao(double Modelo) override { return form->CriarEspelhoTransacao(Modelo); }
    // Not owned. The fixture holds the form, and it must outlive this context because the detail
    // can ask for a new mirror at any time while it is shown.
    TF_Cancelamento_Liquidacao_Titulo *form;
};

// Test fixture that seeds the database again before each test and opens the forms the way their
// callers do. Abre shows the detail, Muda opens the change form from it, and both run the test's
// steps in a handler while the modal form is up. The handler has to close its form itself, or the
// modal call would not return.
class ModificaTest : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Company 1 is selected before the script runs. The titles, accounts and parameters the
        // tests expect to be accepted belong to it, or in the case of account 4111 to company 3,
        // which FILIAL ties to it.
        SelecionaEmpresa(1);
        Cadastro();
    }
    void TearDown() override
    {
        // A test that ends normally has already freed the detail in Abre and the pointer is empty
        // here. This covers one that was left early. The detail goes before the cancellation form,
        // since its context may point to that form.
        if (F_Liquidacao_Titulo_Detalhe)
            TComponent::Free(F_Liquidacao_Titulo_Detalhe.data());
        delete cancelamento.data();
        ModuleTest::TearDown();
    }
    static void Cadastro()
    {
        // The whole script runs again from the TRUNCATE on, so this can be called more than once
        // in a test. It also sets the sequences so that their next value is 1000: the first
        // settlement made after it is 1000 and the second 1001, numbers the tests rely on.
        korvatest::AdminExec(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa));
    }
    static void Admin(const QString &sql) { korvatest::AdminExec(sql); }

    // A mirror of the settlement given, made by the cancellation form as its
    // partial road does, committed; the form stays for the detail.
    double Espelho(double modelo)
    {
        // The form is made once and kept for later calls, because the context given to the detail
        // goes on using it after this method returns. A test that wants a new one deletes it
        // first, which empties the QPointer.
        if (!cancelamento) {
            cancelamento = new TF_Cancelamento_Liquidacao_Titulo(Application);
            cancelamento->Show();
            FormDriver::FlushEvents();
            cancelamento->DBLookupComboBox3->SetKeyValue(1);
        }
        // List 2 names the titles the mirror will hold. It is emptied first so that no title of an
        // earlier call gets in, then filled with all titles of the model: for 500 these are 6401
        // and 6402, which gives a mirror of two title lines.
        LimpaClausulaIn(2);
        for (const QString &t : Titulos(modelo))
            AdicionaClausulaIn(2, t.toDouble());
        return cancelamento->CriarEspelhoTransacao(modelo);
    }

    // Shows the settlement detail: on a new mirror of `modelo` in
    // cancellation mode, or (modelo 0) a new settlement of the list's
    // chosen titles; runs the handler while it is shown.
    void Abre(double modelo, const std::function<void(Detalhe *)> &handler)
    {
        FormDriver driver;
        CreateForm<Detalhe>(Application, F_Liquidacao_Titulo_Detalhe);
        Detalhe *d = F_Liquidacao_Titulo_Detalhe;
        std::unique_ptr<ContextoLista> contexto;
        if (modelo != 0) {
            // The mirror must exist before the detail is given its number. The detail then works
            // on the mirror, while the settlement to be cancelled is kept beside it in
            // v_id_transacao_liquidacao_cancela and stays as it was.
            const double espelho = Espelho(modelo);
            contexto = std::make_unique<ContextoCancelamento>(cancelamento);
            d->v_id_transacao_liquidacao_cancela = modelo;
            d->Set_ID_TRANSACAO_LIQUIDACAO(espelho);
            // Set only on the mirror road. The change form opened from this detail then reports
            // vCancelamento as true; on the list road the Tag is left alone and the same flag is
            // false.
            d->SetTag(1);
        } else {
            // No number is given to the detail here. It makes the settlement itself from the
            // titles of list 1, and by the time the handler runs it already has one, 1000 in the
            // test that uses this road.
            contexto = std::make_unique<ContextoLista>();
        }
        // Lets the handler reach the counter of the context in use. It points into a local object,
        // so it holds only while the detail is shown and is set back to null at the end.
        lista = contexto.get();
        d->SetContexto(contexto.get());
        // The expectation has to be registered before ShowModal, which blocks until the form
        // closes; the handler runs inside that call. Done() afterwards proves that the form really
        // came up, since a handler that never ran would also report no failure.
        driver.ExpectModal(QStringLiteral("Liquidação de Títulos"), [&](TForm *) { handler(d); });
        d->ShowModal();
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        // Freed by hand while the context is still alive. The unique_ptr releases the context only
        // when this method returns, so the detail never holds a pointer to a context that is gone.
        TComponent::Free(d);
        lista = nullptr;
    }

    // Opens the change form from the detail (add or change the current
    // row) and runs the handler in it.
    static void Muda(Detalhe *d, bool adiciona, const std::function<void(Modifica *, FormDriver &)> &handler)
    {
        // The change form gets a driver of its own, apart from the one in Abre that waits for the
        // detail. Messages and errors raised while it is open are checked on the driver passed to
        // the handler.
        FormDriver driver;
        driver.ExpectModal(QStringLiteral("Detalhes Liquidação Título"),
                           [&](TForm *f) { handler(static_cast<Modifica *>(f), driver); });
        // The click returns only after the change form has closed, so the code after a call to
        // Muda sees the saved or discarded state. To change a row the caller first places the
        // detail's query on it; otherwise the current row is used.
        FormDriver::Click(adiciona ? d->b_adiciona : d->b_modifica);
        EXPECT_TRUE(driver.Done());
    }

    // Ends the form without passing through B_Sair, whose click asks whether a changed line should
    // be saved. The tests that use it cancel the edit of the row first.
    static void Fecha(Modifica *m) { m->SetModalResult(mrCancel); }

    QPointer<TF_Cancelamento_Liquidacao_Titulo> cancelamento;
    ContextoLista *lista = nullptr;
};

// ------------------------------------------------------------ the block

TEST_F(ModificaTest, FormulaAndSuggestionOnTheTitleLine)
{
    Abre(500, [&](Detalhe *d) {
        // T2 starts with 50,00 gross and 50,00 net and with no additions or discounts, so the
        // amounts computed below come only from what is typed here.
        ASSERT_TRUE(d->Q_Transacao_Titulo_Receber->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 6402));
        Muda(d, false, [&](Modifica *m, FormDriver &driver) {
            TEditorValorRecebimento &e = *m->Editor;
            TDataSet *linha = m->MainTable;
            // "&Bruto": gross typed, net computed; the suggestion hidden.
            EXPECT_TRUE(e.Radio_Bruto->Checked());
            EXPECT_FALSE(e.Label1->Visible());
            // DBEdit1 is the gross and DBEdit6 the net; DBEdit7 to DBEdit10 are the amounts of
            // addition 1, addition 2, discount 1 and discount 2. Gross 100,00 plus 5,00 less 2,50
            // gives the net of 102,50.
            FormDriver::Type(m->DBEdit1, QStringLiteral("100,00"));
            FormDriver::Type(m->DBEdit7, QStringLiteral("5,00"));
            FormDriver::Type(m->DBEdit10, QStringLiteral("2,50"));
            // The computation is tied to leaving a field, so the focus must move before the result
            // is read. Typing alone would leave the last amount, 2,50, out of the net.
            FormDriver::Focus(m->DBEdit1);
            EXPECT_EQ(Campo(linha, "VALOR_LIQUIDO"), QStringLiteral("102.5"));
            EXPECT_EQ(linha->FieldByName("VALOR_LIQUIDO")->AsCurrency(), Currency::FromString("102.50"));
            // "&Líquido": net typed, gross computed.
            FormDriver::Click(e.Radio_Liquido);
            EXPECT_FALSE(m->DBEdit1->Enabled());
            EXPECT_TRUE(m->DBEdit6->Enabled());
            EXPECT_EQ(m->DBEdit6->Color(), clWindow);
            // After a click on a radio button the closed field takes the colour clMenu. Right
            // after opening, the closed net field has clBtnFace instead, as the opening test
            // checks, so the two colours are not interchangeable here.
            EXPECT_EQ(m->DBEdit1->Color(), clMenu);
            EXPECT_TRUE(e.Label1->Visible());
            FormDriver::Type(m->DBEdit6, QStringLiteral("90,00"));
            FormDriver::Focus(m->DBEdit7);
            // The same formula turned round: net 90,00 less the addition of 5,00 plus the discount
            // of 2,50 gives a gross of 87,50.
            EXPECT_EQ(linha->FieldByName("VALOR_BRUTO")->AsCurrency(), Currency::FromString("87.50"));

            // The suggestion on leaving the net: open value against net.
            struct Caso { const char *aberto, *liquido, *rotulo, *valor; } casos[] = {
                {"150", "120,00", "Desconto Sugerido", "30,00"},
                {"150", "160,00", "Acréscimo Sugerido", "10,00"},
                {"150", "150,00", "", ""},
                // Nothing open still suggests in this form.
                {"0", "10,00", "Acréscimo Sugerido", "10,00"},
            };
            for (const Caso &c : casos) {
                // The open value is written straight into the row, since no field of the form lets
                // the user type it. Only this value and the net count for the suggestion: 150
                // against 120,00 gives 30,00, although the line still holds an addition of 5,00
                // and a discount of 2,50.
                linha->FieldByName("VALOR_ABERTO")->SetAsCurrency(Currency::FromString(QString::fromLatin1(c.aberto)));
                FormDriver::Type(m->DBEdit6, QString::fromLatin1(c.liquido));
                FormDriver::Focus(m->DBEdit7);
                EXPECT_EQ(e.Label1->Caption(), QString::fromUtf8(c.rotulo)) << c.aberto << " " << c.liquido;
                EXPECT_EQ(e.Label2->Caption(), QString::fromUtf8(c.valor)) << c.aberto << " " << c.liquido;
            }
            // Back to "&Bruto": hidden though their text is set.
            FormDriver::Click(e.Radio_Bruto);
            EXPECT_FALSE(e.Label1->Visible());
            EXPECT_FALSE(e.Label2->Visible());
            // The caption is the one left by the last case of the table, 0 open against 10,00 net.
            // Going back to the gross hides the labels but does not empty them, so a check of the
            // text alone would not show whether the user sees a suggestion.
            EXPECT_EQ(e.Label1->Caption(), QStringLiteral("Acréscimo Sugerido"));
            EXPECT_TRUE(m->DBEdit1->Enabled());
            EXPECT_FALSE(m->DBEdit6->Enabled());
            driver.ExpectNoErrors();
            // The line was changed, so leaving asks first. The answer No drops the edit, and the
            // stored row of mirror 1000 must still read 50.00 and 50.00.
            driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
            FormDriver::Click(m->B_Sair);
        });
        // Nothing was kept.
        EXPECT_EQ(Junta(Linhas(QStringLiteral(
                      "SELECT VALOR_BRUTO || ' ' || VALOR_LIQUIDO L FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER"
                      " WHERE ID_TRANSACAO_LIQUIDACAO = 1000 AND SEQUENCIAL_TITULO_RECEBER = 6402"))),
                  "50.00 50.00");
        d->B_Cancela->Click();
    });
}

TEST_F(ModificaTest, EachLineTakesItsDefaultAccountAndRefusesWhatItMayNotUse)
{
    Abre(500, [&](Detalhe *d) {
        ASSERT_TRUE(d->Q_Transacao_Titulo_Receber->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 6402));
        Muda(d, false, [&](Modifica *m, FormDriver &driver) {
            TEditorValorRecebimento &e = *m->Editor;
            TDataSet *linha = m->MainTable;
            // The parameters' default accounts and flags.
            EXPECT_EQ(m->v_conta_acrescimo1, 4101);
            // The parameter row has NULL for addition 2, and the form holds that as 0. So 0 means
            // that the line has no default account, and it is not a number that the account check
            // accepts.
            EXPECT_EQ(m->v_conta_acrescimo2, 0);
            EXPECT_EQ(m->v_conta_desconto1, 5101);
            EXPECT_EQ(m->v_conta_desconto2, 5102);
            // The arrays run in the order addition 1, addition 2, discount 1, discount 2. Valor[1]
            // is closed by a 0 in the parameters and Conta[3] by a NULL, so both count as not
            // allowed. The lookup button of a line opens and closes with its account field.
            const struct { TWinControl *edit; bool aberto; } flags[] = {
                {e.Conta[0], true}, {e.Conta[1], true}, {e.Conta[2], true}, {e.Conta[3], false},
                {e.Valor[0], true}, {e.Valor[1], false}, {e.Valor[2], true}, {e.Valor[3], true},
                {e.Pesquisa[3], false}, {e.Pesquisa[0], true}};
            for (const auto &f : flags) {
                EXPECT_EQ(f.edit->Enabled(), f.aberto) << f.edit->Name().toStdString();
                // The lookup buttons in the table are not TDBEdit controls, so the cast gives null
                // for them and only their enabled state is compared.
                if (dynamic_cast<TDBEdit *>(f.edit))
                    EXPECT_EQ(f.edit->Color(), f.aberto ? clWindow : clBtnFace) << f.edit->Name().toStdString();
            }
            // The rest of the story uses every line.
            for (TWinControl *c : std::initializer_list<TWinControl *>{e.Valor[1], e.Conta[3], e.Pesquisa[3]})
                c->SetEnabled(true);

            // An amount without account takes the line's default and its description.
            FormDriver::Type(m->DBEdit7, QStringLiteral("5"));
            FormDriver::Focus(m->DBEdit1);
            // Three fields follow from the one amount. CONTA_CA1 has the account number the user
            // sees, 4101, while CONTA_ACRESCIMO1 has the key of the account row, 64101, which is
            // what gets saved. They must change together.
            EXPECT_EQ(Campo(linha, "CONTA_CA1"), QStringLiteral("4101"));
            EXPECT_EQ(Campo(linha, "DESCRICAO_CONTA_CA1"), QStringLiteral("Juros recebidos"));
            EXPECT_EQ(Campo(linha, "CONTA_ACRESCIMO1"), QStringLiteral("64101"));

            // Refused accounts: the line's own text, the focus kept on the account.
            const struct { int linha; const char *conta; const char *texto; } recusas[] = {
                {0, "4102", "Conta Acréscimo não é de último nível ou não é visível no módulo financeiro!"},
                {0, "4100", "Conta Acréscimo não é de último nível ou não é visível no módulo financeiro!"},
                {1, "4201", "Conta Acréscimo não é de último nível ou não é visível no módulo financeiro!"},
                {2, "4102", "Conta Desconto não é de último nível ou não é visível no módulo financeiro !"},
                {2, "9999", "Conta Desconto não é de último nível ou não é visível no módulo financeiro !"},
            };
            // The reasons differ: 4102 is not visible to finance, 4100 has child accounts, 4201
            // belongs to company 2, which has no tie to company 1, and 9999 does not exist. The
            // form gives one text for all of them, but the discount text has a space before its
            // exclamation mark, so the strings must be matched exactly.
            for (const auto &r : recusas) {
                FormDriver::Type(e.Conta[r.linha], QString::fromLatin1(r.conta));
                // Registered before the focus moves, because leaving the account field is what
                // brings up the message.
                driver.ExpectMessage(QString::fromUtf8(r.texto));
                FormDriver::Focus(m->DBEdit1);
                // The events are run before the focus is checked, so that a return to the account
                // field that is still queued has taken place by then.
                FormDriver::FlushEvents();
                EXPECT_EQ(m->ActiveControl(), e.Conta[r.linha]) << r.conta;
                EXPECT_TRUE(driver.Done()) << r.conta;
                // The refused number is taken out of the row and the focus dropped, so the next
                // round starts without this account waiting to be checked again. Otherwise its
                // message would come up in the middle of the next case.
                linha->FieldByName(QString::fromLatin1(r.linha == 0 ? "CONTA_CA1" : r.linha == 1 ? "CONTA_CA2" : "CONTA_CD1"))->Clear();
                m->SetActiveControl(nullptr);
            }
            // Accepted: visible on addition 1, a head company's on addition 2, not visible on addition 2.
            const struct { TDBEdit *edit; const char *conta; } aceitas[] = {
                {e.Conta[0], "4101"}, {e.Conta[1], "4111"}, {e.Conta[1], "4102"}};
            // 4111 belongs to company 3, which FILIAL ties to company 1, while 4201 of the
            // unrelated company 2 was refused above. 4102 passes here although addition 1 refused
            // it, because addition 2 does not ask for visibility to finance.
            for (const auto &a : aceitas) {
                FormDriver::Type(a.edit, QString::fromLatin1(a.conta));
                FormDriver::Focus(m->DBEdit1);
                EXPECT_EQ(m->ActiveControl(), m->DBEdit1) << a.conta;
            }
            // The last two cases both went into the account of addition 2, so 4102 has taken the
            // place of 4111, and the description and the key must have followed it.
            EXPECT_EQ(Campo(linha, "DESCRICAO_CONTA_CA2"), QStringLiteral("Multas recebidas"));
            EXPECT_EQ(Campo(linha, "CONTA_ACRESCIMO2"), QStringLiteral("64102"));
            // Discount 2's own text, through its line rule once its default is gone.
            m->v_conta_desconto2 = 4100;
            // No account was typed on this line, so the amount of 1 brings in the default, now
            // 4100. That account has children and is refused like a typed one: a default gets no
            // exemption from the check.
            FormDriver::Type(m->DBEdit10, QStringLiteral("1"));
            driver.ExpectMessage(QStringLiteral("Conta Desconto não é de último nível ou não é visível no módulo financeiro!"));
            FormDriver::Focus(m->DBEdit1);
            FormDriver::FlushEvents();
            EXPECT_EQ(m->ActiveControl(), e.Conta[3]);
            EXPECT_TRUE(driver.Done());
            // A valid account comes first, so that the focus can leave the field. The amount of 0
            // then empties both the number and the key of the account, even though the account was
            // a good one.
            FormDriver::Type(e.Conta[3], QStringLiteral("5102"));
            FormDriver::Type(m->DBEdit10, QStringLiteral("0"));
            FormDriver::Focus(m->DBEdit1);
            EXPECT_TRUE(linha->FieldByName("CONTA_CD2")->IsNull());
            EXPECT_TRUE(linha->FieldByName("CONTA_DESCONTO2")->IsNull());
            driver.ExpectNoErrors();

            // A default of 0 is refused by the account check, focus on the account:
            // addition 1 holds 5,00 and loses its account, and the next exit runs the rule.
            m->v_conta_acrescimo1 = 0;
            linha->FieldByName("CONTA_CA1")->Clear();
            driver.ExpectMessage(QStringLiteral("Conta Acréscimo não é de último nível ou não é visível no módulo financeiro!"));
            FormDriver::Focus(m->DBEdit7);
            FormDriver::FlushEvents();
            EXPECT_TRUE(driver.Done());
            EXPECT_EQ(m->ActiveControl(), e.Conta[0]);
            // The refused default stays in the field as "0" and is not emptied. The user has to
            // type a real account to get on, as the next step does with 4101.
            EXPECT_EQ(Campo(linha, "CONTA_CA1"), QStringLiteral("0"));
            FormDriver::Type(e.Conta[0], QStringLiteral("4101"));

            // An amount back to 0 clears account and description, also a typed one.
            FormDriver::Type(m->DBEdit7, QStringLiteral("0"));
            FormDriver::Focus(m->DBEdit1);
            FormDriver::Type(m->DBEdit8, QStringLiteral("0"));
            for (const char *campo : {"CONTA_CA1", "DESCRICAO_CONTA_CA1", "CONTA_ACRESCIMO1", "CONTA_CA2",
                                      "DESCRICAO_CONTA_CA2", "CONTA_ACRESCIMO2"})
                EXPECT_TRUE(linha->FieldByName(QString::fromLatin1(campo))->IsNull()) << campo;

            // A typed account that is not a number is an error, not a crash.
            driver.ExpectNoErrors();
            FormDriver::Type(e.Conta[2], QStringLiteral("4a"));
            FormDriver::Focus(m->DBEdit1);
            FormDriver::FlushEvents();
            // The errors were checked as none just before, so this one belongs to the text "4a".
            // It is reported as an error and not as one of the refusal messages, and the focus
            // stays on the account as it does for a refusal.
            EXPECT_EQ(driver.Errors().size(), 1);
            EXPECT_EQ(m->ActiveControl(), e.Conta[2]);
            driver.ClearErrors();
            // The edit of the row is dropped before the form closes, so none of the accounts and
            // amounts tried here reach the mirror.
            linha->Cancel();
            Fecha(m);
        });
        d->B_Cancela->Click();
    });
}

TEST_F(ModificaTest, TheAccountLookupOffersTheLineAccountsOfTheCompany)
{
    Abre(500, [&](Detalhe *d) {
        Muda(d, false, [&](Modifica *m, FormDriver &driver) {
            TEditorValorRecebimento &e = *m->Editor;
            // Opens the lookup of one line by F3 or by its button, notes each account offered and
            // then either picks one or cancels. A null choice means cancel. It returns the account
            // numbers that were offered, not the one that was picked.
            auto oferecidas = [&](int linha, const QVariant &escolha, bool porF3) {
                QStringList contas;
                driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *p) {
                    auto *pesquisa = static_cast<TF_PesquisaGlobal *>(p);
                    for (pesquisa->Query->First(); !pesquisa->Query->Eof(); pesquisa->Query->Next())
                        contas << pesquisa->Query->Fields(1)->AsString();
                    if (escolha.isNull()) {
                        FormDriver::Click(pesquisa->B_Cancela);
                        return;
                    }
                    // The chosen account is searched in the same column the numbers were read
                    // from, the second one of the lookup's query, so the name of that column need
                    // not be known here.
                    ASSERT_TRUE(pesquisa->Query->Locate(pesquisa->Query->Fields(1)->FieldName(), escolha));
                    FormDriver::Click(pesquisa->B_OK);
                });
                if (porF3)
                    FormDriver::PressKey(e.Conta[linha], Qt::Key_F3);
                else
                    FormDriver::Click(e.Pesquisa[linha]);
                EXPECT_TRUE(driver.Done());
                // Sorted as text, so the tests check which accounts are offered and leave the
                // order of the lookup open.
                contas.sort();
                return contas;
            };
            // Visible to finance on addition 1 and discount 1 only.
            EXPECT_EQ(oferecidas(0, 4111, false), QStringList({"4101", "4111", "5101", "5102"}));
            EXPECT_EQ(Campo(m->MainTable, "CONTA_CA1"), QStringLiteral("4111"));
            EXPECT_EQ(Campo(m->MainTable, "DESCRICAO_CONTA_CA1"), QStringLiteral("Juros da filial"));
            EXPECT_EQ(Campo(m->MainTable, "CONTA_ACRESCIMO1"), QStringLiteral("64111"));
            // 4102 is added here because this line does not ask for visibility to finance. Missing
            // from all three lists are 4100 with its children, 4103 as inactive and 4201 of
            // company 2. The discount accounts 5101 and 5102 are offered for an addition too, as
            // the lookup does not separate the two kinds.
            EXPECT_EQ(oferecidas(1, QVariant(), true), QStringList({"4101", "4102", "4111", "5101", "5102"}));
            EXPECT_TRUE(m->MainTable->FieldByName("CONTA_CA2")->IsNull()) << "cancelling changes nothing";
            EXPECT_EQ(oferecidas(2, QVariant(), true), QStringList({"4101", "4111", "5101", "5102"}));
            driver.ExpectNoErrors();
            m->MainTable->Cancel();
            Fecha(m);
        });
        d->B_Cancela->Click();
    });
}

// ----------------------------------------------------------- the opening

TEST_F(ModificaTest, OpeningShowsWhatTheCancelledSettlementPaidAndTheRateOfTheDay)
{
    Abre(500, [&](Detalhe *d) {
        // The second title line of settlement 500 was paid at its full value, so T1 is the one
        // whose figures tell the parts of the sum apart: 110,00 net with 15,00 added and 5,00
        // discounted stands for 100,00 of the title.
        ASSERT_TRUE(d->Q_Transacao_Titulo_Receber->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 6401));
        Muda(d, false, [&](Modifica *m, FormDriver &) {
            EXPECT_TRUE(m->lblValorAberto->Visible());
            EXPECT_FALSE(m->DBText5->Visible());
            // 1 000,00 open by the server's reckoning, plus 110,00 - 15,00 + 5,00.
            EXPECT_EQ(m->lblValorAberto->Caption(), QStringLiteral("1.100,00"));
            EXPECT_FALSE(m->Label45->Visible()) << "same currency";
            EXPECT_FALSE(m->Label3->Visible());
            EXPECT_FALSE(m->panelCriterio->Visible()) << "opened to change";
            EXPECT_FALSE(m->B_Novo->Enabled());
            EXPECT_FALSE(m->B_Novo->Visible());
            EXPECT_EQ(m->ActiveControl(), m->DBEdit1);
            EXPECT_EQ(m->DBEdit6->Color(), clBtnFace);
            EXPECT_EQ(m->DBEdit1->Color(), clWindow);
            EXPECT_FALSE(m->Editor->Label1->Visible());
            Fecha(m);
        });
        d->B_Cancela->Click();
    });
    Abre(501, [&](Detalhe *d) {
        Muda(d, false, [&](Modifica *m, FormDriver &) {
            // US$ 100,00 open at 5,1234 in the settlement's currency, plus the 100,00 paid.
            EXPECT_EQ(m->lblValorAberto->Caption(), QStringLiteral("612,34"));
            EXPECT_TRUE(m->Label45->Visible());
            EXPECT_EQ(m->Label45->Caption(), QStringLiteral("Cotação Dia"));
            // The date is the settlement date of 501, not the base date of the context. The only
            // seeded rate is dated 01/01/2020, so the rate shown for a day is an earlier one
            // carried forward when that day has none of its own.
            EXPECT_EQ(m->Label3->Caption(), QStringLiteral("16/12/2026 - R$ 5,1234"));
            Fecha(m);
        });
        d->B_Cancela->Click();
    });
}

// ------------------------------------------- adding in cancellation mode

TEST_F(ModificaTest, CancellationModeReplacesTheMirrorWithOneThatHoldsTheAddedTitle)
{
    Abre(500, [&](Detalhe *d) {
        // Kept because the number in the detail changes once a title is added. It is the first
        // mirror made after the seed, hence 1000.
        const double m1 = d->v_id_transacao_liquidacao;
        ASSERT_EQ(m1, 1000);
        Muda(d, true, [&](Modifica *m, FormDriver &driver) {
            EXPECT_TRUE(m->vAlterar);
            EXPECT_TRUE(m->vCancelamento);
            EXPECT_TRUE(m->panelCriterio->Visible());
            EXPECT_EQ(m->ComboBox1->Text(), QStringLiteral("Chave"));
            // Digits only under "Chave"; changing the criterion clears it.
            FormDriver::Type(m->Edit1, QStringLiteral("6a4-0x1"));
            // The letters, the hyphen and the x are dropped as they are typed and the digits close
            // up, so the field never holds a text that could not be read as a key.
            EXPECT_EQ(m->Edit1->Text(), QStringLiteral("6401"));

            // The four keys stand for a title already in the mirror, one settled elsewhere, one of
            // company 2 and one that does not exist. The last two share a text. Only a title that
            // is already there lets the focus move on; the others keep it on the key.
            const struct { const char *chave; const char *texto; bool foco; } recusas[] = {
                {"6401", "Este Título já existe nesta Liquidação! ", false},
                {"6404", "Título receber baixado ou não perternce a esta liquidação!", true},
                {"6405", "Título receber inexistente nesta empresa ou não pertence a esta Liquidação!", true},
                {"9999", "Título receber inexistente nesta empresa ou não pertence a esta Liquidação!", true},
            };
            for (const auto &r : recusas) {
                FormDriver::Type(m->Edit1, QString::fromLatin1(r.chave));
                driver.ExpectMessage(QString::fromUtf8(r.texto));
                FormDriver::Focus(m->DBEdit1);
                FormDriver::FlushEvents();
                EXPECT_TRUE(driver.Done()) << r.chave;
                if (r.foco)
                    EXPECT_EQ(m->ActiveControl(), m->Edit1) << r.chave;
                // Reads as one settlement, two title lines and one payment line. Checked after
                // each refusal, it shows that a title is judged before anything of the mirror is
                // replaced.
                EXPECT_EQ(Transacao(m1), "T 1 TR 2 TB 1") << r.chave;
                EXPECT_EQ(d->v_id_transacao_liquidacao, m1);
                // The key is emptied before the focus leaves the field again. Leaving it with the
                // refused key still inside would start the same search and message once more.
                m->Edit1->SetText(QString());
                FormDriver::Focus(m->DBEdit1);
            }
            driver.ExpectNoErrors();

            // Two open titles numbered alike: the lookup; cancelling adds nothing.
            // Choosing the criterion clears what was typed.
            m->Edit1->SetText(QStringLiteral("64"));
            // The arrow key is used so that the criterion changes as it does for a user, and the
            // text "64" put in just before has to disappear with it.
            FormDriver::PressKey(m->ComboBox1, Qt::Key_Down);
            EXPECT_EQ(m->ComboBox1->Text(), QStringLiteral("Número Título"));
            EXPECT_TRUE(m->Edit1->Text().isEmpty());
            FormDriver::Type(m->Edit1, QStringLiteral("D64"));
            QStringList oferecidos;
            // The number D64 fits titles 6406 and 6407, so the form cannot choose by itself and
            // opens the lookup. A number that fits a single title, like T8 in the host list test,
            // goes in without it.
            driver.ExpectModal(QStringLiteral("F_PesquisaGlobal5"), [&](TForm *p) {
                auto *pesquisa = static_cast<TF_PesquisaGlobal5 *>(p);
                for (pesquisa->Query->First(); !pesquisa->Query->Eof(); pesquisa->Query->Next())
                    oferecidos << pesquisa->Query->FieldByName(QStringLiteral("Chave"))->AsString();
                FormDriver::Click(pesquisa->B_Cancela);
            });
            FormDriver::Focus(m->DBEdit1);
            EXPECT_TRUE(driver.Done());
            oferecidos.sort();
            EXPECT_EQ(oferecidos, QStringList({"6406", "6407"}));
            EXPECT_EQ(Transacao(m1), "T 1 TR 2 TB 1");
            EXPECT_EQ(Transacao(1001), "T 0 TR 0 TB 0");

            // An open title of the same companies: M2 from 500 holding it, M1 gone.
            m->ComboBox1->SetItemIndex(0);
            FormDriver::Type(m->Edit1, QStringLiteral("6403"));
            FormDriver::Focus(m->DBEdit1);
            FormDriver::FlushEvents();
            driver.ExpectNoErrors();
            const double m2 = d->v_id_transacao_liquidacao;
            // The number directly after 1000 also shows that the refusals and the cancelled lookup
            // took nothing from the sequence.
            EXPECT_EQ(m2, 1001);
            EXPECT_EQ(Clausula(2), QStringList({"6401", "6402", "6403"}));
            EXPECT_EQ(Transacao(m1), "T 0 TR 0 TB 0");
            EXPECT_EQ(Transacao(m2), "T 1 TR 3 TB 1");
            EXPECT_EQ(Titulos(m2), QStringList({"6401", "6402", "6403"}));
            EXPECT_EQ(m->MainTable, d->Q_Transacao_Titulo_Receber.get());
            // The row of the added title was already written together with the new mirror, so the
            // form is now editing it and no longer inserting. A later save must update that row;
            // an insert would give the title a second line.
            EXPECT_EQ(m->MainTable->State(), dsEdit);
            EXPECT_EQ(Campo(m->MainTable, "SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("6403"));
            EXPECT_EQ(Campo(m->MainTable, "ID_TRANSACAO_LIQUIDACAO"), QStringLiteral("1001"));
            EXPECT_EQ(Campo(d->Q_Transacao_Liquidacao.get(), "ID_TRANSACAO_LIQUIDACAO"), QStringLiteral("1001"));
            EXPECT_EQ(d->Q_Transacao_Liquidacao->State(), dsEdit);
            // The payment lines are read by a parameter of their own, which must follow the new
            // number too. Left at 1000 it would point to a mirror that no longer exists.
            EXPECT_EQ(d->Q_Transacao_Tipo_Baixa->ParamByName("id_transacao_liquidacao").AsFloat(), 1001);
            // The empty key with the focus back on it leaves the form ready for the next title,
            // and leaving the empty field again does not start a search.
            EXPECT_TRUE(m->Edit1->Text().isEmpty());
            EXPECT_EQ(m->ActiveControl(), m->Edit1);

            // Saving edits T3's line of M2.
            FormDriver::Type(m->DBEdit9, QStringLiteral("10"));
            FormDriver::Click(m->B_Grava);
        });
        EXPECT_EQ(Junta(Linhas(QStringLiteral(
                      "SELECT VALOR_BRUTO || ' ' || DESCONTO1 || ' ' || CONTA_DESCONTO1 || ' ' || VALOR_LIQUIDO L"
                      " FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER WHERE ID_TRANSACAO_LIQUIDACAO = 1001"
                      " AND SEQUENCIAL_TITULO_RECEBER = 6403"))),
                  "150.00 10.00 65101 140.00");
        // Closing the detail this way discards the current mirror, which is now 1001 and not the
        // one it was opened with. Settlement 500 itself was only copied from and must be
        // unchanged.
        d->B_Cancela->Click();
    });
    EXPECT_EQ(Transacao(1001), "T 0 TR 0 TB 0") << "left without confirming";
    EXPECT_EQ(Transacao(500), "T 1 TR 2 TB 1");
}

TEST_F(ModificaTest, AFailureAtAnyWriteOfTheReplacementKeepsThePreviousMirror)
{
    const QStringList tabelas{QStringLiteral("korva_fin.transacao_liquidacao"),
                              QStringLiteral("korva_fin.transacao_titulo_receber"),
                              QStringLiteral("korva_fin.transacao_tipo_baixa"),
                              QStringLiteral("korva_fin.transacao_recebimento")};
    double m1 = 0;
    // The helper runs the operation once to count its writes and then again with a failure at each
    // of them. Each run starts from Fresh, and the listed tables are the ones that may not be left
    // half changed.
    korvatest::AllOrNothing c;
    c.Tables = tabelas;
    c.Fresh = [&] {
        Cadastro();
        // The form is thrown away so that Espelho builds a new one on the data just seeded again.
        // The mirror is made here and not in the operation, so the writes that make it are not
        // among those counted and made to fail.
        delete cancelamento.data();
        m1 = Espelho(500);
        ASSERT_EQ(Transacao(m1), "T 1 TR 2 TB 1");
    };
    // Repeats the mirror road of Abre by hand, because Abre would make a mirror of its own. The
    // operation must start from the one that Fresh has already stored.
    c.Operation = [&] {
        QStringList falhas;
        FormDriver driver;
        CreateForm<Detalhe>(Application, F_Liquidacao_Titulo_Detalhe);
        Detalhe *d = F_Liquidacao_Titulo_Detalhe;
        ContextoCancelamento contexto(cancelamento);
        d->SetContexto(&contexto);
        d->v_id_transacao_liquidacao_cancela = 500;
        d->Set_ID_TRANSACAO_LIQUIDACAO(m1);
        d->SetTag(1);
        driver.ExpectModal(QStringLiteral("Liquidação de Títulos"), [&](TForm *) {
            Muda(d, true, [&](Modifica *m, FormDriver &interno) {
                FormDriver::Type(m->Edit1, QStringLiteral("6403"));
                FormDriver::Focus(m->DBEdit1);
                FormDriver::FlushEvents();
                // A failed write does not come out of the form as an exception; the driver
                // collects it. The errors are kept in a variable outside the handlers, as the
                // forms have to be closed before they can be passed on.
                falhas = interno.Errors();
                interno.ClearErrors();
                if (!falhas.isEmpty()) {
                    // M1 as it was, still on screen.
                    EXPECT_EQ(d->v_id_transacao_liquidacao, m1);
                    EXPECT_EQ(Campo(d->Q_Transacao_Liquidacao.get(), "ID_TRANSACAO_LIQUIDACAO"),
                              QString::number(m1));
                    // The new line is still being inserted, so a failed replacement leaves the
                    // form where it was before the title was entered. After a success the state
                    // would be dsEdit.
                    EXPECT_EQ(m->MainTable->State(), dsInsert);
                }
                m->MainTable->Cancel();
                Fecha(m);
            });
            // Leave without discarding, so the operation is the replacement alone.
            d->v_id_transacao_liquidacao = 0;
            d->Close();
        });
        d->ShowModal();
        TComponent::Free(d);
        // Turns the collected errors back into an exception, so that the helper learns that this
        // run failed. This comes last, when both forms are closed and the detail is freed.
        if (!falhas.isEmpty())
            throw Exception(falhas.join(QStringLiteral(" | ")));
    };
    const int escritas = korvatest::CountWrites(c);
    // A lower bound on the count, so the run through every write cannot pass merely because the
    // replacement did little or nothing.
    EXPECT_GT(escritas, 8);
    // The counting run has no failure in it, so it must end with the first mirror gone and the
    // second holding all three titles.
    EXPECT_EQ(Transacao(1000), "T 0 TR 0 TB 0");
    EXPECT_EQ(Titulos(1001), QStringList({"6401", "6402", "6403"}));
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

// ------------------------------------------ adding in the list's context

TEST_F(ModificaTest, TheHostListRebuildsTheSettlementFromItsChosenTitles)
{
    AdicionaClausulaIn(1, 6401);
    AdicionaClausulaIn(1, 6402);
    // Another session's currency row of T1 stays its own.
    Admin(QStringLiteral("INSERT INTO korva_fin.temp_moeda_liquidacao (chave, moeda, sessao) VALUES (6401, 9, 'outra')"));
    // Gives this session's row of T1 currency 2, although the title is in currency 1. The
    // settlement made when the detail opens has to write over it, and the list of rows further
    // down expects 1 again.
    AtualizaMoedaLiquidacao(2, 6401);
    Abre(0, [&](Detalhe *d) {
        ASSERT_EQ(d->v_id_transacao_liquidacao, 1000);
        AdicionaClausulaIn(2, 6499);   // a left-over the rebuild drops
        Muda(d, true, [&](Modifica *m, FormDriver &driver) {
            EXPECT_FALSE(m->vCancelamento);
            EXPECT_FALSE(m->lblValorAberto->Visible());
            EXPECT_TRUE(m->DBText5->Visible());
            // A settled title, one of company 2 and one that does not exist all get the same text
            // here, whereas the cancellation mode tells the settled one apart.
            for (const char *chave : {"6404", "6405", "9999"}) {
                FormDriver::Type(m->Edit1, QString::fromLatin1(chave));
                driver.ExpectMessage(QStringLiteral("Título receber inexistente nesta empresa ou já liquidado!"));
                FormDriver::Focus(m->DBEdit1);
                FormDriver::FlushEvents();
                EXPECT_TRUE(driver.Done()) << chave;
                EXPECT_EQ(m->ActiveControl(), m->Edit1) << chave;
                m->Edit1->SetText(QString());
                FormDriver::Focus(m->DBEdit1);
            }
            FormDriver::Type(m->Edit1, QStringLiteral("6402"));
            driver.ExpectMessage(QStringLiteral("Este Título já existe nesta Liquidação! "));
            FormDriver::Focus(m->DBEdit1);
            EXPECT_TRUE(driver.Done());
            // The refusal comes before the list is touched: 6402 is neither entered a second time
            // nor dropped.
            EXPECT_EQ(Clausula(1), QStringList({"6401", "6402"}));
            m->Edit1->SetText(QString());
            FormDriver::Focus(m->DBEdit1);

            // Index 1 is the criterion by title number. T8 is carried by one title only, so it is
            // taken at once and no lookup opens.
            m->ComboBox1->SetItemIndex(1);
            FormDriver::Type(m->Edit1, QStringLiteral("T8"));
            FormDriver::Focus(m->DBEdit1);
            FormDriver::FlushEvents();
            driver.ExpectNoErrors();
            // As in cancellation mode the settlement is replaced and not extended. 1001 is built
            // from list 1, which now has the added title, and 1000 is removed.
            EXPECT_EQ(d->v_id_transacao_liquidacao, 1001);
            EXPECT_EQ(Transacao(1000), "T 0 TR 0 TB 0");
            EXPECT_EQ(Titulos(1001), QStringList({"6401", "6402", "6408"}));
            EXPECT_EQ(Clausula(1), QStringList({"6401", "6402", "6408"}));
            EXPECT_EQ(Clausula(2), QStringList({"6401", "6402", "6408"})) << "rebuilt, not appended to";
            // The title in US$ gets currency 2 and the others 1. The row of the session 'outra'
            // for 6401 does not appear, since this connection sees only its own rows.
            EXPECT_EQ(Linhas(QStringLiteral("SELECT CHAVE || ' ' || MOEDA L FROM KORVA_FIN.TEMP_MOEDA_LIQUIDACAO ORDER BY 1")),
                      QStringList({"6401 1", "6402 1", "6408 2"}));
            // The three unknown or settled titles and the repeated one caused no refresh; only the
            // title that was added did.
            EXPECT_EQ(lista->atualizacoes, 1);
            EXPECT_EQ(Campo(m->MainTable, "SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("6408"));
            EXPECT_EQ(m->MainTable->State(), dsEdit);
            m->MainTable->Cancel();
            Fecha(m);
        });
        d->B_Cancela->Click();
    });
    // The settlement of the list road is thrown away as well when the detail is left by its cancel
    // button, although no older settlement stands behind it.
    EXPECT_EQ(Transacao(1001), "T 0 TR 0 TB 0");
    // As the administrator, who sees every session's rows.
    Admin(QStringLiteral(
        "DO $$ DECLARE v text; BEGIN"
        " SELECT string_agg(chave || ' ' || moeda || ' ' || (sessao = 'outra'), ',' ORDER BY sessao = 'outra')"
        "   INTO v FROM korva_fin.temp_moeda_liquidacao WHERE chave = 6401;"
        " IF v IS DISTINCT FROM '6401 1 false,6401 9 true' THEN RAISE EXCEPTION 'linhas de moeda: %', v; END IF;"
        " END $$"));
}

// --------------------------------------------------------- save and close

TEST_F(ModificaTest, SaveAndCloseEndThePendingExitFirst)
{
    Abre(500, [&](Detalhe *d) {
        ASSERT_TRUE(d->Q_Transacao_Titulo_Receber->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 6402));
        // Typed and never left: the save still takes it and recomputes.
        Muda(d, false, [&](Modifica *m, FormDriver &) {
            FormDriver::Type(m->DBEdit7, QStringLiteral("3,33"));
            // The focus is still in the amount when the button is clicked, so the save itself has
            // to finish that field: take the 3,33, bring in the default account and compute 50,00
            // + 3,33 = 53,33.
            FormDriver::Click(m->B_Grava);
        });
        const QString linha = QStringLiteral(
            "SELECT VALOR_BRUTO || ' ' || ACRESCIMO1 || ' ' || CONTA_ACRESCIMO1 || ' ' || VALOR_LIQUIDO L"
            " FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER WHERE ID_TRANSACAO_LIQUIDACAO = 1000"
            " AND SEQUENCIAL_TITULO_RECEBER = 6402");
        EXPECT_EQ(Junta(Linhas(linha)), "50.00 3.33 64101 53.33");
        // Closing a changed line asks; Yes saves.
        Muda(d, false, [&](Modifica *m, FormDriver &driver) {
            FormDriver::Type(m->DBEdit7, QStringLiteral("4"));
            // Yes has to do the same as the save button, including the amount that was typed and
            // not yet left: 50,00 + 4,00 = 54,00.
            driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrYes);
            FormDriver::Click(m->B_Sair);
        });
        EXPECT_EQ(Junta(Linhas(linha)), "50.00 4.00 64101 54.00");
        // Unchanged: nothing asked.
        Muda(d, false, [&](Modifica *m, FormDriver &) { FormDriver::Click(m->B_Sair); });

        // Deleting a line asks, and the total follows.
        FormDriver driver;
        // This question belongs to the detail and not to the change form, so it is expected on a
        // driver made here. It is registered first because the click waits for the answer.
        driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
        FormDriver::Click(d->b_exclui);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(Titulos(1000), QStringList({"6401"}));
        // With a single line left the total must be the net of that line. The total comes from a
        // query of its own, so this shows that it was read again after the deletion.
        EXPECT_EQ(d->Q_Total_Transacao_Titulo_Receber->FieldByName("TOTAL")->AsCurrency(),
                  d->Q_Transacao_Titulo_Receber->FieldByName("VALOR_LIQUIDO")->AsCurrency());
        driver.ExpectNoErrors();
        d->B_Cancela->Click();
    });
}

} // namespace
