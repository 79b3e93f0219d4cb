#pragma once
// The module's entry points: the only symbols libkorvafin.so exports (see
// frame/korvafin.map). Shared by the library, the host and the tests.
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

#define KORVAFIN_EXPORT extern "C" __attribute__((visibility("default")))

// ---- life cycle
// Binds the module to the host's database session. A pointer that is not a
// live HostSession is refused with EDatabaseError without being touched.
KORVAFIN_EXPORT void DBSync(void *reserved1, HostSession *handle, void *reserved2);
// Frees the module's global objects; the host calls it before dlclose.
KORVAFIN_EXPORT void LibExit();

// ---- forms opened through the modal-form gate (modal: low byte of the flag)
KORVAFIN_EXPORT void Ex_F_Cancelamento_Liquidacao_Titulo(void *reserved, std::uint8_t modal);
KORVAFIN_EXPORT void ex_impressao_cheque_pexora(void *reserved, std::uint8_t modal);

// ---- payment remittance generators: the host's variable holding its payment
// form, and its confirmation form
#define KORVAFIN_GERADOR(name) \
    KORVAFIN_EXPORT void name(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
KORVAFIN_GERADOR(ex_gera_pagamento_eletronico_bradesco);
KORVAFIN_GERADOR(ex_gera_pagamento_eletronico_bradescocnab240);
KORVAFIN_GERADOR(ex_gera_pagamento_eletronico_brasil);
KORVAFIN_GERADOR(ex_gera_pagamento_eletronico_citibank);
KORVAFIN_GERADOR(ex_gera_pagamento_eletronico_cnab240);
KORVAFIN_GERADOR(ex_gera_pagamento_eletronico_hsbc);
KORVAFIN_GERADOR(ex_gera_pagamento_eletronico_itau);
KORVAFIN_GERADOR(ex_gera_pagamento_eletronico_real);
KORVAFIN_GERADOR(ex_gera_pagamento_eletronico_safra);
KORVAFIN_GERADOR(ex_gera_pagamento_eletronico_santander);
KORVAFIN_GERADOR(ex_gera_pagamento_eletronico_unibanco);
#undef KORVAFIN_GERADOR

// ---- payment return readers: the host's variable holding its return form; a
// second argument passed on and not used
#define KORVAFIN_RETORNO(name) KORVAFIN_EXPORT void name(TF_Processar_Retorno **form, void *unused)
KORVAFIN_RETORNO(ex_processar_retorno_bradesco);
KORVAFIN_RETORNO(ex_processar_retorno_bradescocnab240);
KORVAFIN_RETORNO(ex_processar_retorno_brasil);
KORVAFIN_RETORNO(ex_processar_retorno_cnab240);
KORVAFIN_RETORNO(ex_processar_retorno_hsbc);
KORVAFIN_RETORNO(ex_processar_retorno_itau);
KORVAFIN_RETORNO(ex_processar_retorno_real);
KORVAFIN_RETORNO(ex_processar_retorno_safra);
KORVAFIN_RETORNO(ex_processar_retorno_santander);
KORVAFIN_RETORNO(ex_processar_retorno_unibanco);
#undef KORVAFIN_RETORNO

// ---- boleto prints: the host's dataset variable with the titles, and its
// variable holding the matrix-printer component
#define KORVAFIN_BOLETO(name) KORVAFIN_EXPORT void name(TQuery **titulos, TRDprint **impressora)
KORVAFIN_BOLETO(ex_impressao_boleto_bravenor);
KORVAFIN_BOLETO(ex_imprime_boletos_nota_saida_banco_do_brasil);
KORVAFIN_BOLETO(ex_imprime_boletos_nota_saida_bradesco);
KORVAFIN_BOLETO(ex_imprime_boletos_nota_saida_credinosp);
KORVAFIN_BOLETO(ex_imprime_boletos_nota_saida_real);
#undef KORVAFIN_BOLETO

// ---- duplicata prints: the host's variable holding its invoice form; a
// second argument passed on and not used
KORVAFIN_EXPORT void ex_impressao_duplicata_marvilo(TForm **form, void *unused);
KORVAFIN_EXPORT void ex_impressao_duplicata_tressola(TForm **form, void *unused);

// The 32 names, in the order of the export table; the tests walk it.
inline constexpr const char *KorvaFinExportNames[] = {
    "DBSync", "LibExit", "Ex_F_Cancelamento_Liquidacao_Titulo", "ex_impressao_cheque_pexora",
    "ex_gera_pagamento_eletronico_bradesco", "ex_gera_pagamento_eletronico_bradescocnab240",
    "ex_gera_pagamento_eletronico_brasil", "ex_gera_pagamento_eletronico_citibank",
    "ex_gera_pagamento_eletronico_cnab240", "ex_gera_pagamento_eletronico_hsbc",
    "ex_gera_pagamento_eletronico_itau", "ex_gera_pagamento_eletronico_real",
    "ex_gera_pagamento_eletronico_safra", "ex_gera_pagamento_eletronico_santander",
    "ex_gera_pagamento_eletronico_unibanco",
    "ex_processar_retorno_bradesco", "ex_processar_retorno_bradescocnab240", "ex_processar_retorno_brasil",
    "ex_processar_retorno_cnab240", "ex_processar_retorno_hsbc", "ex_processar_retorno_itau",
    "ex_processar_retorno_real", "ex_processar_retorno_safra", "ex_processar_retorno_santander",
    "ex_processar_retorno_unibanco",
    "ex_impressao_boleto_bravenor", "ex_imprime_boletos_nota_saida_banco_do_brasil",
    "ex_imprime_boletos_nota_saida_bradesco", "ex_imprime_boletos_nota_saida_credinosp",
    "ex_imprime_boletos_nota_saida_real",
    "ex_impressao_duplicata_marvilo", "ex_impressao_duplicata_tressola",
};
