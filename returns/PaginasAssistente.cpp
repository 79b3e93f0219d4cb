/*
 * Keeps the page, button and route logic of the return wizard as a state machine without any
 * widgets. Inicia sets the kind of return and the first page; after that each click goes through
 * Clique, which either changes the page itself or returns an action for the caller to carry out.
 * The caller reports back through PassoConcluido, MotivoInformado, PedidoAbatimento or
 * CategoriaBonificacao, and these unlock the way on. The route depends on m_tipo, and captions are
 * part of the state too: the same button advances or concludes according to its text.
 */
#include "returns/PaginasAssistente.h"

#include <stdexcept>

// Clique compares button captions with Concluir and Cancelar, so these texts decide behaviour.
// They must stay identical to the captions in Definicoes, or a button would no longer conclude or
// ask before cancelling.
const QString TPaginasAssistente::Concluir = QStringLiteral("&Concluir");
const QString TPaginasAssistente::Avancar = QStringLiteral("&Avançar >");
const QString TPaginasAssistente::Voltar = QStringLiteral("< &Voltar");
const QString TPaginasAssistente::Cancelar = QStringLiteral("&Cancelar");

namespace {

// rodape is true for the navigation buttons and false for those that start a step. Clique relies
// on it to recognise a cancel button.
struct TDefinicao {
    const char *nome;
    int pagina;
    const char *caption;
    bool rodape;
};

// Every button of the notebook, page by page, step buttons first.
const TDefinicao Definicoes[] = {
    {"B_GerarPedido", 0, "&Atualiza Pedido Devolvido", false},
    {"SpeedButton1", 0, "< &Voltar", true},
    {"SpeedButton2", 0, "&Avançar >", true},
    {"SpeedButton25", 0, "&Cancelar", true},
    {"B_Instrucao", 1, "&Instrução", false},
    {"SpeedButton3", 1, "&Concluir", true},
    {"SpeedButton5", 1, "< &Voltar", true},
    {"SpeedButton26", 1, "&Cancelar", true},
    {"b_Pedido", 4, "&Gerar Pedido", false},
    {"SpeedButton15", 4, "&Avançar >", true},
    {"SpeedButton16", 4, "< &Voltar", true},
    {"SpeedButton27", 4, "&Cancelar", true},
    {"SpeedButton4", 5, "&Instrução", false},
    {"SpeedButton8", 5, "&Concluir", true},
    {"SpeedButton11", 5, "< &Voltar", true},
    {"SpeedButton30", 5, "&Cancelar", true},
    {"SpeedButton17", 6, "", false},
    {"SpeedButton21", 6, "", false},
    {"SpeedButton14", 6, "&Avançar>", true},
    {"SpeedButton13", 6, "&Cancelar", true},
    {"SpeedButton20", 7, "&Título a Receber", false},
    {"SpeedButton18", 7, "&Concluir", true},
    {"SpeedButton19", 7, "< &Voltar", true},
    {"SpeedButton31", 7, "&Cancelar", true},
    {"SpeedButton22", 8, "Exportação dos Produtos Expedidos", false},
    {"b_ExpManual", 8, "Exportação dos Produtos - Manual", false},
    {"SpeedButton23", 8, "&Avançar >", true},
    {"SpeedButton24", 8, "< &Voltar", true},
    {"SpeedButton32", 8, "&Cancelar", true},
    {"SpeedButton33", 9, "&Instrução", false},
    {"SpeedButton37", 9, "&Título Pagar", false},
    {"SpeedButton34", 9, "&Concluir", true},
    {"SpeedButton35", 9, "< &Voltar", true},
    {"SpeedButton36", 9, "&Cancelar", true},
    {"SpeedButton38", 10, "", false},
    {"SpeedButton39", 10, "&Avançar >", true},
    {"SpeedButton40", 10, "< &Voltar", true},
    {"SpeedButton41", 10, "&Cancelar", true},
    {"SpeedButton42", 11, "&Avançar >", true},
    {"SpeedButton43", 11, "< &Voltar", true},
    {"SpeedButton44", 11, "&Cancelar", true},
};

} // namespace

