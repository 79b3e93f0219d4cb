#include "frame/placeholders/ServicosVizinhos.h"

#include <QLoggingCategory>

// The record is also written to the log category korva.pendente, so a host
// (or a test that loaded the library) sees which routine was reached.
Q_LOGGING_CATEGORY(lcPendente, "korva.pendente")

namespace {
QList<TChamadaPendente> &Registro()
{
    static QList<TChamadaPendente> chamadas;
    return chamadas;
}

void Registra(const char *rotina, const void *a, const void *b)
{
    Registro().append({QString::fromLatin1(rotina), a, b});
    qCInfo(lcPendente, "%s %p %p", rotina, a, b);
}
} // namespace

QList<TChamadaPendente> ChamadasPendentes() { return Registro(); }
void LimpaChamadasPendentes() { Registro().clear(); }

#define PENDENTE(name, T1, T2) \
    __attribute__((weak)) void name(T1 a, T2 b) { Registra(#name, a, b); }

PENDENTE(GeraPagamentoEletronicoBradesco, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
PENDENTE(GeraPagamentoEletronicoBradescoCNAB240, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
PENDENTE(GeraPagamentoEletronicoBrasil, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
PENDENTE(GeraPagamentoEletronicoCitibank, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
PENDENTE(GeraPagamentoEletronicoCNAB240, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
PENDENTE(GeraPagamentoEletronicoHSBC, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
PENDENTE(GeraPagamentoEletronicoItau, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
PENDENTE(GeraPagamentoEletronicoReal, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
PENDENTE(GeraPagamentoEletronicoSafra, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
PENDENTE(GeraPagamentoEletronicoSantander, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)
PENDENTE(GeraPagamentoEletronicoUnibanco, TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *)

PENDENTE(ProcessarRetornoBradesco, TF_Processar_Retorno **, void *)
PENDENTE(ProcessarRetornoBradescoCNAB240, TF_Processar_Retorno **, void *)
PENDENTE(ProcessarRetornoBrasil, TF_Processar_Retorno **, void *)
PENDENTE(ProcessarRetornoCNAB240, TF_Processar_Retorno **, void *)
PENDENTE(ProcessarRetornoHSBC, TF_Processar_Retorno **, void *)
PENDENTE(ProcessarRetornoItau, TF_Processar_Retorno **, void *)
PENDENTE(ProcessarRetornoReal, TF_Processar_Retorno **, void *)
PENDENTE(ProcessarRetornoSafra, TF_Processar_Retorno **, void *)
PENDENTE(ProcessarRetornoSantander, TF_Processar_Retorno **, void *)
PENDENTE(ProcessarRetornoUnibanco, TF_Processar_Retorno **, void *)

PENDENTE(ImpressaoBoletoBravenor, TQuery **, TRDprint **)
PENDENTE(ImprimeBoletosNotaSaidaBancoDoBrasil, TQuery **, TRDprint **)
PENDENTE(ImprimeBoletosNotaSaidaBradesco, TQuery **, TRDprint **)
PENDENTE(ImprimeBoletosNotaSaidaCredinosp, TQuery **, TRDprint **)
PENDENTE(ImprimeBoletosNotaSaidaReal, TQuery **, TRDprint **)

PENDENTE(ImpressaoDuplicataMarvilo, TForm **, void *)
PENDENTE(ImpressaoDuplicataTressola, TForm **, void *)
