// The return's registration and collection instruction as the host's return
// screen runs them, on a database built from every demo file: a transaction
// opened, the wizard shown with the wizard's own steps, and a commit or a
// rollback by concluido.

#include "frame/KorvaFin.h"
#include "platform/db/Database.h"
#include "platform/db/Db.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Instrucao_Titulo.h"
#include "receivables/U_Instrucao_Titulo_Detalhe.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"
#include "returns/U_MotivoDevolucao.h"
#include "returns/U_MotivoDevolucaoDetalhe.h"
#include "returns/tests/AssistenteDevolucaoTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvatest::FormDriver;
using A = TAcaoAssistente;

// Readable values in failure messages.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QString Titulo = QStringLiteral("Assistente - Devolução Mercadoria");
// The trailing space is part of the expected text, here and in MsgCancelamento.
const QString MsgConfirma = QStringLiteral("Confirma atualização do pedido? ");
const QString MsgConcluido = QStringLiteral("Processamento Concluído!");
const QString MsgCancelamento =
    QStringLiteral("Todo processo já realizado será desfeito! Deseja Continuar o Cancelamento? ");

// These follow the format of Estado, where brackets mean disabled. Before the registration the
// update button is open and forward is closed; afterwards the update and back buttons are closed
// and forward is open.
const char *const P0 = "0: &Atualiza Pedido Devolvido < &Voltar (&Avançar >) &Cancelar";
const char *const P0Registrado = "0: (&Atualiza Pedido Devolvido) (< &Voltar) &Avançar > &Cancelar";

// The open titles of an order, as the return screen gives them; the
// instruction form adds its own conditions at the end.
const char *const SqlTitulosPedido =
    "SELECT T.Sequencial_Titulo_Receber \"chave\", T.Numero_Titulo \"numero\", T.Codigo_Empresa \"codigo empresa\",\n"
    " T.Codigo_Especie \"especie\", T.Descricao_Titulo \"favorecido\", T.Data_Vencimento \"vencimento\",\n"
    " T.Valor \"valor\", T.Codigo_Cliente \"codigo cliente\", T.Data_Emissao \"data emissão\", T.Origem \"origem\",\n"
    " T.Codigo_Banco \"codigo banco\", T.Abatimento, T.numero_titulo_banco, T.sequencial_bordero \"borderô\",\n"
    " KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO\n"
    "FROM KORVA_FIN.V_Titulo_Receber T\n"
    "WHERE T.Data_Baixa is null\n"
    "AND T.Sequencial_Titulo_Receber IN (SELECT R.Sequencial_Titulo_Receber FROM KORVA_FIN.Relacionamento_Titulo_Receber R\n"
    "  WHERE R.Sequencial_Pedido = :SEQUENCIAL_PEDIDO)";

// One demo database serves the whole suite, while each test gets its own session, wizard and
// context. Checks made through demo->Valor do not use the session's Data_Base: the same call works
// before a session exists and after it is gone. Rows that a run has written but not committed must
// therefore be read with a TQuery on Data_Base. Committed rows are removed by Limpa.
class RegistroDevolucao : public ::testing::Test {
protected:
    // The product update procedure is renamed and a recorder with the same signature takes its
    // place. It stores the first, fourth and eighth arguments and then calls the renamed one, so
    // the real update still happens. The record is written in the caller's transaction, so a
    // rollback removes it together with the update it describes.
    static void SetUpTestSuite()
    {
        demo = new receivertest::TBancoDemo(QStringLiteral("_registro_devolucao"));
        // Every product update's arguments are recorded before the update runs.
        demo->Valor(
            "ALTER PROCEDURE korva_ven.pkg_devolucao_pedido__atualiza_pedido(numeric, numeric, numeric, numeric, "
            "  varchar, numeric, numeric, numeric) RENAME TO pkg_devolucao_pedido__atualiza_pedido_real;"
            "CREATE TABLE korva_ven.t_chamada_atualiza (id numeric, produto numeric, abatimento numeric);"
            "GRANT ALL ON korva_ven.t_chamada_atualiza TO PUBLIC;"
            "CREATE PROCEDURE korva_ven.pkg_devolucao_pedido__atualiza_pedido(a numeric, b numeric, c numeric, "
            "  d numeric, e varchar, f numeric, g numeric, h numeric) LANGUAGE plpgsql AS $$ BEGIN "
            "  INSERT INTO korva_ven.t_chamada_atualiza VALUES (a, d, h);"
            "  CALL korva_ven.pkg_devolucao_pedido__atualiza_pedido_real(a, b, c, d, e, f, g, h); END $$;"
            "GRANT EXECUTE ON PROCEDURE korva_ven.pkg_devolucao_pedido__atualiza_pedido(numeric, numeric, numeric, "
            "  numeric, varchar, numeric, numeric, numeric) TO PUBLIC;"
            "SELECT 1");
    }
    static void TearDownTestSuite()
    {
        delete demo;
        demo = nullptr;
    }