// Copies the table into m_botoes, whose entries then change as the wizard runs, and maps each name
// to its place. Names must be unique, since a repeated one would overwrite the earlier index and
// leave that button out of reach.
TPaginasAssistente::TPaginasAssistente()
{
    for (const TDefinicao &d : Definicoes) {
        TBotao b;
        b.nome = QString::fromLatin1(d.nome);
        b.pagina = d.pagina;
        // The captions contain accented letters, so they are decoded as UTF-8; read as Latin-1,
        // each such letter would become two characters.
        b.caption = QString::fromUtf8(d.caption);
        b.rodape = d.rodape;
        // The size before the append is the index the button is about to get, so this line has to
        // precede the append.
        m_indice.insert(b.nome, int(m_botoes.size()));
        m_botoes << b;
    }
}

// Gives the lines of text shown on a page, one entry per line. A page without text, such as 11,
// gives an empty list.
QStringList TPaginasAssistente::Textos(int pagina)
{
    switch (pagina) {
    case 0:
        return {QStringLiteral("Clique no Botão Atualiza Pedido Devolvido para atualizar"),
                QStringLiteral("os Valores de Desconto e quantidade devolvida no "),
                QStringLiteral("Pedido que está sendo devolvido."),
                QStringLiteral("Clique em Avançar  para continuar, e Cancelar para encerrar.")};
    case 1:
        return {QStringLiteral("Clique no Botão Instrução para realizar o a Concessão de "), QStringLiteral("Abatimento.")};
    case 4:
        return {QStringLiteral("Clique no Botão Gerar Pedido para Gerar um Novo Pedido"),
                QStringLiteral("para os produtos devolvidos.")};
    case 5:
        return {QStringLiteral("Clique no Botão Instrução para realizar a Instrução desejada.")};
    case 6:
        return {QStringLiteral("Informe o motivo da Devolução:"), QStringLiteral("Motivo")};
    case 7:
        return {QStringLiteral("Clique no botão abaixo para lançar o Título a Receber:")};
    case 8:
        return {QStringLiteral("Se desejar tranportar os Produtos Expedidos do Pedido"),
                QStringLiteral("Devolvido para o Pedido a ser Refaturado, clique no"), QStringLiteral("botão abaixo.")};
    case 9:
        return {QStringLiteral("Clique no Botão Instrução para realizar a Concessão de "),
                QStringLiteral("Abatimento, ou no Botão Titulo Pagar para fazer um "),
                QStringLiteral("lançamento no valor do desconto.")};
    case 10:
        return {QStringLiteral("Informe o Pedido de Venda para Abatimento:"), QStringLiteral("Pedido")};
    default:
        return {};
    }
}

// Only actions that are steps of work have a name. Navigation results such as Cancelar or Concluir
// give an empty string.
QString TPaginasAssistente::NomePasso(TAcaoAssistente Passo)
{
    switch (Passo) {
    case TAcaoAssistente::AtualizaPedido:
        return QStringLiteral("Atualiza Pedido Devolvido");
    case TAcaoAssistente::Instrucao:
        return QStringLiteral("Instrução");
    case TAcaoAssistente::TituloPagar:
        return QStringLiteral("Título Pagar");
    case TAcaoAssistente::GerarPedido:
        return QStringLiteral("Gerar Pedido");
    case TAcaoAssistente::TituloReceber:
        return QStringLiteral("Título a Receber");
    case TAcaoAssistente::ExportaExpedidos:
        return QStringLiteral("Exportação dos Produtos Expedidos");
    case TAcaoAssistente::ExportaManual:
        return QStringLiteral("Exportação dos Produtos - Manual");
    default:
        return QString();
    }
}

// An unknown name throws instead of returning a dummy, so a mistyped name shows up at its first
// use. The reference points into m_botoes, so later changes to the button are visible through it.
const TPaginasAssistente::TBotao &TPaginasAssistente::Botao(const QString &nome) const
{
    const auto i = m_indice.constFind(nome);
    if (i == m_indice.constEnd())
        throw std::out_of_range("unknown wizard button: " + nome.toStdString());
    return m_botoes[*i];
}

// The writable counterpart of Botao, with the same lookup and the same exception for an unknown
// name.
TPaginasAssistente::TBotao &TPaginasAssistente::B(const QString &nome)
{
    return const_cast<TBotao &>(static_cast<const TPaginasAssistente *>(this)->Botao(nome));
}

// Clique ignores a disabled button, so these flags, not just the look of the page, decide which
// ways out of it are open.
void TPaginasAssistente::Habilita(const QString &nome, bool enabled)
{
    B(nome).enabled = enabled;
}

