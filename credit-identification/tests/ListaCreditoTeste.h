#pragma once
// The undefined-credit list and its dialog as the line tests use them: made
// afresh, opened over December on account "1001" with every status, at one
// credit.

#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "frame/tests/FrameTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"
#include "tests/support/TestDatabase.h"

#include <functional>

namespace creditotest {

class ListaCreditoTeste : public frametest::ModuleTest {
protected:
    void TearDown() override
    {
        if (F_Identificacao_Credito)
            TComponent::Free(F_Identificacao_Credito);
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP'"));
        ModuleTest::TearDown();
    }
    void CriaLista()
    {
        if (F_Identificacao_Credito)
            TComponent::Free(F_Identificacao_Credito);
        CreateForm<TF_Identificacao_Credito>(Application, F_Identificacao_Credito);
        form = F_Identificacao_Credito;
        Q = form->Q_Identificao_Credito;
        detalhe = form->F_Identificacao_Credito_Detalhe;
    }
    void AbreLista(int Credito)
    {
        if (!form->isVisible())
            form->Show();
        form->Edit2->SetText(QStringLiteral("1001"));
        form->CheckBox1->SetChecked(true);
        form->CheckBox2->SetChecked(true);
        form->CheckBox3->SetChecked(false);
        form->AdrockDateTimeEdit1->SetDate(EncodeDate(2026, 12, 1));
        form->AdrockDateTimeEdit2->SetDate(EncodeDate(2026, 12, 31));
        form->b_executaClick(form->b_executa);
        ASSERT_TRUE(Q->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), Credito));
    }

    // Runs an action; the error's text, "<abortado>" for a silent stop, ""
    // when it went through.
    static QString Roda(const std::function<void()> &acao)
    {
        try {
            acao();
        } catch (const EAbort &) {
            return QStringLiteral("<abortado>");
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    }

    TF_Identificacao_Credito *form = nullptr;
    TF_Identificacao_Credito_Detalhe *detalhe = nullptr;
    TQuery *Q = nullptr;
};

} // namespace creditotest
