/*
 * Builds a form whose read-only memo fills the client area, and empties that memo when OnCreate
 * fires, so text must be put in afterwards.
 */
#include "payables/U_Titulo_Pagar_Ocorrencia.h"

#include "forms-base/ControleNomeado.h"

using formularios::Controle;

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Pagar_Ocorrencia"));
    SetCaption(QStringLiteral("Observação"));
    SetBounds(0, 0, 480, 340);
    mObservacao = Controle<TMemo>(this, this, "mObservacao", 0, 40, 480, 300);
    mObservacao->SetAlign(alClient);
    mObservacao->SetReadOnly(true);
    // The inherited handler is kept and run first; plain assignment would drop it.
    const TNotifyEvent herdado = OnCreate;
    OnCreate = [this, herdado](TObject *s) {
        if (herdado)
            herdado(s);
        FormCreate(s);
    };
}

void TF_Titulo_Pagar_Ocorrencia::FormCreate(TObject *)
{
    mObservacao->Clear();
}
