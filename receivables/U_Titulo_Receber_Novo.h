#pragma once
// Unit U_Titulo_Receber_Novo: the list of receivable titles. Its query is
// the dataset the title detail form shows and edits; other screens open it
// filtered to one title as a read-only drill-down, or to enter one title.
//
// The search builds the statement only from the list's own text: optional
// sections switched on and off, the comparison operator taken from a fixed
// table by the operator item chosen, the sort from the grid's own field
// names. Every value the user typed reaches the server as a parameter.

#include "forms-base/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/report/PageReport.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Dialogs.h"

#include <QList>
#include <QPair>
#include <optional>

class Currency;
class TUpdateSQL;

class TF_Titulo_Receber_Novo_Detalhe;
class TF_Titulo_Receber_Inconsistencias;

// One sorted column of the grid: its field and direction.
struct TColunaOrdenada {
    QString Campo;
    bool Descendente = false;
};

// The order and outgoing invoice an invoicing screen is working on.
struct TContextoNotaSaida {
    double SEQUENCIAL_PEDIDO = 0;
    double SEQUENCIAL_NOTA_SAIDA = 0;
};

// What the host screens that open the list tell the entry rules of a title.
// None of them is part of this module: each is absent unless its opener
// sets it.
struct TContextosTitulo {
    // The invoicing screen: only it may insert titles of origin 'F'.
    bool Faturamento = false;
    std::optional<TContextoNotaSaida> NotaSaida;
    // The stand-alone invoice's SEQUENCIAL_NOTA_SAIDA.
    std::optional<double> NotaAvulsa;
    bool Parcelamento = false;
};

class TF_Titulo_Receber_Novo : public TF_EntryGrid2 {
    KORVA_CLASS(TF_Titulo_Receber_Novo, TF_EntryGrid2)
public:
    explicit TF_Titulo_Receber_Novo(TComponent *AOwner);
    ~TF_Titulo_Receber_Novo() override;

    // ---- data
    TQuery *Q_Titulo_Receber;
    TDataSource *DS_Titulo_Receber;
    // Writes the list's row to KORVA_FIN.TITULO_RECEBER.
    TUpdateSQL *Upd_Titulo_Receber;
    TQuery *Q_Empresa;
    TDataSource *DS_Empresa;
    TQuery *Q_RelatorioTituloReceber;
    TppReport *ppReport_Ocorrencia;

    // ---- tool bar additions
    TSpeedButton *b_reabertura;
    TSpeedButton *b_exportar;
    TSpeedButton *b_Boleto;

    // ---- filter panel
    TPanel *Panel1;
    TCheckBox *CheckBox1;   // "Abertos"
    TCheckBox *CheckBox2;   // "Liquidados"
    TCheckBox *CheckBox3;   // "Vencidos"
    TLabel *LabelEmpresa;
    TDBLookupComboBox *DBLookupComboBox1;
    TGroupBox *GroupBoxPesquisa;
    TComboBox *ComboBox1;   // field
    TComboBox *ComboBox2;   // operator
    TEdit *Word_Search;
    TPanel *pnlPeriodo;
    TDateEdit *edtDataInicial;
    TDateEdit *edtDataFinal;
    TRadioButton *RadioMaiuscula;
    TRadioButton *RadioMinuscula;
    TRadioButton *RadioIdentico;
    TButton *B_Pesquisa;
    TLabel *LabelFiltros;
    TToggleSwitch *ToggleSwitchFiltros;

    // ---- grid and bottom panel
    TcxGrid *grd_TituloReceber;
    TcxGridDBBandedTableView *view_TituloReceber;
    TPanel *pnlBottom;
    TButton *b_SelecionarTodos;
    TButton *b_DesmarcarTodos;
    TButton *b_InverterSelecao;

    // ---- state
    QString sql_anterior;
    QString OrdenacaoCxGrid;
    bool vSelecao = false;
    bool consulta = false;
    int plano_contas_unificado = 0;
    bool avulsa = false;
    bool cte = false;
    double id_cte = 0;
    double vSeqNotaSaida = 0;
    double vSeqPedido = 0;
    bool AdiantamentoFornecedorDetalhe = false;
    double telaAdiantamentoFornecedor = 0;
    double id_adiantamento_fornecedor = 0;
    bool ConsultaParametrosCobranca = false;
    QString ImprimeVisualiza;
    int BoletosNovos = 0;
    TDateTime ImpressaoBoletoDataBase;
    QString ImpressaoBoletoJustificativa;
    int ImpressaoBoletoValorDocumento = 0;

    TContextosTitulo Contextos;

    TF_Titulo_Receber_Novo_Detalhe *F_Titulo_Receber_Novo_Detalhe = nullptr;
    TF_Titulo_Receber_Inconsistencias *F_Titulo_Receber_Inconsistencias = nullptr;

