#include "returns/U_DevolucaoMercadoriaAssistente.h"

TF_DevolucaoMercadoriaAssistente *F_DevolucaoMercadoriaAssistente = nullptr;

TF_DevolucaoMercadoriaAssistente::TF_DevolucaoMercadoriaAssistente(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_DevolucaoMercadoriaAssistente"));
    SetCaption(QStringLiteral("Assistente - Devolução Mercadoria"));
    SetBounds(0, 0, 640, 480);
}
