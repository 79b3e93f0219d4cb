#pragma once
// Unit U_Identificacao_Credito: the list of the undefined credits of one
// company (deposits whose payer was not known when they reached a bank
// account), filtered by account, movement date and status. Its current row
// is the credit the identification detail edits; the database makes and
// links each credit's bank movement from what the list announces before the
// row is written.

#include "forms-base/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/report/PageReport.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QVariant>

class TF_Identificacao_Credito_Detalhe;

class TF_Identificacao_Credito : public TF_EntryGrid2 {
    KORVA_CLASS(TF_Identificacao_Credito, TF_EntryGrid2)
public:
    explicit TF_Identificacao_Credito(TComponent *AOwner);
    ~TF_Identificacao_Credito() override;

    // ---- data
    TQuery *Q_Identificao_Credito;
    TUpdateSQL *UpdateSQL1;
    TDataSource *DataSource1;
    TQuery *Q_Empresa;
    TDataSource *DS_Empresa;
    TQuery *q_VerificaCredito;
    TQuery *Q_GeraMovimento;
    TQuery *Q_Rel_Titulo;
    TQuery *Q_Rel_Cheque;
    TQuery *Q_Rel_Devolucao;
    // "Analítico" and "Sintético", over the list as it shows.
    TppReport *ppReport1 = nullptr;
    TppReport *ppReport2 = nullptr;

    // ---- filter panel
    TPanel *Panel1;
    TDBLookupComboBox *DBLookupComboBox1;
    TEdit *Edit2;
    TSpeedButton *b_Conta;
    TLabel *Label14;   // account name
    TLabel *Label3;    // bank code
    TLabel *Label11;   // bank name
    TLabel *Label4;    // agency code
    TLabel *Label12;   // agency name
    TDateEdit *AdrockDateTimeEdit1;
    TDateEdit *AdrockDateTimeEdit2;
    TCheckBox *CheckBox1;   // "Pendentes"
    TCheckBox *CheckBox2;   // "Identificados"
    TCheckBox *CheckBox3;   // "Estornados"
    TButton *b_executa;

    // ---- tool bar additions and grid
    TSpeedButton *btnPorTitulo;
    TSpeedButton *bEstornar;
    TDBGrid *DBGrid1;

    // ---- state
    double sequencial_conta_corrente = -1;
    double sequencial_agencia = 0;
    int indice_conta = 0;
    QString indice_descr;
    QVariant v_sequencialConta;
    QString new_value;
    bool new_value_definido = false;
    bool pEstornar = true;
    bool chamadaDoAcertoPasta = false;
    QVariant codigoCliente;
    int plano_contas_unificado = 0;
    // Set by a caller that opens the list's query for one credit (the
    // drill-down): the list then binds only the company.
    bool chamadaConsulta = false;

    TF_Identificacao_Credito_Detalhe *F_Identificacao_Credito_Detalhe = nullptr;

    // ---- handlers
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void Edit2Exit(TObject *Sender);
    void b_ContaClick(TObject *Sender);
    void b_executaClick(TObject *Sender);
    void CliqueCheck(TObject *Sender);
    void Q_Identificao_CreditoBeforeOpen(TDataSet *DataSet);
    void Q_Identificao_CreditoAfterOpen(TDataSet *DataSet);
    void Q_Identificao_CreditoAfterInsert(TDataSet *DataSet);
    void Q_Identificao_CreditoBeforePost(TDataSet *DataSet);
    void Q_Identificao_CreditoAfterPost(TDataSet *DataSet);
    void Q_Identificao_CreditoAfterScroll(TDataSet *DataSet);
    void DBGrid1DrawColumnCell(TObject *Sender, TCellDrawInfo &Cell);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender) override;
    void B_ExcluiClick(TObject *Sender) override;
    void bEstornarClick(TObject *Sender);
    void btnPorTituloClick(TObject *Sender);
    // The report dialog over the list's two reports.
    void B_PrintClick(TObject *Sender);

    // Opens q on the company's active account of that number (and key, when
    // one was picked in the lookup), with its bank, agency and currency.
    void ProcuraConta(TQuery &q, const QString &Numero, const QVariant &Sequencial);
    // The status sections the three boxes switch on (at most one name).
    static QStringList SecoesDaSituacao(bool Pendentes, bool Identificados, bool Estornados);
    // The text colour of a credit's row, by its status.
    static TColor CorDaSituacao(bool Estornado, bool Identificado);
    // The drill-down: the caller's credit alone, read-only.
    static void ConsultaCredito(TComponent *Owner, double IdCredito);
    // After a save that failed: the return movement this save made was
    // rolled back with it, so the row forgets its key.
    void DesfazDevolucaoGerada();

private:
    void CriaConsultas();
    void CriaPainelFiltro();
    void CriaGrade();
    void CriaRelatorios();
    TppReport *CriaRelatorio(const QString &Nome, const QString &Titulo, bool Analitico);
    void LimpaRotulos(const QString &Texto);
    // A row refresh posts the row again; the save's handlers stay out of it.
    void AtualizaLinha();
    bool m_atualizandoLinha = false;
    bool m_devolucaoGerada = false;
};

extern TF_Identificacao_Credito *F_Identificacao_Credito;

// The texts the list and the detail show.
namespace credito {
extern const QString MsgContaInvalida;
extern const QString MsgContaInvalidaOuEstornado;
extern const QString MsgHistoricoDebito;
extern const QString MsgHistoricoGeraCredito;
extern const QString MsgHistoricoTransferencia;
extern const QString MsgEspecieDebito;
extern const QString MsgDataAlteracaoTipo;
extern const QString MsgMovimentoDevolucao;
extern const QString MsgEstornoRecusado;
// A movement's history must be of the movement's kind (species TIPO "C" for
// a credit, "D" for a return; MsgOutroTipo otherwise), must not make
// undefined credits and must not be a transfer.
void VerificaHistorico(const QString &Programa, const QVariant &Codigo, const QString &Tipo,
                       const QString &MsgOutroTipo);
} // namespace credito
