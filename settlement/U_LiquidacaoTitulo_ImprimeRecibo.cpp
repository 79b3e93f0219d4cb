/*
 * Lets the user choose whose name a receipt carries, the customer's or one typed in. Two radio
 * buttons hold the choice, and their click handlers show or hide the edit. OK and Cancel close
 * with a modal result when the form is modal and otherwise hand over to the base filter's
 * handlers. The choice is stored nowhere else: Favorecido works it out from the controls when it
 * is called.
 */
#include "settlement/U_LiquidacaoTitulo_ImprimeRecibo.h"

#include "forms-base/ControleNomeado.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

QPointer<TF_LiquidacaoTitulo_ImprimeRecibo> F_LiquidacaoTitulo_ImprimeRecibo;

TF_LiquidacaoTitulo_ImprimeRecibo::TF_LiquidacaoTitulo_ImprimeRecibo(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_LiquidacaoTitulo_ImprimeRecibo"));
    SetCaption(QStringLiteral("Imprimir o Recibo em nome do..."));
    SetBounds(0, 0, 356, 148);
    SetPosition(poScreenCenter);

    adrckCliente = formularios::Controle<TRadioButton>(this, this, "adrckCliente", 16, 48, 100, 20);
    adrckCliente->SetCaption(QStringLiteral("Cliente"));
    adrckOutro = formularios::Controle<TRadioButton>(this, this, "adrckOutro", 16, 76, 80, 20);
    adrckOutro->SetCaption(QStringLiteral("Outro"));
    edtOutro = formularios::Controle<TEdit>(this, this, "edtOutro", 100, 74, 240, 21);
    edtOutro->SetVisible(false);

    OnShow = [this](TObject *s) { FormShow(s); };
    adrckCliente->OnClick = [this](TObject *s) { adrckClienteClick(s); };
    adrckOutro->OnClick = [this](TObject *s) { adrckOutroClick(s); };
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
}

void TF_LiquidacaoTitulo_ImprimeRecibo::FormShow(TObject *)
{
    // Each showing starts from the customer, whatever was chosen when the same form was last open.
    adrckCliente->SetChecked(true);
}

void TF_LiquidacaoTitulo_ImprimeRecibo::adrckClienteClick(TObject *)
{
    if (adrckCliente->Checked()) {
        edtOutro->SetText(QString());
        edtOutro->SetVisible(false);
    }
}

void TF_LiquidacaoTitulo_ImprimeRecibo::adrckOutroClick(TObject *)
{
    edtOutro->SetVisible(adrckOutro->Checked());
}

void TF_LiquidacaoTitulo_ImprimeRecibo::B_OKClick(TObject *Sender)
{
    if (Modal())
        SetModalResult(mrOk);
    else
        TFilter::B_OKClick(Sender);
}

void TF_LiquidacaoTitulo_ImprimeRecibo::B_CancelaClick(TObject *Sender)
{
    // The choice goes back to the customer before the form closes, so a Favorecido call after a
    // cancel returns Sacado and not an abandoned name.
    adrckOutro->SetChecked(false);
    edtOutro->SetText(QString());
    adrckCliente->SetChecked(true);
    edtOutro->SetVisible(false);
    if (Modal())
        SetModalResult(mrCancel);
    else
        TFilter::B_CancelaClick(Sender);
}

QString TF_LiquidacaoTitulo_ImprimeRecibo::Favorecido(const QString &Sacado) const
{
    if (adrckCliente->Checked())
        return Sacado;
    // The typed text is returned as it stands, so an empty edit gives an empty name. With neither
    // button checked the result is a null string.
    if (adrckOutro->Checked())
        return edtOutro->Text();
    return QString();
}
