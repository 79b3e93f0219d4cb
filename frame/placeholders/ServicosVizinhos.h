#pragma once
// The routines behind the bank-file and print exports, which live in the
// remittance, bank-return and printing subsystems. Until a subsystem defines
// its routine, the weak stand-in of ServicosVizinhos.cpp answers the call:
// it records what it received and returns. A subsystem replaces a stand-in
// simply by defining the routine with the same signature (the strong
// definition wins when libkorvafin.so is linked).

#include <QList>
#include <QString>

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

// What the stand-ins received, in call order.
struct TChamadaPendente {
    QString Rotina;
    const void *Argumento1 = nullptr;
    const void *Argumento2 = nullptr;
};
QList<TChamadaPendente> ChamadasPendentes();
void LimpaChamadasPendentes();
