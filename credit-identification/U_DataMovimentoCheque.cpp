#include "credit-identification/U_DataMovimentoCheque.h"

#include "credit-identification/CreditoControles.h"
#include "forms-base/C_DetailGrid2.h"
#include "platform/rtl/Exceptions.h"

TF_DataMovimentoCheque *F_DataMovimentoCheque = nullptr;

TF_DataMovimentoCheque::TF_DataMovimentoCheque(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_DataMovimentoCheque"));
    SetCaption(QStringLiteral("Detalhes Identificação Crédito Cheques"));
    SetBounds(0, 0, 300, 130);
    credito::Controle<TLabel>(this, this, "LabelData", 16, 56, 120, 16, "Data Movimento");
    DATA = credito::Controle<TDateEdit>(this, this, "DATA", 16, 74, 120, 22);
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
}

void TF_DataMovimentoCheque::B_OKClick(TObject *Sender)
{
    // The date goes into the row the cheque editor is saving; a row that
    // cannot take it keeps its own, and the editor asks again.
    try {
        if (auto *editor = dynamic_cast<TF_DetailGrid2 *>(Owner()); editor && editor->MainTable) {
            TField *data = editor->MainTable->FieldByName(QStringLiteral("DATA"));
            data->SetAsDateTime(DATA->Date());
        }
    } catch (const Exception &) {
    }
    TFilter::B_OKClick(Sender);
}
