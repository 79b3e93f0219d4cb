// The return wizard as the host's return screen uses it, on a database built
// from every demo file: the context from the demo's returned order, a
// transaction opened, the wizard shown, and a commit or a rollback by
// concluido. The steps of the other screens of the return are played by the
// test (ExecutaPasso); everything else is the wizard's own.

#include "forms-base/C_PesquisaGlobal2.h"
#include "frame/KorvaFin.h"
#include "platform/db/Database.h"
#include "platform/db/Db.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"
#include "returns/U_MotivoDevolucao.h"
#include "returns/tests/AssistenteDevolucaoTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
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
const QString MsgCancelamento =
    QStringLiteral("Todo processo já realizado será desfeito! Deseja Continuar o Cancelamento? ");

// Holds a hidden wizard wired to a context, a query of returned items and a played step function.
// The demo database is shared by the whole suite, while the session, form, context and counters
// are new for each test, so a test that commits something has to put it back itself.
class AssistenteDevolucao : public ::testing::Test {
protected:
    static void SetUpTestSuite() { demo = new receivertest::TBancoDemo(QStringLiteral("_assistente_devolucao")); }
    static void TearDownTestSuite()
    {
        delete demo;
        demo = nullptr;
    }

    void SetUp() override
    {
        InicializaModulo();
        host = std::make_unique<HostSession>(demo->ConnInfo());
        korvafin::DBSync(nullptr, host.get(), nullptr);
        CreateForm<TF_DevolucaoMercadoriaAssistente>(Application, F_DevolucaoMercadoriaAssistente);
        F_DevolucaoMercadoriaAssistente->SetVisible(false);
        // The wizard keeps the address of the fixture's member, so what a test later writes into
        // contexto, even in the middle of a run, is seen without assigning it again.
        W()->contexto = &contexto;
        // Stands in for the other screens: it records which step was asked for and answers with
        // resultadoPasso, where false means that the step made nothing.
        W()->ExecutaPasso = [this](A passo) {
            passos << passo;
            return resultadoPasso;
        };
        // The returned order 10411 of customer 501, representative 511, and
        // its returned items.
        itens = std::make_unique<TQuery>(QStringLiteral("itens"), QStringLiteral("Data_Base"));
        // The query takes the items of 10411 and also of 10413, which together give the three rows
        // that the cancel tests count.
        itens->SQL().SetText(QStringLiteral(
            "SELECT sequencial_produto, quantidade_devolvida quantidade, desconto FROM korva_ven.item_pedido "
            "WHERE sequencial_pedido IN (10411, 10413) ORDER BY sequencial_item_pedido"));
        // Deletes stay in the query's cache and do not reach the database, so CancelUpdates can
        // bring the rows back for another run in the same test.
        itens->SetCachedUpdates(true);
        itens->Open();
        // tipo_operacao is not set here: a test that needs a certain kind sets it before calling
        // Joga.
        contexto.codigo_empresa = 1;
        contexto.codigo_cliente = 501;
        contexto.sequencial_pedido = 10411;
        contexto.sequencial_nota_saida = 10411;
        contexto.itens = itens.get();
        // The wizard's cancel calls this once per item. It must remove the current row, because
        // the cancel expects the query to end up empty.
        contexto.retira_item = [this] {
            ++retiradas;
            itens->Delete();
        };
    }
    void TearDown() override
    {
        // Goes in the reverse order of SetUp: the query and the form are released while the
        // library and the host session they work on still exist.
        itens.reset();
        if (F_DevolucaoMercadoriaAssistente)
            TComponent::Free(F_DevolucaoMercadoriaAssistente);
        korvafin::LibExit();
        korvafin::FinalizaModulo();
        host.reset();
    }
    // Reads the global variable at each call, so it follows whichever wizard the variable names at
    // that moment.
    static TF_DevolucaoMercadoriaAssistente *W() { return F_DevolucaoMercadoriaAssistente; }
    static TSpeedButton *B(const char *nome) { return W()->Botao(QString::fromLatin1(nome)); }

    static bool Fechou() { return assistentetest::Fechou(W()); }
    static QString Estado() { return assistentetest::Estado(W()); }

