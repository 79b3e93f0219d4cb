#pragma once
// Unit U_Liquidacao_Titulo_Detalhe: the settlement detail. It prepares,
// shows and confirms one settlement transaction of receivable titles in one
// of three modes: entry (a new transaction for the titles the opener
// selected), consultation (read-only) and cancellation (a mirror of the
// settlement being cancelled, made by the cancellation form).
//
// The transaction lives committed in the database while the form is open;
// leaving without confirming discards it through the server's
// CANCELA_TRANSACAO_LIQUIDACAO, in entry as in cancellation mode, also when
// the opening itself is abandoned half-way.
//
// What the opener knows (companies, base date, the selected titles ...)
// reaches the form through one context interface, read wherever it is
// needed, never copied once.

#include "forms-base/C_Filter.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Controls.h"
#include "settlement/MoedaLiquidacao.h"

#include <QList>
#include <functional>
#include <QPointer>
#include <memory>

class TButton;
class TColumn;
class TDBDateEdit;
class TDBEdit;
class TDBGrid;
class TDBText;
class TGroupBox;
class TLabel;
class TMemo;
class TMenuItem;
class TNumEdit;
class TPopupMenu;

// The opener of the settlement detail: the host's settlement list in entry
// and consultation modes, the settlement-cancellation form in cancellation
// mode.
class IContextoLiquidacao {
public:
    virtual ~IContextoLiquidacao() = default;
    // The local company: the cashier's company and the settlement's.
    virtual int EmpresaLocal() const = 0;
    // The company filter, 0 for all.
    virtual int Empresa() const = 0;
    // The list's base date (entry mode).
    virtual TDateTime DataBase() const = 0;
    // The exchange rate of the list's current title as exact decimal text
    // ("." separator), empty when there is none.
    virtual QString TaxaCambioLista() const = 0;
    // The model of the authentication printer, compared with "bematech".
    virtual QString ModeloImpressora() const = 0;
    // The keys of the titles the list selected (entry mode).
    virtual QList<double> TitulosSelecionados() const = 0;
    // Records the currency a title is being settled in.
    virtual void AtualizaMoedaLiquidacao(double Chave, int Moeda) = 0;
    // Reopens the list after a settlement was posted.
    virtual void AtualizaLista() = 0;
    // A new mirror of the settlement given, holding the titles of list 2
    // (cancellation mode only); 0 when none was made.
    virtual double CriarEspelhoTransacao(double TransacaoModelo);
};

class TF_Liquidacao_Titulo_Detalhe : public TFilter {
    KORVA_CLASS(TF_Liquidacao_Titulo_Detalhe, TFilter)
public:
    explicit TF_Liquidacao_Titulo_Detalhe(TComponent *AOwner);
    ~TF_Liquidacao_Titulo_Detalhe() override;

    // Prepares the form (FormShow) before the window appears: a failure
    // leaves it unshown and goes on to the caller.
    TModalResult ShowModal();

    // Cancellation mode on the transaction given (the mirror).
    void Set_ID_TRANSACAO_LIQUIDACAO(double valor);
    // Sets the form up for its mode and (re)opens its datasets; in entry
    // mode it first builds a new transaction for the selected titles.
    void validarTitulos();

    // The opener's values; the opener keeps it alive while the form lives.
    void SetContexto(IContextoLiquidacao *Contexto) { m_contexto = Contexto; }
    // Raises when no opener gave one.
    IContextoLiquidacao &Contexto() const;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void b_adicionaClick(TObject *Sender);
    void b_modificaClick(TObject *Sender);
    void b_excluiClick(TObject *Sender);
    void b_detalhesClick(TObject *Sender);
    void DBGrid1DblClick(TObject *Sender);
    void GridTitleClick(TDBGrid *Grid, TColumn *Column);
    void ValorGetText(TField *Sender, QString &Text, bool DisplayText);
    void AtualizaTotalTitulos();
    void AtualizaTotalTiposBaixa();
    // Discards the transaction shown through the server (committing only a
    // transaction it opened itself).
    void CancelaTransacao();

