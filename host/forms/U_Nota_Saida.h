#pragma once
// The host's outgoing-invoice screen, handed to the duplicata prints.

#include "platform/ui/Forms.h"

class TF_Nota_Saida : public TForm {
    KORVA_CLASS(TF_Nota_Saida, TForm)
public:
    explicit TF_Nota_Saida(TComponent *AOwner);
};
