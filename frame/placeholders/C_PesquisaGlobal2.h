#pragma once
// Lookup dialog with field and operator search, one instance.
// A minimal form holding the class's place in the module's life cycle until
// its own unit is built.

#include "platform/ui/Forms.h"

class TF_PesquisaGlobal2 : public TForm {
    KORVA_CLASS(TF_PesquisaGlobal2, TForm)
public:
    explicit TF_PesquisaGlobal2(TComponent *AOwner) : TForm(AOwner)
    {
        SetName(QStringLiteral("F_PesquisaGlobal2"));
    }
};
extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