    // The type rows (U_Liquidacao_Titulo_Detalhe_Tipos.cpp).
    void Q_Transacao_Tipo_BaixaBeforePost(TDataSet *DataSet);
    void DBGrid2KeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    // The titles' currency against the settlement's for a row of kind 'N',
    // 'V' or 'P': false (after its box, the value reset to 0) when they differ.
    bool VerificaMoedaTipo();
    void VerificaAdiantamento();
    // The title checks, whatever form edits the row: accounts active, of the
    // local company and last-level, amounts with their accounts, the gross
    // ceiling.
    void Q_Transacao_Titulo_ReceberBeforePost(TDataSet *DataSet);
    // The settlement date: remembered on entry; on exit (and before the
    // confirmation) a change is refused, the date restored, while a cheque
    // or conversion title of the transaction was issued on another date.
    void AdrockDBDateTimeEdit3Enter(TObject *Sender);
    void AdrockDBDateTimeEdit3Exit(TObject *Sender);
    bool VerificaDataBaixa();
    // The cashier account typed: its data copied, or cleared (an error only
    // where the financial cashier is used).
    void DBEdit1Exit(TObject *Sender);
    // The currency edit is enabled while the type total is 0 or less.
    void HabilitaMoeda();
    // A new settlement currency: the header is stored and the server
    // converts the titles' values, in one unit; the same currency again
    // recomputes nothing.
    void DBEdit8Exit(TObject *Sender);
    // A new rate (international mode): the same, through Atualiza_Conversao.
    void DBEdit9Exit(TObject *Sender);
    QVariant v_data_baixa_anterior;

    // The header's lookups, the balance panel, the currency controls and the
    // type grid's panels (U_Liquidacao_Titulo_Detalhe_Cabecalho.cpp).
    // The cashier accounts the settlement may receive into (b_caixa, F3 on
    // DBEdit1 while it is enabled), then the account's exit.
    void b_caixaClick(TObject *Sender);
    // The currencies the settlement may take (b_indice, F3 on DBEdit8 and
    // DBEdit9 while it is enabled), then the currency's exit.
    void b_indiceClick(TObject *Sender);
    // The account's balance on the day (financial cashier only).
    void AtualizaSaldo();
    // Steps C and D: which currency and rate controls show, the rate proposed.
    void AplicaControlesMoeda();
    // The panel of the current type's kind, its documents and its look.
    void Q_Transacao_Tipo_BaixaBeforeScroll(TDataSet *DataSet);
    void Q_Transacao_Tipo_BaixaAfterScroll(TDataSet *DataSet);
    // Shows the advance list (the strip's label).
    void lbExistemAdiantamentoClick(TObject *Sender);
    TButton *b_caixa;
    TButton *b_indice;
    TLabel *Label_Moeda;
    TLabel *lbExistemAdiantamento;
    std::unique_ptr<TQuery> Q_Saldo;
    std::unique_ptr<TDataSource> DS_Saldo;
    // The documents' panel of a kind: editable or read-only look.
    void AparenciaDocumentos(TPanel *Painel, bool Editavel);
    bool DocumentosEditaveis(TPanel *Painel) const;
    // The confirmation (U_Liquidacao_Titulo_Detalhe_Confirmacao.cpp): the
    // header, the settling, the cashier's lines and, in cancellation mode,
    // the cancellation of the original settlement in one unit of work.
    void B_OKClick(TObject *Sender);
    void CancelaTransacaoOriginal();
    // The cashier account looked up again and, for a compensation, the
    // payables chosen; a refusal stops the post.
    void Q_Transacao_LiquidacaoBeforePost(TDataSet *DataSet);
    // Whether a receiving type holds an amount: with Compensacao, at least
    // one of kind 'CD'; otherwise more than one of any kind.
    bool VerificaTiposBaixa(bool Compensacao);
    // The payables chosen for a compensation: at least one, and the totals
    // equal when one comes from a merchandise return.
    void VerificaTitulosPagar(TDataSet *Cabecalho);

