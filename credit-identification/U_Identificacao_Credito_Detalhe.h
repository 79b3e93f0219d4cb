#pragma once
// Unit U_Identificacao_Credito_Detalhe: the dialog of one undefined credit.
// Its header edits the credit row of the list (bound to the list's
// DataSource1); below it the titles, cheques and returns paid by the credit.
// What the tabs share lives here: the identified total and pending value,
// the identification date, the limit the identified total may not pass and
// the customer-network rules.

#include "forms-base/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Identificacao_Credito;
class TF_Identificacao_Credito_Cheque;
class TF_Identificacao_Credito_Detalhe_Devolucao;
class TF_Identificacao_Credito_Titulo;
class TEditorValorRecebimento;

class TF_Identificacao_Credito_Detalhe : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Identificacao_Credito_Detalhe, TF_DetailGrid2)
public:
    explicit TF_Identificacao_Credito_Detalhe(TComponent *AOwner);
    ~TF_Identificacao_Credito_Detalhe() override;

    // ---- header
    TPanel *PanelTipo;
    TDBRadioGroup *AdrockDBRadioGroup1;
    TPanel *PnlDataAlteracao;
    TDBDateEdit *edtDataAlteracaoTipo;
    TPanel *pnlCliente;
    TDBEdit *DbCliente;
    TSpeedButton *b_PesquisaCliente;
    TDBText *DBTextCliente;
    TDBDateEdit *AdrockDBDateTimeEdit3;
    TDBEdit *DBEdit4;
    TSpeedButton *b_Historico;
    TDBText *DBTextHistorico;
    TDBEdit *DBEdit1;
    TSpeedButton *b_Especie;
    TDBEdit *DBEdit2;
    TDBEdit *DBEdit8;
    TDBEdit *DBEdit3;
    TSpeedButton *b_tipo_baixa;
    TDBText *DBTextTipoBaixa;
    TLabel *lValorPendente;

    // ---- tabs
    TPageControl *PageControl1;
    TTabSheet *TS_Titulos;
    TTabSheet *TS_Cheques;
    TTabSheet *TS_Devolucoes;
    TDateEdit *cxDateEdit1;
    TDateEdit *cxDateEdit2;
    TDBGrid *DBGrid1;
    TDBGrid *DBGrid2;
    TButton *b_addDevolucao;
    TButton *b_delDevolucao;
    TDBText *DBTextTotalDevolucao;
    TPopupMenu *PopupMenuDevolucao;
    TMenuItem *AdicionaDevolucao1;
    TMenuItem *ExcluiDevolucao1;
    // the cheques tab
    TComboBox *ComboBox2;
    TEdit *ePesqCheque;
    TSpeedButton *b_Cheque;
    TLabel *lbBanco;
    TLabel *lbAgencia;
    TLabel *lbConta;
    TEdit *edBanco;
    TEdit *edAgencia;
    TEdit *edConta;
    TButton *b_baixarCh;
    TButton *b_baixardetalheCh;
    TDBGrid *gCheque;
    TButton *b_ModificaCh;
    TButton *b_ExcluiCh;
    TDBText *DBTextTotalCheque;
    TPopupMenu *PopupMenuCheque;
    TMenuItem *ModificaCh1;
    TMenuItem *ExcluiCh1;
    TPopupMenu *PopupMenuPesquisaCheque;
    TMenuItem *BaixarDetalhesCh1;
    // the titles tab
    TComboBox *ComboBox1;
    TEdit *edPesquisa;
    TSpeedButton *b_titulos;
    TButton *b_baixar;
    TButton *b_baixardetalhe;
    TButton *b_modifica;
    TButton *b_exclui;
    TDBText *DBTextTotal;
    TPopupMenu *PopupMenuTitulo;
    TMenuItem *Modifica1;
    TMenuItem *Exclui1;
    TPopupMenu *PopupMenuPesquisa;
    TMenuItem *BaixarDetalhes1;

    // ---- data
    TQuery *Q_Titulo;
    TDataSource *DS_Titulo;
    TQuery *Q_Total;
    TQuery *Q_Total_Cheque;
    TQuery *Q_Total_Devolucao;
    TDataSource *DS_Total_Devolucao;
    TQuery *Q_DevolucaoCredito;
    TUpdateSQL *Upd_DevolucaoCredito;
    TDataSource *DS_DevolucaoCredito;
    TQuery *Q_Cheque;
    TUpdateSQL *Upd_Cheque_Aberto;
    TDataSource *DS_Cheque;
    TQuery *Q_Cheque_Selecionado;
    TDataSource *DS_Total_Cheque;
    TUpdateSQL *Upd_Titulo_Aberto;
    TQuery *Q_Titulo_Selecionado;
    TQuery *Q_Parametros;
    TDataSource *DS_Total;

    // The return editor, created with the dialog.
    TF_Identificacao_Credito_Detalhe_Devolucao *F_Identificacao_Credito_Detalhe_Devolucao = nullptr;
    // The line editors of the titles and the cheques, created with the
    // dialog.
    TF_Identificacao_Credito_Titulo *F_Identificacao_Credito_Titulo = nullptr;
    TF_Identificacao_Credito_Cheque *F_Identificacao_Credito_Cheque = nullptr;

    // ---- state
    Currency ValorTotal;
    int baixa_detalhes = 0;
    bool vMostraOrdemVenda = false;
    // The last cheque search: its key and cheque number (0 when not used)
    // and the key of the cheque it found (0 when none).
    double vPesquisaChave = 0;
    double vPesquisaNumero = 0;
    double vChaveCheque = 0;

    // ---- operations the list and the tabs use
    Currency AtualizaTotais(Currency Acrescimo);
    bool TotalUltrapassaCredito(Currency Acrescimo);
    void AtualizaDataIdentificacao();
    void HabilitaCabecalho();
    void AbreTitulos();
    // The header saved before a line is written; false (with the message
    // when ComMensagem) when the save failed.
    bool GravaCabecalho(bool ComMensagem);
    void AtualizaMovimentoCredito();
    bool ValidaClienteRede(int Criterio);
    bool ClienteForaDaRede(const QVariant &ClienteReferencia, const QVariant &ClienteTitulo, const QVariant &Cedente);
    bool ValidaRedeTitulo(const QVariant &Cliente, const QVariant &Cedente);
    bool ValidaRedeTitulos();
    bool ControleFinanceiroOrdemVenda(double IdOrdemPagamentoItem, int Empresa);

    // ---- handlers
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void AdrockDBRadioGroup1Click(TObject *Sender);
    void DBEdit4Exit(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void DbClienteExit(TObject *Sender);
    void b_HistoricoClick(TObject *Sender);
    void b_EspecieClick(TObject *Sender);
    void b_tipo_baixaClick(TObject *Sender);
    void b_PesquisaClienteClick(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void PageControl1Change(TObject *Sender);

    // ---- the returns tab
    void AbreDevolucoes();
    void b_addDevolucaoClick(TObject *Sender);
    void b_delDevolucaoClick(TObject *Sender);
    void Q_DevolucaoCreditoAfterInsert(TDataSet *DataSet);
    void Q_DevolucaoCreditoBeforePost(TDataSet *DataSet);
    void Q_DevolucaoCreditoAfterPost(TDataSet *DataSet);
    void Q_DevolucaoCreditoBeforeDelete(TDataSet *DataSet);
    void Q_DevolucaoCreditoAfterDelete(TDataSet *DataSet);
    // A condition (one line, bound :EMPRESA) that the code in Coluna is the
    // number of a last-level ledger account of the list's company or of one
    // of its branches: what the commitment field holds with a unified chart.
    static QString CondicaoContaContabil(const QString &Coluna);

    // ---- the cheques tab
    void PreparaAbaCheques();
    void AbreCheques();
    void ComboBox2Change(TObject *Sender);
    void b_ChequeClick(TObject *Sender);
    // Finds the open cheque the search edit names; false (after its
    // message) when there is none to settle.
    bool LocalizaCheque();
    void b_baixarChClick(TObject *Sender);
    void b_baixardetalheChClick(TObject *Sender);
    void b_ModificaChClick(TObject *Sender);
    void b_excluiChClick(TObject *Sender);
    void Q_ChequeAfterInsert(TDataSet *DataSet);
    void Q_ChequeBeforePost(TDataSet *DataSet);
    void Q_ChequeBeforeDelete(TDataSet *DataSet);
    // The link of the current cheque line to the credit: the cheque of the
    // line's own movement on the credit's movement.
    void IncluiLigacaoCheque();

    // ---- the titles tab
    void PreparaAbaTitulos();
    void b_titulosClick(TObject *Sender);
    QString SituacaoAprovacaoTitulo();
    void b_baixarClick(TObject *Sender);
    void b_baixardetalheClick(TObject *Sender);
    void b_modificaClick(TObject *Sender);
    void b_excluiClick(TObject *Sender);
    void Q_TituloAfterInsert(TDataSet *DataSet);
    void Q_TituloBeforePost(TDataSet *DataSet);
    void Q_TituloAfterPost(TDataSet *DataSet);
    void IncluiIdentificacaoTitulo(bool Exclusao);
    void ConfirmacaoVazia(bool Exclusao);
    double TituloComRemessa(double Titulo);
    // The bank's withdrawal instruction for a title it already holds.
    void InstrucaoRetirada(double Titulo);
    void GravaClientePrimeiraIdentificacao(double Cliente);
    void AtualizaMoeda(double sequencial_titulo_receber, double moeda);
    void excluirCreditoIdentificado(double id_recebimento_titulo, double id_credito_identificado);

    // A title, cheque or return line written or removed: the identified
    // total and the identification date follow, in the same transaction.
    void LinhaGravada(bool Exclusao);

    // The list that owns the dialog.
    TF_Identificacao_Credito *Lista() const;

private:
    void CriaControles();
    void CriaConsultas();
    void CriaAbaDevolucoes();
    void CriaAbaCheques();
    void CriaAbaTitulos();
    // The settlement of the searched title, quick (editor not shown) or with
    // details, as one unit of work.
    void BaixaTitulo(bool Detalhes);
    void RestauraPrimeiroCliente(const QVariant &Valor);
    // "Modifica" of a title or cheque line: the editor over the current
    // line with its values read only (only the accounts change).
    void ModificaLinha(TQuery *Q, TF_DetailGrid2 *Editor, TEditorValorRecebimento *Valores, const char *Chave,
                       const std::function<void()> &Reabre);
    // A line editor's run over its query ended: a row it left unsaved is
    // thrown away and the grid shows what the database holds.
    void DescartaPendentes(TQuery *Q, const std::function<void()> &Reabre);
    TQuery *Credito() const;
    bool EmEdicaoOuInsercao() const;
    // The check shared by the save and the exit: the customer's titles.
    bool VerificaRedeAoSair();
    // Controls placed directly on the dialog, with what HabilitaCabecalho
    // does to them.
    QList<TControl *> m_cabecalho;
};

extern TF_Identificacao_Credito_Detalhe *F_Identificacao_Credito_Detalhe;

namespace credito {
extern const QString MsgLimite;
extern const QString MsgRedeCorrecao;
extern const QString MsgRedeVerifique;
extern const QString MsgErroBaixa;
extern const QString MsgDevolucaoConta;
extern const QString MsgDevolucaoHistoricoCredito;
extern const QString MsgEspecieInvalida;
extern const QString MsgDevolucaoEspecieCredito;
extern const QString MsgInformeEmpenho;
extern const QString MsgInformeContaContabil;
extern const QString MsgEmpenhoInvalido;
extern const QString MsgContaContabilInvalida;
extern const QString MsgDevolucaoData;
extern const QString MsgDevolucaoValor;
extern const QString MsgChequeInexistente;
extern const QString MsgMoedaCheque;
extern const QString MsgDataIdentificacao;
extern const QString MsgTituloInexistente;
extern const QString MsgParametrosTitulo;
extern const QString MsgAprovacaoBaixa;
extern const QString MsgAprovacaoDetalhes;
extern const QString MsgRedeBaixa;
extern const QString MsgRedeDetalhes;
extern const QString MsgBrutoMaior;
extern const QString MsgEmpresaLocal;
} // namespace credito
