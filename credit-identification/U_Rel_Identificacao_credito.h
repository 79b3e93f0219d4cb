#pragma once
// Unit U_Rel_Identificacao_credito: the print dialog of the undefined-credit
// list. The user chooses the list's analytic or synthetic report and previews
// or prints it; the reports and their data belong to the list.

#include "forms-base/C_Print_Form.h"
#include "platform/ui/ExtCtrls.h"

class TF_Identificacao_Credito;
class TppReport;

class TF_Rel_Identificacao_credito : public TF_Print_Form {
    KORVA_CLASS(TF_Rel_Identificacao_credito, TF_Print_Form)
public:
    // The owner is the list whose reports it prints.
    explicit TF_Rel_Identificacao_credito(TComponent *AOwner);
    ~TF_Rel_Identificacao_credito() override;

    TRadioButton *RbAnalitico;
    TRadioButton *RbSintetico;

    // "&Visualiza" and "&Imprime" both run it; the button says which.
    void B_VisualizaClick(TObject *Sender);
    // The list's report the radio buttons choose.
    TppReport *RelatorioEscolhido() const;
};

extern TF_Rel_Identificacao_credito *F_Rel_Identificacao_credito;
