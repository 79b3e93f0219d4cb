#pragma once
// Unit U_DevolucaoMercadoriaAssistente: the merchandise-return wizard. The
// host's return screen fills a ContextoDevolucao, opens a transaction, shows
// the wizard modally and commits when it reports concluido (rolls back
// otherwise); the wizard itself starts and ends no transaction (its
// registration is a savepoint released into the caller's). Its pages,
// buttons and routes live in TPaginasAssistente; the form draws them and
// runs what a click asks for. When it drives a receivable title, the
// title's detail form leaves the saving to it (titulo_devolucao).

#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "returns/ContextoDevolucao.h"
#include "returns/PaginasAssistente.h"

#include <QMap>
#include <QPointer>
#include <functional>
#include <memory>

class TF_DevolucaoMercadoriaAssistente : public TForm {
    KORVA_CLASS(TF_DevolucaoMercadoriaAssistente, TForm)
public:
    explicit TF_DevolucaoMercadoriaAssistente(TComponent *AOwner);
    ~TF_DevolucaoMercadoriaAssistente() override;

    // The return screen's state; set by the caller before showing, read at
    // every click, unchanged while the wizard is open.
    ContextoDevolucao *contexto = nullptr;

    // True while the wizard drives a receivable title.
    bool titulo_devolucao = false;
    // key of the re-invoicing order
    double pedido = 0;
    // page 10: the order whose titles receive the abatement; 0 when none
    double sequencial_pedido_abatimento = 0;
    // page 0: the returned order was updated
    bool atualiza_item = false;
    // key of the payable made, 0 when none
    double gerou_titulo = 0;
    // one letter, fixed when the returned order is updated
    QString tipo_devolucao;

    // Runs a step of the other screens of the return (the registration, the
    // instruction, the titles, the re-invoicing order and its boxes) and
    // answers whether it ended well. A step that is not there raises.
    // Starts as PassoProprio.
    std::function<bool(TAcaoAssistente Passo)> ExecutaPasso;
    // The steps the wizard runs itself: the registration of the return and
    // the collection instruction; any other step raises.
    bool PassoProprio(TAcaoAssistente Passo);

    TPaginasAssistente Paginas;
    TPageControl *Notebook1;
    TCurrencyEdit *CurrencyEdit1;   // page 6: the reason
    TLabel *Label16;                // its description
    TCurrencyEdit *CurrencyEdit2;   // page 10: the abatement order
    TcxRadioGroup *cxRadioGroup1;   // page 11
    TQuery *Q_ValidaPedido;
    TQuery *Q_Verifica_Categoria;
    // the registration of the return and the grouped order it was invoiced in
    std::unique_ptr<TStoredProc> StoredProc1;
    std::unique_ptr<TQuery> Q_PedidoAgrupado;

    TTabSheet *Pagina(int indice) const { return Notebook1->Pages(indice); }
    TSpeedButton *Botao(const QString &nome) const { return m_botoes.value(nome); }
    // The text labels of a page, in order.
    QStringList TextosVisiveis(int pagina) const;

    void FormShow(TObject *Sender);
    // A click on one of the notebook's buttons.
    void BotaoClick(const QString &nome);
    void CurrencyEdit1Exit(TObject *Sender);
    void CurrencyEdit1KeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void CurrencyEdit2Exit(TObject *Sender);
    void CurrencyEdit2KeyDown(TObject *Sender, TKey &Key, TShiftState Shift);

private:
    void Executa(TAcaoAssistente Acao);
    void Desenha();
    void Conclui();
    void Cancela(bool Pergunta);
    void EsvaziaItens();
    void PesquisaMotivo();
    void CadastroMotivo();
    void PesquisaPedido();
    QString ComandoValidaPedido(bool ComPedido) const;
    QVariant RepresentantePedido() const;
    const ContextoDevolucao &Contexto() const;
    bool AtualizaPedidoDevolvido();
    void RegistraDevolucao();
    bool InstrucaoDevolucao();
    // The first row of Q_PedidoAgrupado for the returned order; false when
    // it has none.
    bool PedidoAgrupado(QVariant &Pedido, QVariant &NotaSaida);
    // Hands the run's registration to the caller's transaction.
    void EntregaRegistro();

    QMap<QString, TSpeedButton *> m_botoes;
    QMap<int, QList<TLabel *>> m_textos;
    // The registration of this run, kept open until the run ends so that a
    // repeated registration can undo it first.
    std::unique_ptr<TUnitOfWork> m_registro;
};

extern TF_DevolucaoMercadoriaAssistente *F_DevolucaoMercadoriaAssistente;

// The return detail's short-lived wizard: while it lives,
// F_DevolucaoMercadoriaAssistente names it; released, the wizard named
// before it again (none when that one is gone meanwhile).
class TAssistenteDevolucaoTemporario {
public:
    explicit TAssistenteDevolucaoTemporario(TComponent *AOwner);
    ~TAssistenteDevolucaoTemporario();
    TAssistenteDevolucaoTemporario(const TAssistenteDevolucaoTemporario &) = delete;
    TAssistenteDevolucaoTemporario &operator=(const TAssistenteDevolucaoTemporario &) = delete;
    TF_DevolucaoMercadoriaAssistente *Assistente() const { return m_assistente; }
    TF_DevolucaoMercadoriaAssistente *operator->() const { return m_assistente; }

private:
    QPointer<TF_DevolucaoMercadoriaAssistente> m_anterior;
    QPointer<TF_DevolucaoMercadoriaAssistente> m_assistente;
};
