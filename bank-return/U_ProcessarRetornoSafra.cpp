// Body of the return export of Banco Safra's payment layout.

#include "bank-return/ProcessarRetorno.h"

#include "host/forms/U_Processar_Retorno.h"

namespace korvaretorno {

void ProcessarRetornoSafra(TF_Processar_Retorno **form, void *)
{
    ProcessaRetornoBanco(form, [](TF_Processar_Retorno *f, const TGravaLinhaRetorno &grava) {
        TConsultasRetornoBanco consultas(f, QStringLiteral("/*PRG# 7327*/"));
        return std::make_unique<TLeituraRetornoSafra>(consultas.Consulta(), grava, f->Tipo_Retorno);
    });
}

} // namespace korvaretorno