    // Return is what makes the edit check the code. Typing alone leaves the value unchecked, which
    // the reason test uses when it types a 0 and cancels at once.
    static void Motivo(const QString &codigo)
    {
        FormDriver::Type(W()->CurrencyEdit1, codigo);
        FormDriver::PressKey(W()->CurrencyEdit1, Qt::Key_Return);
    }

    // Passos runs while the wizard is shown. Checks of the committed or rolled back data belong
    // after this call, when the run is over.
    void Joga(FormDriver &driver, const std::function<void()> &Passos)
    {
        assistentetest::Joga(driver, W(), contexto, Passos);
    }

    // Saves a picture of the wizard only when KORVA_SHOT_DIR is set; without it the call does
    // nothing, and no check depends on the file.
    static void Grava(const QString &nome)
    {
        const QString pasta = qEnvironmentVariable("KORVA_SHOT_DIR");
        if (!pasta.isEmpty())
            FormDriver::Grab(W(), QDir(pasta).filePath(nome));
    }

    static receivertest::TBancoDemo *demo;
    std::unique_ptr<HostSession> host;
    ContextoDevolucao contexto;
    std::unique_ptr<TQuery> itens;
    // Steps in the order in which the wizard asked for them. The list grows over several runs of
    // one test unless the test clears it.
    QList<A> passos;
    bool resultadoPasso = true;
    // Counts calls of retira_item, not rows removed, so a removal that leaves its row is counted
    // too.
    int retiradas = 0;
};

receivertest::TBancoDemo *AssistenteDevolucao::demo = nullptr;

// One move of a route: a reason typed ("motivo 10411"), the abatement order
// looked up and chosen ("pedido 10511"), a step outcome for the next step
// ("falha": the step makes nothing) or a click on a button; then the state.
struct TMovimento {
    const char *acao;
    // The text Estado gives: the page number, a colon and the captions on that page, with the
    // disabled ones in parentheses, or "fechado" once the wizard has closed. "6: (&Avançar>)
    // &Cancelar" is page 6 with forward disabled and cancel enabled.
    const char *estado;
};
// The kind and order are copied into the context before the run; concluido and passos are what the
// run must leave behind, with the steps in their exact order.
struct TRota {
    const char *nome;
    int tipo;
    double pedido;
    std::vector<TMovimento> movimentos;
    bool concluido;
    QList<A> passos;
};

// Pages 6 and 0 before and after their work is done. An accepted reason enables forward on page 6.
// On page 0 a successful update enables forward and disables both itself and back, so it can be
// neither repeated nor walked away from except by cancel.
const char *const P6 = "6: (&Avançar>) &Cancelar";
const char *const P6ok = "6: &Avançar> &Cancelar";
const char *const P0 = "0: &Atualiza Pedido Devolvido < &Voltar (&Avançar >) &Cancelar";
const char *const P0ok = "0: &Atualiza Pedido Devolvido (< &Voltar) &Avançar > &Cancelar";