    // The session and DBSync come before the wizard and the queries, which all work on Data_Base.
    // The context then describes a return on order 10601, and single tests change the fields they
    // need.
    void SetUp() override
    {
        InicializaModulo();
        host = std::make_unique<HostSession>(demo->ConnInfo());
        korvafin::DBSync(nullptr, host.get(), nullptr);
        NovoAssistente();
        // Each parameter holds a different code, so the code found in the instruction form tells
        // which parameter was used: 10602 can only be codigo_instrucao_integral.
        parametros = Consulta(
            "SELECT CAST(10601 AS NUMERIC) codigo_instrucao_parcial, CAST(10602 AS NUMERIC) codigo_instrucao_integral,"
            " CAST(10603 AS NUMERIC) classificacao_sem_envio, CAST(10604 AS NUMERIC) codigo_bonificacao,"
            " CAST(10605 AS NUMERIC) devolucao_outra_venda_s_envio FROM DUAL");
        composicao = Consulta("SELECT 'C' COMPOSICAO FROM DUAL");
        contexto.codigo_empresa = 1;
        contexto.codigo_cliente = 501;
        contexto.sequencial_pedido = 10601;
        contexto.sequencial_nota_saida = 10601;
        contexto.parametros = parametros.get();
        contexto.composicao = composicao.get();
        contexto.sql_titulos_pedido = QString::fromUtf8(SqlTitulosPedido);
        // The lambda looks up the fixture's current query when called, so it still works after a
        // test replaces the items with Itens.
        contexto.retira_item = [this] { itens->Delete(); };
        Itens({{10411, "2.000", "25.50"}, {10412, "1.000", "12.00"}});
    }
    // Queries and the wizard go while the session is still there, then the module is shut down and
    // the session released. Limpa comes last, through the demo's own access, and so also removes
    // what the test committed.
    void TearDown() override
    {
        itens.reset();
        parametros.reset();
        composicao.reset();
        if (F_DevolucaoMercadoriaAssistente)
            TComponent::Free(F_DevolucaoMercadoriaAssistente);
        korvafin::LibExit();
        korvafin::FinalizaModulo();
        host.reset();
        // The demo's rows as they were for the next test.
        Limpa();
    }

    // A fresh wizard, as the return screen makes one per return.
    void NovoAssistente()
    {
        // The earlier wizard is freed first so that the global names one live form. The new one
        // points to the fixture's context, which keeps its values from one wizard to the next.
        if (F_DevolucaoMercadoriaAssistente)
            TComponent::Free(F_DevolucaoMercadoriaAssistente);
        CreateForm<TF_DevolucaoMercadoriaAssistente>(Application, F_DevolucaoMercadoriaAssistente);
        F_DevolucaoMercadoriaAssistente->SetVisible(false);
        W()->contexto = &contexto;
    }

    struct TItem {
        // Quantity and discount are kept as text and go into the SQL as written, so "25.50"
        // reaches its NUMERIC cast without passing through a floating-point value.
        int produto;
        const char *quantidade;
        const char *desconto;
    };
    // The returned items, with the totals the instruction form reads.
    void Itens(const std::vector<TItem> &lista)
    {
        // The list becomes a VALUES table whose window sums repeat the totals on every row. The
        // default items, 25.50 and 12.00, give 37.50 as TOTAL_DESCONTO on both rows.
        QStringList linhas;
        for (const TItem &i : lista)
            linhas << QStringLiteral("(%1, CAST(%2 AS NUMERIC(15,3)), CAST(%3 AS NUMERIC(15,2)))")
                          .arg(i.produto)
                          .arg(QString::fromLatin1(i.quantidade), QString::fromLatin1(i.desconto));
        QString sql = QStringLiteral(
            "SELECT v.sequencial_produto, v.quantidade, v.desconto, sum(v.desconto) OVER () TOTAL_DESCONTO,"
            " sum(v.desconto) OVER () TOTAL_DESCONTO_2, CAST(0 AS NUMERIC(15,2)) TOTAL_VALOR_ICMS_ST,"
            " sum(v.desconto) OVER () TOTAL_GERAL, CAST(0 AS NUMERIC(15,4)) DESCONTO_SOBREPRECO FROM ");
        // VALUES cannot be empty in SQL, so an empty list uses a select with a false condition,
        // which gives the same columns and no rows.
        if (linhas.isEmpty())
            sql += QStringLiteral("(SELECT 0 sequencial_produto, CAST(0 AS NUMERIC) quantidade, CAST(0 AS NUMERIC) "
                                  "desconto WHERE 1 = 0) v");
        else
            sql += QStringLiteral("(VALUES %1) AS v(sequencial_produto, quantidade, desconto)").arg(linhas.join(u','));
        itens = std::make_unique<TQuery>(QStringLiteral("itens"), QStringLiteral("Data_Base"));
        itens->SQL().SetText(sql);
        // The rows come from no table, so deleting one must remain a change in memory; cached
        // updates allow that.
        itens->SetCachedUpdates(true);
        itens->Open();
        // The context holds a plain pointer to the query just built, so it has to be set again
        // each time the items are replaced.
        contexto.itens = itens.get();
    }