    // The bank receipt, grain, retention and cancellation panels
    // (U_Liquidacao_Titulo_Detalhe_Recebimento.cpp).
    // A new bank receipt for the current 'B' type row: its document, the
    // type's default account and history (or the fallbacks).
    void NovoRecebimentoBanco();
    // Which of the account, history and species the user may change.
    void HabilitaCamposBanco();
    // The bank receipt's history and species: a refusal shows its message,
    // focuses the edit and raises the silent abort.
    bool ValidaHistorico();
    bool ValidaEspecie();
    // The exits of the panels' edits; a refusal stops with the silent abort.
    void DBEdit2Exit(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void DBEdit4Exit(TObject *Sender);
    void e_FornecedorExit(TObject *Sender);
    void Edit1Exit(TObject *Sender);
    void mmObservacaoExit(TObject *Sender);
    void b_contaClick(TObject *Sender);
    void b_historicoClick(TObject *Sender);
    void b_especieClick(TObject *Sender);
    void b_FornecedorClick(TObject *Sender);
    void b_ArmazemClick(TObject *Sender);
    // Hooks of the type grid: a type row posted (by its kind), the grid
    // leaving a row and arriving at one.
    void RecebimentoTipoPostado(TDataSet *Tipo, bool Novo, bool Alterado);
    void RecebimentoAntesRolagem(TDataSet *Tipo);
    void RecebimentoAposRolagem(TDataSet *Tipo);
    // Hooks of the confirmation: the bank receipt's checks, the remarks
    // stored, the grain rows checked, and the bank receipt back in edit
    // after a failure.
    void VerificaRecebimentoBanco();
    void GravaObservacao();
    void VerificaRecebimentoGraos();
    void RetomaRecebimentoBanco();
    // The compensation with payable titles
    // (U_Liquidacao_Titulo_Detalhe_Compensacao.cpp): the payables chosen
    // (key 99 of KORVA.CLAUSULA_IN), the offer at opening and the
    // compensation type's value, the smaller of the two totals.
    TPanel *Panel_Titulos_Pagar;
    TDBGrid *CXGRID_TituloPagar;
    TButton *B_AdicionaTitulo;
    TButton *B_ExcluiTitulo;
    std::unique_ptr<TQuery> Q_TitulosPagar_Selecionados;
    std::unique_ptr<TDataSource> DS_TitulosPagar_Selecionados;
    void LigaCompensacao();
    // Reopens the chosen payables at the settlement date.
    void AbreTitulosPagar();
    void AtualizaValorCompensacao();
    // Whether every settled title is of the first one's customer.
    bool TitulosMesmoCliente();
    void ExcluiClausulaIn(int Chave, double Numero);
    // The payables picker for that customer, company and currency; the list
    // is reopened whatever the picker did.
    void AdicionaTitulosPagar(double Cliente, int Empresa, int Moeda);
    void B_AdicionaTituloClick(TObject *Sender);
    void B_ExcluiTituloClick(TObject *Sender);
    // At opening: a customer with open payables is offered the compensation;
    // false when the user accepted but the titles cannot be compensated
    // together (the opening is then abandoned).
    bool OfereceCompensacao();

    TPanel *Panel_Recebimento_Banco;
    TDBEdit *DBEdit2;
    TButton *b_conta;
    TDBEdit *DBEdit3;
    TButton *b_historico;
    TDBEdit *DBEdit4;
    TButton *b_especie;
    TDBEdit *DBEdit5;
    TDBText *DBText_Valor;
    TDBEdit *DBEdit6;
    TPanel *Panel_Recebimento_Graos;
    TNumEdit *e_Fornecedor;
    TButton *b_Fornecedor;
    TLabel *Label25;
    TNumEdit *Edit1;
    TButton *b_Armazem;
    TPanel *Panel_Recebimento_Retencao;
    TDBEdit *DBEdit10;
    TDBDateEdit *DBDateEdit1;
    TDBEdit *DBEdit11;
    TPanel *Panel_Recebimento_Cancelamento;
    TMemo *mmObservacao;
    std::unique_ptr<TQuery> Q_Transacao_Recebimento_Titulo;
    std::unique_ptr<TUpdateSQL> Upd_Recebimento_Titulo;
    std::unique_ptr<TQuery> Q_Recebimento_Graos;
    std::unique_ptr<TDataSource> DS_Transacao_Recebimento_Titulo;
    std::unique_ptr<TDataSource> DS_Recebimento_Graos;

    // The cheque and conversion lines of a type row, their total, the
    // cheque change and the promissory note of a line
    // (U_Liquidacao_Titulo_Detalhe_Documentos.cpp). Declared before the
    // documents' datasets, which use the update objects.
    std::unique_ptr<TUpdateSQL> Upd_Transacao_Recebimento_Cheque;
    std::unique_ptr<TUpdateSQL> Upd_Transacao_Recebimento_Conversao;
    std::unique_ptr<TQuery> Q_Total_Recebimento;
    std::unique_ptr<TDataSource> DS_Total_Recebimento;
    TButton *b_novo_cheque = nullptr;
    TButton *b_modifica_cheque = nullptr;
    TButton *b_exclui_cheque = nullptr;
    TButton *b_novo_conversao = nullptr;
    TButton *b_modifica_conversao = nullptr;
    TButton *b_exclui_conversao = nullptr;
    TButton *B_Imprime = nullptr;
    TPopupMenu *PopupMenu_Cheque = nullptr;
    TPopupMenu *PopupMenu_Conversao = nullptr;
    TDBText *DBText_TotalCheque = nullptr;
    TDBText *DBText_TotalConversao = nullptr;
    TDBEdit *DBEdit7 = nullptr;
    void LigaDocumentos();
    // Reopens the lines' total of the current type row, less its change.
    void AtualizaTotalRecebimento();
    // What a new line proposes: the type's value less the lines' total.
    Currency ValorRestante();
    void Q_Transacao_Recebimento_ChequeNewRecord(TDataSet *DataSet);
    void Q_Transacao_Recebimento_ChequeBeforePost(TDataSet *DataSet);
    void Q_Transacao_Recebimento_ConversaoNewRecord(TDataSet *DataSet);
    void Q_Transacao_Recebimento_ConversaoBeforePost(TDataSet *DataSet);
    void b_novo_chequeClick(TObject *Sender);
    void b_modifica_chequeClick(TObject *Sender);
    void b_exclui_chequeClick(TObject *Sender);
    void b_novo_conversaoClick(TObject *Sender);
    void b_modifica_conversaoClick(TObject *Sender);
    void b_exclui_conversaoClick(TObject *Sender);
    // Leaving the change stores it with the type row and refreshes the total.
    void DBEdit7Exit(TObject *Sender);
    // Leaving the type grid's column: the row posted, and a cheque type
    // without cheques asks for its first one.
    void DBGrid2ColExit(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);

    TSpeedButton *B_Sair;
    TPanel *Panel1;
    TDBEdit *DBEdit1;
    TDBText *DBText_NomeConta;
    TDBText *DBText_Banco;
    TDBText *DBText_Agencia;
    TDBDateEdit *AdrockDBDateTimeEdit3;
    TDBEdit *DBEdit8;
    TDBText *DBText_DescricaoIndice;
    TLabel *Label_Cambio;
    TDBEdit *DBEdit9;
    TGroupBox *GroupBox1;
    TDBGrid *DBGrid1;
    TButton *b_adiciona;
    TButton *b_modifica;
    TButton *b_exclui;
    TButton *b_detalhes;
    TLabel *Label_TotalTitulos;
    TDBText *DBText_TotalTitulos;
    TPopupMenu *PopupMenu_Titulos;
    TMenuItem *Modifica1;
    TMenuItem *Exclui1;
    TGroupBox *GroupBox2;
    TDBGrid *DBGrid2;
    TLabel *Label_TotalTipos;
    TDBText *DBText_TotalTipos;
    TPanel *Panel_Recebimento_Cheque;
    TDBGrid *DBGrid3;
    TPanel *Panel_Recebimento_Conversao;
    TDBGrid *DBGrid4;
    TPanel *PanelSaldo;
    TPanel *PanelCaixa;
    TPanel *PanelTroco;
    TPanel *GroupAdiantamento;

    // Declared before the data sources, which go first.
    std::unique_ptr<TQuery> Q_Transacao_Liquidacao;
    std::unique_ptr<TUpdateSQL> U_Transacao_Liquidacao;
    std::unique_ptr<TQuery> Q_Transacao_Titulo_Receber;
    std::unique_ptr<TUpdateSQL> U_Transacao_Titulo_Receber;
    std::unique_ptr<TQuery> Q_Transacao_Tipo_Baixa;
    std::unique_ptr<TQuery> Q_Total_Transacao_Titulo_Receber;
    std::unique_ptr<TQuery> Q_Total_Transacao_Tipo_Baixa;
    std::unique_ptr<TQuery> Q_Transacao_Recebimento_Cheque;
    std::unique_ptr<TQuery> Q_Transacao_Recebimento_Conversao;
    std::unique_ptr<TQuery> Q_Moeda;
    std::unique_ptr<TQuery> Q_Gera_Transacao_Tipo_Baixa;
    std::unique_ptr<TQuery> Q_VerificaIndice;
    std::unique_ptr<TDataSource> DS_Transacao_Liquidacao;
    std::unique_ptr<TDataSource> DS_Transacao_Titulo_Receber;
    std::unique_ptr<TDataSource> DS_Transacao_Tipo_Baixa;
    std::unique_ptr<TDataSource> DS_Total_Transacao_Titulo_Receber;
    std::unique_ptr<TDataSource> DS_Total_Transacao_Tipo_Baixa;
    std::unique_ptr<TDataSource> DS_Transacao_Recebimento_Cheque;
    std::unique_ptr<TDataSource> DS_Transacao_Recebimento_Conversao;

    double v_id_transacao_liquidacao = 0;
    bool vCancelamento = false;
    double v_id_transacao_liquidacao_cancela = 0;
    bool v_consultando = false;
    QString v_ramo_atividade;
    int utiliza_empresa_local = 0;
    int gera_doc_sequencial_bancario = 0;
    int utiliza_caixa_financeira = 0;
    bool autentica_documento_liquidacao = false;
    int v_conta_moeda_internacional = 0;

private:
    enum class TAcaoTitulo { Adiciona, Modifica, Exclui };
    // The settled-title change form on the titles, released on every way out.
    void AbreModifica(TAcaoTitulo Acao);
    void ReabreTotal(TQuery *Total);
    void AbreTiposBaixa();
    // B_OK follows the two totals.
    void HabilitaConfirmacao();
    void LigaTiposBaixa();
    // The current type row asks for the currency check.
    bool PedeVerificacaoMoeda();
    // Steps A and B: the international mode and the kinds of type offered,
    // from the configuration and the titles' currency (the last title's).
    void AplicaMoedaTiposBaixa();
    QString m_sqlTiposBaixa;
    moedaliquidacao::TConfigMoeda m_moedas;
    void LigaCabecalho();
    // The account conditions shared by the cashier lookup and the exit.
    static QString CondicoesContaCaixa();
    void VinculaContaCaixa(TQuery &Q);
    // Posts and applies the header and runs the server's conversion routine
    // given (its parameters but the id, date and company set by the caller),
    // in one unit; then reopens the header in edit and the titles.
    void AplicaConversao(const QString &Rotina, const std::function<void(TQuery &)> &Parametros);
    void LigaConfirmacao();
    void LigaRecebimento();
    // The cancellation type whose remarks the memo holds (0: none).
    int m_tipoObservacao = 0;
    // The approval copies of the committed settlement's cancellation
    // receipts, when the company asks for them.
    void ArquivaRelatoriosAprovacao(double IdTransacao, int Empresa);

    IContextoLiquidacao *m_contexto = nullptr;
    // FormShow ran for the showing in progress.
    bool m_preparado = false;
};
extern QPointer<TF_Liquidacao_Titulo_Detalhe> F_Liquidacao_Titulo_Detalhe;
// Previews the promissory note of one conversion line (its
// ID_TRANSACAO_RECEBIMENTO) through the promissory-note report; a test may
// put a stand-in in its place.
extern std::function<void(double IdTransacaoRecebimento)> VisualizaNotaPromissoriaLinha;
// An active last-level account of that number for the connection's
// current company or one of its branches.
bool ContaContabilAtiva(const QString &Conta);
// The settlement currency last applied.
extern int MoedaAnterior;
