#pragma once
// Unit U_Cancelamento_Liquidacao_Titulo: the settlement-cancellation form
// the host opens through Ex_F_Cancelamento_Liquidacao_Titulo. It lists, for
// one local company, cashier and period, the settlement transactions of
// receivable titles or the receipts bank return files made, and undoes them:
// fully here, in one unit of work, or partially through the settlement
// detail opened on a mirror copy of the transaction.
//
// Every cancellation re-checks, at the click, the user's right to cancel and
// that the transaction's cashier is still open; the server procedure checks
// both again. The closed-period check runs for every cancellation, with or
// without authentication.

#include "forms-base/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QPointer>
#include <memory>

class TButton;
class TCheckBox;
class TDBGrid;
class TDBLookupComboBox;
class TDBText;
class TDateEdit;
class TLabel;
class TNumEdit;
class TColumn;
struct TCellDrawInfo;

class TF_Cancelamento_Liquidacao_Titulo : public TF_Single_Form {
    KORVA_CLASS(TF_Cancelamento_Liquidacao_Titulo, TF_Single_Form)
public:
    explicit TF_Cancelamento_Liquidacao_Titulo(TComponent *AOwner);

    // Creates the mirror of the settlement transaction TransacaoModelo, whole
    // or not at all, and returns its key.
    double CriarEspelhoTransacao(double TransacaoModelo);

    TLabel *Label_Local;
    TDBLookupComboBox *DBLookupComboBox1;
    TLabel *Label_Empresa;
    TDBLookupComboBox *DBLookupComboBox3;
    TCheckBox *CheckBox1;
    TCheckBox *CheckBox2;
    TNumEdit *E_Caixa;
    TButton *b_caixa;
    TLabel *L_Caixa;
    TLabel *L_Banco;
    TLabel *L_Agencia;
    TLabel *Label_Periodo;
    TDateEdit *AdrockDateTimeEdit1;
    TDateEdit *AdrockDateTimeEdit2;
    TButton *b_executa;
    TDBGrid *DBGrid1;
    TLabel *Label_Totais;
    TDBText *DBText3;
    TDBText *DBText4;
    TDBText *DBText1;
    TLabel *Label_Obs;
    TButton *b_CancelamentoParcial;
    TButton *b_CancelamentoIntegral;
    TButton *b_DetalhesLiquidacao;
    TSpeedButton *b_reabertura_caixa;

    // Declared before the data sources, which go first.
    std::unique_ptr<TQuery> Q_Local;
    std::unique_ptr<TQuery> Q_Empresa;
    std::unique_ptr<TQuery> Q_Transacao;
    std::unique_ptr<TQuery> Q_Titulos;
    std::unique_ptr<TQuery> Q_Soma_Liquido;
    std::unique_ptr<TQuery> Q_Conciliacao;
    std::unique_ptr<TQuery> q_recebimento_titulo;
    std::unique_ptr<TQuery> q_relac_abatimento_cobranca;
    std::unique_ptr<TDataSource> DS_Local;
    std::unique_ptr<TDataSource> DS_Empresa;
    std::unique_ptr<TDataSource> DS_Transacao;

    void FormShow(TObject *Sender);
    void CaixaPadraoUsuario();
    void E_CaixaExit(TObject *Sender);
    void E_CaixaKeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void b_caixaClick(TObject *Sender);
    void b_executaClick(TObject *Sender);
    void AdrockDateTimeEdit2KeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void CheckBox1Click(TObject *Sender);
    void CheckBox2Click(TObject *Sender);
    void b_CancelamentoParcialClick(TObject *Sender);
    void b_CancelamentoIntegralClick(TObject *Sender);
    void b_DetalhesLiquidacaoClick(TObject *Sender);
    void b_reabertura_caixaClick(TObject *Sender);
    void DBGrid1DrawColumnCell(TObject *Sender, TCellDrawInfo &Cell);
    void DBGrid1TitleClick(TColumn *Column);

    // What FormShow read, for whoever needs to look.
    bool AutenticaDocumentoLiquidacao() const { return autentica_documento_liquidacao; }
    bool CancelarLiquidacao() const { return cancelar_liquidacao; }
    double SequencialContaCorrente() const { return v_sequencial_conta_corrente; }
    QString ImpressoraPadrao() const { return v_impressora_padrao; }

private:
    int EmpresaLocal() const;
    int EmpresaFiltro() const;
    void RegraBotoes();
    bool VerificaCompensacao(double IdTransacao);
    bool ExisteExtratoConciliado(double IdTransacao);
    bool MovimentoConciliado(double Movimento);
    // Opens the reconciliation check; a match is shown (first row) and answers yes.
    bool MostraConciliado(TQuery &Conciliacao);
    QString TipoRemessaTitulo(double Titulo);
    bool LiquidadoIdentificacaoCredito(double Titulo, double Movimento);
    void ExcluiAbatimentosCobranca(double Movimento, double Titulo);
    void ConfirmaDireitoDeCancelar(double IdTransacao, bool Retorno);
    void CancelaRetorno(double Movimento, double Titulo, TDateTime DataBaixa);
    void CancelaTransacao(double IdTransacao, TDateTime DataBaixa);
    void RegistraLinhasCancelamento(double IdTransacao);
    void CopiaTransacaoRecebimento(double TipoModelo, double TipoNovo);
    void Fechado(const QString &Tabela, double Chave, TDateTime Data);
    void ExecutaPesquisa();

    int utiliza_empresa_local = 0;
    double v_sequencial_conta_corrente = 0;
    int utiliza_caixa_financeira = 0;
    bool autentica_documento_liquidacao = false;
    bool cancelar_liquidacao = false;
    QString v_impressora_padrao;
    QString v_ramo_atividade;
    // The mode the list on screen was searched in.
    bool v_modo_retorno = false;
};
extern QPointer<TF_Cancelamento_Liquidacao_Titulo> F_Cancelamento_Liquidacao_Titulo;

// Registers the form behind the export.
void RegistraFormulariosLiquidacao();