    static std::unique_ptr<TQuery> Consulta(const char *sql)
    {
        auto q = std::make_unique<TQuery>(QString(), QStringLiteral("Data_Base"));
        q->SQL().SetText(QString::fromUtf8(sql));
        q->Open();
        return q;
    }
    static void Executa(const QString &sql)
    {
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SQL().SetText(sql);
        q.ExecSQL();
    }
    static void Limpa()
    {
        // The links to instructions go first, because they are found through the returns deleted
        // two statements later. The item columns are set back to null, as they were before any
        // return. The closing SELECT 1 gives Valor a result to read.
        demo->Valor("DELETE FROM korva_ven.devolucao_pedido_instrucao WHERE id_devolucao_pedido IN"
                    " (SELECT id_devolucao_pedido FROM korva_ven.devolucao_pedido WHERE sequencial_pedido > 10600);"
                    "DELETE FROM korva_fin.instrucao_titulo WHERE sequencial_titulo_receber BETWEEN 10601 AND 10604;"
                    "DELETE FROM korva_ven.devolucao_pedido WHERE sequencial_pedido > 10600;"
                    "UPDATE korva_ven.item_pedido SET desconto = NULL, valor_devolucao = NULL,"
                    " quantidade_devolvida = NULL, codigo_motivo_devolucao = NULL WHERE sequencial_pedido > 10600;"
                    "DELETE FROM korva_ven.t_chamada_atualiza;"
                    "DELETE FROM korva_ven.motivo_devolucao_venda WHERE descricao = 'Embalagem violada'; SELECT 1");
    }

    // Reads the global at each call, so the helpers below follow the wizard that NovoAssistente
    // put there.
    static TF_DevolucaoMercadoriaAssistente *W() { return F_DevolucaoMercadoriaAssistente; }
    static TSpeedButton *B(const char *nome) { return W()->Botao(QString::fromLatin1(nome)); }
    static bool Fechou() { return assistentetest::Fechou(W()); }
    static QString Estado() { return assistentetest::Estado(W()); }

    // Page 6's reason typed and page 0 opened.
    static void AtePagina0(const char *motivo = "10411")
    {
        FormDriver::Type(W()->CurrencyEdit1, QString::fromLatin1(motivo));
        // Return confirms the typed reason. Without an accepted reason the forward button of page
        // 6 stays disabled and the next click would do nothing.
        FormDriver::PressKey(W()->CurrencyEdit1, Qt::Key_Return);
        FormDriver::Click(B("SpeedButton14"));
    }
    static void Registra(FormDriver &driver)
    {
        // Both messages are announced before the click, because the click does not return until
        // they have been answered. A registration that fails shows no completion message, so tests
        // of failure announce the first one alone.
        driver.ExpectMessage(MsgConfirma, mrYes);
        driver.ExpectMessage(MsgConcluido);
        FormDriver::Click(B("B_GerarPedido"));
    }

    void Joga(FormDriver &driver, const std::function<void()> &Passos)
    {
        assistentetest::Joga(driver, W(), contexto, Passos);
    }

    static QString Valor(const QString &sql) { return demo->Valor(sql.toUtf8().constData()); }
    static QString Devolucoes(int pedido)
    {
        // Gives invoice, kind, abatement order and reason, as in "10601 D NULL 10411", or "-" when
        // the order has no return. A second return on the same order would appear after a comma,
        // so comparing the whole text also proves that there is just one.
        return Valor(QStringLiteral("SELECT coalesce(string_agg(sequencial_nota_saida || ' ' || tipo_devolucao || ' ' ||"
                                    " coalesce(sequencial_pedido_abatimento::text, 'NULL') || ' ' ||"
                                    " codigo_motivo_devolucao, ', '), '-') FROM korva_ven.devolucao_pedido"
                                    " WHERE sequencial_pedido = %1")
                         .arg(pedido));
    }
    static QString ItensPedido(int pedido)
    {
        // Each item reads product:returned quantity/discount, as in "10411:2.000/25.50", with "-"
        // for null. Items follow their key in the order, so untouched ones are listed as well.
        return Valor(QStringLiteral("SELECT string_agg(sequencial_produto || ':' || coalesce(quantidade_devolvida::text, '-')"
                                    " || '/' || coalesce(desconto::text, '-'), ' ' ORDER BY sequencial_item_pedido)"
                                    " FROM korva_ven.item_pedido WHERE sequencial_pedido = %1")
                         .arg(pedido));
    }
    static QString Chamadas()
    {
        // Lists product and abatement order of each recorded update, as in "10411:10603", and "-"
        // when no update was recorded.
        return Valor(QStringLiteral("SELECT coalesce(string_agg(produto || ':' || coalesce(abatimento::text, 'NULL'),"
                                    " ' ' ORDER BY produto), '-') FROM korva_ven.t_chamada_atualiza"));
    }
    // The titles the instruction form lists and the instruction it starts with.
    struct TInstrucao {
        QStringList titulos;
        QString codigo;
        QString descricao;
        // Holds the enabled state of six controls, in the order in which Le visits them.
        QList<bool> habilitados;
    };
    static TInstrucao Le(TForm *f)
    {
        auto *form = dynamic_cast<TF_Instrucao_Titulo *>(f);
        TInstrucao r;
        // Another kind of form gives an empty result, so the comparison in the test fails instead
        // of this helper crashing.
        if (!form)
            return r;
        // Walks the form's own query and leaves it at its end, so a caller that goes on using the
        // form has to position it again.
        for (form->Q_Titulo->First(); !form->Q_Titulo->Eof(); form->Q_Titulo->Next())
            r.titulos << form->Q_Titulo->FieldByName("numero")->AsString();
        r.codigo = form->Edit_Instrucao->Text();
        r.descricao = form->Lb_Instrucao->Caption();
        for (TControl *c : std::initializer_list<TControl *>{form->ComboBox1, form->ComboBox2, form->CheckBox1,
                                                                form->DBLookupComboBox1, form->B_Pesquisa,
                                                                form->b_seleciona})
            r.habilitados << c->Enabled();
        return r;
    }

