#pragma once
// Unit U_Titulo_Receber_Novo_Detalhe_Boleto: the small dialog in which the
// user chooses how one receivable title's boleto is produced (base date,
// justification, which value) and views, prints or mails it. Titles of an
// account registered with the outside registration service ("PM", "PA") go
// through the registration client; any other through the module's own
// generation form.
//
// The list's boleto batch shows it for the first title and drives it unseen
// for the others (ImpressaoBoletoPelaTelaTituloReceber): a title whose boleto
// could not be produced gets an inconsistency row and the batch goes on.

#include "forms-base/C_Print_Form5.h"
#include "platform/db/Query.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <memory>

class TF_eVixImpressaoBoleto;

class TF_Titulo_Receber_Novo_Detalhe_Boleto : public TF_Print_Form5 {
    KORVA_CLASS(TF_Titulo_Receber_Novo_Detalhe_Boleto, TF_Print_Form5)
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto(TComponent *AOwner);
    ~TF_Titulo_Receber_Novo_Detalhe_Boleto() override;

    TLabel *lblDataBase;
    TDateEdit *edtDataBase;
    TLabel *lblJustificativa;
    TMemo *mmJustificativa;
    TRadioGroup *rdgValorDocumento;   // 0 "Valor Original", 1 "Valor Em Aberto", 2 "Valor Atualizado"

    std::unique_ptr<TQuery> qryParametrosFinanceiro;
    std::unique_ptr<TQuery> Q_Obs_Banco;
    std::unique_ptr<TQuery> Q_SolicitaPlugBoleto;
    std::unique_ptr<TQuery> Q_ParametrosPlugBoleto;

    double SequencialTitulo = 0;
    bool NovoBoletoGerado = false;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    QString FSQLPlugBoleto;

    // The generation form the dialog owns.
    TF_eVixImpressaoBoleto *GeracaoBoleto() const { return m_geracao; }

    // The title to produce; its key becomes the only key of the scratch list
    // 10, which the generation form reads.
    void setSequencialTitulo(double vSequencialTitulo);
    bool getNovoBoletoGerado() const { return NovoBoletoGerado; }
    // True locks the value choice on "Valor Original" with no base date.
    void habilitaOpcaoValorDocumento(bool habilitar);
    void HabilitaDesabilitaComponentes(bool habilitar);
    // What the batch gives the titles it drives unseen: the first title's
    // base date, justification and value option.
    void DefineEscolhas(TDateTime DataBase, const QString &Justificativa, int ValorDocumento);

    // The title's bank number (nosso número) by the server, in a unit of work
    // of its own or inside the open transaction; a failure is undone and
    // raised, so the title is never sent without its number.
    void GeraNossoNumero(double Chave);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void rdgValorDocumentoClick(TObject *Sender);
    void B_VisualizaClick(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);
    void B_EnviaClick(TObject *Sender);

private:
    TF_eVixImpressaoBoleto *m_geracao = nullptr;

    // The view and print twins: Visualizar tells which.
    void ProduzBoleto(bool Visualizar);
    bool EscolhasValidas(bool Envio);
    void ValidaDataBase();
    TDateTime DataServidor() const;
    TDateTime VencimentoOriginal() const;
    void AbreParametrosPlugBoleto();
    void ReabreSolicitaPlugBoleto();
    // Keeps the mailing button's place in the tool bar as the company wants.
    void DispoeBotoes(bool Envia);
    void RegistraInconsistencia(const QString &Mensagem);
    void FechaNoLote();
};

extern TF_Titulo_Receber_Novo_Detalhe_Boleto *F_Titulo_Receber_Novo_Detalhe_Boleto;

// What the registration client reads beside the boleto data: the boleto
// observation of the account (when it uses its own) or of the bank
// (:SEQUENCIAL_CONTA_CORRENTE, :BANCO), and the title's key, value and
// integration id (:TITULO_RECEBER).
QStringList SqlObservacaoBoletoPlugBoleto();
QStringList SqlSolicitaPlugBoleto();