// Changing a caption can change what the button does: once SpeedButton2, SpeedButton3 or
// SpeedButton42 reads Concluir, Clique may answer it with a concluding action.
void TPaginasAssistente::Legenda(const QString &nome, const QString &caption)
{
    B(nome).caption = caption;
}

void TPaginasAssistente::Mostra(const QString &nome, bool visible)
{
    B(nome).visible = visible;
}

// Returns copies in table order, step buttons first. Changing them does not change the wizard;
// that takes Habilita, Legenda or Mostra.
QList<TPaginasAssistente::TBotao> TPaginasAssistente::BotoesDaPagina(int pagina) const
{
    QList<TBotao> lista;
    for (const TBotao &b : m_botoes)
        if (b.pagina == pagina)
            lista << b;
    return lista;
}

// Has to run before the first Clique, because the routes depend on m_tipo. Kind 2 starts on page
// 5, where only the instruction and cancel can be used; the other kinds start on page 6 and cannot
// advance until MotivoInformado is called.
void TPaginasAssistente::Inicia(int tipoOperacao)
{
    m_tipo = tipoOperacao;
    if (m_tipo != 2) {
        Vai(6);
        Habilita(QStringLiteral("SpeedButton14"), false);
    } else {
        Vai(5);
        // Page 5 is the first page for kind 2, so there is nothing to go back to.
        Habilita(QStringLiteral("SpeedButton11"), false);
        Legenda(QStringLiteral("SpeedButton8"), Concluir);
        Habilita(QStringLiteral("SpeedButton8"), false);
    }
    Habilita(QStringLiteral("SpeedButton1"), false);
}

// Enters page 0 with the step still to be done: forward stays locked until
// PassoConcluido(AtualizaPedido). Returns from later pages use Vai(0) alone and so do not ask for
// the update again.
void TPaginasAssistente::VaiPagina0()
{
    Vai(0);
    Habilita(QStringLiteral("SpeedButton1"), true);
    Habilita(QStringLiteral("SpeedButton2"), false);
}

// The caption decides where SpeedButton3 leads after the instruction: with Concluir it ends the
// wizard, with Avancar it goes on to page 7. It stays locked until PassoConcluido(Instrucao).
void TPaginasAssistente::VaiPagina1(const QString &caption)
{
    Vai(1);
    Habilita(QStringLiteral("SpeedButton5"), true);
    Legenda(QStringLiteral("SpeedButton3"), caption);
    Habilita(QStringLiteral("SpeedButton3"), false);
}

// The way back shared by pages 1, 5 and 9. Kind 1 came through page 11 and returns there, kinds 2
// and 5 stay where they are, and the others return to page 0; kind 8 on page 5, for example, goes
// to 0.
void TPaginasAssistente::Volta159()
{
    if (m_tipo == 1)
        Vai(11);
    else if (m_tipo != 2 && m_tipo != 5)
        Vai(0);
}

