#pragma once
// A refusal of the payables' rules shown as the module shows one: its box,
// the focus back where the rule says, then a silent abort.

#include "payables/core/Recusa.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

#include <functional>

inline TMsgDlgType TipoCaixa(TCaixaMensagem Caixa)
{
    switch (Caixa) {
    case TCaixaMensagem::Erro:
        return mtError;
    case TCaixaMensagem::Advertencia:
        return mtWarning;
    default:
        return mtInformation;
    }
}

[[noreturn]] inline void MostraRecusa(const TRecusa &Recusa, const std::function<void()> &Foca = {})
{
    MessageDlg(Recusa.Mensagem, TipoCaixa(Recusa.Caixa), mbOK);
    if (Foca)
        Foca();
    Abort();
}
