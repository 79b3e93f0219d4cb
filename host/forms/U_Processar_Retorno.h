#pragma once
// The host's return-processing screen, handed to the return exports: the
// file the user picked, read by the module into the screen's list.

#include "platform/ui/Forms.h"

#include <QString>

class TF_Processar_Retorno : public TForm {
    KORVA_CLASS(TF_Processar_Retorno, TForm)
public:
    explicit TF_Processar_Retorno(TComponent *AOwner);

    QString NomeArquivo;
};
