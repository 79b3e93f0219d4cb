#pragma once
// Unit U_Titulo_Pagar_Detalhe: the payable-title detail form. It has no
// dataset of its own for the title: its controls are bound to the list's
// DS_TituloPagar and it edits the list's current row, so the list's record
// rules hold for every save made here. Around the title it shows what hangs
// off it (cost allocation, modalities, payments, occurrences, attachments,
// entry notes, conversions, advances, approvals) on its own queries.
//
// What may be changed is decided on every show, in a fixed order of steps
// where a later step overrides an earlier one: how the form was opened (new,
// change, view only, the return wizard), the approval workflow, the origin
// of the title, its entry note, the company's settings.

#include "forms-base/C_DetailGrid2.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <memory>
#include <vector>

class TF_Titulo_Pagar;
class TDataSource;

// The five forms the detail owns; each is its own screen, built here bare.
class TF_Titulo_Pagar_Detalhe_Custo : public TForm {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe_Custo, TForm)
public:
    explicit TF_Titulo_Pagar_Detalhe_Custo(TComponent *AOwner);
};
class TF_Titulo_Pagar_Detalhe_Modalidade : public TForm {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe_Modalidade, TForm)
public:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(TComponent *AOwner);
};
class TF_GerarParcelasContasPagar : public TForm {
    KORVA_CLASS(TF_GerarParcelasContasPagar, TForm)
public:
    explicit TF_GerarParcelasContasPagar(TComponent *AOwner);
};
class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TForm {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe_Ocorrencia, TForm)
public:
    explicit TF_Titulo_Pagar_Detalhe_Ocorrencia(TComponent *AOwner);
};
class TF_Titulo_Pagar_Detalhe_Anexos : public TForm {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe_Anexos, TForm)
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(TComponent *AOwner);
};
// The viewer of an occurrence's observation.
class TF_Titulo_Pagar_Ocorrencia : public TForm {
    KORVA_CLASS(TF_Titulo_Pagar_Ocorrencia, TForm)
public:
    explicit TF_Titulo_Pagar_Ocorrencia(TComponent *AOwner);
    TMemo *mObservacao;
};