// The first route reads: page 6 accepts reason 10411, SpeedButton14 goes to page 0, B_GerarPedido
// runs AtualizaPedido, SpeedButton2 goes to page 1, B_Instrucao runs Instrucao and SpeedButton3
// closes the wizard as concluded. Kind 4 appears twice because the order decides its length: 10514
// closes straight from page 0, while 10411 goes on to pages 1 and 7 and may return from 7 to 1 for
// another instruction. Kind 5 closes from page 6 and kind 7 stops on page 0, both without being
// concluded.
const std::vector<TRota> Rotas = {
    {"devolução", 0, 10411,
     {{"motivo 10411", P6ok}, {"SpeedButton14", P0}, {"B_GerarPedido", P0ok},
      {"SpeedButton2", "1: &Instrução (&Concluir) < &Voltar &Cancelar"},
      {"B_Instrucao", "1: &Instrução &Concluir (< &Voltar) &Cancelar"}, {"SpeedButton3", "fechado"}},
     true, {A::AtualizaPedido, A::Instrucao}},
    {"bonificação", 3, 10411,
     {{"motivo 10411", P6ok}, {"SpeedButton14", P0}, {"B_GerarPedido", P0ok},
      {"SpeedButton2", "1: &Instrução (&Concluir) < &Voltar &Cancelar"},
      {"B_Instrucao", "1: &Instrução &Concluir (< &Voltar) &Cancelar"}, {"SpeedButton3", "fechado"}},
     true, {A::AtualizaPedido, A::Instrucao}},
    {"refaturamento", 1, 10411,
     {{"motivo 10411", P6ok}, {"SpeedButton14", P0}, {"B_GerarPedido", P0ok},
      {"SpeedButton2", "4: &Gerar Pedido (&Avançar >) < &Voltar &Cancelar"},
      {"b_Pedido", "4: &Gerar Pedido &Avançar > (< &Voltar) &Cancelar"},
      {"SpeedButton15", "8: Exportação dos Produtos Expedidos Exportação dos Produtos - Manual &Avançar > < &Voltar "
                        "&Cancelar"},
      {"SpeedButton23", "11: &Avançar > < &Voltar &Cancelar"},
      {"SpeedButton42", "1: &Instrução (&Concluir) < &Voltar &Cancelar"},
      {"B_Instrucao", "1: &Instrução &Concluir (< &Voltar) &Cancelar"}, {"SpeedButton3", "fechado"}},
     true, {A::AtualizaPedido, A::GerarPedido, A::Instrucao}},
    {"instruções", 2, 10411,
     {{"SpeedButton4", "5: &Instrução &Concluir (< &Voltar) &Cancelar"}, {"SpeedButton8", "fechado"}},
     true, {A::Instrucao}},
    {"retorno de bonificação, pedido de bonificação", 4, 10514,
     {{"motivo 10411", P6ok}, {"SpeedButton14", P0}, {"B_GerarPedido", P0ok}, {"SpeedButton2", "fechado"}},
     true, {A::AtualizaPedido}},
    {"retorno de bonificação, pedido de venda", 4, 10411,
     {{"motivo 10411", P6ok}, {"SpeedButton14", P0}, {"B_GerarPedido", P0ok},
      {"SpeedButton2", "1: &Instrução (&Avançar >) < &Voltar &Cancelar"},
      {"B_Instrucao", "1: &Instrução &Avançar > (< &Voltar) &Cancelar"},
      {"SpeedButton3", "7: &Título a Receber (&Concluir) < &Voltar &Cancelar"},
      {"SpeedButton19", "1: &Instrução (&Avançar >) < &Voltar &Cancelar"},
      {"B_Instrucao", "1: &Instrução &Avançar > (< &Voltar) &Cancelar"},
      {"SpeedButton3", "7: &Título a Receber (&Concluir) < &Voltar &Cancelar"},
      {"SpeedButton20", "7: &Título a Receber &Concluir < &Voltar &Cancelar"}, {"SpeedButton18", "fechado"}},
     true, {A::AtualizaPedido, A::Instrucao, A::Instrucao, A::TituloReceber}},
    {"rejeitada", 5, 10411,
     {{"motivo 10411", P6ok}, {"SpeedButton14", P6ok}, {"SpeedButton13", "fechado"}}, false, {}},
    {"classificação", 6, 10411,
     {{"motivo 10411", P6ok}, {"SpeedButton14", P0}, {"B_GerarPedido", P0ok},
      {"SpeedButton2", "9: &Instrução &Título Pagar (&Concluir) < &Voltar &Cancelar"},
      {"SpeedButton33", "9: &Instrução (&Título Pagar) &Concluir (< &Voltar) &Cancelar"},
      {"SpeedButton34", "fechado"}},
     true, {A::AtualizaPedido, A::Instrucao}},
    {"título a pagar", 7, 10411,
     {{"motivo 10411", P6ok}, {"SpeedButton14", P0}, {"B_GerarPedido", P0ok}, {"falha", P0ok},
      {"SpeedButton2", P0ok}},
     false, {A::AtualizaPedido, A::TituloPagar}},
    {"abatimento outra venda", 8, 10411,
     {{"motivo 10411", P6ok}, {"SpeedButton14", "10: (&Avançar >) < &Voltar &Cancelar"},
      {"pedido 10511", "10: &Avançar > < &Voltar &Cancelar"}, {"SpeedButton39", P0}, {"B_GerarPedido", P0ok},
      {"SpeedButton2", "5: &Instrução (&Concluir) < &Voltar &Cancelar"},
      {"SpeedButton4", "5: &Instrução &Concluir < &Voltar &Cancelar"}, {"SpeedButton8", "fechado"}},
     true, {A::AtualizaPedido, A::Instrucao}},
};

} // namespace

