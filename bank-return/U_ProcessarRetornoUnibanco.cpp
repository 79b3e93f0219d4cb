// Body of the return export of Unibanco's payment layout.

#include "bank-return/ProcessarRetorno.h"

#include "platform/rtl/TDateTime.h"

namespace korvaretorno {

void ProcessarRetornoUnibanco(TF_Processar_Retorno **form, void *)
{
    ProcessaRetornoBanco(form, [](TF_Processar_Retorno *f, const TGravaLinhaRetorno &grava) {
        int ano = 0, mes = 0, dia = 0;
        DecodeDate(Date(), ano, mes, dia);
        TConsultasRetornoBanco consultas(f, QStringLiteral("/*PRG #7973*/"));
        return std::make_unique<TLeituraRetornoUnibanco>(consultas.Consulta(), grava, ano);
    });
}

} // namespace korvaretorno
