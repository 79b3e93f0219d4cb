#pragma once
// The error form and the application's exception handler. One instance,
// F_Erro, lives from the library's main block to LibExit. Until the form with
// the server's message translation is built, Translate shows the raw text.

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"

class TF_Erro : public TForm {
    KORVA_CLASS(TF_Erro, TForm)
public:
    explicit TF_Erro(TComponent *AOwner) : TForm(AOwner) { SetName(QStringLiteral("F_Erro")); }
    // The application's exception handler; never throws.
    void Translate(TObject *Sender, const Exception &E) noexcept;
};
extern QPointer<TF_Erro> F_Erro;