    // The instruction form opened by a button of the wizard, read and closed.
    static TInstrucao AbreInstrucao(FormDriver &driver, const char *botao)
    {
        // The expectation is set before the click. The form runs modally inside that click, so the
        // values are already filled in when it returns. Nothing is confirmed in the form, which
        // makes this the case of a user who looks and leaves.
        TInstrucao lida;
        driver.ExpectModal(QStringLiteral("Instruções"), [&](TForm *f) {
            lida = Le(f);
            f->Close();
        });
        FormDriver::Click(B(botao));
        return lida;
    }

    static receivertest::TBancoDemo *demo;
    std::unique_ptr<HostSession> host;
    ContextoDevolucao contexto;
    std::unique_ptr<TQuery> itens, parametros, composicao;
};

receivertest::TBancoDemo *RegistroDevolucao::demo = nullptr;

} // namespace

TEST_F(RegistroDevolucao, AGroupedOrderRegistersWithItsGroupingInvoiceWhenThatHasTitles)
{
    // The grouping flag goes to contexto.pedido_agrupado; registro is the expected result of
    // Devolucoes and titulos lists the titles the instruction form must show.
    struct Caso {
        int pedido;
        int agrupado;
        const char *registro;
        const char *titulos;
    };
    const Caso casos[] = {
        {10601, 0, "10601 D NULL 10411", "106101-01"},
        // grouped in 10603, which has a title: its invoice and titles
        {10602, 1, "10603 D NULL 10411", "106103-01"},
        // grouped in 10605, which has none: the order's own
        {10604, 1, "10604 D NULL 10411", "106104-01"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pedido);
        NovoAssistente();
        contexto.sequencial_pedido = c.pedido;
        // The invoice passed in has the order's own number, so a registered invoice that differs
        // can only come from the grouping order: 10602 goes in and 10603 is recorded.
        contexto.sequencial_nota_saida = c.pedido;
        contexto.pedido_agrupado = c.agrupado;
        Itens({});
        TInstrucao lida;
        FormDriver driver;
        Joga(driver, [&] {
            AtePagina0();
            Registra(driver);
            EXPECT_EQ(Estado(), P0Registrado);
            FormDriver::Click(B("SpeedButton2"));
            lida = AbreInstrucao(driver, "B_Instrucao");
            // Concludes the run, which makes Joga commit; the checks after it read committed rows.
            FormDriver::Click(B("SpeedButton3"));
        });
        driver.ExpectNoErrors();
        EXPECT_TRUE(contexto.concluido);
        EXPECT_EQ(Devolucoes(c.pedido), QString::fromLatin1(c.registro));
        EXPECT_EQ(lida.titulos.join(u' '), QString::fromLatin1(c.titulos));
        // an empty list of items updates no product
        EXPECT_EQ(Chamadas(), QStringLiteral("-"));
        // Three cases share one test, so the rows committed by this one are removed before the
        // next. Otherwise a recorded update could be counted again.
        Limpa();
    }
}

// First answers No to the confirmation and then registers in the same run, so it also shows that a
// refusal leaves the button ready for another try.
TEST_F(RegistroDevolucao, EveryProductIsUpdatedWithoutAnAbatementOrderAndNoChangesNothing)
{
    FormDriver driver;
    Joga(driver, [&] {
        AtePagina0();
        driver.ExpectMessage(MsgConfirma, mrNo);
        FormDriver::Click(B("B_GerarPedido"));
        // After No the page must look as it did before the click, with the update button open and
        // forward closed.
        EXPECT_EQ(Estado(), P0);
        EXPECT_EQ(Devolucoes(10601), QStringLiteral("-"));
        Registra(driver);
        EXPECT_EQ(Estado(), P0Registrado);
        EXPECT_TRUE(W()->atualiza_item);
        EXPECT_EQ(W()->tipo_devolucao, QStringLiteral("D"));
        FormDriver::Click(B("SpeedButton2"));
        // The form is closed without giving an instruction. The run can still be concluded, since
        // the step counts as done once the form has been shown.
        driver.ExpectModal(QStringLiteral("Instruções"), [&](TForm *f) { f->Close(); });
        FormDriver::Click(B("B_Instrucao"));
        FormDriver::Click(B("SpeedButton3"));
    });
    driver.ExpectNoErrors();
    EXPECT_GT(contexto.id_devolucao_pedido, 0);
    EXPECT_EQ(Devolucoes(10601), QStringLiteral("10601 D NULL 10411"));
    // Both returned products reach the procedure with a null abatement order, since kind 0 names
    // none.
    EXPECT_EQ(Chamadas(), QStringLiteral("10411:NULL 10412:NULL"));
    // Product 10416 is on the order but not among the returned items, so its columns stay null.
    EXPECT_EQ(ItensPedido(10601), QStringLiteral("10411:2.000/25.50 10412:1.000/12.00 10416:-/-"));
}