// Answers a click with the action the caller has to carry out, or Nenhuma when the click was
// ignored or fully handled by a page change. A step's action changes nothing by itself; the caller
// confirms it afterwards.
TAcaoAssistente TPaginasAssistente::Clique(const QString &nome)
{
    const TBotao &b = Botao(nome);
    // A click on a button of another page is dropped as well, so a late or repeated click cannot
    // move the wizard from the wrong place.
    if (!b.enabled || !b.visible || b.pagina != m_pagina)
        return TAcaoAssistente::Nenhuma;

    // Every cancel but page 6's asks first.
    if (b.rodape && b.caption == Cancelar && nome != QLatin1String("SpeedButton13"))
        return TAcaoAssistente::Cancelar;

    switch (m_pagina) {
    case 6:
        if (nome == QLatin1String("SpeedButton17"))
            return TAcaoAssistente::PesquisaMotivo;
        if (nome == QLatin1String("SpeedButton21"))
            return TAcaoAssistente::CadastroMotivo;
        if (nome == QLatin1String("SpeedButton13"))
            return TAcaoAssistente::CancelarSemPergunta;
        // forward
        if (m_tipo == 8) {
            // Kind 8 needs a sales order for the rebate first, so forward on page 10 stays locked
            // until PedidoAbatimento(true).
            Vai(10);
            Habilita(QStringLiteral("SpeedButton39"), false);
            Habilita(QStringLiteral("SpeedButton40"), true);
            Habilita(QStringLiteral("SpeedButton41"), true);
        } else if (m_tipo != 2 && m_tipo != 5) {
            VaiPagina0();
        }
        return TAcaoAssistente::Nenhuma;
    case 10:
        if (nome == QLatin1String("SpeedButton38"))
            return TAcaoAssistente::PesquisaPedido;
        if (nome == QLatin1String("SpeedButton39"))
            VaiPagina0();
        else
            Vai(6);
        return TAcaoAssistente::Nenhuma;
    case 0:
        if (nome == QLatin1String("B_GerarPedido"))
            return TAcaoAssistente::AtualizaPedido;
        if (nome == QLatin1String("SpeedButton1")) {
            Vai(6);
            return TAcaoAssistente::Nenhuma;
        }
        // The forward button of page 0 is where the routes part. Kind 1, for example, continues
        // over pages 4, 8 and 11, while kind 6 goes to 9 and kind 8 to 5.
        switch (m_tipo) {
        case 0:
        case 3:
            VaiPagina1(Concluir);
            break;
        case 1:
            Vai(4);
            // Back is open and forward locked until the new order is generated;
            // PassoConcluido(GerarPedido) swaps the two.
            Habilita(QStringLiteral("SpeedButton16"), true);
            Habilita(QStringLiteral("SpeedButton15"), false);
            break;
        case 6:
            Vai(9);
            // Both steps are offered on arrival, and concluding waits until one of them has been
            // done.
            Habilita(QStringLiteral("SpeedButton33"), true);
            Habilita(QStringLiteral("SpeedButton37"), true);
            Habilita(QStringLiteral("SpeedButton35"), true);
            Habilita(QStringLiteral("SpeedButton34"), false);
            break;
        case 4:
            // The category is not known here, so the page stays as it is until the caller answers
            // through CategoriaBonificacao.
            return TAcaoAssistente::VerificaCategoria;
        case 7:
            // Kind 7 has no further page: the same button first asks for the payable and, once its
            // caption reads Concluir, ends the wizard.
            return b.caption == Concluir ? TAcaoAssistente::Concluir : TAcaoAssistente::TituloPagar;
        case 8:
            Vai(5);
            Habilita(QStringLiteral("SpeedButton11"), true);
            Legenda(QStringLiteral("SpeedButton8"), Concluir);
            Habilita(QStringLiteral("SpeedButton8"), false);
            break;
        default:
            break;
        }
        return TAcaoAssistente::Nenhuma;
    case 1:
        if (nome == QLatin1String("B_Instrucao"))
            return TAcaoAssistente::Instrucao;
        if (nome == QLatin1String("SpeedButton5")) {
            Volta159();
            return TAcaoAssistente::Nenhuma;
        }
        if (b.caption == Concluir)
            return TAcaoAssistente::Concluir;
        // Reached only when the caption is not Concluir, as CategoriaBonificacao(false) sets it
        // up. Concluding on page 7 then waits for the receivable title.
        Vai(7);
        Habilita(QStringLiteral("SpeedButton18"), false);
        return TAcaoAssistente::Nenhuma;
    case 4:
        if (nome == QLatin1String("b_Pedido"))
            return TAcaoAssistente::GerarPedido;
        if (nome == QLatin1String("SpeedButton15")) {
            // The page has already changed when the caller receives MostraExportacao.
            Vai(8);
            return TAcaoAssistente::MostraExportacao;
        }
        if (m_tipo == 1)
            Vai(0);
        return TAcaoAssistente::Nenhuma;
    case 5:
        if (nome == QLatin1String("SpeedButton4"))
            return TAcaoAssistente::Instrucao;
        if (nome == QLatin1String("SpeedButton8"))
            return TAcaoAssistente::Concluir;
        Volta159();
        return TAcaoAssistente::Nenhuma;
    case 7:
        if (nome == QLatin1String("SpeedButton20"))
            return TAcaoAssistente::TituloReceber;
        if (nome == QLatin1String("SpeedButton18"))
            return TAcaoAssistente::Concluir;
        // Goes back without VaiPagina1, so SpeedButton3 keeps its caption and still leads to page
        // 7. It is locked again, which makes the instruction necessary once more.
        Vai(1);
        Habilita(QStringLiteral("SpeedButton5"), true);
        Habilita(QStringLiteral("SpeedButton3"), false);
        return TAcaoAssistente::Nenhuma;
    case 8:
        if (nome == QLatin1String("SpeedButton22"))
            return TAcaoAssistente::ExportaExpedidos;
        if (nome == QLatin1String("b_ExpManual"))
            return TAcaoAssistente::ExportaManual;
        if (nome == QLatin1String("SpeedButton23")) {
            Vai(11);
            for (const char *n : {"SpeedButton42", "SpeedButton43", "SpeedButton44"})
                Habilita(QString::fromLatin1(n), true);
        } else {
            // Page 8 is reached only after the order was generated. Page 4 therefore opens with
            // forward free and back locked, and the user can pass it again without generating
            // another order.
            Vai(4);
            Habilita(QStringLiteral("SpeedButton16"), false);
            Habilita(QStringLiteral("SpeedButton15"), true);
        }
        return TAcaoAssistente::Nenhuma;
    case 9:
        // the instruction and the payable exclude each other
        if (nome == QLatin1String("SpeedButton33")) {
            // The other step is locked at the click itself, before the caller carries out the
            // action.
            Habilita(QStringLiteral("SpeedButton37"), false);
            return TAcaoAssistente::Instrucao;
        }
        if (nome == QLatin1String("SpeedButton37")) {
            Habilita(QStringLiteral("SpeedButton33"), false);
            return TAcaoAssistente::TituloPagar;
        }
        if (nome == QLatin1String("SpeedButton34"))
            return TAcaoAssistente::Concluir;
        Volta159();
        return TAcaoAssistente::Nenhuma;
    case 11:
        if (nome == QLatin1String("SpeedButton43")) {
            Vai(8);
            return TAcaoAssistente::Nenhuma;
        }
        // The end on page 11 is a separate action from Concluir, so the caller can tell the two
        // apart. The caption is tested before m_escolha11, so once it reads Concluir the choice no
        // longer counts.
        if (b.caption == Concluir)
            return TAcaoAssistente::ConcluirFinal;
        if (m_escolha11 == 1)
            return TAcaoAssistente::TituloPagar;
        // With any choice other than 1 the route ends on page 1, where the instruction unlocks the
        // conclusion.
        VaiPagina1(Concluir);
        return TAcaoAssistente::Nenhuma;
    default:
        return TAcaoAssistente::Nenhuma;
    }
}

