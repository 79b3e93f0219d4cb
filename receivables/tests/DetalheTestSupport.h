#pragma once
// The fixture of the tests that drive the receivable title's detail from
// its list: the settings row kept aside and put back, the test's own rows,
// the company chosen, the list with its detail created and freed.

#include "frame/tests/FrameTestSupport.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"

namespace receivertest {

class DetalheTeste : public frametest::ModuleTest {
protected:
    // The rows of the test (run after the settings row was kept aside).
    virtual QString Preparo() const = 0;
    virtual int Empresa() const = 0;
    // What the test leaves behind besides the settings row and the login's
    // employee row.
    virtual QString Limpeza() const { return {}; }

    void SetUp() override
    {
        ModuleTest::SetUp();
        korvatest::AdminExec(QStringLiteral("DROP TABLE IF EXISTS korva.config_korva_guardada_detalhe;"
                                            "CREATE TABLE korva.config_korva_guardada_detalhe AS "
                                            "SELECT * FROM korva.config_korva"));
        korvatest::AdminExec(Preparo());
        DataModule_Library->SetEmpresa(Empresa());
        CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
        lista = F_Titulo_Receber_Novo;
        Q = lista->Q_Titulo_Receber;
        det = lista->F_Titulo_Receber_Novo_Detalhe;
    }
    void TearDown() override
    {
        if (F_DevolucaoMercadoriaAssistente)
            F_DevolucaoMercadoriaAssistente->titulo_devolucao = false;
        if (F_Titulo_Receber_Novo)
            TComponent::Free(F_Titulo_Receber_Novo);
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva.config_korva;"
                                            "INSERT INTO korva.config_korva SELECT * FROM korva.config_korva_guardada_detalhe;"
                                            "DROP TABLE korva.config_korva_guardada_detalhe;"
                                            "DELETE FROM korva_rh.funcionario WHERE username = 'KORVA_APP';") +
                             Limpeza());
        ModuleTest::TearDown();
    }
    // Shows the title for change; Faz runs with the form on screen.
    void Mostra(int chave, const std::function<void(TF_Titulo_Receber_Novo_Detalhe *, korvatest::FormDriver &)> &Faz)
    {
        MostraDetalhe(det, Q, chave, Faz);
    }
    static void Aba(TF_Titulo_Receber_Novo_Detalhe *d, TTabSheet *aba) { receivertest::Aba(d, aba); }

    TF_Titulo_Receber_Novo *lista = nullptr;
    TF_Titulo_Receber_Novo_Detalhe *det = nullptr;
    TQuery *Q = nullptr;
};

} // namespace receivertest
