#pragma once
// Unit U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar: a title whose
// boleto must be collected again is converted by the server into a new title
// (complementary boleto "C", substitute boleto "S") with a new boleto; the
// conversion can be undone while no boleto of the new title is stored.
// Unit U_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza: the generated title,
// read-only.

#include "forms-base/C_Consult_Form5.h"
#include "forms-base/NumEdit.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <memory>

class TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar : public TF_Consult_Form5 {
    KORVA_CLASS(TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar, TF_Consult_Form5)
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(TComponent *AOwner);

    QString v_origem_processo = QStringLiteral("C");
    QString v_numero_titulo;
    double v_sequencial_conta_corrente = 0;
    double mora = 0, multa = 0;
    double NewCodBanco = 0, OldCodBanco = 0;
    // The title being converted: the list's current row unless the opener
    // names another dataset.
    TDataSet *MainTable = nullptr;

    TLabel *txtCliente;
    TEdit *edtTitulo;
    TNumEdit *edtContaContabil;
    TLabel *txtDescricaoContaContabil;
    TEdit *edtEspecieCobranca;
    TLabel *txtDescricaoEspecieCobranca;
    TEdit *edtBanco;
    TLabel *txtDescricaoBanco;
    TEdit *edtContaCorrente;
    TLabel *txtDescricaoContaCorrente;
    TDateEdit *edtDataVencimento;
    TRadioGroup *cxRadioGroupValor;   // "Aberto" (VA), "Atualizado" (VT)
    TLabel *txtValor;
    TSpeedButton *btnContaContabil, *btnEspecieCobranca, *btnBanco, *btnContaCorrente;
    TSpeedButton *B_Gravar;

    std::unique_ptr<TQuery> Q_NumeroTitulo;
    std::unique_ptr<TQuery> Q_LocalizaTitulo;
    std::unique_ptr<TQuery> Q_TituloReceberGerado;
    std::unique_ptr<TDataSource> DS_TituloReceberGerado;
    std::unique_ptr<TQuery> Q_VerificaBoleto;
    std::unique_ptr<TQuery> Q_ParametrosPlugBoleto;
    std::unique_ptr<TQuery> Q_Obs_Banco;
    std::unique_ptr<TQuery> Q_SolicitaPlugBoleto;

    // The next free installment number after the title's own.
    QString ProximoNumeroTitulo(const QString &Numero);
    QString TipoParametrizacao(double Titulo);
    QVariant pesquisaContaCorrente(int colunaRetorno);
    void fechaQueriesPlugBoleto();
    void habilitaQueriesPlugBoleto();

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender);
    void cxRadioGroupValorClick(TObject *Sender);
    void edtContaContabilExit(TObject *Sender);
    void edtEspecieCobrancaExit(TObject *Sender);
    void edtBancoEnter(TObject *Sender);
    void edtBancoExit(TObject *Sender);
    void edtContaCorrenteExit(TObject *Sender);
    void btnContaCorrenteClick(TObject *Sender);
    void B_GravarClick(TObject *Sender);
    void b_imprimeClick(TObject *Sender);
    void b_detalheClick(TObject *Sender);

private:
    QVariant Campo(const char *Nome) const;
    double Numero(const char *Nome) const;
    double GeradoChave() const;
    void Recusa(TWinControl *Foco, const QString &Mensagem);
    void ReabreGerado();
    void Executa(const QString &Bloco, const std::function<void(TQuery &)> &Vincula);
    void DefineEstado(bool Gerado);
    void Pesquisa(TCustomEdit *Edit, const QStringList &SQL, int Resultado);
};

class TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza : public TF_Consult_Form5 {
    KORVA_CLASS(TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza, TF_Consult_Form5)
public:
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(TComponent *AOwner, TDataSource *Fonte);
};

extern TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;
