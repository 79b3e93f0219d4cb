// Body of the return export of the Bradesco PAG-FOR layout.

#include "bank-return/ProcessarRetorno.h"

namespace korvaretorno {

void ProcessarRetornoBradesco(TF_Processar_Retorno **form, void *)
{
    ProcessaRetornoBanco(form, [](TF_Processar_Retorno *f, const TGravaLinhaRetorno &grava) {
        TConsultasRetornoBanco consultas(f, QStringLiteral("/*PRG# 7327*/"));
        return std::make_unique<TLeituraRetornoPagFor>(consultas.Consulta(), grava);
    });
}

} // namespace korvaretorno
