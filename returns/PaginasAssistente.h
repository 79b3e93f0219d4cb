#pragma once
// The return wizard's pages, their texts and buttons, and the route each
// kind of return takes through them, without widgets: the wizard form draws
// what this holds and hands every click to it. A click answers with what the
// form must do that is not a move between pages (a step, a lookup, the end
// of the run); the moves and the buttons' states are made here.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What a click asks of the form.
enum class TAcaoAssistente {
    Nenhuma,
    // concluido True and the wizard closes
    Concluir,
    // the same, then assistente_iniciado 0 (page 11)
    ConcluirFinal,
    // the common cancel: the question, then the returned items go back
    Cancelar,
    // page 6's cancel: no question
    CancelarSemPergunta,
    // kind 4 on page 0: the category of the returned order decides
    VerificaCategoria,
    // page 8 was opened: the manual export shows by the configuration
    MostraExportacao,
    PesquisaMotivo,
    CadastroMotivo,
    PesquisaPedido,
    // the steps of the other screens of the return
    AtualizaPedido,
    Instrucao,
    TituloPagar,
    GerarPedido,
    TituloReceber,
    ExportaExpedidos,
    ExportaManual,
};

class TPaginasAssistente {
public:
    struct TBotao {
        QString nome;
        int pagina = 0;
        QString caption;
        bool enabled = true;
        bool visible = true;
        // a bottom-row button (back, forward, conclude, cancel) rather than a step
        bool rodape = true;
    };

    TPaginasAssistente();

    static constexpr int NumeroPaginas = 12;
    static const QString Concluir;
    static const QString Avancar;
    static const QString Voltar;
    static const QString Cancelar;
    // A step's name, as its button shows it.
    static QString NomePasso(TAcaoAssistente Passo);
    // The text lines of a page.
    static QStringList Textos(int pagina);

    int Pagina() const { return m_pagina; }
    int TipoOperacao() const { return m_tipo; }
    const QList<TBotao> &Botoes() const { return m_botoes; }
    const TBotao &Botao(const QString &nome) const;
    void Habilita(const QString &nome, bool enabled);
    void Legenda(const QString &nome, const QString &caption);
    void Mostra(const QString &nome, bool visible);
    // The buttons of a page, in their order on it.
    QList<TBotao> BotoesDaPagina(int pagina) const;

    // The show step for a kind of return (0..8). Buttons it does not set keep
    // what an earlier run left.
    void Inicia(int tipoOperacao);
    // A click on a button of the current page; a button that is disabled,
    // hidden or on another page does nothing.
    TAcaoAssistente Clique(const QString &nome);
    // Page 11's choice: 0 "Instrução", 1 "Título a Pagar".
    void EscolhePagina11(int indice) { m_escolha11 = indice; }
    int EscolhaPagina11() const { return m_escolha11; }

    // What the form found out, handed back.
    // Page 6's exit check passed (a reason other than 0).
    void MotivoInformado();
    // Page 10's exit check: whether the order may receive the abatement.
    void PedidoAbatimento(bool valido);
    // Kind 4: whether the returned order's category is a bonus category;
    // answers Concluir or Nenhuma (page 1 opened).
    TAcaoAssistente CategoriaBonificacao(bool bonificacao);
    // A step ended well; what it enables and disables on the wizard's pages.
    void PassoConcluido(TAcaoAssistente passo);

private:
    TBotao &B(const QString &nome);
    void Vai(int pagina) { m_pagina = pagina; }
    // page 0 with its back enabled and its forward disabled
    void VaiPagina0();
    // page 1 with its back enabled and its forward captioned and disabled
    void VaiPagina1(const QString &caption);
    // the back button that pages 1, 5 and 9 share
    void Volta159();

    QList<TBotao> m_botoes;
    QMap<QString, int> m_indice;
    int m_pagina = 6;
    int m_tipo = 0;
    int m_escolha11 = 0;
};
