#pragma once
// Unit U_Titulo_Receber_Novo_Detalhe: the receivable-title detail form. It
// has no dataset of its own for the title: its controls are bound to the
// list's DS_Titulo_Receber and it edits the list's current row. What may be
// changed depends on how the row came (new, changed, consulted), its origin,
// its approval and the user's right to change titles.

#include "forms-base/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/db/Query.h"
#include "platform/rtl/Currency.h"

#include <QVariant>
#include <functional>
#include <vector>
#include <memory>

class TF_Titulo_Receber_Novo;
class TDBGrid;
class TF_Titulo_Receber_Novo_Detalhe_Instrucao;
class TF_Acompanhamento_Titulo_Receber;

// Daily interest and fine of a title from its collection species. With
// CALCULO_MORA "METODO_C" the daily interest is the species' percentage
// itself, otherwise that percentage of the value; with CALCULO_MULTA
// "METODO_C" the fine is that percentage of the value, otherwise the
// species' fine itself. Amounts keep four decimals, half away from zero.
namespace encargos {
Currency MoraDiaria(Currency Valor, Currency Percentual, const QString &CalculoMora);
Currency Multa(Currency Valor, Currency Multa, const QString &CalculoMulta);
} // namespace encargos
class TF_DevolucaoMercadoriaAssistente;

// The enabling profiles of a title's fields.
enum class TPerfilTitulo { Aberto, Faturado, Previsao, Autorizado, Restrito };

