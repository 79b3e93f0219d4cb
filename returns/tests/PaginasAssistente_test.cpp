// The wizard's routes without widgets: for each kind of return, the clicks
// and the step outcomes a user meets, and the page and buttons each leaves.

#include "returns/PaginasAssistente.h"

#include <gtest/gtest.h>

namespace {

using A = TAcaoAssistente;

// One move of a route: a click ("SpeedButton2"), a step that ended well
// ("+Instrucao"), the reason or order check ("motivo", "pedido ok",
// "pedido invalido"), the category answer ("categoria B", "categoria V") or
// page 11's choice ("escolha 1"); then the page it leaves and the action asked.
struct TPasso {
    const char *movimento;
    int pagina;
    // A move that asks the form for nothing leaves this out, and the test then expects Nenhuma.
    A acao = A::Nenhuma;
};

// One run through the pages. The value tipo goes to Inicia, which must open paginaInicial; the
// moves then play in order on the same object, so each depends on the buttons enabled or disabled
// by those before it.
struct TRota {
    const char *nome;
    int tipo;
    int paginaInicial;
    std::vector<TPasso> passos;
};

// Turns the text of a move into a call on the page model and returns the action asked for. Calls
// that only report something to the model count as Nenhuma. Text that matches none of the special
// forms is taken as a button name.
A Executa(TPaginasAssistente &p, const QString &m)
{
    if (m == QLatin1String("motivo")) {
        p.MotivoInformado();
        return A::Nenhuma;
    }
    // The word after the space is the outcome: "pedido ok" passes true and "pedido invalido"
    // passes false.
    if (m.startsWith(QLatin1String("pedido "))) {
        p.PedidoAbatimento(m.endsWith(QLatin1String("ok")));
        return A::Nenhuma;
    }
    // This check has an action of its own: in the routes below "categoria B" ends in Concluir,
    // while "categoria V" asks nothing and moves to page 1.
    if (m.startsWith(QLatin1String("categoria ")))
        return p.CategoriaBonificacao(m.endsWith(QLatin1Char('B')));
    if (m.startsWith(QLatin1String("escolha "))) {
        // Reads the last character alone, so "escolha 1" passes 1 and a choice of two digits would
        // not fit.
        p.EscolhePagina11(m.right(1).toInt());
        return A::Nenhuma;
    }
    if (m.startsWith(QLatin1Char('+'))) {
        // A name absent from this map would give the enum's zero value rather than an error, so a
        // route using another step needs its entry here.
        static const QMap<QString, A> passos = {{"AtualizaPedido", A::AtualizaPedido}, {"Instrucao", A::Instrucao},
                                                {"GerarPedido", A::GerarPedido}, {"TituloReceber", A::TituloReceber}};
        p.PassoConcluido(passos.value(m.mid(1)));
        return A::Nenhuma;
    }
    return p.Clique(m);
}

// A click that keeps its page and asks nothing shows a button that must not act yet. In
// "devolucao", SpeedButton14 stays on page 6 until "motivo" and SpeedButton2 stays on page 0 until
// "+AtualizaPedido". In "rejeitada", page 6 does not let the user forward even with a reason. Kind
// 8 passes through page 10, where "pedido invalido" after an accepted order closes the way forward
// again. The two routes of kind 4 differ only from the category answer on.
const std::vector<TRota> Rotas = {
    {"devolucao", 0, 6, {{"SpeedButton14", 6}, {"motivo", 6}, {"SpeedButton14", 0}, {"SpeedButton2", 0},
                         {"B_GerarPedido", 0, A::AtualizaPedido}, {"+AtualizaPedido", 0}, {"SpeedButton2", 1},
                         {"SpeedButton3", 1}, {"B_Instrucao", 1, A::Instrucao}, {"+Instrucao", 1},
                         {"SpeedButton3", 1, A::Concluir}}},
    {"bonificacao", 3, 6, {{"motivo", 6}, {"SpeedButton14", 0}, {"+AtualizaPedido", 0}, {"SpeedButton2", 1},
                           {"+Instrucao", 1}, {"SpeedButton3", 1, A::Concluir}}},
    {"refaturamento", 1, 6, {{"motivo", 6}, {"SpeedButton14", 0}, {"+AtualizaPedido", 0}, {"SpeedButton2", 4},
                             {"SpeedButton15", 4}, {"b_Pedido", 4, A::GerarPedido}, {"+GerarPedido", 4},
                             {"SpeedButton16", 4}, {"SpeedButton15", 8, A::MostraExportacao}, {"SpeedButton24", 4},
                             {"SpeedButton15", 8, A::MostraExportacao}, {"SpeedButton23", 11},
                             {"SpeedButton43", 8}, {"SpeedButton23", 11}, {"SpeedButton42", 1},
                             {"SpeedButton5", 11}, {"escolha 1", 11}, {"SpeedButton42", 11, A::TituloPagar}}},
    {"instrucoes", 2, 5, {{"SpeedButton11", 5}, {"SpeedButton8", 5}, {"SpeedButton4", 5, A::Instrucao},
                          {"+Instrucao", 5}, {"SpeedButton11", 5}, {"SpeedButton8", 5, A::Concluir}}},
    {"retorno de bonificacao, categoria de bonificacao", 4, 6,
     {{"motivo", 6}, {"SpeedButton14", 0}, {"+AtualizaPedido", 0}, {"SpeedButton2", 0, A::VerificaCategoria},
      {"categoria B", 0, A::Concluir}}},
    {"retorno de bonificacao, outra categoria", 4, 6,
     {{"motivo", 6}, {"SpeedButton14", 0}, {"+AtualizaPedido", 0}, {"SpeedButton2", 0, A::VerificaCategoria},
      {"categoria V", 1}, {"SpeedButton3", 1}, {"+Instrucao", 1}, {"SpeedButton3", 7}, {"SpeedButton18", 7},
      {"SpeedButton19", 1}, {"SpeedButton3", 1}, {"+Instrucao", 1}, {"SpeedButton3", 7},
      {"SpeedButton20", 7, A::TituloReceber}, {"+TituloReceber", 7}, {"SpeedButton18", 7, A::Concluir}}},
    {"rejeitada", 5, 6, {{"motivo", 6}, {"SpeedButton14", 6}, {"SpeedButton13", 6, A::CancelarSemPergunta}}},
    {"classificacao", 6, 6, {{"motivo", 6}, {"SpeedButton14", 0}, {"+AtualizaPedido", 0}, {"SpeedButton2", 9},
                             {"SpeedButton34", 9}, {"SpeedButton35", 0}, {"SpeedButton2", 9},
                             {"SpeedButton37", 9, A::TituloPagar}, {"SpeedButton33", 9},
                             {"SpeedButton36", 9, A::Cancelar}}},
    {"titulo a pagar", 7, 6, {{"motivo", 6}, {"SpeedButton14", 0}, {"+AtualizaPedido", 0},
                              {"SpeedButton2", 0, A::TituloPagar}, {"SpeedButton25", 0, A::Cancelar}}},
    {"abatimento outra venda", 8, 6, {{"motivo", 6}, {"SpeedButton14", 10}, {"SpeedButton39", 10},
                                      {"pedido ok", 10}, {"SpeedButton40", 6}, {"SpeedButton14", 10},
                                      {"pedido invalido", 10}, {"SpeedButton39", 10}, {"pedido ok", 10},
                                      {"SpeedButton39", 0}, {"SpeedButton1", 6}, {"SpeedButton14", 10},
                                      {"SpeedButton39", 10}, {"pedido ok", 10}, {"SpeedButton39", 0}, {"+AtualizaPedido", 0}, {"SpeedButton2", 5},
                                      {"SpeedButton11", 0}, {"SpeedButton2", 5}, {"SpeedButton8", 5},
                                      {"+Instrucao", 5}, {"SpeedButton8", 5, A::Concluir}}},
};

} // namespace