extern TF_Titulo_Pagar_Detalhe_Custo *F_Titulo_Pagar_Detalhe_Custo;
extern TF_Titulo_Pagar_Detalhe_Modalidade *F_Titulo_Pagar_Detalhe_Modalidade;
extern TF_GerarParcelasContasPagar *F_GerarParcelasContasPagar;
extern TF_Titulo_Pagar_Detalhe_Ocorrencia *F_Titulo_Pagar_Detalhe_Ocorrencia;
extern TF_Titulo_Pagar_Detalhe_Anexos *F_Titulo_Pagar_Detalhe_Anexos;

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe, TF_DetailGrid2)
public:
    explicit TF_Titulo_Pagar_Detalhe(TComponent *AOwner);
    ~TF_Titulo_Pagar_Detalhe() override;

    TSpeedButton *b_parcela;
    TToolButton *ToolButton1;

    // ---- header
    TPanel *Panel1;
    TcxDBRadioGroup *RG_Origem;
    TDBEdit *DBEdit13;   // CODIGO_EMPRESA_LOCAL
    TSpeedButton *B_Local;
    TDBEdit *DBEdit20;   // CODIGO_EMPRESA
    TSpeedButton *b_Empresa;
    TDBEdit *DBEdit15;   // CODIGO_ESPECIE
    TSpeedButton *B_Especie;
    TDBEdit *DBEdit1;    // NUMERO_TITULO
    TDBEdit *DBEdit2;    // CODIGO_FORNECEDOR
    TSpeedButton *b_Fornecedor;
    TLabel *Label40;     // "Contrato"
    TDBEdit *DBEdit18;   // ID_CONTRATO
    TSpeedButton *B_Contrato;
    TLabel *lblDocumento;
    TDBEdit *dbdtDocumento;   // DOCUMENTO
    TSpeedButton *b_Matricula;
    TLabel *Label32;

    // ---- pages
    TPageControl *PageControl1;
    TTabSheet *TabSheet1;   // "Documento"
    TTabSheet *TabSheet2;   // "Distribuição Financeira"
    TTabSheet *tbFavorecido;
    TTabSheet *TabSheet4;   // "Modalidade Pagamento"
    TTabSheet *TabSheet3;   // "Histórico Pagamento"
    TTabSheet *TabSheet5;   // "Ocorrências"
    TTabSheet *tabAnexos;
    TTabSheet *TabSheet6;   // "Nota Entrada" / "Compensação"
    TTabSheet *TabSheet7;   // "Histórico Cancelamento PagFor"
    TTabSheet *tbs_Conversao;
    TTabSheet *tabTitulosAdiantamento;
    TTabSheet *tbHistoricoCancelamentoBaixa;
    TTabSheet *tbsHistoricoAprovacao;

    // ---- "Documento"
    TLabel *Label6;             // issue date ("Emissão" / "Movimento")
    TDBDateEdit *DBDateEdit1;   // DATA_EMISSAO
    TDBDateEdit *DBDateEdit2;   // DATA_VENCIMENTO_ORIGINAL
    TDBDateEdit *DBDateEdit3;   // DATA_VENCIMENTO
    TDBDateEdit *DBDateEdit4;   // DATA_DESCONTO
    TDBEdit *DBEdit4;           // CODIGO_INDICE
    TSpeedButton *b_indice;
    TDBEdit *DBEdit7;           // VALOR
    TDBEdit *DBEdit11;          // NUMERO_TITULO_BANCO
    TDBEdit *DBEdit14;          // DESPESAS
    TDBEdit *AdrockDBCalcEdit4; // DESCONTO
    TDBComboBox *DBComboBox1;   // DESC_TIPO_DESCONTO
    TDBEdit *DBEdit16;          // DESCONTO_DIARIO
    TDBEdit *DBEdit8;           // MULTA
    TDBEdit *dbMultaPerc;       // JUROS_MULTA
    TDBEdit *DBEdit9;           // MORA_DIARIA
    TDBEdit *dbMoraPerc;        // JUROS_MORA
    TDBEdit *DBEdit12;          // VALOR_JUROS
    TDBEdit *DBEdit10;          // CODIGO_BANCO
    TSpeedButton *b_Banco;
    TDBEdit *dbEdtTaxaBoleto;   // TAXA_BOLETO
    TPanel *pnlFechamentoCambio;
    TPageControl *pgcObservacao;
    TTabSheet *tsObservacao;
    TTabSheet *tsObservacaoPagEletronico;
    TcxDBMemo *edmObservacao;              // OBSERVACAO
    TcxDBMemo *edmObservacaoPagEletronico; // OBSERVACAO_PAGFOR

    // ---- other pages
    TDBGrid *DBGrid2;   // cost allocation
    TPanel *Panel12;
    TSpeedButton *b_adiciona, *b_modifica, *b_exclui;
    TLabel *lblCNPJ;
    TDBEdit *DBEditCNPJ;   // CGC_FAVORECIDO
    TDBGrid *DBGrid3;   // modalities
    TSpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
    TDBGrid *DBGrid1;   // payment history
    TSpeedButton *b_imprimir;
    TLabel *lbMoedaNacional, *LbNacional, *LbEstrangeira1, *LbEstrangeira2;
    TDBGrid *DBGrid4;   // occurrences
    TSpeedButton *b_add_ocorrencia, *b_del_ocorrencia;
    TDBGrid *cxGridAnexos;
    TPanel *p_Total;
    TGroupBox *gbNotaEntrada;
    TGroupBox *gbAdiantamento;
    TDBGrid *DBGrid5;   // entry notes
    TSpeedButton *SpeedButton6;
    TDBGrid *DBGrid6, *DBGrid7, *DBGrid8, *DBGrid9, *DBGrid10, *DBGrid11;

    TPopupMenu *PopupMenu3, *PopupMenu4, *PopupMenu5, *PopupMenu6, *PopupMenu7;
    TMenuItem *MenuItem6;      // "Imprime"
    TMenuItem *Vencimentos1;   // "&Vencimentos"
    TMenuItem *Adiciona2, *Exclui2;

    // ---- queries
    TQuery *Q_Custo_Titulo_Pagar;
    TQuery *Q_Baixa;
    TQuery *Q_Titulo_Modalidade;
    TQuery *Q_HistoricoOcorrencia;
    TQuery *Q_TituloPagarAnexos;
    TQuery *Q_HistoricoCancelamentoPagFor;
    TQuery *Q_Parametros;
    TQuery *Q_HistoricoAprovacao;
    TQuery *Q_NotaEntrada;
    TQuery *Q_Conversao;
    TQuery *Q_ConversaoOrigem;
    TQuery *Q_ConversaoDestino;
    TQuery *Q_TitulosAdiantamento;
    TQuery *Q_HistoricoCancelamento;

    // ---- public fields
    bool AtivaOuDesativa = false;
    bool aprovacao = false;
    bool v_nota_entrada_fechado = false;
    bool AdiantamentoFornecedorDetalhe = false;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;
    int gerou_parcela = 0;
    QString numero;
    bool nao_gravou = false;

    // ---- operations
    void AbreCusto(double Chave);
    // The title's cost allocation generated and checked by its own screen;
    // nothing here until that screen exists.
    void GeraCustoTituloPagar() {}
    void Grava() override;
    // Runs after a save that reached the database whole.
    std::function<void()> AposGravar;
    // The return wizard's save: post and apply on the caller's open work.
    void Gravar(TDataSet *DataSet);
    void AtivaDesativaControle();
    void desabilita_origem_avulso();
    void habilita_origem_previsao();
    void HabilitaDataEmissao();
    void RecarregaTitulo();
    void VerificaPermissaoDistribuicao(int Acao);
    // The list's origin choices after a save or when editing starts.
    void OpcoesOrigem();
    // The radio item of an origin code; -1 when the list has none.
    int ItemOrigem(QChar Codigo) const;

    // ---- handlers
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void PageControl1Change(TObject *Sender);
    void RG_OrigemEnter(TObject *Sender);
    void RG_OrigemClick(TObject *Sender);
    void RG_OrigemChange(TObject *Sender);
    void RG_OrigemExit(TObject *Sender);
    void DBGrid3DblClick(TObject *Sender);
    void MenuItem6Click(TObject *Sender);
    void Vencimentos1Click(TObject *Sender);
    void Adiciona2Click(TObject *Sender);
    void Exclui2Click(TObject *Sender);
    void DBGrid4CellClick(TObject *Sender, TColumn *Column);


    // ---- field entry rules (U_Titulo_Pagar_Detalhe_Campos.cpp)
    TDBEdit *edtFavorecido;            // CODIGO_FAVORECIDO
    TSpeedButton *btnFavorecido;
    TDBEdit *DBEditRazaoFavorecido;    // RAZAO_FAVORECIDO
    TDBEdit *DBEditBancoFav;           // BANCO_FAV
    TDBEdit *DBEditAgenciaFav;         // CODIGO_AGENCIA_FAV
    TDBEdit *DBEditContaFav;           // CONTA_CORRENTE_FAV
    TPanel *pnlTabelaRateio;           // "Tabela"
    TEdit *Edit2;                      // apportionment table id
    TSpeedButton *SpeedButton4;        // its lookup
    TLabel *Label44;                   // its description
    TSpeedButton *SpeedButton5;        // apply the table
    TSpeedButton *B_AnexosNotaEntrada = nullptr; // " &Anexos" of the entry-note tab
    TQuery *Q_Aux;                     // the document mask of the favoured party
    // The edit mask the configuration gives the favoured party's document.
    QString MascaraCGCFavorecido;
    // Raises "Empresa não permitida!" (after focusing Origem, when given) for a company
    // the connected login may not use.
    void VerificaEmpresaPermitida(double CodigoEmpresa, TWinControl *Origem);
    void AjustaEmpresaLocal();
    // The favoured party's document of a payment modality being saved.
    void ValidaDocumentoFavorecido(TDataSet *Modalidade);
    void DBEdit20Exit(TObject *Sender);
    void DBEdit13Exit(TObject *Sender);
    void DBEdit15Exit(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void DBEdit18Exit(TObject *Sender);
    void DBEdit10Exit(TObject *Sender);
    void DBDateEdit2Exit(TObject *Sender);
    void DBDateEdit3Exit(TObject *Sender);
    void edtFavorecidoExit(TObject *Sender);
    void Edit2Exit(TObject *Sender);
    void b_EmpresaClick(TObject *Sender);
    void B_LocalClick(TObject *Sender);
    void B_EspecieClick(TObject *Sender);
    void b_FornecedorClick(TObject *Sender);
    void B_ContratoClick(TObject *Sender);
    void b_MatriculaClick(TObject *Sender);
    void b_BancoClick(TObject *Sender);
    void b_indiceClick(TObject *Sender);
    void btnFavorecidoClick(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);
    void SpeedButton5Click(TObject *Sender);
    void Q_NotaEntradaAfterOpen(TDataSet *DataSet);
    void Q_NotaEntradaAfterScroll(TDataSet *DataSet);
    // Builds the controls, queries and handlers of the field rules.
    void CriaRegrasCampos();
    // A pick of a lookup written to its column, then the edit's exit.
    void EscreveEscolha(TWinControl *Edit, const char *Coluna, const QVariant &Valor, bool Saida);

private:
    void CriaControles();
    void CriaPaginas();
    void CriaConsultas();
    void CriaMenus();
    // The company edit by the replication setting (locked when it is on).
    void RegraEmpresa();
    void TabelaNotaEntrada(bool Visivel);
    void Cores();
    TF_Titulo_Pagar *Lista() const;
    bool ListaVisivel() const;
    bool EmEdicao() const;
    bool EmInsercao() const;
    QString Origem() const;
    int oldOrigem = -1;
    QString sql_baixa;
    std::vector<std::unique_ptr<TDataSource>> m_fontes;
};

extern TF_Titulo_Pagar_Detalhe *F_Titulo_Pagar_Detalhe;
