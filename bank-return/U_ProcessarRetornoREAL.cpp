// Body of the return export of its bank's CNAB 240 layout.

#include "bank-return/ProcessarRetorno.h"

namespace korvaretorno {

void ProcessarRetornoReal(TF_Processar_Retorno **form, void *)
{
    ProcessaRetornoCnab240(form, LeiauteRetornoReal());
}

} // namespace korvaretorno