TEST_F(AssistenteDevolucao, EveryKindTakesItsRouteThroughTheForm)
{
    EXPECT_EQ(W()->Caption(), Titulo);
    EXPECT_EQ(W()->BorderIcons(), int(biMinimize));
    EXPECT_EQ(W()->Position(), poScreenCenter);
    for (const TRota &rota : Rotas) {
        SCOPED_TRACE(rota.nome);
        contexto.tipo_operacao = rota.tipo;
        contexto.sequencial_pedido = rota.pedido;
        // Starts from the opposite of the expected result, so a run that never writes the flag
        // fails instead of passing on a leftover value.
        contexto.concluido = !rota.concluido;
        passos.clear();
        // A new driver for each route keeps the messages and errors of one route out of the checks
        // of the next.
        FormDriver driver;
        Joga(driver, [&] {
            // Kind 2 has no reason to ask for and opens on page 5; the other kinds open on page 6.
            EXPECT_EQ(Estado(), rota.tipo == 2 ? "5: &Instrução (&Concluir) (< &Voltar) &Cancelar" : P6);
            bool falha = false;
            for (const TMovimento &m : rota.movimentos) {
                const QString acao = QString::fromUtf8(m.acao);
                SCOPED_TRACE(acao.toStdString());
                // A failure takes effect one move late. At "falha" resultadoPasso is still true
                // and falha becomes true; at the following SpeedButton2 resultadoPasso becomes
                // false, so TituloPagar is recorded but makes nothing and the wizard stays on page
                // 0. The next move sets it back to true.
                resultadoPasso = !falha;
                falha = acao == QLatin1String("falha");
                if (acao.startsWith(QLatin1String("motivo ")))
                    Motivo(acao.mid(7));
                else if (falha)
                    continue;
                else if (acao.startsWith(QLatin1String("pedido "))) {
                    // Sets the order directly and calls the exit handler by hand, so the route
                    // does not depend on the lookup window, which has its own test.
                    W()->CurrencyEdit2->SetValue(acao.mid(7).toDouble());
                    W()->CurrencyEdit2Exit(W()->CurrencyEdit2);
                } else
                    FormDriver::Click(B(m.acao));
                EXPECT_EQ(Estado(), QString::fromUtf8(m.estado));
            }
            // A run still open leaves by the common cancel.
            if (!Fechou()) {
                // Only the kind 7 route gets here, because its last move leaves page 0 open. The
                // answer is registered before the click, since the question comes up while the
                // click is being handled.
                driver.ExpectMessage(MsgCancelamento, mrYes);
                FormDriver::Click(B("SpeedButton25"));
            }
        });
        EXPECT_EQ(contexto.concluido, rota.concluido);
        EXPECT_EQ(passos, rota.passos);
        driver.ExpectNoErrors();
        // The routes that end in a cancel have deleted the items in the cache. Without this the
        // routes after them would start with no items to return.
        itens->CancelUpdates();
    }
}

