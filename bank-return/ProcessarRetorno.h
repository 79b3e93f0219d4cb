#pragma once
// The return processors behind the module's return exports. Each takes the
// address of the host's variable that holds its return form, reads the file
// named in the form's Edit2 and fills the form's return list; a second
// argument is passed along and not used. Errors go to the caller as the
// platform's exceptions (EInOutError, EConvertError, EDatabaseError).

#include "bank-return/RetornoBancos.h"
#include "bank-return/RetornoCnab240.h"

#include <memory>

class TF_Processar_Retorno;

namespace korvaretorno {

void ProcessarRetornoBrasil(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoCNAB240(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoBradescoCNAB240(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoReal(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoItau(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoSantander(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoHSBC(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoBradesco(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoUnibanco(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoSafra(TF_Processar_Retorno **form, void *unused);

// The run the CNAB 240 processors share: empties the list, reads the file,
// matches each payment record with its item on the module's connection and
// leaves the kind of file and the processing button in the form.
void ProcessaRetornoCnab240(TF_Processar_Retorno **form, const TLeiauteRetornoCnab240 &leiaute);

// The item of a key among those not yet returned paid, by the layout's
// statement (a run keeps its statements prepared for all its records).
// Database errors propagate: they must never look like "nothing matched".
std::optional<TItemRetorno> LocalizaItemRetorno(const TLeiauteRetornoCnab240 &leiaute, std::int64_t chave,
                                                bool transferencia);

// The same run for a reader of another layout, made once the file is read
// (it may read the form, as Safra reads Tipo_Retorno) with the list's sink.
using TCriaLeituraRetorno =
    std::function<std::unique_ptr<TLeituraRetornoBanco>(TF_Processar_Retorno *form, const TGravaLinhaRetorno &grava)>;
void ProcessaRetornoBanco(TF_Processar_Retorno **form, const TCriaLeituraRetorno &cria);

// The lookups of the PAG-FOR, Unibanco and Safra readers on the module's
// connection, each statement carrying its reader's tag; the modality's
// payment number comes from the form's Q_LocalizaPagamento. Database errors
// propagate. The object keeps its statements prepared for a whole run.
class TConsultasRetornoBanco {
public:
    TConsultasRetornoBanco(TF_Processar_Retorno *form, const QString &tag);
    ~TConsultasRetornoBanco();
    TConsultaRetornoBanco Consulta();

private:
    struct TDados;
    std::shared_ptr<TDados> m_dados;
};

} // namespace korvaretorno