TEST(PaginasAssistente, EveryKindTakesItsRoute)
{
    for (const TRota &rota : Rotas) {
        SCOPED_TRACE(rota.nome);
        // A new object for each route, because captions and enabled states outlive a call to
        // Inicia, as the next test shows.
        TPaginasAssistente p;
        p.Inicia(rota.tipo);
        EXPECT_EQ(p.Pagina(), rota.paginaInicial);
        int i = 0;
        for (const TPasso &passo : rota.passos) {
            // Names the failing move by its position from zero: the first move of "devolucao"
            // reads "0: SpeedButton14".
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(i++).arg(QString::fromLatin1(passo.movimento)).toStdString());
            // The move runs inside this check, so it must stay ahead of the page check, which
            // reads the result.
            EXPECT_EQ(Executa(p, QString::fromLatin1(passo.movimento)), passo.acao);
            EXPECT_EQ(p.Pagina(), passo.pagina);
        }
    }
}

// Inicia sets the page and certain buttons but does not rebuild the whole model. Captions left by
// an earlier run must therefore survive a second call, while page 6's forward button must be
// closed again.
TEST(PaginasAssistente, TheShowStepSetsItsButtonsAndKeepsTheRest)
{
    TPaginasAssistente p;
    p.Inicia(2);
    EXPECT_EQ(p.Pagina(), 5);
    EXPECT_FALSE(p.Botao("SpeedButton11").enabled);
    EXPECT_FALSE(p.Botao("SpeedButton8").enabled);
    EXPECT_EQ(p.Botao("SpeedButton8").caption, "&Concluir");
    EXPECT_FALSE(p.Botao("SpeedButton1").enabled);

    // A second run: page 6 with its forward disabled; what an earlier run
    // captioned stays.
    p.Legenda("SpeedButton2", "&Concluir");
    p.Legenda("SpeedButton3", "&Avançar >");
    p.Legenda("SpeedButton42", "&Concluir");
    // Opens page 6's forward button, so that the check after the second Inicia shows it being
    // closed and not merely left closed.
    p.MotivoInformado();
    p.Inicia(0);
    EXPECT_EQ(p.Pagina(), 6);
    EXPECT_FALSE(p.Botao("SpeedButton14").enabled);
    EXPECT_EQ(p.Botao("SpeedButton2").caption, "&Concluir");
    EXPECT_EQ(p.Botao("SpeedButton3").caption, "&Avançar >");
    EXPECT_EQ(p.Botao("SpeedButton42").caption, "&Concluir");
}

