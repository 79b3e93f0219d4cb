#pragma once
// Unit U_Identificacao_Credito_Cheque: the values of one cheque movement an
// undefined credit pays, on the receipt value block. It edits the current
// row of the credit dialog's cheques; the form's Tag is the mode the dialog
// gives it before each use: 0 a new identification (its save writes the
// identification link), 1 a change of a saved line's accounts or a save
// the dialog makes without showing the form (no link here).

#include "credit-identification/EditorLinhaCredito.h"

#include <array>

class TDBText;
class TF_Identificacao_Credito_Detalhe;

class TF_Identificacao_Credito_Cheque : public TF_DetailGrid2, public credito::TControlesLinha {
    KORVA_CLASS(TF_Identificacao_Credito_Cheque, TF_DetailGrid2)
public:
    explicit TF_Identificacao_Credito_Cheque(TComponent *AOwner);

    TDBText *DBTextCheque;
    TDBText *DBTextEspecie;
    TDBText *DBTextCliente;
    TDBText *DBTextVencimento;
    TDBText *DBTextValor;
    TDBText *DBTextValorAberto;
    TDBText *DBTextData;
    TDBText *DBTextValorAbertoDia;
    TDBText *DBTextDataDia;

    void FormShow(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    // Every save, also the one the close question makes, first runs the
    // editor's own checks: accounts of the amounts, then the movement date.
    void Grava() override;
    bool ValidaDataMovimento();
    void IncluiCreditoIdentificadoCheque(bool Exclusao);

    TF_Identificacao_Credito_Detalhe *Detalhe() const;

private:
    // Recomputes the row and refuses, with its message, an amount without
    // an account or a movement date the user would not correct.
    void VerificaAntesDeGravar();
};

extern TF_Identificacao_Credito_Cheque *F_Identificacao_Credito_Cheque;

namespace credito {
extern const QString MsgDataMovimentoInvalida;
// The four lines whose amount needs an account, with the refusal of each.
struct TContaExigida {
    const char *Valor;
    const char *Conta;
    const char *Mensagem;
};
extern const std::array<TContaExigida, 4> ContasExigidas;
// The company's eight switches and default accounts of the receipt lines,
// tagged for the calling form.
QStringList InstrucaoParametrosLinha(const QString &Programa);
// The value edits a dialog opens for typing (Writable) or shows read-only
// and grey before it uses one of its line editors.
void ValoresEditaveis(TEditorValorRecebimento *Editor, bool Writable);
} // namespace credito