// Covers a registration that breaks halfway: the products before the faulty one must be undone as
// well, the wizard must allow a retry, and the retry must not leave a second return.
TEST_F(RegistroDevolucao, AFailingProductLeavesNoReturnAndTheRetryRegistersOnce)
{
    // the third of four products is not on the order
    Itens({{10411, "2.000", "25.50"}, {10412, "1.000", "12.00"}, {99999, "1.000", "1.00"}, {10416, "3.000", "9.00"}});
    FormDriver driver;
    Joga(driver, [&] {
        AtePagina0();
        // Only the confirmation is announced, as the completion message must not appear.
        driver.ExpectMessage(MsgConfirma, mrYes);
        FormDriver::Click(B("B_GerarPedido"));
        ASSERT_EQ(driver.Errors().size(), 1);
        EXPECT_TRUE(driver.Errors().first().contains(QStringLiteral("99999"))) << driver.Errors().first().toStdString();
        // The expected error is dropped here, because ExpectNoErrors at the end would count it.
        driver.ClearErrors();
        EXPECT_EQ(Estado(), P0);
        EXPECT_FALSE(W()->atualiza_item);
        // nothing of the attempt stays, in the caller's transaction either
        TQuery q(QString(), QStringLiteral("Data_Base"));
        // Read on Data_Base, inside the open transaction, where leftovers would be visible before
        // any commit.
        q.SQL().SetText(QStringLiteral("SELECT count(*) n FROM korva_ven.devolucao_pedido WHERE sequencial_pedido = 10601"));
        q.Open();
        EXPECT_EQ(q.FieldByName("n")->AsInteger(), 0);
        q.Close();
        q.SQL().SetText(QStringLiteral("SELECT count(*) n FROM korva_ven.item_pedido WHERE sequencial_pedido = 10601"
                                       " AND quantidade_devolvida IS NOT NULL"));
        q.Open();
        // Two valid products stand before 99999 in the list, so zero shows that their updates were
        // undone too.
        EXPECT_EQ(q.FieldByName("n")->AsInteger(), 0);
        q.Close();

        // The return screen mends the item; the retry registers once.
        itens->First();
        itens->Next();
        itens->Next();
        itens->Delete();
        Registra(driver);
        EXPECT_EQ(Estado(), P0Registrado);
        q.SQL().SetText(QStringLiteral("SELECT count(*) n FROM korva_ven.devolucao_pedido WHERE sequencial_pedido = 10601"));
        q.Open();
        EXPECT_EQ(q.FieldByName("n")->AsInteger(), 1);
        q.Close();
        // cancelled, the caller rolls the return back
        driver.ExpectMessage(MsgCancelamento, mrYes);
        // Cancelling leaves concluido false, so Joga rolls back. The successful retry must then
        // vanish from the database along with everything else.
        FormDriver::Click(B("SpeedButton25"));
    });
    driver.ExpectNoErrors();
    EXPECT_FALSE(contexto.concluido);
    EXPECT_EQ(Devolucoes(10601), QStringLiteral("-"));
    EXPECT_EQ(ItensPedido(10601), QStringLiteral("10411:-/- 10412:-/- 10416:-/-"));
}

// Registers twice in one run. The first registration is still open as a savepoint at that point,
// so the second can undo it before writing its own.
TEST_F(RegistroDevolucao, ARepeatedRegistrationReplacesTheEarlierOne)
{
    FormDriver driver;
    Joga(driver, [&] {
        AtePagina0();
        Registra(driver);
        const double primeira = contexto.id_devolucao_pedido;
        // as the payable step does after making no payable
        W()->Paginas.Habilita(QStringLiteral("B_GerarPedido"), true);
        // The page model and the drawn button each hold an enabled state. The model ignores clicks
        // on a button it holds as disabled, so both have to be opened for the second registration.
        B("B_GerarPedido")->SetEnabled(true);
        Registra(driver);
        // A different key proves that a new return was written and the first not merely kept.
        EXPECT_NE(contexto.id_devolucao_pedido, primeira);
        EXPECT_EQ(Estado(), P0Registrado);
        FormDriver::Click(B("SpeedButton2"));
        driver.ExpectModal(QStringLiteral("Instruções"), [&](TForm *f) { f->Close(); });
        FormDriver::Click(B("B_Instrucao"));
        FormDriver::Click(B("SpeedButton3"));
    });
    driver.ExpectNoErrors();
    EXPECT_TRUE(contexto.concluido);
    // One entry only: had the first registration survived, a second would follow after a comma.
    // The item quantities below are likewise those of a single registration.
    EXPECT_EQ(Devolucoes(10601), QStringLiteral("10601 D NULL 10411"));
    EXPECT_EQ(ItensPedido(10601), QStringLiteral("10411:2.000/25.50 10412:1.000/12.00 10416:-/-"));
}

