#pragma once
// Unit U_Identificacao_Credito_Por_Cheque_Detalhe: the values a post-dated
// cheque is settled with in the identification by title, on the receipt
// value block. Like the title's detail it edits the by-title form's working
// row in memory only and hands the values back after a successful save.

#include "credit-identification/EditorLinhaCredito.h"

#include <array>

class TDBText;

class TF_Identificacao_Credito_Por_Cheque_Detalhe : public TF_DetailGrid2, public credito::TControlesLinha {
    KORVA_CLASS(TF_Identificacao_Credito_Por_Cheque_Detalhe, TF_DetailGrid2)
public:
    explicit TF_Identificacao_Credito_Por_Cheque_Detalhe(TComponent *AOwner);

    void FormShow(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
};

extern TF_Identificacao_Credito_Por_Cheque_Detalhe *F_Identificacao_Credito_Por_Cheque_Detalhe;

namespace credito {
// The default account numbers of the cheque detail's lines: one set for the
// unit's single instance, read at every showing.
extern std::array<double, TEditorValorRecebimento::Linhas> ContasPadraoPorCheque;
} // namespace credito
