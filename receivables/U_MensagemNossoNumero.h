#pragma once
// Unit U_MensagemNossoNumero: the check of an account's nosso-número range
// that runs before a boleto is generated, and the small form that warns the
// user when the range is ending or has ended.

#include "forms-base/C_Form5.h"
#include "platform/ui/StdCtrls.h"

#include <QVariant>

class TF_MensagemNossoNumero : public TF_Single_Form5 {
    KORVA_CLASS(TF_MensagemNossoNumero, TF_Single_Form5)
public:
    explicit TF_MensagemNossoNumero(TComponent *AOwner);

    TLabel *lblMensagem;
    TLabel *lblObservacao;
    // The account the message is about.
    QVariant SeqNumeroConta;
};

// True when the range of the account has ended (the next number lies beyond
// its end). Warns the user itself when the range has ended or the next
// number is its last one, and, when the account asks for it, while fewer
// than its margin of numbers remain. A database error is raised to the
// caller: a check that could not run must not pass for a range with room.
bool VerificaFaixaNossoNumero(const QVariant &CodigoBanco, const QVariant &SeqNumeroConta);

// Shows Texto in the warning form, modally, and frees the form afterwards.
void MostraMensagemNossoNumero(const QString &Texto, const QVariant &SeqNumeroConta);

// Resultado := SeIgual when A equals B, else SeDiferente.
void IifVariant(const QVariant &A, const QVariant &B, const QVariant &SeIgual, QVariant &Resultado,
                const QVariant &SeDiferente);
