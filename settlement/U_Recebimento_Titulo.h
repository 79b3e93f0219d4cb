#pragma once
// Unit U_Recebimento_Titulo: the cashier settlement of receivable titles
// ("Liquidação de Títulos"). The cashier lists open titles by one of six
// criteria, enters a settlement type and settles the current title (cash,
// payroll deduction, cancellation: one receipt through the line editor) or
// the marked ones (bank, cheque, conversion: through their own forms).
//
// The titles being settled are staged in WORK_RECEBIMENTO, a temporary
// table of the database session: two cashiers on one login each see their
// own lines, and making it never ends a transaction the opener holds.
//
// The merchandise-return wizard opens the form in return mode through
// AbreRecebimentoDevolucao, handing it the customer, never SQL text.

#include "forms-base/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "settlement/LinhaRecebimento.h"

#include <QPointer>
#include <memory>

class TColumn;
class TDBGrid;
class TDBLookupComboBox;
class TDateEdit;
class TNumEdit;
class TPageControl;
class TTabSheet;
struct TCellDrawInfo;

class TF_Recebimento_Titulo : public TF_Single_Form {
    KORVA_CLASS(TF_Recebimento_Titulo, TF_Single_Form)
public:
    explicit TF_Recebimento_Titulo(TComponent *AOwner);

    QString sql_anterior;
    QString sql_anterior_titulo;
    QString sql_anterior_cheque;
    // Keys of the titles the key, number and bar-code criteria gathered, in
    // entry order (repeats kept); bound as one value, never joined into SQL.
    QString clausula_in_titulo;
    TDateTime v_data_base = 0;
    QString v_tipo_baixa;
    double v_total_cheques_inserido = 0;
    int permite_cancelar = 0;
    bool devolucao = false;
    bool devolucao_integral = false;

    TLabel *Label_Local;
    TDBLookupComboBox *DBLookupComboBox1;
    TLabel *Label_Empresa;
    TDBLookupComboBox *DBLookupComboBox3;
    TLabel *Label_DataBase;
    TDateEdit *DataBase;
    TPageControl *PageControl1;
    TTabSheet *TabSheet1;
    TTabSheet *TabSheet2;
    TLabel *Label_Criterio;
    TComboBox *ComboBox1;
    TNumEdit *Edit1;
    TEdit *Edit4;
    TDateEdit *DateEdit1;
    TDateEdit *DateEdit2;
    TNumEdit *Edit2;
    TButton *b_cliente;
    TLabel *Label2;
    TLabel *Label_Mes;
    TNumEdit *Edit_Mes;
    TButton *b_executa;
    TLabel *Label_TipoBaixa;
    TNumEdit *Edit3;
    TButton *b_tipobaixa;
    TLabel *Label4;
    TDBGrid *DBGrid3;
    TSpeedButton *b_baixar;
    TSpeedButton *b_detalhes;
    TSpeedButton *b_imprime;

    // Declared before the data sources, which go first.
    std::unique_ptr<TQuery> Q_Local;
    std::unique_ptr<TQuery> Q_Empresa;
    std::unique_ptr<TQuery> Q_Titulo_Aberto;
    std::unique_ptr<TQuery> Q_Recebimento_Titulo;
    std::unique_ptr<TUpdateSQL> Upd_Recebimento_Titulo;
    std::unique_ptr<TQuery> Q_Movimento;
    std::unique_ptr<TUpdateSQL> Upd_Movimento;
    std::unique_ptr<TQuery> Q_Cheque_Pre;
    std::unique_ptr<TUpdateSQL> UpdateSQL3;
    std::unique_ptr<TDataSource> DS_Local;
    std::unique_ptr<TDataSource> DS_Empresa;
    std::unique_ptr<TDataSource> DS_Titulo_Aberto;
    std::unique_ptr<TDataSource> DS_Recebimento_Titulo;

    void FormShow(TObject *Sender);
    void Reativa_Sql(TObject *Sender);
    void ComboBox1Change(TObject *Sender);
    void Edit1Exit(TObject *Sender);
    void Edit4Exit(TObject *Sender);
    void Edit2Exit(TObject *Sender);
    void Edit3Exit(TObject *Sender);
    void DataBaseEnter(TObject *Sender);
    void DataBaseExit(TObject *Sender);
    void DBLookupComboBox1Exit(TObject *Sender);
    void b_clienteClick(TObject *Sender);
    void b_tipobaixaClick(TObject *Sender);
    void b_executaClick(TObject *Sender);
    void b_baixarClick(TObject *Sender);
    void b_detalhesClick(TObject *Sender);
    void DBGrid3DrawColumnCell(TObject *Sender, TCellDrawInfo &Cell);
    void FormKeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    // The cheque entry's defaults and look-ups on this form's cheque list.
    void Q_Cheque_PreAfterInsert(TDataSet *DataSet);
    void Q_Cheque_PreBeforePost(TDataSet *DataSet);

    // The local company: the "&Local" selection, or in return mode the
    // current open title's.
    int EmpresaLocal() const;
    int EmpresaFiltro() const;

private:
    enum class Criterio { Chave = 0, NumeroTitulo, Cliente, Periodo, CodigoBarras, Representante };
    Criterio CriterioAtual() const { return Criterio(ComboBox1->ItemIndex()); }
    // The type check of "T&ipo Baixa": false when the operation must end.
    bool VerificaTipoBaixa();
    void AdicionaTitulo(TWinControl *Edit, const QString &Condicao, const QVariant &Valor, const QString &Mensagem);
    void AbreTitulosAbertos(const QString &Texto);
    void AbreLinhas(const QString &Chaves, bool SoPendentes);
    // One work line for the current open-title row, posted and written.
    TValoresLinha InsereLinha(const TRegrasRecebimento &Regras, const double Contas[4], bool Zerado);
    void ContasParaChaves(TDataSet *DataSet);
    void RecebeUmTitulo(const TRegrasRecebimento &Regras, const double Contas[4]);
    void RecebeVarios(const QList<TBookmark> &Linhas, const TRegrasRecebimento &Regras, const double Contas[4]);
    void AbreBanco(Currency Total);
    void AbreCheque();
    void AbreConversao();
    void CriaTabelaTrabalho();
};
extern QPointer<TF_Recebimento_Titulo> F_Recebimento_Titulo;

// The merchandise-return wizard's opening: the form in return mode on the
// customer's open titles of every company the user sees, shown modally and
// released.
void AbreRecebimentoDevolucao(TComponent *Assistente, double CodigoCliente, bool DevolucaoIntegral);
