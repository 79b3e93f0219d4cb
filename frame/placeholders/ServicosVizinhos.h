#pragma once
// The routines behind the bank-file and print exports, which live in the
// remittance, bank-return and printing subsystems, and the registry through
// which the exports find them. A subsystem that builds a routine registers it
// by name from its registration call; an export whose routine nobody
// registered raises "Rotina não disponível neste módulo: <export>." instead of
// returning as if it had done its work.

#include <QString>
#include <QStringList>

class TComponent;
class TForm;
class TQuery;
class TRDprint;
class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;
class TF_Processar_Retorno;

// Payment remittance generators.
void GeraPagamentoEletronicoBradesco(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha);
void GeraPagamentoEletronicoBradescoCNAB240(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha);
void GeraPagamentoEletronicoBrasil(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha);
void GeraPagamentoEletronicoCitibank(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha);
void GeraPagamentoEletronicoCNAB240(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha);
void GeraPagamentoEletronicoHSBC(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha);
void GeraPagamentoEletronicoItau(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha);
void GeraPagamentoEletronicoReal(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha);
void GeraPagamentoEletronicoSafra(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha);
void GeraPagamentoEletronicoSantander(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha);
void GeraPagamentoEletronicoUnibanco(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha);

// Payment return readers (the second argument is passed on and not used).
void ProcessarRetornoBradesco(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoBradescoCNAB240(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoBrasil(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoCNAB240(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoHSBC(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoItau(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoReal(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoSafra(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoSantander(TF_Processar_Retorno **form, void *unused);
void ProcessarRetornoUnibanco(TF_Processar_Retorno **form, void *unused);

// Boleto prints on the host's matrix printer.
void ImpressaoBoletoBravenor(TQuery **titulos, TRDprint **impressora);
void ImprimeBoletosNotaSaidaBancoDoBrasil(TQuery **titulos, TRDprint **impressora);
void ImprimeBoletosNotaSaidaBradesco(TQuery **titulos, TRDprint **impressora);
void ImprimeBoletosNotaSaidaCredinosp(TQuery **titulos, TRDprint **impressora);
void ImprimeBoletosNotaSaidaReal(TQuery **titulos, TRDprint **impressora);

// Duplicata prints (the second argument is passed on and not used).
void ImpressaoDuplicataMarvilo(TForm **form, void *unused);
void ImpressaoDuplicataTressola(TForm **form, void *unused);

using TRotinaRemessa = void (*)(TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *);
using TRotinaRetorno = void (*)(TF_Processar_Retorno **, void *);
using TRotinaBoleto = void (*)(TQuery **, TRDprint **);
using TRotinaDuplicata = void (*)(TForm **, void *);
// The form behind a form export: created with the owner given into its own
// unit variable, then handed by the export to the modal-form gate.
class TComponent;
using TRotinaFormulario = TForm *(*)(TComponent *AOwner);

// Registers a built routine under its name (the routine column of the export
// table; a form export's own name for its form). Registering a name again
// replaces the routine; registering nullptr takes it out.
void RegistraRotina(const char *rotina, TRotinaRemessa funcao);
void RegistraRotina(const char *rotina, TRotinaRetorno funcao);
void RegistraRotina(const char *rotina, TRotinaBoleto funcao);
void RegistraRotina(const char *rotina, TRotinaDuplicata funcao);
void RegistraRotina(const char *rotina, TRotinaFormulario funcao);

// The routine registered under a name with that signature, or nullptr.
template <class F>
F RotinaRegistrada(const char *rotina);
template <> TRotinaRemessa RotinaRegistrada<TRotinaRemessa>(const char *rotina);
template <> TRotinaRetorno RotinaRegistrada<TRotinaRetorno>(const char *rotina);
template <> TRotinaBoleto RotinaRegistrada<TRotinaBoleto>(const char *rotina);
template <> TRotinaDuplicata RotinaRegistrada<TRotinaDuplicata>(const char *rotina);
template <> TRotinaFormulario RotinaRegistrada<TRotinaFormulario>(const char *rotina);

// The settlement subsystem's registration call: the settlement-cancellation
// form behind its export.
void RegistraFormulariosLiquidacao();

// The names registered, for the tests.
QStringList RotinasRegistradas();

// The bank-return subsystem's registration call: the cheque printing form
// behind its export.
void RegistraFormulariosCheque();

// Each subsystem's registration call: it registers the routines that
// subsystem builds. The library runs them all before its first look-up.
void RegistraRotinasRemessa();
void RegistraRotinasRetorno();
void RegistraRotinasBoleto();
// The SOAP contracts of the outside services, with the run time's
// registries, from the module's settings; once, when the module loads.
void RegistraContratosSoap();

// Raises the error of an export whose routine is not built in this module.
[[noreturn]] void RotinaIndisponivel(const char *exportacao);