class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Titulo_Receber_Novo_Detalhe, TF_DetailGrid2)
public:
    explicit TF_Titulo_Receber_Novo_Detalhe(TComponent *AOwner);
    ~TF_Titulo_Receber_Novo_Detalhe() override;

    TSpeedButton *b_parcela;

    // ---- the title's own fields
    TPageControl *PageControl1;
    TTabSheet *TS_Documento;
    TTabSheet *TS_Negociacao;
    TTabSheet *TS_Observacoes;
    TTabSheet *TS_LucrosPerdas;
    TDBEdit *DBEdit11;   // CODIGO_EMPRESA_LOCAL
    TDBEdit *DBEdit30;   // CODIGO_EMPRESA
    TDBEdit *DBEdit12;   // CODIGO_ESPECIE
    TDBEdit *DBEdit1;    // NUMERO_TITULO
    TDBEdit *DBEdit2;    // CODIGO_CLIENTE
    TDBEdit *edtCedente; // CODIGO_CEDENTE
    TDBEdit *DBEdit14;   // CODIGO_CLIENTE_EMITENTE
    TDBEdit *DBEdit16;   // CODIGO_REPRESENTANTE
    TDBEdit *DBEdit3;    // CODIGO_EMPENHO
    TDBEdit *DBEdit15;   // CODIGO_OBJETO_CUSTO
    TDBEdit *DBEdit8;    // ID_ESPECIE_COBRANCA
    TDBEdit *DBEdit27;   // CODIGO_BANCO
    TDBEdit *DBEdit17;   // NUMERO_CONTA
    TDBEdit *DBEdit4;    // VALOR
    TDBEdit *DBEdit5;    // MULTA
    TDBEdit *DBEdit6;    // MORA_DIARIA
    TDBEdit *DBEdit7;    // DESCONTO
    TDBDateEdit *DBDateEdit4;   // DATA_DESCONTO
    TDBEdit *DBEdit9;    // DESPESAS
    TDBEdit *DBEdit13;   // CODIGO_INDICE
    TDBDateEdit *AdrockDBDateTimeEdit1;   // DATA_EMISSAO
    TDBDateEdit *AdrockDBDateTimeEdit2;   // DATA_VENCIMENTO_ORIGINAL
    TDBDateEdit *AdrockDBDateTimeEdit3;   // DATA_VENCIMENTO
    TDBMemo *DBMemo1;    // OBSERVACAO
    TDBRadioGroup *AdrockDBRadioGroup1;   // "Origem"
    // shown, never edited here
    TDBEdit *DBEdit_NumeroTituloBanco;
    TDBEdit *DBEdit_NotaSaida;
    TDBEdit *DBEdit_EspecieNota;
    TDBEdit *DBEdit_SerieNota;
    TDBEdit *DBEdit_BancoCorrespondente;
    TDBEdit *DBEdit_ContaCorrespondente;
    // lookup buttons
    TSpeedButton *b_Local;
    TSpeedButton *b_empresa;
    TSpeedButton *B_Especie;
    TSpeedButton *b_cliente;
    TSpeedButton *b_emitente;
    TSpeedButton *b_representante;
    TSpeedButton *b_empenho;
    TSpeedButton *b_objeto_custo;
    TSpeedButton *b_Especie_Cobranca;
    TSpeedButton *b_banco;
    TSpeedButton *b_conta_corrente;
    TSpeedButton *b_indice;
    TSpeedButton *btnCedente;
    TLabel *lbObjetoCusto;
    TDBText *DBText_ObjetoCusto;
    TLabel *lbMoedaEstrangeira;
    TDBLookupComboBox *DBLookupComboBox3;   // CODIGO_INDICE_LUCRO_PERDA
    TDBText *DBText_ValorLucroPerda;
    TLabel *Label4;    // "Empenho" / "Conta Contábil"
    TLabel *Label5;    // issue date
    TLabel *Label17;   // account number
    TLabel *Label32;   // the customer's CNPJ
    TLabel *Label45;   // daily quotation
    TDBText *DBText28;
    TDBText *DBText_NomeConta;
    TDBText *DBTextMoeda1;
    TDBText *DBTextMoeda2;
    TPanel *Panel8;    // correspondent bank
    TPanel *Pnl_ComissaoConversao;
    TLabel *LbNacional;
    TLabel *LbEstrangeira1;
    TLabel *LbEstrangeira2;
    TLabel *lbMoedaNacional;

    // ---- form state
    bool PesquisarConta = false;
    double OldCodBanco = 0, NewCodBanco = 0;
    int gerou_parcela = 0;
    int gerou_abatimento_integral = 0;
    // The collection species' daily interest and fine (percentages, or the
    // fine's amount), exact to the species' four decimals.
    Currency mora, multa;
    double old_banco = 0, new_banco = 0, old_conta = 0, new_conta = 0;
    int plano_contas_unificado = 0;
    int nUtilizaEmpresaLocal = 0;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    bool vErroHomologacao = false;
    bool vMostrouTelaImpressaoBoleto = false;
    // The profile the last opening applied (for the screens and tests that
    // look at it).
    TPerfilTitulo PerfilAplicado = TPerfilTitulo::Aberto;

    // ---- public operations
    // Re-reads the current title into the list's row inside the caller's
    // transaction, keeping what the user typed and has not saved.
    void AtualizaTituloReceber();
    void RecarregaTituloReceber(bool Exclusao);
    bool PossuiInstrucaoCampo(const QString &Campo);
    void HabilitaDesconto(bool Habilita);
    void HabilitaEmpresaLocal(bool Habilita);
    void BloqueiaDataDesconto();
    void HabilitaEdicaoTitulo(bool Habilita);
    void FocaPrimeiroCampo();

    // The title's current account checked and completed before the list
    // posts the row; aborts after its message when it refuses.
    void ValidaContaCorrente();
    // Sets or locks the cost object from the accounting account of the code.
    void verifica_conta_contabil(double codigo_empenho);
    // The current-account lookup of the title's bank; Null when cancelled.
    QVariant pesquisaContaCorrente(int colunaRetorno);
    // Today's value of the index as exact decimal text; "1" when none.
    QString ValorIndiceHoje(const QVariant &Indice);
    QString CifraIndice(const QVariant &CodigoMoeda);
    void LimpaContaCorrente();

    std::unique_ptr<TQuery> Q_Parametro;
    std::unique_ptr<TQuery> Q_ContaContabil;
    // The indexes offered for the profit-and-loss valuation.
    std::unique_ptr<TQuery> Q_IndiceLucroPerda;
    std::unique_ptr<TDataSource> DS_IndiceLucroPerda;

    // ---- the boleto area and its actions (U_Titulo_Receber_Novo_Detalhe_BoletoAcoes)
    TTabSheet *TS_Boleto = nullptr;
    TDBGrid *grdTituloReceberBoleto = nullptr;
    TPanel *pnlBoletoBotao = nullptr;
    TButton *btnVisualizaBoleto = nullptr;    // "Visualiza"
    TButton *btnEnvia = nullptr;              // "Envia"
    TButton *btnNovoBoleto = nullptr;         // "Atualizar"
    TButton *btnComplementar = nullptr;       // "Complementar"
    TButton *btnSubstituirBoleto = nullptr;   // "Substituir"
    TTabSheet *TS_Serasa = nullptr;
    TButton *btnVisualizaBoletoSerasa = nullptr;
    std::unique_ptr<TQuery> qryTituloReceberBoleto;
    std::unique_ptr<TDataSource> dsTituloReceberBoleto;
    std::unique_ptr<TQuery> Q_Baixa;
    std::unique_ptr<TQuery> Q_InstrucaoValor;
    std::unique_ptr<TQuery> Q_VerficaConversao;
    std::unique_ptr<TQuery> Q_RetiradaBanco;
    std::unique_ptr<TQuery> Q_ParametrosVenda;
    std::unique_ptr<TQuery> Q_BoletoSerasa;

    // The invoice behind the title must be authorised before its boleto is
    // seen: in the list's batch a refusal is raised, on a click it is shown
    // and the action ends silently.
    void VerificaSituacaoNota(double SequencialTitulo);
    void btnVisualizaBoletoClick(TObject *Sender);
    void btnNovoBoletoClick(TObject *Sender);
    void btnEnviaClick(TObject *Sender);
    void btnComplementarClick(TObject *Sender);
    void btnSubstituirBoletoClick(TObject *Sender);
    void btnVisualizaBoletoSerasaClick(TObject *Sender);
    void qryTituloReceberBoletoBeforeOpen(TDataSet *DataSet);
    void qryTituloReceberBoletoAfterOpen(TDataSet *DataSet);
    // The amount columns of the linked-title and credit-bureau queries.
    void Q_OrigemAfterOpen(TDataSet *DataSet);
    void Q_DestinoAfterOpen(TDataSet *DataSet);
    void Q_OrigemSerasaAfterOpen(TDataSet *DataSet);
    void Q_BoletoSerasaAfterOpen(TDataSet *DataSet);

    // ---- approval request (U_Titulo_Receber_Novo_Detalhe_Aprovacao)
    TSpeedButton *B_EnviarAprovacao = nullptr;
    TPanel *pnlSituacaoAprovacao = nullptr;
    TDBText *DBText_DESCRICAO_SITUACAO = nullptr;
    TLabel *Label36 = nullptr;   // "Aprovação" / "Reprovação"
    TDBText *DBText_USUARIO_APROVA = nullptr;
    TDBText *DBText_DATA_APROVA = nullptr;
    // The company's financial parameters the form reads (approval duty).
    std::unique_ptr<TQuery> Q_Parametros;
    void ConfiguraBotaoAprovacao();
    void PintaSituacaoAprovacao();
    void B_EnviarAprovacaoClick(TObject *Sender);

    // ---- receipts, negotiation and linked titles (U_Titulo_Receber_Novo_Detalhe_Baixas)
    TTabSheet *TS_Historico = nullptr;         // "Histórico Recebimento"
    TTabSheet *TS_Conversao = nullptr;         // "Conversão"
    TTabSheet *TS_Comissao = nullptr;          // "Comissão"
    TTabSheet *TS_HistCancelamento = nullptr;  // "Hist. Cancelamento Baixa"
    TDBGrid *DBGrid1 = nullptr;                // receipt history
    TPanel *pnlResumo = nullptr;               // currency summary under the history
    TPanel *pMoedaNacional = nullptr;
    TPanel *pCotacao = nullptr;
    TPanel *pMoedaEstrangeira = nullptr;
    TDBText *DBText_LiquidoE1 = nullptr;
    TDBText *DBText_LiquidoE2 = nullptr;
    TDBText *DBText_LiquidoDolarE1 = nullptr;
    TDBText *DBText_LiquidoDolarE2 = nullptr;
    TCheckBox *CB_RetornadoCarteira = nullptr; // "Título retornado para a Carteira de Cobrança"
    TRadioButton *RB_Banco = nullptr;
    TRadioButton *RB_Factoring = nullptr;
    TDBGrid *DBGrid_Origem = nullptr;
    TDBGrid *DBGrid_Destino = nullptr;
    TLabel *Lbl_SomaOrigem = nullptr;
    TLabel *Lbl_SomaDestino = nullptr;
    TDBGrid *DBGrid_OrigemSerasa = nullptr;
    TDBGrid *DBGrid_BoletoSerasa = nullptr;
    TDBGrid *DBGrid_Comissao = nullptr;
    TDBGrid *DBGrid_HistCancelamento = nullptr;
    TLabel *Lbl_TituloConversao = nullptr;
    std::unique_ptr<TQuery> Q_ConfigKorva;
    std::unique_ptr<TQuery> Q_Resumo;
    std::unique_ptr<TQuery> Q_Cotacao;
    std::unique_ptr<TQuery> Q_Bordero;
    std::unique_ptr<TQuery> Q_Conversao;
    std::unique_ptr<TQuery> Q_Origem;
    std::unique_ptr<TQuery> Q_Destino;
    std::unique_ptr<TQuery> Q_OrigemSerasa;
    std::unique_ptr<TQuery> Q_Comissao;
    std::unique_ptr<TQuery> Q_Comissao_Transferida;
    std::unique_ptr<TQuery> Q_HistCancelamentoBaixa;
    std::unique_ptr<TQuery> Q_Documento;
    // Opens the receipt, summary and quotation datasets of the current title
    // and builds the currency captions (the opening runs it).
    void AbreBaixasTitulo();
    void MontaLegendasMoeda();
    void MostraPaineisMoeda(bool Mostra);
    // The list runs it after every open of its query.
    void AbreComissaoCancelamentos();
    void Q_BaixaCalcFields(TDataSet *DataSet);
    void Q_BorderoAfterOpen(TDataSet *DataSet);
    void PageControl1Change(TObject *Sender);

    // ---- instructions, observations and comments (U_Titulo_Receber_Novo_Detalhe_Instrucoes)
    TTabSheet *TS_Instrucoes = nullptr;        // "Instruções"
    TTabSheet *TS_Comentarios = nullptr;       // "Comentários"
    TDBGrid *DBGrid2 = nullptr;                // the title's instructions
    TDBGrid *DBGrid3 = nullptr;                // observation lines
    TDBGrid *DBGrid4 = nullptr;                // follow-up comments
    TSpeedButton *b_add_instrucao = nullptr;
    TSpeedButton *b_mod_Instrucao = nullptr;
    TSpeedButton *b_del_instrucao = nullptr;
    TPopupMenu *PopupInstrucao = nullptr;
    TMenuItem *AdicionaInstrucao1 = nullptr;
    TMenuItem *ExcluiInstrucao1 = nullptr;
    TSpeedButton *b_add_pagar = nullptr;
    TSpeedButton *b_modifica_pagar = nullptr;
    TSpeedButton *b_exclui_pagar = nullptr;
    TSpeedButton *b_add_adiciona = nullptr;
    TSpeedButton *b_Mod_Comentario = nullptr;
    TSpeedButton *b_Del_comentario = nullptr;
    std::unique_ptr<TQuery> Q_Instrucao;
    std::unique_ptr<TUpdateSQL> Upd_Instrucao;
    std::unique_ptr<TDataSource> DSQ_Instrucao_Titulo;
    std::unique_ptr<TQuery> Q_Observacao;
    std::unique_ptr<TUpdateSQL> Upd_Observacao;
    std::unique_ptr<TDataSource> DS_Observacao;
    std::unique_ptr<TQuery> Q_Comentario;
    std::unique_ptr<TUpdateSQL> Upd_Comentario;
    std::unique_ptr<TDataSource> Ds_Comentario;
    std::unique_ptr<TQuery> QParametroVenda;
    TF_Titulo_Receber_Novo_Detalhe_Instrucao *F_Instrucao = nullptr;
    TF_Acompanhamento_Titulo_Receber *F_Acompanhamento = nullptr;
    // Opens the instructions and observation lines of the current title
    // (the opening runs it); the comments open with their tab.
    void AbreInstrucoesObservacoes();
    void AbreComentarios();
    // The observation lines still cached, written inside the title's save.
    void GravaObservacoes();
    void b_add_instrucaoClick(TObject *Sender);
    void b_mod_InstrucaoClick(TObject *Sender);
    void b_del_instrucaoClick(TObject *Sender);
    void Q_InstrucaoAfterInsert(TDataSet *DataSet);
    void Q_InstrucaoAfterScroll(TDataSet *DataSet);
    void Q_InstrucaoBeforePost(TDataSet *DataSet);
    void Q_InstrucaoAfterPost(TDataSet *DataSet);
    void Q_InstrucaoBeforeDelete(TDataSet *DataSet);
    void DBGrid2DblClick(TObject *Sender);
    void b_add_pagarClick(TObject *Sender);
    void b_modifica_pagarClick(TObject *Sender);
    void b_exclui_pagarClick(TObject *Sender);
    void Q_ObservacaoAfterInsert(TDataSet *DataSet);
    void Q_ObservacaoAfterPost(TDataSet *DataSet);
    void b_add_adicionaClick(TObject *Sender);
    void b_Mod_ComentarioClick(TObject *Sender);
    void b_Del_comentarioClick(TObject *Sender);
    void Q_ComentarioAfterInsert(TDataSet *DataSet);

    // ---- handlers
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void b_parcelaClick(TObject *Sender);
    void AdrockDBDateTimeEdit2Exit(TObject *Sender);
    void DBEdit11Exit(TObject *Sender);
    void DBEdit30Exit(TObject *Sender);
    void DBEdit12Exit(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void edtCedenteExit(TObject *Sender);
    void DBEdit14Exit(TObject *Sender);
    void DBEdit16Exit(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void DBEdit15Exit(TObject *Sender);
    void DBEdit8Exit(TObject *Sender);
    void DBEdit27Enter(TObject *Sender);
    void DBEdit27Exit(TObject *Sender);
    void DBEdit17Change(TObject *Sender);
    void DBEdit17Exit(TObject *Sender);
    void DBEdit13Exit(TObject *Sender);
    void DBEdit4Exit(TObject *Sender);
    void DBEdit7Enter(TObject *Sender);
    void DBEdit7Exit(TObject *Sender);
    void AdrockDBRadioGroup1Change(TObject *Sender);
    void DBLookupComboBox3Click(TObject *Sender);
    void b_clienteClick(TObject *Sender);
    void b_emitenteClick(TObject *Sender);
    void b_representanteClick(TObject *Sender);
    void b_empenhoClick(TObject *Sender);
    void b_empresaClick(TObject *Sender);
    void b_LocalClick(TObject *Sender);
    void B_EspecieClick(TObject *Sender);
    void b_indiceClick(TObject *Sender);
    void b_Especie_CobrancaClick(TObject *Sender);
    void b_bancoClick(TObject *Sender);
    void b_objeto_custoClick(TObject *Sender);
    void b_conta_correnteClick(TObject *Sender);
    void btnCedenteClick(TObject *Sender);

private:
    TF_Titulo_Receber_Novo *Lista() const;
    TDataSource *DataSourceTitulo() const;
    bool EmDevolucao() const;
    void CriaControles();
    void AplicaPerfil(TPerfilTitulo Perfil);
    void AplicaReplicacao();
    void Editavel(TControl *Controle, bool Sim);
    void Ligado(TControl *Controle, bool Sim);
    void AplicaRegrasInstrucao();
    void LigaRegrasCampos();
    bool EmEdicaoTitulo() const;
    TField *Campo(const char *Coluna) const;
    void Poe(const char *Coluna, const QVariant &Valor);
    QVariant Descricao(const char *Tabela, const char *CampoDescricao, const char *CampoChave, TField *Chave);
    void ConfereParte(const char *Tabela, const char *CampoChave, TField *Chave, const char *Nome,
                      const QString &Quem, bool SempreConfere);
    void LigaBanco(bool Sim);
    void LigaEncargos();
    QVariant Pesquisa(TDBEdit *Edit, const QString &Coluna, const QStringList &SQL, int Resultado,
                      bool WordSearch, const std::function<void(TQuery *)> &Vincula = {});
    void Escreve(TDBEdit *Edit, const QString &Coluna, const QVariant &Valor);
    void ConfereEmpresa(const char *Coluna);
    void Recusa(TWinControl *Foco, const QString &Mensagem, TMsgDlgType Tipo);
    bool ObjetoCustoObrigatorio = false;
    // The boleto area: its controls and queries, and what its actions share.
    void CriaAreaBoleto();
    void AbreBoletosTitulo();
    bool PossuiBoleto();
    bool PossuiRecebimento(double Chave);
    bool ValorModificado(double Chave);
    bool OrigemBoletoComplementar();
    void MostraComplementar(const QString &Origem);
    double InicioComplementar(const QString &Tipo);
    QString InstrucaoCancelamento();
    void AtualizaValorAberto();
    void NovoBoletoLote();
    // The approval and receipt areas: their controls and queries.
    void CriaAreaAprovacao();
    void CriaAreaBaixas();
    void MostraSituacaoGravada();
    // The instruction, observation and comment tabs: controls and queries.
    void CriaAreaInstrucoes();
    // Saves the title row first when the Part's rules ask, then back to edit.
    void SalvaTituloAntes(bool Sempre);
    std::vector<std::unique_ptr<TDataSource>> m_fontes;

    int m_especieCobrancaEmpresa = 0;
    bool m_assistenteProprio = false;
};

extern TF_Titulo_Receber_Novo_Detalhe *F_Titulo_Receber_Novo_Detalhe;
