#pragma once
// Unit U_Instrucao_Titulo: one collection instruction given to many open
// receivable titles at once. The user picks the instruction, searches the
// titles, gathers them in a pending list and confirms; the confirmation
// writes one instruction row per pending line and, when a manual title moves
// to a collection species of another bank, its fine and daily interest.

#include "forms-base/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "returns/ContextoDevolucao.h"

#include "forms-base/C_PesquisaGlobal2.h"

#include <functional>
#include <memory>

class TF_Instrucao_Titulo_Detalhe;

// The current account chosen for a species change.
class TContaCorrente {
public:
    double sequencialContaCorrente = 0;
    double numeroConta = 0;
    double codigoBanco = 0;
    QString descricaoConta;
    QString nomeBanco;
    QString codigoAgencia;
    QString nomeAgencia;

    void carregaDados(double SequencialContaCorrente);
    void limpaDados();
    double getSequencialContaCorrente() const { return sequencialContaCorrente; }
};

class TF_Instrucao_Titulo : public TF_Single_Form {
    KORVA_CLASS(TF_Instrucao_Titulo, TF_Single_Form)
public:
    explicit TF_Instrucao_Titulo(TComponent *AOwner);
    ~TF_Instrucao_Titulo() override;

    bool devolucao = false;
    // Return mode: what the return screen holds, set by the wizard.
    const ContextoDevolucao *contexto = nullptr;
    Currency valor_total;
    QString sql_anterior_titulo;
    QString sql_apos_pesquisa;
    QString sql_apos_pesquisa2;
    QString filtro_pesquisar_incluir;
    std::unique_ptr<TContaCorrente> contaCorrenteSelecionada;

    // instruction and species
    TEdit *Edit_Instrucao;
    TSpeedButton *b_instrucao;
    TLabel *Lb_Instrucao;
    TEdit *Edit_Especie;
    TSpeedButton *b_especie;
    TLabel *Lb_Especie;
    // account panel
    TPanel *pnlContaCorrente;
    TEdit *EdtEmpresaLocal;
    TSpeedButton *b_pesquisaEmpresaLocal;
    TLabel *lblDescricaoEmpresaLocal;
    TEdit *EdtContaCorrente;
    TSpeedButton *b_pesquisaContaCorrente;
    TLabel *lblDescricaoContaCorrente;
    TLabel *lblDescricaoBanco;
    TLabel *lblDescricaoAgencia;
    // search
    TComboBox *DBLookupComboBox1;   // company; item data is its code, 0 "<Todas>"
    TComboBox *ComboBox1;           // column
    TComboBox *ComboBox2;           // operator
    TEdit *Word_Search;
    TRadioButton *RadioMaiuscula;
    TRadioButton *RadioMinuscula;
    TRadioButton *RadioNormal;
    TCheckBox *CheckBox1;           // "Período"
    TRadioButton *RadioButton1;     // "Vencimento"
    TRadioButton *RadioButton2;     // "Emissão"
    TEdit *AdrockDateTimeEdit1;
    TEdit *AdrockDateTimeEdit2;
    TCheckBox *CheckBox2;           // closed folders
    TCheckBox *cbEspecie;
    TEdit *edEspecie;
    TSpeedButton *SpeedButton1;     // title species lookup
    TLabel *lbEspecie;
    TSpeedButton *B_Pesquisa;
    TSpeedButton *SpeedButton2;     // "Pesquisar e &Incluir"
    TSpeedButton *b_seleciona;
    // lists
    TDBGrid *DBGrid1;
    TDBGrid *DBGrid2;
    TSpeedButton *b_adiciona;
    TSpeedButton *b_remove;
    TSpeedButton *b_confirmar;
    TLabel *Label6;
    TPopupMenu *PopupMenu1;         // titles grid: "&Adiciona"
    TMenuItem *Adiciona1;
    TPopupMenu *PopupMenu2;         // pending grid: "&Remove"
    TMenuItem *Remove1;

    std::unique_ptr<TQuery> Q_Titulo;
    std::unique_ptr<TQuery> Q_Titulo_Vencimento;
    std::unique_ptr<TQuery> Q_Titulo_Emissao;
    std::unique_ptr<TQuery> Q_PastasFechadas;
    std::unique_ptr<TQuery> Q_Instrucao;
    std::unique_ptr<TQuery> Q_Empresa;
    std::unique_ptr<TQuery> Q_Parametro;
    std::unique_ptr<TQuery> Q_Parametros_Financeiro;
    std::unique_ptr<TQuery> Q_Auxiliar;
    std::unique_ptr<TDataSource> DS_Titulo;
    std::unique_ptr<TDataSource> DS_Instrucao;
    TF_Instrucao_Titulo_Detalhe *F_Instrucao_Titulo_Detalhe = nullptr;

    // The comparison of the title filter against the bound parameter
    // :valor_filtro; Ligado receives the value to bind. An operator that is
    // not one of the list's nine raises.
    static QString Predicado(const QString &operador, const QString &valor, QString &Ligado);
    // The column names the filter may use: those of the title list.
    QStringList ColunasFiltro() const;
    void Montar_SQL_Titulo();
    // Two decimals, the thousandths deciding: 10,005 gives 10,01 and 10,0049
    // gives 10,00 (what follows the thousandths never counts).
    static Currency Truncar(Currency Valor);
    void Atualiza_Dados();
    // Writes the pending list in one unit of work (its own transaction, or a
    // savepoint in the caller's); leaves the list as it was.
    void Confirma();

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void Edit_InstrucaoExit(TObject *Sender);
    void Edit_EspecieExit(TObject *Sender);
    void B_PesquisaClick(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void b_selecionaClick(TObject *Sender);
    void DBGrid1TitleClick(TColumn *Column);
    void b_adicionaClick(TObject *Sender);
    void b_removeClick(TObject *Sender);
    void b_confirmarClick(TObject *Sender);
    bool ConfirmaContaCorrente(bool Pesquisa);
    // The lookups beside the edits (F3 in the edit clicks them).
    void b_instrucaoClick(TObject *Sender);
    void b_especieClick(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void edEspecieExit(TObject *Sender);
    // Return mode: the instruction the return parameters give for the
    // species, the complement the return's totals give for the current
    // title, and the check that the instructions add up to the return.
    void EscolheInstrucaoDevolucao(double IdEspecieCobranca);
    Currency ValorInstrucaoDevolucao();
    bool VerificaFechamento();
    // Only a company the user may see is accepted as the local company.
    void ConfirmaEmpresaLocal(bool Pesquisa);

private:
    QString BaseDaPesquisa() const;
    QString LinhaDoFiltro(QString &Ligado);
    QString ExclusaoDosPendentes() const;
    void LigaParametros(TQuery *Query, const QString &Ligado);
    bool LeInstrucao(QString &GeraRemessa, QString &TipoComplemento, bool &TemComplemento);
    void PreparaComplemento(bool TemComplemento, const QString &TipoComplemento);
    void PreencheLinha(const QString &Complemento, TDateTime Data, const QString &Observacao);
    void AtualizaBotoes();
    // Empties the local company and the account, and hides their panel.
    void LimpaConta();
    void GravaPendentes();
    // Runs the word-search lookup over Sql (parameters set by Liga) and
    // gives the chosen row's column Resultado (from 1), Null when cancelled.
    QVariant Pesquisa(const QString &Sql, int Resultado, pgStyle Estilo,
                      const std::function<void(TQuery *)> &Liga = {});
    QString m_filtroLigado;
    // Instruction rows written in this showing (return mode).
    QList<double> m_escritas;
};