// Calls ShowModal directly, because Joga would open the transaction whose absence is being tested.
TEST_F(RegistroDevolucao, WithoutTheCallersTransactionTheWizardRefusesAndWritesNothing)
{
    FormDriver driver;
    // The body is empty because nothing is clicked: the wizard has to show its message and end by
    // itself.
    driver.ExpectModal(Titulo, [&](TForm *) {});
    driver.ExpectMessage(QStringLiteral("A devolução de mercadoria precisa de uma transação aberta."));
    W()->ShowModal();
    EXPECT_FALSE(contexto.concluido);
    // The context must not be marked as started, besides no return being written.
    EXPECT_EQ(contexto.assistente_iniciado, 0);
    EXPECT_EQ(Devolucoes(10601), QStringLiteral("-"));
    driver.ExpectNoErrors();
}

// Checks the two choices made when the instruction form is opened: which parameter supplies the
// starting code, and which order supplies the titles.
TEST_F(RegistroDevolucao, TheInstructionStartsWithTheCodeOfTheKindOnTheOrdersTitles)
{
    struct Caso {
        int tipo;
        int abrangencia;
        bool quebra;
        const char *letra;
        double abatimento;
        const char *codigo;
        const char *descricao;
        const char *titulos;
    };
    // For kind 0 the code goes from 10601 to 10602 when abrangencia is 1, and to 10603 when
    // quebra_peso is set as well. Kinds 3 and 4 give 10604; the row of kind 4 shows it holding
    // even with both set. Kind 8 gives 10605 in both rows, but the letter decides the titles: "O"
    // lists those of order 10603, "Q" those of the returned order. Kind 2 starts with no code, and
    // its null description is not compared.
    const Caso casos[] = {
        {0, 0, false, "D", 0, "10601", "Abatimento parcial devolução", "106101-01"},
        {0, 1, false, "D", 0, "10602", "Abatimento integral devolução", "106101-01"},
        {0, 1, true, "Q", 0, "10603", "Classificação sem envio", "106101-01"},
        {1, 0, true, "Q", 0, "10601", "Abatimento parcial devolução", "106101-01"},
        {3, 0, false, "B", 0, "10604", "Bonificação devolvida", "106101-01"},
        {4, 1, true, "Q", 0, "10604", "Bonificação devolvida", "106101-01"},
        {6, 0, false, "D", 0, "10603", "Classificação sem envio", "106101-01"},
        // the other sale's titles receive the abatement, but not a weight loss's
        {8, 0, false, "O", 10603, "10605", "Abatimento outra venda sem envio", "106103-01"},
        {8, 0, true, "Q", 10603, "10605", "Abatimento outra venda sem envio", "106101-01"},
        {2, 0, false, "", 0, "", nullptr, "106101-01"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.tipo << " " << c.letra);
        // A new wizard for each case, so that no page state or letter of the previous case carries
        // over.
        NovoAssistente();
        contexto.tipo_operacao = c.tipo;
        contexto.abrangencia = c.abrangencia;
        contexto.quebra_peso = c.quebra;
        TInstrucao lida;
        FormDriver driver;
        Joga(driver, [&] {
            // as the registration and page 10 leave them
            W()->tipo_devolucao = QString::fromLatin1(c.letra);
            W()->sequencial_pedido_abatimento = c.abatimento;
            driver.ExpectModal(QStringLiteral("Instruções"), [&](TForm *f) {
                lida = Le(f);
                f->Close();
            });
            // Runs the step directly, without walking the pages, so no registration is needed
            // beforehand. It must report success although the form was closed with nothing done.
            EXPECT_TRUE(W()->PassoProprio(A::Instrucao));
            // The run has to be ended from the page it started on. Page 6 cancels without a
            // question, while kind 2 starts on page 5, where cancelling asks first.
            if (W()->Paginas.Pagina() == 6) {
                FormDriver::Click(B("SpeedButton13"));
            } else {
                driver.ExpectMessage(MsgCancelamento, mrYes);
                FormDriver::Click(B("SpeedButton30"));
            }
        });
        driver.ExpectNoErrors();
        EXPECT_EQ(lida.titulos.join(u' '), QString::fromLatin1(c.titulos));
        EXPECT_EQ(lida.codigo, QString::fromLatin1(c.codigo));
        if (c.descricao) {
            EXPECT_EQ(lida.descricao, QString::fromUtf8(c.descricao));
        }
        // Opened from the wizard, the form must keep its six filter and search controls disabled
        // for every kind, so the user stays within the titles given.
        EXPECT_EQ(lida.habilitados, (QList<bool>{false, false, false, false, false, false}));
    }
}