    // ---- public operations
    // The approval report of one manual title: with GeraArquivo 1 stored as
    // the title's approval attachment, otherwise shown in the preview.
    void GeraRelatorio(double Chave, TDateTime Data, int GeraArquivo);
    // Whether the issue date of the title being inserted may be typed.
    bool habilitarDataEmissao(TDataSet *dataSet);
    // Records why a title's boleto was not produced; commits nothing.
    void InsereInconsistencia(double sequencial_titulo_receber, const QString &msg);
    // Links every title of scratch list Chave to the invoice (and order, 0
    // for none); nothing when the invoice is not above 0.
    void RelacionaTitulosNota(double SequencialNotaSaida, double SequencialPedido, int Chave);
    // The list on one title, whatever its company and status.
    void AbreNaChave(double Chave);
    int QuantidadeSelecionados();
    int QuantidadeSelecionadosSemBoleto();

    // ---- the tool bar's boleto batch, export and listing (U_Titulo_Receber_Novo_Boleto)
    TppReport *ppRelatorio = nullptr;   // "Listagem de Títulos a Receber"
    TppLabel *ppNomeUsuario = nullptr;
    TppLabel *ppEmpresa = nullptr;
    TppLabel *ppAbertos = nullptr;
    TppLabel *ppLiquidados = nullptr;
    TppLabel *ppVencidos = nullptr;
    TOpenDialog *OpenDialog1 = nullptr;
    void b_BoletoClick(TObject *Sender);
    void b_exportarClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);

    // ---- handlers
    void B_PesquisaClick(TObject *Sender);
    void Q_Titulo_ReceberBeforeOpen(TDataSet *DataSet);
    void Q_Titulo_ReceberAfterOpen(TDataSet *DataSet);
    // The entry rules of a title (defaults, origin choices, checks, links).
    void Q_Titulo_ReceberAfterInsert(TDataSet *DataSet);
    void Q_Titulo_ReceberAfterEdit(TDataSet *DataSet);
    void Q_Titulo_ReceberBeforePost(TDataSet *DataSet);
    void Q_Titulo_ReceberAfterPost(TDataSet *DataSet);
    void ComboBox1Change(TObject *Sender);
    void Word_SearchExit(TObject *Sender);
    void CliqueCheck(TObject *Sender);
    void DBLookupComboBox1Click(TObject *Sender);
    void ToggleSwitchFiltrosClick(TObject *Sender);
    // The grid's sorted columns changed to Colunas (in sort order).
    void view_TituloReceberDataControllerSortingChanged(const QList<TColunaOrdenada> &Colunas);
    void view_TituloReceberCustomDrawCell(TObject *Sender, TCellDrawInfo &Cell);
    // Whether the "Gerado" cell of the current row shows its button.
    bool view_TituloReceberGeradoGetProperties();
    // The click on that button: the title's inconsistencies, modally.
    void GeradoButtonClick(TObject *Sender);
    void b_SelecionarTodosClick(TObject *Sender);
    void b_DesmarcarTodosClick(TObject *Sender);
    void b_InverterSelecaoClick(TObject *Sender);
    // A click on the mark of a visible row (as the check column does).
    void MarcaLinha(int Linha);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender) override;
    void B_ExcluiClick(TObject *Sender) override;
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormKeyDown(TObject *Sender, TKey &Key, TShiftState Shift);

    // Fetch-on-scroll (true) or every row loaded into the grid (false).
    bool GridMode() const { return m_gridMode; }
    // The grid's sorted columns as the user left them.
    const QList<TColunaOrdenada> &ColunasOrdenadas() const { return m_colunasOrdenadas; }

private:
    void CriaConsulta();
    void CriaAtualizacao();
    bool ValidaDataEmissao(TDataSet *dataSet);
    bool MarcaAlterada(TDataSet *dataSet) const;
    TF_Titulo_Receber_Novo_Detalhe *DetalheDe(TDataSet *dataSet) const;
    // The links of the title to the opener's invoice and transport document.
    void GravaVinculos(TDataSet *dataSet);
    void CriaPainelFiltro();
    void CriaGrade();
    void CriaRelatorio();
    int DiasEmissaoTituloAvulso();
    bool RestringeTitulosUsuario();
    void AplicaOperadorCriterio(const QString &Secao);
    // Sets every row shown by the grid through Regra (old mark -> new mark).
    void MarcaTodas(const std::function<int(int)> &Regra);
    void AposMarca();
    void AjustaModoGrade();
    // The boleto batch, export and listing: their controls and report.
    void LigaAcoesBoleto();
    void CriaRelatorioListagem();
    void ReimprimeBoletosGerados();

    bool m_gridMode = true;
    bool m_pendenteAntesDaMarca = false;
    bool m_marcaPendente = false;
    QList<TColunaOrdenada> m_colunasOrdenadas;
};

extern TF_Titulo_Receber_Novo *F_Titulo_Receber_Novo;

// Valor rounded to Casas (2 or 4) decimals, an exact half to the even
// neighbour.
Currency ArredondaValor(int Casas, Currency Valor);

// The fixed comparison operators of the search, keyed by the operator item
// the user chose; empty for an item that is not one of them.
QString OperadorDoCriterio(const QString &Item);
