// The module's return exports reach the CNAB 240 processors through the
// frame's routine names, registered for the exports by RegistraRotinasRetorno.
#include "bank-return/ExportacoesDuplicata.h"
#include "bank-return/ProcessarRetorno.h"
#include "frame/placeholders/ServicosVizinhos.h"

// The korvaretorno:: qualifier tells the processor apart from this wrapper. Both share name and
// parameters, so an unqualified call would find the wrapper itself and recurse without end; the
// same goes for the wrappers below. form stays the address of the caller's variable, passed on
// untested, and unused goes along untouched.
void ProcessarRetornoBrasil(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoBrasil(form, unused);
}
void ProcessarRetornoCNAB240(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoCNAB240(form, unused);
}
// Not interchangeable with ProcessarRetornoBradesco further down: each leads to a function of its
// own, and swapping the two targets would still compile because the signatures are equal.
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

void ProcessarRetornoBradesco(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoBradesco(form, unused);
}
void ProcessarRetornoUnibanco(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoUnibanco(form, unused);
}
void ProcessarRetornoSafra(TF_Processar_Retorno **form, void *unused)
{
    korvaretorno::ProcessarRetornoSafra(form, unused);
}

// Each text is the key for its routine, so it must match the requested name letter by letter; the
// compiler cannot check it against the function beside it. A new wrapper needs its own line here
// too.
void RegistraRotinasRetorno()
{
    RegistraRotina("ProcessarRetornoBrasil", &ProcessarRetornoBrasil);
    RegistraRotina("ProcessarRetornoCNAB240", &ProcessarRetornoCNAB240);
    RegistraRotina("ProcessarRetornoBradescoCNAB240", &ProcessarRetornoBradescoCNAB240);
    RegistraRotina("ProcessarRetornoReal", &ProcessarRetornoReal);
    RegistraRotina("ProcessarRetornoItau", &ProcessarRetornoItau);
    RegistraRotina("ProcessarRetornoSantander", &ProcessarRetornoSantander);
    RegistraRotina("ProcessarRetornoHSBC", &ProcessarRetornoHSBC);
    RegistraRotina("ProcessarRetornoBradesco", &ProcessarRetornoBradesco);
    RegistraRotina("ProcessarRetornoUnibanco", &ProcessarRetornoUnibanco);
    RegistraRotina("ProcessarRetornoSafra", &ProcessarRetornoSafra);
    // The duplicata prints belong to this subsystem too.
    RegistraRotinasDuplicata();
}
