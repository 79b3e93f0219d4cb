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
class TF_Identificacao_Credito_Detalhe_Devolucao;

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

    // The return editor, created with the dialog.
    TF_Identificacao_Credito_Detalhe_Devolucao *F_Identificacao_Credito_Detalhe_Devolucao = nullptr;

    // ---- state
    Currency ValorTotal;
    int baixa_detalhes = 0;
    bool vMostraOrdemVenda = false;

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

    // The list that owns the dialog.
    TF_Identificacao_Credito *Lista() const;

private:
    void CriaControles();
    void CriaConsultas();
    void CriaAbaDevolucoes();
    // The identified total and date follow a return written or removed, in
    // the same transaction.
    void DevolucaoGravada(bool Exclusao);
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
} // namespace credito