TEST_F(AssistenteDevolucao, TheReasonIsRequiredLookedUpAndRegistered)
{
    FormDriver driver;
    Joga(driver, [&] {
        Grava(QStringLiteral("TF_DevolucaoMercadoriaAssistente_pagina6.png"));
        // 0 is refused and the edit keeps the focus.
        driver.ExpectMessage(QStringLiteral("É necessário informar o motivo da Devolução! "));
        // Zero counts as no reason given: the message comes up, and forward stays disabled as in
        // P6.
        Motivo(QStringLiteral("0"));
        EXPECT_EQ(W()->ActiveControl(), W()->CurrencyEdit1);
        EXPECT_EQ(Estado(), P6);
        // A code that does not exist passes with no description.
        Motivo(QStringLiteral("999"));
        EXPECT_EQ(W()->Label16->Caption(), QString());
        EXPECT_EQ(Estado(), P6ok);
        // F3: the lookup lists every reason; the chosen code runs the exit check.
        QStringList listados;
        driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal2"), [&](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal2 *>(f);
            EXPECT_EQ(p->ComboBox1->ItemIndex(), 1);
            EXPECT_EQ(p->ComboBox2->ItemIndex(), 0);
            // The loop leaves the cursor at the end of the query, so the Locate below is needed to
            // make the wanted row the current one before OK takes it.
            for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                listados << p->Query->Fields(0)->AsString();
            // ASSERT returns from this lambda only, not from the test: if the row is missing, OK
            // is not clicked.
            ASSERT_TRUE(p->Query->Locate(QStringLiteral("Código"), 10412));
            FormDriver::Click(p->B_OK);
        });
        FormDriver::PressKey(W()->CurrencyEdit1, Qt::Key_F3);
        EXPECT_EQ(listados.size(), 6);
        EXPECT_TRUE(listados.contains(QStringLiteral("10511")));
        // The chosen code lands in the edit and its description in Label16 with no Return pressed,
        // which shows that the lookup itself runs the check.
        EXPECT_EQ(W()->CurrencyEdit1->Value(), 10412);
        EXPECT_EQ(W()->Label16->Caption(), QStringLiteral("Pedido em duplicidade"));
        // A lookup left without a choice changes nothing.
        driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal2"),
                           [&](TForm *f) { FormDriver::Click(static_cast<TF_PesquisaGlobal2 *>(f)->B_Cancela); });
        FormDriver::Click(B("SpeedButton17"));
        EXPECT_EQ(W()->CurrencyEdit1->Value(), 10412);
        // The register opens modally and is released when it closes.
        driver.ExpectModal(QStringLiteral("Motivo Devolução"), [&](TForm *f) {
            EXPECT_EQ(f, F_MotivoDevolucao);
            EXPECT_FALSE(F_MotivoDevolucao->Q_MotivoDevolucao->IsEmpty());
            FormDriver::Click(F_MotivoDevolucao->B_Sair);
        });
        FormDriver::Click(B("SpeedButton21"));
        // The variable goes back to null when the register is released, so nothing is left
        // pointing at a form that no longer exists.
        EXPECT_TRUE(F_MotivoDevolucao.isNull());
        // Page 6's cancel asks nothing and gives every item back, also with
        // a 0 typed and not yet checked.
        FormDriver::Type(W()->CurrencyEdit1, QStringLiteral("0"));
        FormDriver::Click(B("SpeedButton13"));
    });
    // Exactly one message, from the first 0. The second 0, still unchecked when SpeedButton13 was
    // clicked, must not raise it again or hold up the cancel.
    EXPECT_EQ(driver.MessageTexts(), QStringList{QStringLiteral("É necessário informar o motivo da Devolução! ")});
    driver.ExpectNoErrors();
    EXPECT_FALSE(contexto.concluido);
    // One call for each of the three rows of itens.
    EXPECT_EQ(retiradas, 3);
    EXPECT_TRUE(itens->IsEmpty());
}