// The instruction step opens the way forward on each page that offers it, not just on the current
// one, and does so even if the form could not open.
TEST_F(RegistroDevolucao, AfterTheInstructionTheWayForwardIsOpenAlsoWhenTheFormRaised)
{
    // "Instruções" on a fresh wizard: the returned order's titles, nothing filled in
    contexto.tipo_operacao = 2;
    TInstrucao lida;
    FormDriver driver;
    Joga(driver, [&] {
        lida = AbreInstrucao(driver, "SpeedButton4");
        EXPECT_EQ(Estado(), QStringLiteral("5: &Instrução &Concluir (< &Voltar) &Cancelar"));
        // Going by the routes of the page tests, these are the back buttons of pages 1 and 9; the
        // next loop checks the forward buttons of the same pages.
        for (const char *n : {"SpeedButton5", "SpeedButton35"})
            EXPECT_FALSE(W()->Paginas.Botao(QString::fromLatin1(n)).enabled) << n;
        for (const char *n : {"SpeedButton3", "SpeedButton34"})
            EXPECT_TRUE(W()->Paginas.Botao(QString::fromLatin1(n)).enabled) << n;
        // a list the form cannot open: the error is shown, the way forward opens all the same
        W()->Paginas.Habilita(QStringLiteral("SpeedButton8"), false);
        // The table does not exist, so opening the list fails. The text keeps the
        // :SEQUENCIAL_PEDIDO parameter, which the real list has as well.
        contexto.sql_titulos_pedido = QStringLiteral("SELECT * FROM korva_fin.tabela_que_nao_existe WHERE 1 = :SEQUENCIAL_PEDIDO");
        FormDriver::Click(B("SpeedButton4"));
        ASSERT_EQ(driver.Errors().size(), 1);
        driver.ClearErrors();
        // Forward was closed again just before this second attempt, so finding it open shows that
        // the failed attempt opened it.
        EXPECT_EQ(Estado(), QStringLiteral("5: &Instrução &Concluir (< &Voltar) &Cancelar"));
        EXPECT_FALSE(W()->Paginas.Botao(QStringLiteral("SpeedButton35")).enabled);
        EXPECT_TRUE(W()->Paginas.Botao(QStringLiteral("SpeedButton34")).enabled);
        FormDriver::Click(B("SpeedButton8"));
    });
    driver.ExpectNoErrors();
    // An earlier error in the instruction form does not stop the run from being concluded.
    EXPECT_TRUE(contexto.concluido);
    EXPECT_EQ(lida.titulos.join(u' '), QStringLiteral("106101-01"));
    EXPECT_EQ(lida.codigo, QString());
    EXPECT_EQ(Devolucoes(10601), QStringLiteral("-"));
}

