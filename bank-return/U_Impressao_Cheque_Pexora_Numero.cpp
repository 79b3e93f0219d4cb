/*
 * Builds a small centred dialog around one numeric field and turns its two inherited buttons into
 * a modal result. The typed number stays in the field for the caller to read.
 */
#include "bank-return/U_Impressao_Cheque_Pexora_Numero.h"

#include "platform/ui/ExtCtrls.h"

TF_Impressao_Cheque_Pexora_Numero::TF_Impressao_Cheque_Pexora_Numero(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_Impressao_Cheque_Pexora_Numero"));
    SetCaption(QStringLiteral("Informe o número da cópia cheque..."));
    SetBounds(0, 0, 300, 110);
    SetPosition(poScreenCenter);

    Label1 = new TLabel(this, this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Cópia"));
    Label1->SetBounds(16, 52, 60, 16);
    AdrockSpinEdit1 = new TSpinEdit(this, this);
    AdrockSpinEdit1->SetName(QStringLiteral("AdrockSpinEdit1"));
    // Zero is inside the accepted range, and OK ends the dialog without checking the number, so
    // the caller can receive 0.
    AdrockSpinEdit1->SetMinValue(0);
    AdrockSpinEdit1->SetMaxValue(999999999);
    AdrockSpinEdit1->SetBounds(80, 48, 120, 21);

    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
}

// The base closes on both buttons; the copy print tells them apart by the
// modal result.
void TF_Impressao_Cheque_Pexora_Numero::B_OKClick(TObject *) { SetModalResult(mrOk); }
void TF_Impressao_Cheque_Pexora_Numero::B_CancelaClick(TObject *) { SetModalResult(mrCancel); }
