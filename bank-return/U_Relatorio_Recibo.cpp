/*
 * Shows or prints the receipts for the cheques chosen in the printing form. Both buttons run one
 * handler, which tells them apart by the sender, takes the chosen movements and the account from
 * that form, sets the statement's parameters, opens the query and then prints or previews.
 */
#include "bank-return/U_Relatorio_Recibo.h"

#include "bank-return/U_Impressao_Cheque_Pexora.h"
#include "bank-return/U_Recibo_Cheque.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Query.h"

QPointer<TF_Relatorio_Recibo> F_Relatorio_Recibo;

TF_Relatorio_Recibo::TF_Relatorio_Recibo(TComponent *AOwner) : TF_Print_Form(AOwner)
{
    SetName(QStringLiteral("F_Relatorio_Recibo"));
    SetCaption(QStringLiteral("Impressão de Recibos"));
    SetBounds(0, 0, 320, 120);
    SetPosition(poScreenCenter);
    B_Visualiza->OnClick = [this](TObject *s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](TObject *s) { B_VisualizaClick(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
}

void TF_Relatorio_Recibo::FormShow(TObject *Sender)
{
    TF_Print_Form::FormShow(Sender);
    B_Visualiza->SetEnabled(true);
    B_Imprime->SetEnabled(true);
}

void TF_Relatorio_Recibo::B_VisualizaClick(TObject *Sender)
{
    TF_Impressao_Cheque_Pexora *principal = F_Impressao_Cheque_Pexora;
    // Without the printing form the list stays empty and the handler returns below, so the later
    // use of principal does not meet a null pointer.
    const std::vector<qint64> movimentos = principal ? principal->ChequesSelecionados() : std::vector<qint64>();
    const bool imprime = Sender == B_Imprime;
    if (imprime && !PrintDialog1->Execute())
        return;

    TComponenteLocal<TF_Recibo_Cheque> recibo(new TF_Recibo_Cheque(this));
    if (movimentos.empty())
        return;
    const QVariant obrigatorio = LeConfiguracao(QStringLiteral("obrigatorio_banco_pagar"));
    // A setting without a value counts as not required; only 1 makes the bank obligatory.
    recibo->DefineRecibos(movimentos, !obrigatorio.isNull() && obrigatorio.toInt() == 1);
    recibo->Q_Recibo->ParamByName(u"empresa").SetAsLargeInt(EmpresaAtual().toLongLong());
    recibo->Q_Recibo->ParamByName(u"sequencial_conta_corrente")
        .SetAsLargeInt(principal->TB_Work_Cheque->FieldByName(u"SEQUENCIAL_CONTA_CORRENTE")->AsLargeInt());
    recibo->Q_Recibo->Open();
    if (imprime) {
        recibo->PrinterName = PrintDialog1->PrinterName;
        recibo->Print();
    } else {
        recibo->Preview();
    }
}