// Opens the forward button of page 6, which Inicia locked; the caller reports here that a reason
// was given.
void TPaginasAssistente::MotivoInformado()
{
    Habilita(QStringLiteral("SpeedButton14"), true);
}

// Works in both directions: an order that turns out invalid locks the forward button of page 10
// again.
void TPaginasAssistente::PedidoAbatimento(bool valido)
{
    Habilita(QStringLiteral("SpeedButton39"), valido);
}

// The caller's answer to VerificaCategoria. True ends the wizard without another page; false leads
// to page 1 with a forward button, and from there to page 7.
TAcaoAssistente TPaginasAssistente::CategoriaBonificacao(bool bonificacao)
{
    if (bonificacao)
        return TAcaoAssistente::Concluir;
    VaiPagina1(Avancar);
    return TAcaoAssistente::Nenhuma;
}

// To be called only when the step has really succeeded, since this is what opens the way on. A
// step that was abandoned is simply not reported, and the buttons stay as they were.
void TPaginasAssistente::PassoConcluido(TAcaoAssistente passo)
{
    switch (passo) {
    case TAcaoAssistente::AtualizaPedido:
        Habilita(QStringLiteral("SpeedButton2"), true);
        // Once the order has been updated, the way back to the earlier pages is closed.
        Habilita(QStringLiteral("SpeedButton1"), false);
        break;
    case TAcaoAssistente::Instrucao:
        // The instruction can be run from pages 1, 5 and 9, so the conclude buttons of all three
        // are opened without asking which page is current; Clique accepts only the one on the
        // current page.
        for (const char *n : {"SpeedButton3", "SpeedButton8", "SpeedButton34"})
            Habilita(QString::fromLatin1(n), true);
        for (const char *n : {"SpeedButton5", "SpeedButton35"})
            Habilita(QString::fromLatin1(n), false);
        break;
    case TAcaoAssistente::GerarPedido:
        // With the new order generated, going back from page 4 is closed and only the way forward
        // remains.
        Habilita(QStringLiteral("SpeedButton16"), false);
        Habilita(QStringLiteral("SpeedButton15"), true);
        break;
    case TAcaoAssistente::TituloReceber:
        Habilita(QStringLiteral("SpeedButton18"), true);
        break;
    default:
        // the payable and the box exports set their pages themselves
        break;
    }
}