TEST_F(AssistenteDevolucao, OnlyAnOrderOfTheSameCustomerAndRepresentativeWithAnOpenTitleReceivesTheAbatement)
{
    // Kind 8 is the one whose route passes through page 10, where the order that receives the
    // abatement is chosen.
    contexto.tipo_operacao = 8;
    FormDriver driver;
    Joga(driver, [&] {
        Motivo(QStringLiteral("10411"));
        FormDriver::Click(B("SpeedButton14"));
        // The lookup offers the customer's orders of the same representative
        // that have an open title.
        QStringList listados;
        driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal2"), [&](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal2 *>(f);
            EXPECT_EQ(p->ComboBox1->ItemIndex(), 0);
            for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                listados << p->Query->Fields(0)->AsString();
            ASSERT_TRUE(p->Query->Locate(QStringLiteral("Pedido"), 10511));
            FormDriver::Click(p->B_OK);
        });
        FormDriver::PressKey(W()->CurrencyEdit2, Qt::Key_F3);
        for (const char *pedido : {"10411", "10511"})
            EXPECT_TRUE(listados.contains(QLatin1String(pedido))) << pedido;
        for (const char *pedido : {"10412", "10413", "10512", "10513", "10514"})
            EXPECT_FALSE(listados.contains(QLatin1String(pedido))) << pedido;
        // The choice is stored in the wizard as well as in the edit, and a later refusal does not
        // clear the stored value.
        EXPECT_EQ(W()->sequencial_pedido_abatimento, 10511);
        EXPECT_EQ(Estado(), "10: &Avançar > < &Voltar &Cancelar");

        // Another representative, a settled title only, another customer:
        // forward disabled, no message; 0 or below changes nothing.
        for (double pedido : {10512.0, 0.0, 10513.0, -5.0, 10413.0}) {
            SCOPED_TRACE(pedido);
            W()->CurrencyEdit2->SetValue(pedido);
            W()->CurrencyEdit2Exit(W()->CurrencyEdit2);
            EXPECT_EQ(Estado(), "10: (&Avançar >) < &Voltar &Cancelar");
            EXPECT_EQ(W()->sequencial_pedido_abatimento, 10511);
        }
        W()->CurrencyEdit2->SetValue(10511);
        W()->CurrencyEdit2Exit(W()->CurrencyEdit2);
        EXPECT_EQ(Estado(), "10: &Avançar > < &Voltar &Cancelar");
        // The other half of the rule for 0: after an accepted order it leaves forward enabled,
        // where a refused order would disable it.
        W()->CurrencyEdit2->SetValue(0);
        W()->CurrencyEdit2Exit(W()->CurrencyEdit2);
        EXPECT_EQ(Estado(), "10: &Avançar > < &Voltar &Cancelar");
        // Going back to page 6 keeps the accepted reason, so forward is still enabled there.
        FormDriver::Click(B("SpeedButton40"));
        EXPECT_EQ(Estado(), P6ok);
        FormDriver::Click(B("SpeedButton13"));
    });
    // Refused orders are silent: the disabled forward is the only sign the user gets.
    EXPECT_TRUE(driver.MessageTexts().isEmpty());
    driver.ExpectNoErrors();
}

