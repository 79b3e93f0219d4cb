// The generators behind the remittance exports: each is its layout's item
// checks and file writer run in the frame of U_Remessa.

#include "frame/placeholders/ServicosVizinhos.h"
#include "remittance/Cnab240.h"
#include "remittance/Cnab240Bradesco.h"
#include "remittance/Cnab240Brasil.h"
#include "remittance/Cnab240Hsbc.h"
#include "remittance/Cnab240Itau.h"
#include "remittance/Cnab240Santander.h"
#include "remittance/Cnab240Real.h"
#include "remittance/Citibank600.h"
#include "remittance/PagFor500.h"
#include "remittance/Safra400.h"
#include "remittance/U_Remessa.h"
#include "remittance/Unibanco320.h"

// Assembles its generator here from LeiauteCnab240Generico() instead of taking a ready one from a
// GeradorRemessa function. ExecutaRemessa dereferences both arguments unconditionally (the
// counters on senha are set to 0 first, then *form is read), so neither may be null.
void GeraPagamentoEletronicoCNAB240(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
{
    TGeradorRemessa g;
    // Makes LeRemessa run Q_Lote after the items and fill TRemessa::Lotes; with this false, Lotes
    // stays empty.
    g.LeLotes = true;
    g.VerificaItem = LeiauteCnab240Generico().VerificaItem;
    // Gera receives the batch, the rejection callback and the line sink but no layout, so the
    // lambda supplies it. It captures nothing and so keeps no reference to g or the forms.
    g.Gera = [](const TRemessa &r, const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoCnab240(LeiauteCnab240Generico(), r, rejeita, grava);
    };
    ExecutaRemessa(form, senha, g);
}

// An abort or a database error inside the run leaves through this function to its caller. By then
// ExecutaRemessa has rolled back the transaction if it opened it; one the caller had open is left
// for the caller to end.
void GeraPagamentoEletronicoBrasil(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
{
    ExecutaRemessa(form, senha, GeradorRemessaBrasil());
}

void GeraPagamentoEletronicoBradescoCNAB240(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
{
    ExecutaRemessa(form, senha, GeradorRemessaBradescoCnab240());
}

void GeraPagamentoEletronicoItau(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
{
    ExecutaRemessa(form, senha, GeradorRemessaItau());
}

void GeraPagamentoEletronicoSantander(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
{
    ExecutaRemessa(form, senha, GeradorRemessaSantander());
}

void GeraPagamentoEletronicoReal(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
{
    ExecutaRemessa(form, senha, GeradorRemessaReal());
}

void GeraPagamentoEletronicoHSBC(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
{
    ExecutaRemessa(form, senha, GeradorRemessaHsbc());
}

void GeraPagamentoEletronicoSafra(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
{
    ExecutaRemessa(form, senha, GeradorRemessaSafra());
}

void GeraPagamentoEletronicoCitibank(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
{
    ExecutaRemessa(form, senha, GeradorRemessaCitibank());
}

// The PagFor 500 layout of the bank that GeraPagamentoEletronicoBradescoCNAB240 serves in CNAB
// 240. Each has its own registered name, so the caller's choice of name decides the layout.
void GeraPagamentoEletronicoBradesco(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
{
    TGeradorRemessa g;
    // Only permits the document check: ExecutaRemessa also needs VALIDAR_CNPJ_CPF to read 1, and
    // then tests documents through CheckCPF1 and CheckCGC1 on senha.
    g.VerificaCpfCnpj = true;
    g.VerificaItem = VerificaItemPagFor;
    g.Gera = [](const TRemessa &r, const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoPagFor(LeiautePagFor500(), r, rejeita, grava);
    };
    ExecutaRemessa(form, senha, g);
}

void GeraPagamentoEletronicoUnibanco(TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha)
{
    ExecutaRemessa(form, senha, GeradorRemessaUnibanco());
}

// Each routine is registered under the exact spelling of its function. The compiler does not
// compare the text with the pointer, so a rename must change both, and a new generator needs its
// own line here.
void RegistraRotinasRemessa()
{
    RegistraRotina("GeraPagamentoEletronicoCNAB240", &GeraPagamentoEletronicoCNAB240);
    RegistraRotina("GeraPagamentoEletronicoBradesco", &GeraPagamentoEletronicoBradesco);
    RegistraRotina("GeraPagamentoEletronicoBrasil", &GeraPagamentoEletronicoBrasil);
    RegistraRotina("GeraPagamentoEletronicoBradescoCNAB240", &GeraPagamentoEletronicoBradescoCNAB240);
    RegistraRotina("GeraPagamentoEletronicoItau", &GeraPagamentoEletronicoItau);
    RegistraRotina("GeraPagamentoEletronicoSantander", &GeraPagamentoEletronicoSantander);
    RegistraRotina("GeraPagamentoEletronicoReal", &GeraPagamentoEletronicoReal);
    RegistraRotina("GeraPagamentoEletronicoHSBC", &GeraPagamentoEletronicoHSBC);
    RegistraRotina("GeraPagamentoEletronicoSafra", &GeraPagamentoEletronicoSafra);
    RegistraRotina("GeraPagamentoEletronicoCitibank", &GeraPagamentoEletronicoCitibank);
    RegistraRotina("GeraPagamentoEletronicoUnibanco", &GeraPagamentoEletronicoUnibanco);
}
