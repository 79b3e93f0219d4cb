#pragma once
// Unit U_Rel_DivergenciaHomologacao: the report of the divergences between
// the homologated boleto settings and the current ones, as the session's
// last checks recorded them. The form itself is never shown: it runs its
// report in the preview window.

#include "forms-base/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/report/PageReport.h"

#include <memory>

class TF_Rel_DivergenciaHomologacao : public TFilter {
    KORVA_CLASS(TF_Rel_DivergenciaHomologacao, TFilter)
public:
    explicit TF_Rel_DivergenciaHomologacao(TComponent *AOwner);
    ~TF_Rel_DivergenciaHomologacao() override;

    std::unique_ptr<TQuery> Q_DivergenciaHomologacaoBoleto;
    std::unique_ptr<TppReport> ppR_DivergenciaHomologacao;
    TppLabel *ppL_Titulo = nullptr;
    TppLabel *ppL_Usuario = nullptr;

    // Opens the divergences, shows the report in the preview and closes
    // them again, also on an error.
    void Pr_ImprimeDivergenciaHomologacao();

private:
    void CriaRelatorio();
};

extern TF_Rel_DivergenciaHomologacao *F_Rel_DivergenciaHomologacao;
