#pragma once
// Lookup dialog with sort field and single-hit confirmation, one instance.
// A minimal form holding the class's place in the module's life cycle until
// its own unit is built.

#include "platform/ui/Forms.h"

class TF_PesquisaGlobal5 : public TForm {
    KORVA_CLASS(TF_PesquisaGlobal5, TForm)
public:
    explicit TF_PesquisaGlobal5(TComponent *AOwner) : TForm(AOwner)
    {
        SetName(QStringLiteral("F_PesquisaGlobal5"));
    }
};
extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
