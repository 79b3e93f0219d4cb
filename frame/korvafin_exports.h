#pragma once
// The module's entry points: the only symbols libkorvafin.so exports (the
// version script is generated from the export table). Shared by the library,
// the host and the tests.
//
// None of them catches anything: an error raised inside goes back to the
// caller as the platform's exception types (EAbort for a silent abort); the
// host catches around every call. The host calls them one at a time on its
// user-interface thread, DBSync first and LibExit last before dlclose.

#include <cstdint>

class HostSession;
class TForm;
class TQuery;
class TRDprint;
class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;
class TF_Processar_Retorno;

#include "frame/korvafin_export_table.h"

#define KORVAFIN_EXPORT extern "C" __attribute__((visibility("default")))

// Binds the module to the host's database session (DBSync: a pointer that is
// not a live HostSession is refused with EDatabaseError without being
// touched); frees the module's global objects before dlclose (LibExit); opens
// a form through the modal-form gate (modal: low byte of the flag); runs a
// remittance generator on the host's payment form and its confirmation form;
// reads a return file into the host's return form; prints boletos from the
// host's titles on its matrix printer; prints a duplicata from the host's
// invoice form. A second argument a kind does not use is passed on untouched.
#define KORVAFIN_DECLARA(nome, tipo, rotina, titulo) KORVAFIN_EXPORT void nome(KORVAFIN_PARAMETROS_##tipo);
KORVAFIN_EXPORTACOES(KORVAFIN_DECLARA)
#undef KORVAFIN_DECLARA

// The 32 names, in the order of the export table; the tests walk it.
#define KORVAFIN_NOME(nome, tipo, rotina, titulo) #nome,
inline constexpr const char *KorvaFinExportNames[] = {KORVAFIN_EXPORTACOES(KORVAFIN_NOME)};
#undef KORVAFIN_NOME