// Reads the model as constructed, before any Inicia, so these are the starting captions. Order
// counts in the comparison, pages 2 and 3 must have no buttons, and a button without text appears
// as an empty string.
TEST(PaginasAssistente, PagesTextsAndButtons)
{
    TPaginasAssistente p;
    const QList<QPair<int, QStringList>> esperados = {
        {0, {"&Atualiza Pedido Devolvido", "< &Voltar", "&Avançar >", "&Cancelar"}},
        {1, {"&Instrução", "&Concluir", "< &Voltar", "&Cancelar"}},
        {2, {}},
        {3, {}},
        {4, {"&Gerar Pedido", "&Avançar >", "< &Voltar", "&Cancelar"}},
        {5, {"&Instrução", "&Concluir", "< &Voltar", "&Cancelar"}},
        {6, {"", "", "&Avançar>", "&Cancelar"}},
        {7, {"&Título a Receber", "&Concluir", "< &Voltar", "&Cancelar"}},
        {8, {"Exportação dos Produtos Expedidos", "Exportação dos Produtos - Manual", "&Avançar >", "< &Voltar",
             "&Cancelar"}},
        {9, {"&Instrução", "&Título Pagar", "&Concluir", "< &Voltar", "&Cancelar"}},
        {10, {"", "&Avançar >", "< &Voltar", "&Cancelar"}},
        {11, {"&Avançar >", "< &Voltar", "&Cancelar"}},
    };
    for (const auto &[pagina, captions] : esperados) {
        QStringList vistos;
        for (const auto &b : p.BotoesDaPagina(pagina))
            vistos << b.caption;
        EXPECT_EQ(vistos, captions) << pagina;
    }
    EXPECT_EQ(TPaginasAssistente::Textos(0).size(), 4);
    EXPECT_EQ(TPaginasAssistente::Textos(6), (QStringList{"Informe o motivo da Devolução:", "Motivo"}));
    EXPECT_TRUE(TPaginasAssistente::Textos(11).isEmpty());
}

// A click has to pass two conditions, the right page and a usable button, and a refused one gives
// Nenhuma and leaves the page alone.
TEST(PaginasAssistente, OnlyAnEnabledButtonOfTheCurrentPageActs)
{
    TPaginasAssistente p;
    p.Inicia(0);
    // page 0's forward is not on the current page
    EXPECT_EQ(p.Clique("SpeedButton2"), A::Nenhuma);
    EXPECT_EQ(p.Pagina(), 6);
    // Kind 0 starts on page 6 and this button belongs to it, so only the switch made here can be
    // what stops the click.
    p.Mostra("SpeedButton13", false);
    EXPECT_EQ(p.Clique("SpeedButton13"), A::Nenhuma);
    p.Mostra("SpeedButton13", true);
    EXPECT_EQ(p.Clique("SpeedButton13"), A::CancelarSemPergunta);
    // An unknown name raises, so a mistyped button cannot pass as a disabled one.
    EXPECT_THROW(p.Botao("SpeedButton99"), std::out_of_range);
}
