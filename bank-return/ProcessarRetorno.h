#pragma once
// The return processors behind the module's return exports. Each takes the
// address of the host's variable that holds its return form, reads the file
// named in the form's Edit2 and fills the form's return list; a second
// argument is passed along and not used. Errors go to the caller as the
// platform's exceptions (EInOutError, EConvertError, EDatabaseError).

#include "bank-return/RetornoCnab240.h"

class TF_Processar_Retorno;

namespace korvaretorno {

void ProcessarRetornoBrasil(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoCNAB240(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoBradescoCNAB240(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoReal(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoItau(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoSantander(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoHSBC(TF_Processar_Retorno **form, void *unused);

// The run the CNAB 240 processors share: empties the list, reads the file,
// matches each payment record with its item on the module's connection and
// leaves the kind of file and the processing button in the form.
void ProcessaRetornoCnab240(TF_Processar_Retorno **form, const TLeiauteRetornoCnab240 &leiaute);

// The item of a key among those not yet returned paid, by the layout's
// statement (a run keeps its statements prepared for all its records).
// Database errors propagate: they must never look like "nothing matched".
std::optional<TItemRetorno> LocalizaItemRetorno(const TLeiauteRetornoCnab240 &leiaute, std::int64_t chave,
                                                bool transferencia);

} // namespace korvaretorno
