#pragma once
// Unit U_Identificacao_Credito_Por_Titulo: one receivable title, or one
// post-dated cheque, paid by several undefined credits at once. The user
// finds the title or cheque, lists the unidentified credits of an account
// and period, chooses those that pay it and may lower what each one gives.
// The chosen credits live in this session's scratch key list 1 and their
// amounts only in memory until the confirmation.

#include "forms-base/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QVariant>

class TF_Identificacao_Credito;

class TF_Identificacao_Credito_Por_Titulo : public TF_Single_Form {
    KORVA_CLASS(TF_Identificacao_Credito_Por_Titulo, TF_Single_Form)
public:
    explicit TF_Identificacao_Credito_Por_Titulo(TComponent *AOwner);
    ~TF_Identificacao_Credito_Por_Titulo() override;

    // ---- tabs
    TPageControl *PageControl1;
    TTabSheet *TS_Titulo;
    TTabSheet *TS_Cheque;

    TComboBox *ComboBox1;
    TEdit *edPesquisa;
    TSpeedButton *b_titulos;
    TButton *b_baixar;
    TButton *b_baixardetalhe;
    TLabel *lblTitulo;
    TLabel *lblVencimento;
    TLabel *lblValorAberto;
    TLabel *lblValorBruto;
    TLabel *lblAcrescimo;
    TLabel *lblDesconto;
    TLabel *lblValorLiquido;

    TComboBox *ComboBox2;
    TLabel *LabelBanco;
    TLabel *LabelAgencia;
    TLabel *LabelConta;
    TEdit *edBanco;
    TEdit *edAgencia;
    TEdit *edConta;
    TEdit *ePesqCheque;
    TSpeedButton *b_Cheque;
    TButton *b_baixarCh;
    TButton *b_baixardetalheCh;
    TLabel *lblNumeroCheque;
    TLabel *lblVencimentoCh;
    TLabel *lblVrAbertoCh;
    TLabel *lblVrBrutoCh;
    TLabel *lblVrAcrescimoCh;
    TLabel *lblVrDescontoCh;
    TLabel *lblVrLiquidoCh;

    // ---- credits
    TDBLookupComboBox *DBLookupComboBox2;
    TEdit *Edit1;
    TSpeedButton *b_conta;
    TLabel *Label21;         // account name
    TLabel *lblCodigoBanco;
    TLabel *lblNomeBanco;
    TLabel *lblCodigoAgencia;
    TLabel *lblNomeAgencia;
    TDateEdit *AdrockDateTimeEdit3;
    TDateEdit *AdrockDateTimeEdit4;
    TButton *b_executa;
    TDBGrid *DBGrid1;
    TButton *btnAdiciona;
    TButton *btnRemove;
    TDBGrid *DBGrid2;
    TLabel *lblTotalCreditos;
    TSpeedButton *SpeedButton3;

    // ---- data
    TQuery *Q_Empresa;
    TDataSource *DS_Empresa;
    TQuery *qryCreditoIndefinido;
    TDataSource *dsCreditoIndefinido;
    TQuery *qryCredito;
    TDataSource *dsCredito;
    TUpdateSQL *updCredito;
    TQuery *Q_Titulo;
    TUpdateSQL *Upd_Titulo_Aberto;
    TDataSource *DS_Titulo;
    TQuery *Q_Cheque_Selecionado;
    TUpdateSQL *Upd_Cheque_Aberto;
    TDataSource *DS_Cheque;

    // ---- state read and written by the value details and the confirmation
    TDateTime Data_Base() const { return FData_Base; }
    void SetData_Base(TDateTime Valor) { FData_Base = Valor; }
    double sequencial_conta_corrente = 0;
    QString numero_titulo;
    QString codigo_especie;
    TDateTime vencimento;
    TDateTime datadia;
    Currency valor;
    Currency valor_aberto;
    Currency valorabertodia;
    Currency valor_bruto;
    Currency valor_liquido;
    Currency acrescimo1;
    Currency acrescimo2;
    Currency desconto1;
    Currency desconto2;
    double conta_acrescimo1 = 0;
    double conta_acrescimo2 = 0;
    double conta_desconto1 = 0;
    double conta_desconto2 = 0;
    Currency valor_liquido_titulo;
    Currency valor_liquido_cheque;

    // Starts where the list stands: its account, period and company, and
    // the date of its current credit as the reference date; lists the
    // credits at once.
    void Prepara(TF_Identificacao_Credito *Lista);

    // ---- operations
    void AtualizaDadosTitulo();
    void AtualizaDadosCheque();
    void LimpaCampos();
    // The identification date of the chosen credit the grid reads now: set
    // when its identified receipts, cheque movements and returns add up to
    // its value (or it was returned whole), cleared otherwise.
    void AtualizaDataCredito();

    // ---- handlers
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void Edit1Exit(TObject *Sender);
    void b_contaClick(TObject *Sender);
    void b_executaClick(TObject *Sender);
    void edPesquisaExit(TObject *Sender);
    void b_titulosClick(TObject *Sender);
    void ePesqChequeExit(TObject *Sender);
    void b_ChequeClick(TObject *Sender);
    void ComboBox2Change(TObject *Sender);
    void PageControl1Change(TObject *Sender);
    void b_baixarClick(TObject *Sender);
    void b_baixardetalheClick(TObject *Sender);
    void b_baixardetalheChClick(TObject *Sender);
    void btnAdicionaClick(TObject *Sender);
    void btnRemoveClick(TObject *Sender);
    void DBGrid2TitleClick(TColumn *Column);
    void Q_TituloBeforePost(TDataSet *DataSet);
    void Q_Cheque_SelecionadoBeforePost(TDataSet *DataSet);
    void qryCreditoBeforePost(TDataSet *DataSet);
    void qryCreditoBeforeDelete(TDataSet *DataSet);
    void SpeedButton3Click(TObject *Sender);

    // The list's company: cheques, parameters and accounts follow it.
    QVariant EmpresaLista() const;

private:
    void CriaConsultas();
    void CriaAbaTitulo();
    void CriaAbaCheque();
    void CriaCreditos();
    void LocalizaTitulo();
    void LocalizaCheque();
    void AtualizaTotalCreditos();
    void RotulosConta(const QString &Texto);
    void MostraTitulo();
    void MostraCheque();
    void AbreCreditos();
    void RemoveEscolhidos();
    void TextoCreditosInicial();
    void GravaCreditos(bool Cheque);
    void VerificaMoedas(bool Cheque);

    TDateTime FData_Base;
    QString m_textoCreditoIndefinido; // the statement as created, marker included
    double m_tituloAchado = 0;        // 0: none
    double m_tituloLido = 0;
    double m_chequeAchado = 0;
    double m_chequeLido = 0;
    bool m_baixaDetalhes = false;
};

extern TF_Identificacao_Credito_Por_Titulo *F_Identificacao_Credito_Por_Titulo;

namespace credito {
extern const QString MsgTituloNaoEncontrado;
extern const QString MsgValorCreditoMaior;
extern const QString MsgValorCreditoZero;
extern const QString MarcadorFiltro;
extern const QString FiltroEscolhidos;
extern const QString MsgSomaCreditosTitulo;
extern const QString MsgSomaCreditosCheque;
extern const QString MsgMoedaTitulo;
} // namespace credito
