#pragma once
// The shared lookup dialog as the settlement tests answer it.

#include "forms-base/C_PesquisaGlobal.h"
#include "platform/ui/TestDriver.h"

#include <functional>
#include <gtest/gtest.h>

namespace liquidacaoteste {

// Runs what opens a lookup; answers it with the row whose column `Coluna`
// (from 0) holds `Escolha`, or cancels it when that is empty. The values
// that column offered, sorted.
inline QStringList Oferecidas(const std::function<void()> &Abre, int Coluna, const QString &Escolha)
{
    QStringList valores;
    korvatest::FormDriver driver;
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *p) {
        auto *pesquisa = static_cast<TF_PesquisaGlobal *>(p);
        TQuery *q = pesquisa->Query.get();
        for (q->First(); !q->Eof(); q->Next())
            valores << q->Fields(Coluna)->AsString().trimmed();
        if (Escolha.isEmpty()) {
            korvatest::FormDriver::Click(pesquisa->B_Cancela);
            return;
        }
        ASSERT_TRUE(q->Locate(q->Fields(Coluna)->FieldName(), Escolha));
        korvatest::FormDriver::Click(pesquisa->B_OK);
    });
    Abre();
    EXPECT_TRUE(driver.Done());
    valores.sort();
    return valores;
}

} // namespace liquidacaoteste
