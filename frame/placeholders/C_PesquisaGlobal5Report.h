#pragma once
// Multi-selection lookup dialog; freed with the module's application object.
// A minimal form holding the class's place in the module's life cycle until
// its own unit is built.

#include "platform/ui/Forms.h"

class TF_PesquisaGlobal5Report : public TForm {
    KORVA_CLASS(TF_PesquisaGlobal5Report, TForm)
public:
    explicit TF_PesquisaGlobal5Report(TComponent *AOwner) : TForm(AOwner)
    {
        SetName(QStringLiteral("F_PesquisaGlobal5Report"));
    }
};
extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
