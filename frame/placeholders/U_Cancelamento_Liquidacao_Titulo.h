#pragma once
// Settlement-cancellation form, opened by Ex_F_Cancelamento_Liquidacao_Titulo.
// A minimal form holding the class's place in the module's life cycle until
// its own unit is built.

#include "platform/ui/Forms.h"

class TF_Cancelamento_Liquidacao_Titulo : public TForm {
    KORVA_CLASS(TF_Cancelamento_Liquidacao_Titulo, TForm)
public:
    explicit TF_Cancelamento_Liquidacao_Titulo(TComponent *AOwner) : TForm(AOwner)
    {
        SetName(QStringLiteral("F_Cancelamento_Liquidacao_Titulo"));
        SetCaption(QStringLiteral("Cancelamento de Liquidação de Título"));
    }
};
extern QPointer<TF_Cancelamento_Liquidacao_Titulo> F_Cancelamento_Liquidacao_Titulo;
