// Body of the return export of its bank's CNAB 240 layout.

#include "bank-return/ProcessarRetorno.h"

namespace korvaretorno {

void ProcessarRetornoItau(TF_Processar_Retorno **form, void *)
{
    ProcessaRetornoCnab240(form, LeiauteRetornoItau());
}

} // namespace korvaretorno
