// The module's return exports reach the CNAB 240 processors through the
// frame's routine names; these definitions take the place of the frame's
// stand-ins when the module is linked.
#include "bank-return/ProcessarRetorno.h"

void ProcessarRetornoBrasil(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoBrasil(form, unused);
}
void ProcessarRetornoCNAB240(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoCNAB240(form, unused);
}
void ProcessarRetornoBradescoCNAB240(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoBradescoCNAB240(form, unused);
}
void ProcessarRetornoReal(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoReal(form, unused);
}
void ProcessarRetornoItau(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoItau(form, unused);
}
void ProcessarRetornoSantander(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoSantander(form, unused);
}
void ProcessarRetornoHSBC(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoHSBC(form, unused);
}