TEST_F(AssistenteDevolucao, CancelAsksGivesEveryItemBackAndTheCallerRollsBack)
{
    // The registration step writes inside the caller's transaction.
    W()->ExecutaPasso = [this](A passo) {
        passos << passo;
        TQuery q(QStringLiteral("q"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral("UPDATE korva_ven.pedido SET observacao_nota = 'devolvido' WHERE sequencial_pedido = 10411"));
        q.ExecSQL();
        return true;
    };
    // coalesce turns a null note into "-", which gives the check a visible value to compare with.
    const char *observacao = "SELECT coalesce(observacao_nota, '-') FROM korva_ven.pedido WHERE sequencial_pedido = 10411";
    FormDriver driver;
    Joga(driver, [&] {
        Motivo(QStringLiteral("10411"));
        FormDriver::Click(B("SpeedButton14"));
        FormDriver::Click(B("B_GerarPedido"));
        Grava(QStringLiteral("TF_DevolucaoMercadoriaAssistente_pagina0.png"));
        // No keeps everything as it was.
        driver.ExpectMessage(MsgCancelamento, mrNo);
        FormDriver::Click(B("SpeedButton25"));
        EXPECT_EQ(Estado(), P0ok);
        EXPECT_EQ(itens->RecordCount(), 3);
        EXPECT_EQ(retiradas, 0);
        // Yes gives every item back through the return screen.
        driver.ExpectMessage(MsgCancelamento, mrYes);
        FormDriver::Click(B("SpeedButton25"));
        EXPECT_EQ(Estado(), "fechado");
    });
    driver.ExpectNoErrors();
    EXPECT_FALSE(contexto.concluido);
    // A cancelled run leaves this at 1; concluding from page 11, as another test does, sets it to
    // 0.
    EXPECT_EQ(contexto.assistente_iniciado, 1);
    EXPECT_EQ(retiradas, 3);
    EXPECT_TRUE(itens->IsEmpty());
    // The step did write "devolvido" during the run; it is gone because concluido was false and
    // the caller rolled back.
    EXPECT_EQ(demo->Valor(observacao), QStringLiteral("-"));

    // Concluded, the same write is committed by the caller.
    itens->CancelUpdates();
    contexto.tipo_operacao = 2;
    Joga(driver, [&] {
        // Kind 2 opens on page 5, where this button runs the instruction step and so the same
        // write; SpeedButton8 then concludes.
        FormDriver::Click(B("SpeedButton4"));
        FormDriver::Click(B("SpeedButton8"));
    });
    EXPECT_TRUE(contexto.concluido);
    EXPECT_EQ(demo->Valor(observacao), QStringLiteral("devolvido"));
    // The write was committed to the database that the whole suite shares, so it is undone by hand
    // for the tests that follow.
    TQuery volta(QStringLiteral("volta"), QStringLiteral("Data_Base"));
    volta.SQL().SetText(QStringLiteral("UPDATE korva_ven.pedido SET observacao_nota = NULL WHERE sequencial_pedido = 10411"));
    volta.ExecSQL();
}

TEST_F(AssistenteDevolucao, ARemovalThatLeavesItsRowStopsAfterOneCallPerItem)
{
    // Counts the call but deletes nothing. A cancel that simply repeated until the query was empty
    // would never end, so the wizard has to stop after as many calls as there are items and report
    // an error.
    contexto.retira_item = [this] { ++retiradas; };
    FormDriver driver;
    Joga(driver, [&] {
        FormDriver::Click(B("SpeedButton13"));
        EXPECT_EQ(Estado(), P6);
        // ASSERT, because first() on an empty list is not allowed.
        ASSERT_EQ(driver.Errors().size(), 1);
        EXPECT_TRUE(driver.Errors().first().contains(QStringLiteral("retirar todos os itens")));
        // The expected error is dropped here so that ExpectNoErrors at the end judges only the
        // second cancel.
        driver.ClearErrors();
        // The return screen mends its removal; the cancel goes through.
        contexto.retira_item = [this] {
            ++retiradas;
            itens->Delete();
        };
        FormDriver::Click(B("SpeedButton13"));
    });
    driver.ExpectNoErrors();
    // Three calls that removed nothing plus three that each deleted a row.
    EXPECT_EQ(retiradas, 6);
    EXPECT_FALSE(contexto.concluido);
}

TEST_F(AssistenteDevolucao, AStepNotYetThereIsAnErrorThatLeavesThePage)
{
    // With no step function set, asking for a step must raise an error that names the step, not
    // call an empty function.
    W()->ExecutaPasso = nullptr;
    FormDriver driver;
    Joga(driver, [&] {
        Motivo(QStringLiteral("10411"));
        FormDriver::Click(B("SpeedButton14"));
        FormDriver::Click(B("B_GerarPedido"));
        EXPECT_EQ(driver.Errors(), QStringList{QStringLiteral("Rotina não disponível neste módulo: Atualiza Pedido Devolvido.")});
        driver.ClearErrors();
        // The failed step leaves page 0 as it was before the click: forward is disabled and back
        // still enabled, which the next click uses to return to page 6 and its cancel without a
        // question.
        EXPECT_EQ(Estado(), P0);
        FormDriver::Click(B("SpeedButton1"));
        FormDriver::Click(B("SpeedButton13"));
    });
    driver.ExpectNoErrors();
}

TEST_F(AssistenteDevolucao, OnlyTheLastPagesConcludeEndsTheRunAndASecondRunStartsAfresh)
{
    contexto.tipo_operacao = 1;
    // The payable step of the last page captions its forward "&Concluir",
    // as that step does when it made a payable.
    W()->ExecutaPasso = [this](A passo) {
        passos << passo;
        if (passo == A::TituloPagar)
            W()->Paginas.Legenda(QStringLiteral("SpeedButton42"), TPaginasAssistente::Concluir);
        return true;
    };
    FormDriver driver;
    Joga(driver, [&] {
        EXPECT_EQ(contexto.assistente_iniciado, 1);
        Motivo(QStringLiteral("10411"));
        // Walks from page 6 through 0, 4 and 8 to 11, running AtualizaPedido on page 0 and
        // GerarPedido on page 4.
        for (const char *b : {"SpeedButton14", "B_GerarPedido", "SpeedButton2", "b_Pedido", "SpeedButton15", "SpeedButton23"})
            FormDriver::Click(B(b));
        EXPECT_EQ(Estado(), "11: &Avançar > < &Voltar &Cancelar");
        // Item 1 makes SpeedButton42 run the payable step. With the group left alone, the same
        // button goes on to page 1, as in the "refaturamento" route.
        W()->cxRadioGroup1->SetItemIndex(1);
        FormDriver::Click(B("SpeedButton42"));
        EXPECT_EQ(Estado(), "11: &Concluir < &Voltar &Cancelar");
        Grava(QStringLiteral("TF_DevolucaoMercadoriaAssistente_pagina11.png"));
        // The first click made the payable and stayed on page 11; this second one finds
        // "&Concluir" on the button and ends the run.
        FormDriver::Click(B("SpeedButton42"));
    });
    driver.ExpectNoErrors();
    EXPECT_TRUE(contexto.concluido);
    EXPECT_EQ(contexto.assistente_iniciado, 0);
    // Instrucao is missing from the list: this way out of page 11 skips the instruction page.
    EXPECT_EQ(passos, (QList<A>{A::AtualizaPedido, A::GerarPedido, A::TituloPagar}));

    // A second run on the same hidden instance: the show step resets its two
    // fields, the captions an earlier run left stay.
    W()->sequencial_pedido_abatimento = 10511;
    W()->atualiza_item = true;
    W()->Paginas.Legenda(QStringLiteral("SpeedButton2"), TPaginasAssistente::Concluir);
    W()->Paginas.Legenda(QStringLiteral("SpeedButton3"), TPaginasAssistente::Avancar);
    contexto.tipo_operacao = 7;
    Joga(driver, [&] {
        EXPECT_EQ(W()->sequencial_pedido_abatimento, 0);
        EXPECT_FALSE(W()->atualiza_item);
        EXPECT_EQ(contexto.assistente_iniciado, 1);
        EXPECT_EQ(B("SpeedButton2")->Caption(), QStringLiteral("&Concluir"));
        EXPECT_EQ(B("SpeedButton3")->Caption(), QStringLiteral("&Avançar >"));
        // Nobody planted this one: it is what the payable step of the first run left on the
        // button.
        EXPECT_EQ(B("SpeedButton42")->Caption(), QStringLiteral("&Concluir"));
        // Kind 7 with its payable made: page 0's "&Concluir" ends the run.
        Motivo(QStringLiteral("10411"));
        FormDriver::Click(B("SpeedButton14"));
        FormDriver::Click(B("B_GerarPedido"));
        FormDriver::Click(B("SpeedButton2"));
    });
    driver.ExpectNoErrors();
    EXPECT_TRUE(contexto.concluido);
    // Concluding from page 0 leaves the 1 that the show step set, unlike the conclusion from page
    // 11 above, which leaves 0.
    EXPECT_EQ(contexto.assistente_iniciado, 1);
}

TEST_F(AssistenteDevolucao, TheVariableNamesTheWizardInUse)
{
    // Kept in a local pointer because W() follows the global variable, which is the very thing
    // under test.
    TF_DevolucaoMercadoriaAssistente *emUso = W();
    FormDriver driver;
    Joga(driver, [&] {
        // A receivable title's detail opened by a step leaves the running
        // wizard named, and does not take it away when it goes.
        QPointer<TF_Titulo_Receber_Novo_Detalhe> detalhe;
        CreateForm<TF_Titulo_Receber_Novo_Detalhe>(Application, detalhe);
        EXPECT_EQ(F_DevolucaoMercadoriaAssistente, emUso);
        // Freed while the wizard is still running, to check that the detail's end does not clear
        // or change the variable.
        TComponent::Free(detalhe.data());
        EXPECT_EQ(F_DevolucaoMercadoriaAssistente, emUso);
        FormDriver::Click(B("SpeedButton13"));
    });
    driver.ExpectNoErrors();
    {
        // The return detail's short-lived wizard is named while it lasts.
        TAssistenteDevolucaoTemporario temporario(Application);
        EXPECT_NE(temporario.Assistente(), emUso);
        EXPECT_EQ(F_DevolucaoMercadoriaAssistente, temporario.Assistente());
        EXPECT_FALSE(temporario->Visible());
    }
    EXPECT_EQ(F_DevolucaoMercadoriaAssistente, emUso);
}
