#pragma once
// What the payable tests share: one value read back as the administrator
// (so only what was committed counts) and the list opened as a caller that
// never shows it.

#include "frame/tests/FrameTestSupport.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "tests/support/TestDatabase.h"

namespace pagartest {

// The first row of the statement, its columns joined by "|"; empty when none.
inline QString Um(const QString &sql)
{
    const QStringList l = receivertest::Linhas(sql);
    return l.isEmpty() ? QString() : l.first();
}

// The list's query opened as a caller that never shows the list: company
// `empresa` (0: every permitted one) or just the title `chave`.
inline void AbreComoChamador(TF_Titulo_Pagar *lista, int empresa, double chave)
{
    lista->Q_Empresa->Open();
    TQuery *Q = lista->Q_TituloPagar;
    Q->Close();
    Q->ParamByName("empresa").SetAsInteger(empresa);
    Q->ParamByName("Chave").SetAsFloat(chave);
    Q->Open();
}

// A payable test on its own rows: the list (with its detail) made anew for
// each test and freed after it.
class ListaPagarTeste : public frametest::ModuleTest {
protected:
    // The session, the test's rows, then the list.
    void Prepara(const QString &dados)
    {
        ModuleTest::SetUp();
        korvatest::AdminExec(dados);
        NovaLista();
    }
    void TearDown() override
    {
        LiberaLista();
        ModuleTest::TearDown();
    }
    void LiberaLista()
    {
        if (F_Titulo_Pagar)
            TComponent::Free(F_Titulo_Pagar);
    }
    void NovaLista()
    {
        LiberaLista();
        CreateForm<TF_Titulo_Pagar>(Application, F_Titulo_Pagar);
        lista = F_Titulo_Pagar;
        Q = lista->Q_TituloPagar;
        det = lista->F_Titulo_Pagar_Detalhe;
        AposNovaLista();
    }
    // What a test keeps at hand of the new list's forms.
    virtual void AposNovaLista() {}

    TF_Titulo_Pagar *lista = nullptr;
    TF_Titulo_Pagar_Detalhe *det = nullptr;
    TQuery *Q = nullptr;
};

} // namespace pagartest