// Plays the same full return twice, with a new reason, a registration and a confirmed instruction,
// and varies only the ending. All three must share the fate of the caller's transaction.
TEST_F(RegistroDevolucao, AWholeReturnIsUndoneByTheCallersRollbackAndKeptByItsCommit)
{
    // Gives title, instruction code and whether the instruction is linked to this order's return.
    // An instruction without a link makes the text null, which string_agg skips, so it would show
    // as "-" and fail the check.
    const QString instrucoes = QStringLiteral(
        "SELECT coalesce(string_agg(i.sequencial_titulo_receber || '|' || i.codigo_instrucao_cobranca || '|' ||"
        " (l.id_devolucao_pedido = d.id_devolucao_pedido), ' '), '-') FROM korva_fin.instrucao_titulo i"
        " LEFT JOIN korva_ven.devolucao_pedido_instrucao l ON l.sequencial_instrucao_receber = i.sequencial_instrucao_receber"
        " LEFT JOIN korva_ven.devolucao_pedido d ON d.sequencial_pedido = 10601"
        " WHERE i.sequencial_titulo_receber = 10601");
    const QString motivo = QStringLiteral(
        "SELECT count(*) FROM korva_ven.motivo_devolucao_venda WHERE descricao = 'Embalagem violada'");
    // The cancelled run comes first because it must leave nothing behind. The other way round, the
    // committed rows would still be there when the cancelled run is checked.
    for (bool conclui : {false, true}) {
        SCOPED_TRACE(conclui);
        NovoAssistente();
        Itens({{10411, "2.000", "25.50"}, {10412, "1.000", "12.00"}});
        FormDriver driver;
        Joga(driver, [&] {
            // a reason added through page 6's register
            driver.ExpectModal(QStringLiteral("Motivo Devolução"), [&](TForm *) {
                // The detail form opens from inside the list form, so it is announced there,
                // before the click on B_Novo that shows it.
                driver.ExpectModal(QStringLiteral("Motivo Devolução Detalhe"), [&](TForm *) {
                    FormDriver::Type(F_MotivoDevolucaoDetalhe->DBEdit1, QStringLiteral("Embalagem violada"));
                    F_MotivoDevolucaoDetalhe->cmbSetorOcorrenciaDevolucao->SelectByUser(0);
                    FormDriver::Click(F_MotivoDevolucaoDetalhe->B_Grava);
                    FormDriver::Click(F_MotivoDevolucaoDetalhe->B_Sair);
                });
                FormDriver::Click(F_MotivoDevolucao->B_Novo);
                FormDriver::Click(F_MotivoDevolucao->B_Sair);
            });
            // Opens the register from page 6. The return itself is then made with reason 10411;
            // the new reason only has to exist in the same transaction.
            FormDriver::Click(B("SpeedButton21"));
            AtePagina0();
            Registra(driver);
            FormDriver::Click(B("SpeedButton2"));
            driver.ExpectModal(QStringLiteral("Instruções"), [&](TForm *f) {
                auto *form = dynamic_cast<TF_Instrucao_Titulo *>(f);
                ASSERT_NE(form, nullptr);
                // Reading the title's details needs a current row, so the title is located by its
                // key first.
                ASSERT_TRUE(form->Q_Titulo->Locate(QStringLiteral("Chave"), 10601));
                driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo_Detalhe"),
                                   [&](TForm *) { FormDriver::Click(form->F_Instrucao_Titulo_Detalhe->B_OK); });
                FormDriver::Click(form->b_adiciona);
                // Confirming in the instruction form shows this message and must not commit by
                // itself: Joga still expects the caller's transaction to be open afterwards.
                driver.ExpectMessage(QStringLiteral("Operação confirmada !"));
                FormDriver::Click(form->b_confirmar);
                FormDriver::Click(form->B_Sair);
            });
            FormDriver::Click(B("B_Instrucao"));
            if (conclui) {
                FormDriver::Click(B("SpeedButton3"));
            } else {
                driver.ExpectMessage(MsgCancelamento, mrYes);
                // This cancels from page 1, where the run stands after the instruction; the
                // question is answered with Yes and Joga rolls back.
                FormDriver::Click(B("SpeedButton26"));
            }
        });
        driver.ExpectNoErrors();
        EXPECT_EQ(contexto.concluido, conclui);
        if (conclui) {
            EXPECT_EQ(Devolucoes(10601), QStringLiteral("10601 D NULL 10411"));
            EXPECT_EQ(ItensPedido(10601), QStringLiteral("10411:2.000/25.50 10412:1.000/12.00 10416:-/-"));
            // Title 10601 received code 10601, the partial one, since kind 0 runs here with
            // neither abrangencia nor quebra_peso set, and it is linked to the new return.
            EXPECT_EQ(Valor(instrucoes), QStringLiteral("10601|10601|true"));
            EXPECT_EQ(Valor(motivo), QStringLiteral("1"));
        } else {
            EXPECT_EQ(Devolucoes(10601), QStringLiteral("-"));
            EXPECT_EQ(ItensPedido(10601), QStringLiteral("10411:-/- 10412:-/- 10416:-/-"));
            EXPECT_EQ(Valor(instrucoes), QStringLiteral("-"));
            // The reason was saved and its forms were closed long before the cancel, so zero
            // proves that the register wrote inside the caller's transaction.
            EXPECT_EQ(Valor(motivo), QStringLiteral("0"));
        }
    }
}

// Takes kind 8 through the real pages, where the table test above sets the letter and the
// abatement order by hand. The return stays on order 10601 while the abatement goes to 10603.
TEST_F(RegistroDevolucao, AnAbatementOnAnotherSaleIsRegisteredAndInstructedOnThatSale)
{
    contexto.tipo_operacao = 8;
    TInstrucao lida;
    FormDriver driver;
    Joga(driver, [&] {
        FormDriver::Type(W()->CurrencyEdit1, QStringLiteral("10411"));
        FormDriver::PressKey(W()->CurrencyEdit1, Qt::Key_Return);
        FormDriver::Click(B("SpeedButton14"));
        // The value is set directly and the exit handler called by hand, because that handler
        // checks the order. Page 10's forward button stays closed until the order is accepted.
        W()->CurrencyEdit2->SetValue(10603);
        W()->CurrencyEdit2Exit(W()->CurrencyEdit2);
        FormDriver::Click(B("SpeedButton39"));
        Registra(driver);
        EXPECT_EQ(Estado(), P0Registrado);
        FormDriver::Click(B("SpeedButton2"));
        // Kind 8 goes from page 0 to page 5, so the instruction is opened with that page's button
        // and not with B_Instrucao of page 1.
        lida = AbreInstrucao(driver, "SpeedButton4");
        FormDriver::Click(B("SpeedButton8"));
    });
    driver.ExpectNoErrors();
    EXPECT_TRUE(contexto.concluido);
    // The return is kept under the returned order and its invoice, with the letter "O" and 10603
    // as the order that receives the abatement.
    EXPECT_EQ(Devolucoes(10601), QStringLiteral("10601 O 10603 10411"));
    // The abatement order also reaches each product update, where the test without one records
    // NULL.
    EXPECT_EQ(Chamadas(), QStringLiteral("10411:10603 10412:10603"));
    EXPECT_EQ(lida.titulos.join(u' '), QStringLiteral("106103-01"));
    EXPECT_EQ(lida.codigo, QStringLiteral("10605"));
}
