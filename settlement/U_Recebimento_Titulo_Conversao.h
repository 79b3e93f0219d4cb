#pragma once
// Unit U_Recebimento_Titulo_Conversao: the conversion of the cashier settlement's titles into new titles.
// For now it holds only what the cashier settlement hands it; it writes
// nothing.

#include "platform/ui/Forms.h"
#include "platform/db/Query.h"
#include <memory>
#include <QPointer>

class TF_Recebimento_Titulo_Conversao : public TForm {
    KORVA_CLASS(TF_Recebimento_Titulo_Conversao, TForm)
public:
    explicit TF_Recebimento_Titulo_Conversao(TComponent *AOwner);
    // The new titles.
    std::unique_ptr<TQuery> Q_Titulo_Destino;
};
extern QPointer<TF_Recebimento_Titulo_Conversao> F_Recebimento_Titulo_Conversao;
