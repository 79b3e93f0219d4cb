#include "frame/placeholders/U_Cancelamento_Liquidacao_Titulo.h"
#include "frame/placeholders/U_Erro.h"
#include "frame/placeholders/U_Impressao_Cheque_Pexora.h"

#include "platform/ui/Dialogs.h"

#include <cstdio>

QPointer<TF_Erro> F_Erro;
QPointer<TF_Cancelamento_Liquidacao_Titulo> F_Cancelamento_Liquidacao_Titulo;
QPointer<TF_Impressao_Cheque_Pexora> F_Impressao_Cheque_Pexora;

void TF_Erro::Translate(TObject *, const Exception &E) noexcept
{
    try {
        MessageDlg(E.Message(), mtError, mbOK);
    } catch (...) {
        std::fprintf(stderr, "korva: %s\n", E.what());
    }
}
