#pragma once
// General lookup dialog, one instance shared by the screens.
// A minimal form holding the class's place in the module's life cycle until
// its own unit is built.

#include "platform/ui/Forms.h"

class TF_PesquisaGlobal : public TForm {
    KORVA_CLASS(TF_PesquisaGlobal, TForm)
public:
    explicit TF_PesquisaGlobal(TComponent *AOwner) : TForm(AOwner)
    {
        SetName(QStringLiteral("F_PesquisaGlobal"));
    }
};
extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
