#pragma once
// Unit U_Liquidacao_Titulo_Autenticacao: authenticates every title of a
// settlement transaction on the cashier's slip printer, one press of
// "Autenticar" per title, keeping each printed line in the cashier's journal
// (KORVA_FIN.CAIXA_FINANCEIRA), and closes with the summary slip.
//
// Settlement mode (sign '+'): the opener hands over the transaction with
// SetContextoLiquidacao. Cancellation mode (sign '-'):
// Set_ID_TRANSACAO_LIQUIDACAO. The company printed is the transaction's local
// company in both modes.
//
// The form is opened modally inside its caller's work (the settlement or the
// cancellation). Leaving it before "Fechar" has printed the summary (Esc or
// the window's close box) abandons the authentication: ShowModal then raises
// the silent abort, so the caller rolls its work back.

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Forms.h"

#include <memory>

class TDBText;
class TImage;
class TLabel;
class TSpeedButton;

class TF_Liquidacao_Titulo_Autenticacao : public TForm {
    KORVA_CLASS(TF_Liquidacao_Titulo_Autenticacao, TForm)
public:
    explicit TF_Liquidacao_Titulo_Autenticacao(TComponent *AOwner);

    TSpeedButton *B_Autenticar;
    TSpeedButton *B_Proximo;
    TSpeedButton *B_Fechar;
    TLabel *Label1;
    TLabel *L_Valor;
    TDBText *DBText1;
    TDBText *DBText2;
    TImage *Image1;
    // Declared before the data source, which goes first.
    std::unique_ptr<TQuery> Q_Titulos;
    std::unique_ptr<TQuery> Q_Totais;
    std::unique_ptr<TDataSource> DataSource1;

    // Cancellation mode for the transaction.
    void Set_ID_TRANSACAO_LIQUIDACAO(double valor);
    // Settlement mode: the transaction the settlement detail has just settled.
    void SetContextoLiquidacao(double IdTransacaoLiquidacao);

    // The modal run; raises EAbort when the user left before "Fechar".
    TModalResult ShowModal();

    void FormShow(TObject *Sender);
    void B_AutenticarClick(TObject *Sender);
    void B_ProximoClick(TObject *Sender);
    void B_FecharClick(TObject *Sender);
    void FormKeyDown(TObject *Sender, TKey &Key, TShiftState Shift);

private:
    void AjustaBotoes();

    bool v_cancelando = false;
    double v_id_transacao_liquidacao = 0;
    int v_codigo_empresa = 0;
    double xSequencial = 0;
    bool v_concluido = false;
};
