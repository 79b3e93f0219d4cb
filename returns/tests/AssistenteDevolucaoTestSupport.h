#pragma once
// What the return wizard's tests share: the wizard's state as the user sees
// it and the return screen's way of running it.

#include "platform/db/Database.h"
#include "platform/ui/TestDriver.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"

#include <functional>
#include <gtest/gtest.h>

namespace assistentetest {

inline bool Fechou(TF_DevolucaoMercadoriaAssistente *w)
{
    return w->ModalResult() != mrNone || !w->Visible();
}

// The current page and its buttons as the user sees them: the caption, in
// brackets when disabled; the lookup and register buttons left out.
inline QString Estado(TF_DevolucaoMercadoriaAssistente *w)
{
    if (Fechou(w))
        return QStringLiteral("fechado");
    const int p = w->Notebook1->ActivePageIndex();
    QStringList botoes;
    for (const auto &b : w->Paginas.BotoesDaPagina(p)) {
        if (b.nome == QLatin1String("SpeedButton17") || b.nome == QLatin1String("SpeedButton21") ||
            b.nome == QLatin1String("SpeedButton38"))
            continue;
        TSpeedButton *botao = w->Botao(b.nome);
        if (!botao->Visible())
            continue;
        botoes << (botao->Enabled() ? botao->Caption() : QLatin1Char('(') + botao->Caption() + QLatin1Char(')'));
    }
    return QStringLiteral("%1: %2").arg(p).arg(botoes.join(QStringLiteral(" ")));
}

// Plays the return screen: a transaction, the wizard shown, the run's end
// committed or rolled back by concluido.
inline void Joga(korvatest::FormDriver &driver, TF_DevolucaoMercadoriaAssistente *w,
                 const ContextoDevolucao &contexto, const std::function<void()> &Passos)
{
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    db->StartTransaction();
    driver.ExpectModal(QStringLiteral("Assistente - Devolução Mercadoria"), [&](TForm *) { Passos(); });
    w->ShowModal();
    EXPECT_TRUE(db->InTransaction()) << "the wizard ended the caller's transaction";
    if (contexto.concluido)
        db->Commit();
    else
        db->Rollback();
}

} // namespace assistentetest
