#pragma once
// Unit U_Identificacao_Credito_Titulo: the values of the receipt of one
// receivable title an undefined credit pays, on the receipt value block.
// It edits the current row of the credit dialog's titles; the form's Tag is
// the mode the dialog gives it: 0 a new identification (its save writes the
// identification link), 1 a change of a saved line's accounts or a save the
// dialog makes without showing the form.

#include "credit-identification/EditorLinhaCredito.h"
#include "platform/rtl/Currency.h"

class TDBText;
class TF_Identificacao_Credito_Detalhe;

class TF_Identificacao_Credito_Titulo : public TF_DetailGrid2, public credito::TControlesLinha {
    KORVA_CLASS(TF_Identificacao_Credito_Titulo, TF_DetailGrid2)
public:
    explicit TF_Identificacao_Credito_Titulo(TComponent *AOwner);

    TLabel *Label45;   // "Cotação Dia"
    TDBText *DBText13; // VALOR_COTACAO

    // Default account numbers of the four lines, 0 when none.
    double v_conta_acrescimo1 = 0;
    double v_conta_acrescimo2 = 0;
    double v_conta_desconto1 = 0;
    double v_conta_desconto2 = 0;
    // The gross value when the editor was shown, and after the latest
    // recomputation: the dialog refuses a gross above what it was.
    Currency Old_ValorBruto;
    Currency New_ValorBruto;

    void FormShow(TObject *Sender);
    void B_SairClick(TObject *Sender);
    // The block's formula (while the row is edited), then the new gross.
    void Atualiza_Valor();
    void IncluiCreditoIdentificado(bool Exclusao);

    TF_Identificacao_Credito_Detalhe *Detalhe() const;
};

extern TF_Identificacao_Credito_Titulo *F_Identificacao_Credito_Titulo;
