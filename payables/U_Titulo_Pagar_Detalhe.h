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
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
// The occurrence, attachment and observation forms the detail owns.
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "payables/U_Titulo_Pagar_Ocorrencia.h"
// The installments dialog.
#include "payables/U_GerarParcelasContasPagar.h"

#include "platform/rtl/Currency.h"

#include <functional>
#include <memory>
#include <vector>

class TF_Titulo_Pagar;
class TDataSource;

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

    // ---- occurrences, attachments, the entry note's files and due dates
    //      (U_Titulo_Pagar_Detalhe_OcorrenciasAnexos.cpp)
    std::unique_ptr<TUpdateSQL> Upd_HistoricoOcorrencia;
    std::unique_ptr<TUpdateSQL> UPD_TituloPagarAnexos;
    TSpeedButton *B_AdicionaAnexos = nullptr;
    TSpeedButton *B_ModificaAnexos = nullptr;
    TSpeedButton *B_ExcluiAnexos = nullptr;
    TSpeedButton *B_AnexosNotaEntrada = nullptr;   // " &Anexos" of the entry-note tab
    // The title's snapshot of the last recorded occurrence, until its audit
    // row is written.
    QString LogOcorrencia;
    void PreparaOcorrenciasAnexos();
    void b_add_ocorrenciaClick(TObject *Sender);
    void b_del_ocorrenciaClick(TObject *Sender);
    void Q_HistoricoOcorrenciaAfterInsert(TDataSet *DataSet);
    void Q_HistoricoOcorrenciaBeforePost(TDataSet *DataSet);
    void Q_HistoricoOcorrenciaAfterPost(TDataSet *DataSet);
    void Q_HistoricoOcorrenciaBeforeDelete(TDataSet *DataSet);
    void B_AdicionaAnexosClick(TObject *Sender);
    void B_ModificaAnexosClick(TObject *Sender);
    void B_ExcluiAnexosClick(TObject *Sender);
    void cxGridAnexosDBTVDblClick(TObject *Sender);
    void tabAnexosShow(TObject *Sender);
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(TObject *Sender);
    void B_AnexosNotaEntradaClick(TObject *Sender);
    void Q_TituloPagarAnexosAfterOpen(TDataSet *DataSet);
    void Q_TituloPagarAnexosAfterInsert(TDataSet *DataSet);
    void Q_TituloPagarAnexosBeforePost(TDataSet *DataSet);
    void Q_TituloPagarAnexosAfterPost(TDataSet *DataSet);
    void SpeedButton6Click(TObject *Sender);   // "&Vencimentos"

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
    bool ModoDevolucao() const;
    void GravaTituloEmEdicao();
    void GravaTituloAntesDaOcorrencia(bool Insercao);
    void RecarregaEEdita();
    void RegistraOcorrencia();
    void MostraAnexoNaDevolucao();
