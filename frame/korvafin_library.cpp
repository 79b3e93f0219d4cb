// libkorvafin.so: the module's entry points and what happens when the
// library is loaded and unloaded.

#include "frame/korvafin_exports.h"

#include "frame/KorvaFin.h"
#include "frame/placeholders/ServicosVizinhos.h"

#include <QCoreApplication>

namespace {

// Loading runs the main block; unloading frees what the module's
// application object still owns, while the code of those objects is still
// mapped. Both need the host's QApplication: without one the main block waits
// for DBSync, and nothing the module made can be alive.
struct Carga {
    Carga()
    {
        if (!QCoreApplication::instance())
            return;
        try {
            InicializaModulo();
        } catch (...) {
            // Left to DBSync, which runs the main block again and hands its
            // error to the host.
        }
    }
    ~Carga()
    {
        if (QCoreApplication::instance())
            korvafin::FinalizaModulo();
    }
} carga;

} // namespace

void DBSync(void *reserved1, HostSession *handle, void *reserved2) { korvafin::DBSync(reserved1, handle, reserved2); }
void LibExit() { korvafin::LibExit(); }

void Ex_F_Cancelamento_Liquidacao_Titulo(void *reserved, std::uint8_t modal)
{
    korvafin::Ex_F_Cancelamento_Liquidacao_Titulo(reserved, modal);
}
void ex_impressao_cheque_pexora(void *reserved, std::uint8_t modal)
{
    korvafin::ex_impressao_cheque_pexora(reserved, modal);
}

#define REPASSA(exportName, routine, T1, T2) \
    void exportName(T1 a, T2 b) { routine(a, b); }

REPASSA(ex_gera_pagamento_eletronico_bradesco, GeraPagamentoEletronicoBradesco, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
REPASSA(ex_gera_pagamento_eletronico_bradescocnab240, GeraPagamentoEletronicoBradescoCNAB240, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
REPASSA(ex_gera_pagamento_eletronico_brasil, GeraPagamentoEletronicoBrasil, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
REPASSA(ex_gera_pagamento_eletronico_citibank, GeraPagamentoEletronicoCitibank, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
REPASSA(ex_gera_pagamento_eletronico_cnab240, GeraPagamentoEletronicoCNAB240, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
REPASSA(ex_gera_pagamento_eletronico_hsbc, GeraPagamentoEletronicoHSBC, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
REPASSA(ex_gera_pagamento_eletronico_itau, GeraPagamentoEletronicoItau, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
REPASSA(ex_gera_pagamento_eletronico_real, GeraPagamentoEletronicoReal, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
REPASSA(ex_gera_pagamento_eletronico_safra, GeraPagamentoEletronicoSafra, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
REPASSA(ex_gera_pagamento_eletronico_santander, GeraPagamentoEletronicoSantander, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
REPASSA(ex_gera_pagamento_eletronico_unibanco, GeraPagamentoEletronicoUnibanco, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)

REPASSA(ex_processar_retorno_bradesco, ProcessarRetornoBradesco, TF_Processar_Retorno **, void *)
REPASSA(ex_processar_retorno_bradescocnab240, ProcessarRetornoBradescoCNAB240, TF_Processar_Retorno **, void *)
REPASSA(ex_processar_retorno_brasil, ProcessarRetornoBrasil, TF_Processar_Retorno **, void *)
REPASSA(ex_processar_retorno_cnab240, ProcessarRetornoCNAB240, TF_Processar_Retorno **, void *)
REPASSA(ex_processar_retorno_hsbc, ProcessarRetornoHSBC, TF_Processar_Retorno **, void *)
REPASSA(ex_processar_retorno_itau, ProcessarRetornoItau, TF_Processar_Retorno **, void *)
REPASSA(ex_processar_retorno_real, ProcessarRetornoReal, TF_Processar_Retorno **, void *)
REPASSA(ex_processar_retorno_safra, ProcessarRetornoSafra, TF_Processar_Retorno **, void *)
REPASSA(ex_processar_retorno_santander, ProcessarRetornoSantander, TF_Processar_Retorno **, void *)
REPASSA(ex_processar_retorno_unibanco, ProcessarRetornoUnibanco, TF_Processar_Retorno **, void *)

REPASSA(ex_impressao_boleto_bravenor, ImpressaoBoletoBravenor, TQuery **, TRDprint **)
REPASSA(ex_imprime_boletos_nota_saida_banco_do_brasil, ImprimeBoletosNotaSaidaBancoDoBrasil, TQuery **, TRDprint **)
REPASSA(ex_imprime_boletos_nota_saida_bradesco, ImprimeBoletosNotaSaidaBradesco, TQuery **, TRDprint **)
REPASSA(ex_imprime_boletos_nota_saida_credinosp, ImprimeBoletosNotaSaidaCredinosp, TQuery **, TRDprint **)
REPASSA(ex_imprime_boletos_nota_saida_real, ImprimeBoletosNotaSaidaReal, TQuery **, TRDprint **)

REPASSA(ex_impressao_duplicata_marvilo, ImpressaoDuplicataMarvilo, TForm **, void *)
REPASSA(ex_impressao_duplicata_tressola, ImpressaoDuplicataTressola, TForm **, void *)
