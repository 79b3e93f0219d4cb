/*
 * Runs a report of the owning list on screen or on paper. The constructor ties both base-form
 * buttons to one handler, which compares the sender with the print button and takes the report
 * through the owner. The owner's type is checked at the click, so a wrong owner shows up then and
 * not at construction.
 */
#include "credit-identification/U_Rel_Identificacao_credito.h"

#include "credit-identification/CreditoControles.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "forms-base/U_Preview.h"
#include "platform/rtl/Exceptions.h"

TF_Rel_Identificacao_credito *F_Rel_Identificacao_credito = nullptr;

TF_Rel_Identificacao_credito::TF_Rel_Identificacao_credito(TComponent *AOwner) : TF_Print_Form(AOwner)
{
    SetName(QStringLiteral("F_Rel_Identificacao_credito"));
    SetCaption(QStringLiteral("Relatório Identificação de Crédito"));
    SetBounds(0, 0, 320, 130);
    F_Rel_Identificacao_credito = this;
    RbAnalitico = credito::Controle<TRadioButton>(this, this, "RbAnalitico", 24, 60, 120, 20, "Analítico");
    RbSintetico = credito::Controle<TRadioButton>(this, this, "RbSintetico", 160, 60, 120, 20, "Sintético");
    RbSintetico->SetChecked(true);
    B_Visualiza->OnClick = [this](TObject *s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](TObject *s) { B_VisualizaClick(s); };
}

TF_Rel_Identificacao_credito::~TF_Rel_Identificacao_credito()
{
    // Destroying an earlier dialog must not clear the pointer a later one has set.
    if (F_Rel_Identificacao_credito == this)
        F_Rel_Identificacao_credito = nullptr;
}

TppReport *TF_Rel_Identificacao_credito::RelatorioEscolhido() const
{
    auto *lista = dynamic_cast<TF_Identificacao_Credito *>(Owner());
    if (!lista)
        throw Exception(QStringLiteral("O relatório de identificação de créditos é aberto pela sua lista."));
    return RbAnalitico->Checked() ? lista->ppReport1 : lista->ppReport2;
}

void TF_Rel_Identificacao_credito::B_VisualizaClick(TObject *Sender)
{
    TppReport *relatorio = RelatorioEscolhido();
    if (Sender == B_Imprime) {
        // The printer is the user's choice, as on every print of the module.
        relatorio->DeviceType = dtPrinter;
        relatorio->ShowPrintDialog = true;
        relatorio->Print();
        return;
    }
    // The report object outlives this dialog, so the device is set on both paths; otherwise a
    // preview after a print would still go to the printer.
    relatorio->DeviceType = dtScreen;
    CreateForm<TF_Preview>(this, F_Preview);
    // Frees the preview on leaving the method, even when Execute throws.
    struct Libera {
        ~Libera() { TComponent::Free(F_Preview.data()); }
    } libera;
    F_Preview->Execute(relatorio);
}