public:
    // ---- values, currency, conversions and the payment history
    // (units U_Titulo_Pagar_Detalhe_Valores and U_Titulo_Pagar_Detalhe_Baixas)
    TQuery *Q_ValorAtualizado = nullptr;
    TQuery *Q_Cotacao = nullptr;
    TQuery *Q_ConfigKorva = nullptr;
    TQuery *Q_Resumo = nullptr;
    TQuery *Q_Total = nullptr;
    TQuery *Q_TipoBaixa = nullptr;
    TLabel *Label45 = nullptr;                 // "Cotação Dia"
    TDBText *DBTextCotacaoDia = nullptr;       // COTACAO_DIA
    TDBDateEdit *DBDateEdit5 = nullptr;        // DATA_FECHAMENTO_CAMBIO
    TDBEdit *DBEdit3 = nullptr;                // VALOR_FECHAMENTO_CAMBIO
    TPanel *pLegenda = nullptr, *pMoedaNacional = nullptr, *pCotacao = nullptr, *pMoedaEstrangeira = nullptr;
    TLabel *lbMoedaEstrangeira = nullptr;
    // The rows of the totals block: caption, then the national, quotation
    // and foreign value of each row, shown or hidden whole.
    struct TLinhaTotais {
        TLabel *Rotulo = nullptr;
        TLabel *Nacional = nullptr;
        TLabel *Cotacao = nullptr;
        TLabel *Estrangeira = nullptr;
    };
    TLinhaTotais LinhaOriginal, LinhaAtualizado, LinhaNacional, LinhaEstrangeira1, LinhaEstrangeira2, LinhaEmAberto;
    TLabel *LbEmAberto = nullptr;
    TLabel *LbValorAdiantamento = nullptr, *LbCompensado = nullptr, *LbResarcido = nullptr, *LbSaldo = nullptr;
    TDBGrid *DBGrid12 = nullptr;   // titles paid with the advance (Q_TipoBaixa)
    class TppReport *RB_Relatorio = nullptr;
    std::vector<std::unique_ptr<TQuery>> m_consultasValores;
    std::shared_ptr<TppReport> m_relatorioHistorico;
    std::shared_ptr<void> m_historicoImpressao;

    void CriaValores();
    void CriaBaixas();
    void AbreValores();
    void AbreBaixas();
    void PreencheTotais();
    void PosicionaLinhasTotais();
    void Calcula_Valor_Liquido();
    Currency ValorLiquidoCalculado();
    QString CifraMoeda(const QVariant &Codigo);
    // The index's rate on the server's day as exact decimal text ("1" without a row).
    QString ValorIndiceHoje(const QVariant &Codigo);
    void AjustaFechamentoCambio();
    void AjustaPaineisMoeda(bool MostraEstrangeira);
    void LegendasMoeda();
    void HistoricoPagamentoAtivo();
    Currency Calcula_Valor_Baixado();
    Currency Arredonda_Valor(int Casas, Currency Valor);
    void ReabreBaixa();
    void dbMultaPercExit(TObject *Sender);
    void DBEdit8Exit(TObject *Sender);
    void dbMoraPercExit(TObject *Sender);
    void DBEdit9Exit(TObject *Sender);
    void DBEdit12Exit(TObject *Sender);
    void AdrockDBCalcEdit4Exit(TObject *Sender);
    void DBComboBox1Exit(TObject *Sender);
    void DBEdit16Exit(TObject *Sender);
    void dbEdtTaxaBoletoExit(TObject *Sender);
    void DBEdit7Exit(TObject *Sender);
    void DBEdit4Exit(TObject *Sender);
    void b_imprimirClick(TObject *Sender);
    void RB_RelatorioBeforePrint(TObject *Sender);
    void Q_BaixaAfterOpen(TDataSet *DataSet);
    void DBGrid1DrawColumnCell(TObject *Sender, TCellDrawInfo &Cell);
    void dbg_ConversaoDrawColumnCell(TObject *Sender, TCellDrawInfo &Cell);
    TDBGrid *dbg_Origem() const { return DBGrid7; }
    TDBGrid *dbg_Destino() const { return DBGrid8; }
    // ---- installments of the title (U_GerarParcelasContasPagar.cpp)
    void b_parcelaClick(TObject *Sender);
    // ---- cost allocation, tab "Distribuição Financeira"
    // (U_Titulo_Pagar_Detalhe_Distribuicao.cpp)
    std::unique_ptr<TUpdateSQL> Upd_Custo_Titulo_Pagar;
    std::unique_ptr<TQuery> Q_Total_Custo;
    TLabel *Label_Valor_Titulo = nullptr, *lbValorTitulo = nullptr;
    TLabel *Label_Distribuido = nullptr, *lbDistribuido = nullptr;
    TLabel *Label_A_Distribuir = nullptr, *lbADistribuir = nullptr;
    // The tab's statements, totals and commands; run once by the constructor.
    void CriaDistribuicao();
    void b_adicionaClick(TObject *Sender);
    void b_modificaClick(TObject *Sender);
    void b_excluiClick(TObject *Sender);
    void Q_Custo_Titulo_PagarAfterOpen(TDataSet *DataSet);
    void Q_Custo_Titulo_PagarAfterInsert(TDataSet *DataSet);
    void Q_Custo_Titulo_PagarBeforePost(TDataSet *DataSet);
    void Q_Custo_Titulo_PagarAfterPost(TDataSet *DataSet);
    void Q_Custo_Titulo_PagarBeforeDelete(TDataSet *DataSet);
    void Q_Custo_Titulo_PagarAfterScroll(TDataSet *DataSet);
    void Q_Total_CustoAfterOpen(TDataSet *DataSet);
    // Reopens Q_Total_Custo for the title (its after-open fills the labels).
    void AbreTotalCusto();
    // The rows must add up to the title's value where its species asks so.
    void Verifica_Rateio();
    // An entry-note title takes its rows from the note: regenerated, with
    // the title's value, in the title's save.
    void GeraCustoTituloPagar();

private:
    // The title saved (when it is being edited) and, in the same unit of
    // work, Depois run; the title is left in edit afterwards.
    void GravaTituloCom(const std::function<void()> &Depois);
    // True for a title of an entry note whose distribution the note owns.
    bool CustoDaNotaEntrada() const;
    // Inside the title's save, after its row was sent: the entry note's
    // rows regenerated when the post asked for it.
    void CustoAposGravar();
    void AbreFormCusto(bool Novo);
    bool m_regenerarCusto = false;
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

public:
    // ---- payment-modality records, tab "Modalidade Pagamento"
    //      (U_Titulo_Pagar_Detalhe_Modalidade.cpp)
    std::unique_ptr<TUpdateSQL> Upd_Titulo_Modalidade;
    std::unique_ptr<TQuery> Q_Total_Modalidade;
    TDataSource *DS_Titulo_Modalidade = nullptr;
    TLabel *Label_Valor_Carteira = nullptr;
    TDBText *DBText_Valor_Carteira = nullptr;   // the title's VALOR_CARTEIRA
    // The tab's statements, grid and commands; run once by the constructor.
    void CriaModalidades();
    // Reopens Q_Total_Modalidade for the title.
    void AbreTotalModalidade();
    void SpeedButton1Click(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void Q_Titulo_ModalidadeAfterOpen(TDataSet *DataSet);
    void Q_Titulo_ModalidadeAfterInsert(TDataSet *DataSet);
    void Q_Titulo_ModalidadeBeforePost(TDataSet *DataSet);
    // The return wizard's save writes the records' cached changes with the
    // title: sent inside its unit of work, marked current after it.
    void EnviaModalidadesComTitulo();
    void ModalidadesGravadasComTitulo();

private:
    void ReabreModalidades();
    // The title saved by the way the form saves it, and back in edit.
    void GravaTituloParaModalidade();
    void AtualizaValorCarteira(Currency Valor, bool SinalizaLista);
    bool m_atualizandoCarteira = false;
};

extern TF_Titulo_Pagar_Detalhe *F_Titulo_Pagar_Detalhe;
