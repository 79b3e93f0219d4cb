// The filling of the printed boleto, read back as a table of fields (name,
// text, shown or hidden, font, position) without drawing a pixel: one case
// per rule of the page, each a title change and the fields it must give.

#include "boleto/print/tests/BoletoTeste.h"

#include "boleto/print/kzBoleto021.h"
#include "boleto/print/kzBoleto104.h"
#include "boleto/print/kzBoleto5SemRegistro.h"
#include "boleto/print/kzCobrancaImpressao.h"
#include "platform/report/ReportFonts.h"

#include <QDir>
#include <QFile>

#include <map>
#include <vector>

using namespace boletoteste;

namespace {

// What one field must show: its text ('t'), state ('e'), font ('f') or
// position ('p'); the pseudo field "@layout" names the page's class and
// "@titulo" its report title.
struct Esperado {
    // The bare name as Campos keys it, without the band that stands before the dot in the listing.
    const char *campo;
    // The pseudo fields ignore this letter; for them the page's class name or report title is
    // compared whatever it says.
    char atributo;
    // Held as UTF-8 and converted by Q at the comparison. The lines of a memo appear in one text,
    // separated by " | ".
    const char *valor;
};

// ajuste runs on a title fresh from TituloPadrao, so a case states only what differs from that
// title. It runs before the layout is chosen, so a bank code set there also decides the page's
// class. Fields not named in esperados go unchecked by the case.
struct CasoPreenchimento {
    const char *nome;
    std::function<void(TkzTitulo &)> ajuste;
    std::vector<Esperado> esperados;
};

// Changes the code alone: agency, account, CIP 130 and portfolio 9 stay as TituloPadrao set them,
// which is why cases for code 990 still expect 130 and 9 on the page.
void Banco(TkzTitulo &t, const char *codigo) { t.Cedente.ContaBancaria.Banco.Codigo = codigo; }

const QString kInstrucao = Q("Não receber após 30 dias do vencimento");

// Cases with code 990 use the test bank, whose class adds no texts of its own, so their expected
// values are the layout's general rules. A case that sets no code keeps 237 from TituloPadrao. The
// order of the cases does not matter, since each one gets its own title.
std::vector<CasoPreenchimento> Casos()
{
    return {
        {"a new title prints only the payer's receipt and the compensation part",
         [](TkzTitulo &t) { Banco(t, "990"); },
         {{"@layout", 't', "TBoleto"},
          {"txtNomeCedenteEntrega", 'e', "oculto"},
          {"txtNomeCedente2", 'e', "oculto"},
          {"txtNomeCedente", 'e', "visível"},
          {"txtNomeCedente3", 'e', "visível"},
          {"@titulo", 't', " Cobrança - NF4711/1  Banco Teste - Sacado: Mercado São João Ltda"}}},

        {"the compensation part of a bank that formats nothing",
         [](TkzTitulo &t) { Banco(t, "990"); },
         {{"txtNomeBanco3", 't', "Banco Teste"},
          {"txtNomeBanco3", 'f', "Arial 10 negrito"},
          {"txtCodigoBanco3", 't', "990-3"},
          {"lblLocalPagamento3", 't', "Local de Pagamento (Pagável preferencialmente em qualquer Agência Banco Teste)"},
          {"txtLocalPagamento3", 't', "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"},
          {"txtLocalPagamento3", 'f', "Arial 8"},
          {"txtDataVencimento3", 't', "10/05/2024"},
          {"txtDataVencimento3", 'f', "Arial 9 negrito"},
          {"txtNomeCedente3", 't', "ALIMENTOS KORVA LTDA"},
          {"txtAgenciaCodigoCedente3", 't', "1234/12345"},
          {"txtDataDocumento3", 't', "10/04/2024"},
          {"txtNumeroDocumento3", 't', "NF4711/1"},
          {"txtEspecieDocumento3", 't', ""},
          {"txtAceite3", 't', "N"},
          {"txtDataProcessamento3", 't', "16/12/2026"},
          {"txtNossoNumero3", 't', "123"},
          {"txtUsoBanco3", 't', ""},
          {"txtCIP3", 't', "130"},
          {"txtCarteira3", 't', "9"},
          {"txtEspecieMoeda3", 't', "R$"},
          {"txtQuantidadeMoeda3", 't', ""},
          {"txtValorMoeda3", 't', ""},
          {"txtValorDocumento3", 't', "150,00"},
          {"txtValorDocumento3", 'f', "Arial 9 negrito"},
          {"lblInstrucoes3", 't', "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"},
          {"txtInstrucoes3", 't', "Não receber após 30 dias do vencimento"},
          {"txtInstrucoes3", 'f', "Arial 7"},
          {"txtValorDescontoAbatimento3", 't', ""},
          {"txtValorDescontoAbatimentoB3", 't', ""},
          {"txtValorMoraMulta3", 't', ""},
          {"txtValorMoraMultaB3", 't', ""},
          {"txtValorCobrado3", 't', ""},
          {"lblOutrasDeducoes3", 't', "(-) Outras Deduções"},
          {"txtSacadoNome3", 't', "MERCADO SÃO JOÃO LTDA"},
          {"txtSacadoCPFCGC3", 't', "CNPJ: 11.222.333/0001-81"},
          {"txtSacadoRuaNumeroComplemento3", 't', "AVENIDA BRASIL, 1500   SALA 2"},
          {"txtSacadoCEPBairroCidadeEstado3", 't', "01310-100    CENTRO    SÃO PAULO    SP"},
          {"txtCodigoBaixa3", 't', "123"},
          {"lblSacadoAvalista3", 't', ""},
          {"txtSacadoAvalistaNome3", 't', ""},
          {"txtSacadoAvalistaCPFCGC3", 't', ""},
          {"imgCodigoBarras3", 'p', "0,316"}}},

        {"delivery receipt and registration part switched on",
         [](TkzTitulo &t) {
             // The box 990-3 agrees with a modulo 11 digit: 0x2 + 9x3 + 9x4 = 63, the remainder of
             // 63 by 11 is 8, and 11 - 8 = 3.
             Banco(t, "990");
             // The two switches take different constants, aSim for the delivery receipt and tSim
             // for the registration part. Left alone, both parts stay hidden, as the first case
             // expects.
             t.ImprimeComprovanteEntrega = aSim;
             t.ImprimeFichaRegistro = tSim;
         },
         {{"txtNomeBancoEntrega", 't', "Banco Teste"},
          {"txtCodigoBancoEntrega", 't', "990-3"},
          {"txtCodigoBancoEntrega", 'f', "Arial 16 negrito"},
          {"lblLocalPagamentoEntrega", 't', "Local de Pagamento (Pagável preferencialmente em qualquer Agência Banco Teste)"},
          {"txtLocalPagamentoEntrega", 't', "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"},
          {"txtLocalPagamentoEntrega", 'f', "Arial 7"},
          {"txtDataVencimentoEntrega", 't', "10/05/2024"},
          {"txtNomeCedenteEntrega", 't', "ALIMENTOS KORVA LTDA"},
          {"txtNomeCedenteEntrega", 'e', "visível"},
          {"txtAgenciaCodigoCedenteEntrega", 't', "1234/12345"},
          {"txtNumeroDocumentoEntrega", 't', "NF4711/1"},
          {"txtDataProcessamentoEntrega", 't', "16/12/2026"},
          {"txtNossoNumeroEntrega", 't', "123"},
          {"txtEspecieMoedaEntrega", 't', "R$"},
          {"txtValorDocumentoEntrega", 't', "150,00"},
          {"txtSacadoNomeEntrega", 't', "MERCADO SÃO JOÃO LTDA"},
          {"txtNomeCedente2", 'e', "visível"},
          {"txtNossoNumero2", 't', "123"},
          {"txtCip2", 't', "130"},
          {"txtCodigoBaixa2", 't', "123"},
          {"txtInstrucoes2", 't', "Não receber após 30 dias do vencimento"},
          {"lblInstrucoes2", 't', "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"}}},

        {"ImprimirDigitoBoleto shows number, hyphen and digit in every part and as write-off code",
         [](TkzTitulo &t) {
             Banco(t, "990");
             // The test bank's digit is "7" for any number, so 123 must show as 123-7. The cases
             // for 990 that leave this setting alone expect the bare 123.
             t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
             t.ImprimeComprovanteEntrega = aSim;
             t.ImprimeFichaRegistro = tSim;
         },
         {{"txtNossoNumeroEntrega", 't', "123-7"},
          {"txtNossoNumero", 't', "123-7"},
          {"txtNossoNumero2", 't', "123-7"},
          {"txtNossoNumero3", 't', "123-7"},
          {"txtCodigoBaixa", 't', "123-7"},
          {"txtCodigoBaixa3", 't', "123-7"}}},

        {"409 keeps the case of the place of payment",
         [](TkzTitulo &t) {
             Banco(t, "409");
             // The text has to be in mixed case: one already in capitals could not tell a kept
             // case from an upper-cased one.
             t.LocalPagamento = Q("Pagável em qualquer banco até o vencimento");
             t.ImprimeComprovanteEntrega = aSim;
         },
         {{"txtLocalPagamento3", 't', "Pagável em qualquer banco até o vencimento"},
          {"txtLocalPagamento", 't', "Pagável em qualquer banco até o vencimento"},
          {"txtLocalPagamentoEntrega", 't', "Pagável em qualquer banco até o vencimento"},
          {"lblLocalPagamento3", 't', "Local de Pagamento:   Até o vencimento pagável em qualquer Banco."}}},

        {"every other bank prints the place of payment in upper case",
         [](TkzTitulo &t) {
             Banco(t, "990");
             // The same text as in the 409 case, so the bank is what makes the difference. The
             // accented letters must change too: "até" becomes "ATÉ".
             t.LocalPagamento = Q("Pagável em qualquer banco até o vencimento");
         },
         {{"txtLocalPagamento3", 't', "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"}}},

        {"001 prints the place of payment at 7 pt under \"Local de Pagamento\"",
         [](TkzTitulo &t) {
             // For 990 the same field of the compensation part is expected at 8 pt, so 7 pt is the
             // exception of this bank. The bank's name keeps its usual 10 pt bold.
             Banco(t, "001");
             t.Cedente.CodigoConvenio = "1234567";
             // Switched on because txtLocalPagamento2 belongs to the registration part.
             t.ImprimeFichaRegistro = tSim;
         },
         {{"txtLocalPagamento", 'f', "Arial 7"},
          {"txtLocalPagamento2", 'f', "Arial 7"},
          {"txtLocalPagamento3", 'f', "Arial 7"},
          {"lblLocalPagamento3", 't', "Local de Pagamento"},
          {"txtNomeBanco3", 'f', "Arial 10 negrito"}}},

        {"033 with portfolio 101 prints RCR; its picture replaces the name",
         [](TkzTitulo &t) {
             // Three checks make sure one logo shows: the Santander picture is set, it is visible,
             // and the Itaú picture of the same part is hidden. The caption ends in "Agência )"
             // because it takes the bank's name after the picture has emptied it.
             Banco(t, "033");
             t.Carteira = "101";
         },
         {{"txtCarteira", 't', "RCR"},
          {"txtCarteira3", 't', "RCR"},
          {"imgNomeBancoSantander3", 't', "[figura]"},
          {"imgNomeBancoSantander3", 'e', "visível"},
          {"imgNomeBancoItau3", 'e', "oculto"},
          {"txtNomeBanco3", 't', ""},
          {"lblLocalPagamento3", 't', "Local de Pagamento (Pagável preferencialmente em qualquer Agência )"}}},

        {"341 unregistered hides portfolio, discount, additions and collected with their captions",
         [](TkzTitulo &t) {
             Banco(t, "341");
             // Must be set explicitly: a fresh title counts as registered, which the next case
             // relies on.
             t.CobrancaRegistrada = 0;
             // The three amounts are above zero on purpose. Zero amounts print blank anyway, as
             // the 990 case shows, so only real values can prove that the page hides them.
             t.DescontoAbatimento = Currency::FromCents(500);
             t.ValorCobrado = Currency::FromCents(14500);
             t.ValorOutrosCreditos = Currency::FromCents(100);
         },
         {{"txtCarteira3", 't', ""},
          {"txtCarteira", 't', ""},
          {"txtValorDescontoAbatimento3", 't', ""},
          {"txtValorCobrado3", 't', ""},
          {"txtValorMoraMultaB3", 't', ""},
          {"lblOutrasDeducoes3", 't', ""},
          {"lblOutrosAcrescimos3", 't', ""},
          {"lblOutrasDeducoes", 't', ""},
          {"lblOutrosAcrescimos", 't', ""},
          {"lblLocalPagamento3", 't', "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"},
          {"imgNomeBancoItau3", 't', "[figura]"}}},

        {"341 registered shows the amounts above zero and keeps the captions",
         [](TkzTitulo &t) {
             // The same amounts as in the unregistered case, now expected as 5,00, 145,00 and
             // 1,00. Portfolio 9 prints as 009 for this bank, while 990 shows it as 9.
             Banco(t, "341");
             t.DescontoAbatimento = Currency::FromCents(500);
             t.ValorCobrado = Currency::FromCents(14500);
             t.ValorOutrosCreditos = Currency::FromCents(100);
         },
         {{"txtCarteira3", 't', "009"},
          {"txtValorDescontoAbatimento3", 't', "5,00"},
          {"txtValorCobrado3", 't', "145,00"},
          {"txtValorMoraMultaB3", 't', "1,00"},
          {"lblOutrasDeducoes3", 't', "(-) Outras Deduções"},
          {"lblOutrosAcrescimos3", 't', "(+) Outros Acréscimos"}}},

        {"correspondent 320 appends the three lines of the fiduciary assignment",
         [](TkzTitulo &t) {
             Banco(t, "990");
             // The added lines show the beneficiary's CNPJ as stored, without punctuation, and
             // build the address from the separate Endereco fields instead of EnderecoCedente.
             // Nome and RazaoSocial hold the same text in TituloPadrao, so this case does not tell
             // which of them the lines use.
             t.Cedente.ContaBancaria.BancoCorrespondente = "320";
         },
         {{"txtInstrucoes3", 't',
           "Não receber após 30 dias do vencimento"
           " | Titulo cedido fiduciariamente, não pagar diretamente a Alimentos Korva Ltda"
           " | Alimentos Korva Ltda CNPJ: 12345678000195"
           " | Rua das Indústrias, 100 - 89800000 Distrito Industrial Chapecó SC"}}},

        {"329 puts the title's instructions before the standard lines",
         [](TkzTitulo &t) {
             // The digit in 329-8 also fits modulo 11: 9x2 + 2x3 + 3x4 = 36, the remainder is 3,
             // and 11 - 3 = 8.
             Banco(t, "329");
             t.GeraObsevacaoPadraoVariaveis = 1;
             // One standard line is enough to show the order: this date gives "Protestar em
             // 20/05/2024", expected here after the title's own instruction.
             t.DataProtesto = EncodeDate(2024, 5, 20);
         },
         {{"txtInstrucoes3", 't', "Não receber após 30 dias do vencimento | Protestar em 20/05/2024"},
          {"txtCodigoBanco3", 't', "329-8"},
          {"lblLocalPagamento3", 't', "Local de Pagamento"},
          {"imgNomeBancoQI3", 't', "[figura]"}}},

        {"the standard lines come first elsewhere; a rebate without date runs to the due date, a discount without date has none",
         [](TkzTitulo &t) {
             // All four kinds of standard line are asked for at once to fix their order: protest,
             // rebate, discount, interest, and then the title's own instructions.
             Banco(t, "990");
             t.GeraObsevacaoPadraoVariaveis = 1;
             t.DataProtesto = EncodeDate(2024, 5, 20);
             // 1000 cents print as R$ 10,00. DataAbatimento is left unset, so the line must borrow
             // the due date, 10/05/2024.
             t.ValorAbatimento = Currency::FromCents(1000);
             t.ValorDesconto = Currency::FromCents(500);
             t.ValorMoraJuros = Currency::FromCents(50);
             // The day after the due date. It is printed as the day from which interest runs, not
             // as a last day for payment.
             t.DataMoraJuros = EncodeDate(2024, 5, 11);
         },
         {{"txtInstrucoes3", 't',
           "Protestar em 20/05/2024"
           " | Conceder abatimento de R$ 10,00 para pagamento até 10/05/2024"
           " | Conceder desconto de R$ 5,00"
           " | Cobrar juros de R$ 0,50 por dia de atraso para pagamento a partir de 11/05/2024"
           " | Não receber após 30 dias do vencimento"}}},

        {"dated discount and rebate, interest without date",
         [](TkzTitulo &t) {
             Banco(t, "990");
             t.GeraObsevacaoPadraoVariaveis = 1;
             // Large enough to need the thousands separator: 123456 cents must print as 1.234,56.
             t.ValorAbatimento = Currency::FromCents(123456);
             t.DataAbatimento = EncodeDate(2024, 5, 1);
             t.ValorDesconto = Currency::FromCents(500);
             t.DataDesconto = EncodeDate(2024, 5, 5);
             // With no DataMoraJuros the line must stop after "por dia de atraso". No protest date
             // is set either, so no protest line is expected.
             t.ValorMoraJuros = Currency::FromCents(50);
         },
         {{"txtInstrucoes", 't',
           "Conceder abatimento de R$ 1.234,56 para pagamento até 01/05/2024"
           " | Conceder desconto de R$ 5,00 para pagamento até 05/05/2024"
           " | Cobrar juros de R$ 0,50 por dia de atraso"
           " | Não receber após 30 dias do vencimento"}}},

        {"without the standard-lines flag only the title's instructions print",
         [](TkzTitulo &t) {
             Banco(t, "990");
             // The protest date and the discount would each give a line if the flag were on. The
             // case therefore proves that the data alone adds nothing, and it depends on the flag
             // being off in a fresh title.
             t.DataProtesto = EncodeDate(2024, 5, 20);
             t.ValorDesconto = Currency::FromCents(500);
         },
         {{"txtInstrucoes3", 't', "Não receber após 30 dias do vencimento"}}},

        {"756's picture empties the name, so its caption closes right after \"Agência \"",
         [](TkzTitulo &t) { Banco(t, "756"); },
         {{"lblLocalPagamento3", 't', "Local de Pagamento (Pagável preferencialmente em qualquer Agência )"},
          {"lblLocalPagamento", 't', "Local de Pagamento (Pagável preferencialmente em qualquer Agência )"},
          {"txtNomeBanco3", 't', ""},
          {"imgNomeBancoSicoob3", 't', "[figura]"},
          {"imgNomeBancoSicoob", 'e', "visível"}}},

        {"typed line in the payer's receipt when asked for",
         [](TkzTitulo &t) { t.Cedente.LinhaDigitavelRecibPagador = "1"; },
         {{"txtLinhaDigitavel", 't', kLinhaPadrao},
          {"txtLinhaDigitavel", 'e', "visível"},
          {"lblReciboPagador", 't', "Recibo Pagador"},
          {"lblReciboPagador", 'e', "visível"},
          {"lblReciboSacado", 'e', "oculto"},
          {"txtLinhaDigitavel3", 't', kLinhaPadrao}}},

        {"\"Recibo do Pagador\" otherwise",
         [](TkzTitulo &t) { t.Cedente.LinhaDigitavelRecibPagador = "0"; },
         {{"txtLinhaDigitavel", 't', ""},
          {"txtLinhaDigitavel", 'e', "oculto"},
          {"lblReciboPagador", 'e', "oculto"},
          {"lblReciboSacado", 't', "Recibo do Pagador"},
          {"lblReciboSacado", 'e', "visível"},
          {"txtLinhaDigitavel3", 't', kLinhaPadrao}}},

        {"a beneficiary address is shown in 5 pt with the name beside its caption",
         [](TkzTitulo &t) {
             // In the three parts checked the address lies 13 units below the name: 63 and 76 in
             // the compensation part, 61 and 74 in the payer's receipt, 59 and 72 in the
             // registration part.
             Banco(t, "990");
             t.ImprimeFichaRegistro = tSim;
         },
         {{"txtEnderecoCedente3", 't', "Rua das Indústrias, 100 - Distrito Industrial - Chapecó/SC"},
          {"txtEnderecoCedente3", 'e', "visível"},
          {"txtEnderecoCedente3", 'f', "Arial 5"},
          {"txtEnderecoCedente3", 'p', "2,76"},
          {"txtNomeCedente3", 'p', "48,63"},
          {"lblNomeCedente3", 'p', "2,65"},
          {"txtNomeCedente", 'p', "48,61"},
          {"txtEnderecoCedente", 'p', "2,74"},
          {"lblNomeCedente", 'p', "2,63"},
          {"txtNomeCedente2", 'p', "48,59"},
          {"txtEnderecoCedente2", 'p', "2,72"},
          {"lblNomeCedente2", 'p', "2,61"}}},

        {"an empty beneficiary address hides its line and moves the name to the left margin",
         [](TkzTitulo &t) {
             Banco(t, "990");
             t.ImprimeFichaRegistro = tSim;
             // Only the one-line address is emptied; the separate Endereco fields stay filled, so
             // the page must go by EnderecoCedente. Against the case before, the compensation
             // part's name moves from 48,63 to 8,72 and its caption from 2,65 to 2,61. The shifts
             // differ from part to part, so the positions of each part are listed separately.
             t.Cedente.EnderecoCedente.clear();
         },
         {{"txtEnderecoCedente3", 't', ""},
          {"txtEnderecoCedente3", 'e', "oculto"},
          {"txtNomeCedente3", 'p', "8,72"},
          {"lblNomeCedente3", 'p', "2,61"},
          {"txtEnderecoCedente", 'e', "oculto"},
          {"txtNomeCedente", 'p', "8,71"},
          {"lblNomeCedente", 'p', "2,61"},
          {"txtNomeCedente2", 'p', "8,68"},
          {"lblNomeCedente2", 'p', "2,59"}}},

        {"a guarantor prints with its CNPJ in the payer's receipt and the compensation part",
         [](TkzTitulo &t) {
             Banco(t, "990");
             t.SacadoAvalista.Nome = Q("Distribuidora Sul");
             // The type says a natural person while the number has the 14 digits of a CNPJ. The
             // expected label is still "CNPJ:", so the stored type does not decide it for the
             // guarantor.
             t.SacadoAvalista.TipoInscricao = tiPessoaFisica;
             t.SacadoAvalista.NumeroCPFCGC = "11222333000181";
         },
         {{"lblSacadoAvalista3", 't', "Sacador / Avalista "},
          {"txtSacadoAvalistaNome3", 't', "DISTRIBUIDORA SUL"},
          {"txtSacadoAvalistaNome3", 'f', "Arial 6 negrito"},
          {"txtSacadoAvalistaCPFCGC3", 't', "CNPJ: 11.222.333/0001-81"},
          {"txtSacadoAvalistaNome", 't', "DISTRIBUIDORA SUL"}}},

        {"a payer with a CPF, acceptance, the sacador's responsibility",
         [](TkzTitulo &t) {
             // Three independent changes share one title because they reach different fields: the
             // payer's number, the acceptance box and the heading of the instructions.
             Banco(t, "990");
             t.Sacado.TipoInscricao = tiPessoaFisica;
             // Eleven digits take the CPF mask, three groups of three and a final two:
             // 123.456.789-09.
             t.Sacado.NumeroCPFCGC = "12345678909";
             t.AceiteDocumento = adSim;
             t.Cedente.ContaBancaria.BoletoResponsabilidade = "S";
         },
         {{"txtSacadoCPFCGC3", 't', "CPF: 123.456.789-09"},
          {"txtAceite3", 't', "S"},
          {"lblInstrucoes3", 't', "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do Sacador/Avalista.)"},
          {"lblInstrucoes", 't', "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do Sacador/Avalista.)"}}},

        {"a payer registered otherwise prints the number as it stands",
         [](TkzTitulo &t) {
             Banco(t, "990");
             t.Sacado.TipoInscricao = tiOutro;
             // Holds letters and a hyphen, so a label or a mask applied by mistake would show at
             // once.
             t.Sacado.NumeroCPFCGC = "EX-99";
         },
         {{"txtSacadoCPFCGC3", 't', "EX-99"}}},

        {"correspondent 707 of 237: Daycoval's name, its code box and the plain caption",
         [](TkzTitulo &t) {
             // The bank stays 237 from TituloPadrao. Its modulo 11 sum would give 2 (7x2 + 3x3 +
             // 2x4 = 31, remainder 9, 11 - 9 = 2), so the expected 237-4 is a fixed text of this
             // combination and not a computed digit.
             t.Cedente.ContaBancaria.BancoCorrespondente = "707";
             t.ImprimeComprovanteEntrega = aSim;
         },
         {{"txtNomeCedente3", 't', "ALIMENTOS KORVA LTDA / BANCO DAYCOVAL S.A"},
          {"txtNomeCedenteEntrega", 't', "ALIMENTOS KORVA LTDA / BANCO DAYCOVAL S.A"},
          {"txtCodigoBanco3", 't', "237-4"},
          {"txtCodigoBancoEntrega", 't', "237-4"},
          {"lblLocalPagamento3", 't', "Local de Pagamento"}}},

        {"correspondent 637 adds the CNPJ to the boxed parts only",
         [](TkzTitulo &t) {
             Banco(t, "990");
             t.Cedente.ContaBancaria.BancoCorrespondente = "637";
             // The delivery receipt is switched on to read the exception: its name stays bare,
             // while the payer's receipt and the compensation part add the CNPJ after six spaces.
             t.ImprimeComprovanteEntrega = aSim;
         },
         {{"txtNomeCedente3", 't', "ALIMENTOS KORVA LTDA      CNPJ: 12345678000195"},
          {"txtNomeCedente", 't', "ALIMENTOS KORVA LTDA      CNPJ: 12345678000195"},
          {"txtNomeCedenteEntrega", 't', "ALIMENTOS KORVA LTDA"}}},

        {"code boxes of 094 and 748",
         [](TkzTitulo &t) { Banco(t, "094"); },
         {{"txtCodigoBanco3", 't', "094-1"}, {"imgNomeBancoFinaxis3", 't', "[figura]"}}},

        {"004 prints its name at 8 pt",
         [](TkzTitulo &t) { Banco(t, "004"); },
         {{"txtNomeBanco3", 'f', "Arial 8 negrito"}, {"txtNomeBanco", 'f', "Arial 8 negrito"}}},

        {"707 has no picture in the delivery receipt: its bank area stays blank there",
         [](TkzTitulo &t) {
             Banco(t, "707");
             // The missing picture belongs to this part, so it has to be printed. Picture names
             // are not uniform: this bank has imgNomeBancoDaycoval1 where 756 has
             // imgNomeBancoSicoob without a number, so a new case must copy the name from the
             // layout.
             t.ImprimeComprovanteEntrega = aSim;
         },
         {{"txtNomeBancoEntrega", 't', ""},
          {"imgNomeBancoDaycoval3", 't', "[figura]"},
          {"imgNomeBancoDaycoval1", 'e', "visível"}}},

        {"399 registered prints on the main page with PD, REAL and the HSBC picture over its name",
         [](TkzTitulo &t) {
             // CobrancaRegistrada is left alone, so the title counts as registered and CriarBoleto
             // picks the main layout; the next case sets it to 0 and gets the other page.
             Banco(t, "399");
             t.ImprimeComprovanteEntrega = aSim;
         },
         {{"@layout", 't', "TBoleto"},
          {"txtEspecieDocumento3", 't', "PD"},
          {"txtEspecieMoeda3", 't', "REAL"},
          {"txtEspecieMoedaEntrega", 't', "REAL"},
          {"lblLocalPagamento3", 't', "Local de Pagamento (Pagar preferencialmente em agência do HSBC)"},
          {"imgNomeBanco03", 't', "[figura]"},
          {"imgNomeBancoEntrega", 'e', "visível"}}},

        {"399 unregistered prints on the CNR page: code alone, no digit, empty species, acceptance, dates and write-off",
         [](TkzTitulo &t) {
             Banco(t, "399");
             // Together with code 399 this selects TBoletoSemRegistro. Its report title begins
             // directly with "Cobrança", while the main layout's begins with a space, and the
             // comparison is exact.
             t.CobrancaRegistrada = 0;
             t.Parcela = "2";
             // Asks for the digit on purpose: the expected number is still the bare 123, so this
             // page must ignore the setting that the main layout obeys.
             t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
             t.ImprimeComprovanteEntrega = aSim;
         },
         {{"@layout", 't', "TBoletoSemRegistro"},
          {"@titulo", 't', "Cobrança - NF4711/1  HSBC - Sacado: Mercado São João Ltda"},
          {"txtAgenciaCodigoCedente3", 't', "12345"},
          {"txtAgenciaCodigoCedenteEntrega", 't', "12345"},
          {"lblAgenciaCodigoCedente3", 't', "Agência/Código Cedente"},
          {"txtNossoNumero3", 't', "123"},
          {"txtEspecieDocumento3", 't', ""},
          {"txtAceite3", 't', ""},
          {"txtDataProcessamento3", 't', ""},
          {"txtCodigoBaixa3", 't', ""},
          {"txtEspecieMoeda3", 't', "REAL"},
          {"txtParcela", 't', "2"},
          {"txtParcela3", 't', "2"},
          {"txtNomeCedente3", 't', "ALIMENTOS KORVA LTDA      CNPJ: 12345678000195"},
          {"txtNomeCedente", 't', "ALIMENTOS KORVA LTDA      CNPJ: 12345678000195"},
          {"txtNomeCedenteEntrega", 't', "ALIMENTOS KORVA LTDA"},
          {"txtCedenteRuaNumeroComplementoBairro", 't', "Rua das Indústrias"},
          {"lblReciboSacado", 't', "Recibo do Sacado"},
          {"lblSacado3", 't', "Sacado"},
          {"imgNomeBanco03", 't', "[figura]"},
          {"imgNomeBancoReal3", 'e', "oculto"},
          {"txtNomeBanco3", 'f', "Arial 10 negrito"},
          {"lblInstrucoes3", 't', "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"}}},

        {"021 whose bar code was not read before shows the ASBACE label alone",
         [](TkzTitulo &t) {
             // Nothing reads the bar code before the labels are written, so the key is still empty
             // and only the label appears. Two tests further down cover a title whose key has been
             // read.
             Banco(t, "021");
             t.ImprimeFichaRegistro = tSim;
             // On the main layout this correspondent appends three lines to the instructions. Here
             // the title's own line is expected alone, so the page must leave the assignment out.
             t.Cedente.ContaBancaria.BancoCorrespondente = "320";
             t.Cedente.ContaBancaria.BoletoResponsabilidade = "N";
         },
         {{"@layout", 't', "TBoleto021"},
          {"txtChaveASBACE1", 't', "CHAVE ASBACE: "},
          {"txtChaveASBACE2", 't', "CHAVE ASBACE: "},
          {"txtChaveASBACE3", 't', "CHAVE ASBACE: "},
          {"txtChaveASBACE3", 'f', "Arial 6 negrito"},
          {"imgNomeBancoBanestes3", 't', "[figura]"},
          {"imgNomeBancoBanestes1", 'e', "visível"},
          {"lblLocalPagamento3", 't', "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"},
          {"txtCodigoBanco3", 't', "021-3"},
          {"txtInstrucoes3", 't', "Não receber após 30 dias do vencimento"},
          {"txtEnderecoCedente", 'e', "visível"},
          {"txtEnderecoCedente2", 'e', "visível"},
          {"txtEnderecoCedente3", 'e', "oculto"},
          {"txtNomeCedente3", 'p', "8,72"},
          {"lblNomeCedente3", 'p', "2,61"}}},

        {"104 prints the typed line in the payer's receipt whatever the setting, and its own headings",
         [](TkzTitulo &t) {
             Banco(t, "104");
             t.Cedente.CodigoCedente = "123456";
             // On the main layout "0" hides the typed line of the payer's receipt. Here the line
             // sits in a field of its own, txtLinhaDigitavel4, which must stay visible.
             t.Cedente.LinhaDigitavelRecibPagador = "0";
             // The three headings differ by one character: the registration part's ends in a full
             // stop before the parenthesis and the other two do not. The texts are compared
             // exactly, so the difference has to be kept.
             t.Cedente.ContaBancaria.BoletoResponsabilidade = "S";
             t.ImprimeFichaRegistro = tSim;
         },
         {{"@layout", 't', "TBoleto104"},
          {"txtLinhaDigitavel4", 'e', "visível"},
          {"lblInstrucoes2", 't', "Instruções (Texto de Responsabilidade do Sacador/Avalista.)"},
          {"lblInstrucoes", 't', "Instruções (Texto de Responsabilidade do Sacador/Avalista)"},
          {"lblInstrucoes3", 't', "Instruções (Texto de Responsabilidade do Sacador/Avalista)"},
          {"lblLocalPagamento3", 't', "Local de Pagamento"},
          {"txtCodigoBanco3", 't', "104-0"},
          {"imgNomeBanco3", 't', "[figura]"},
          {"txtNomeBanco3", 't', ""},
          {"txtInstrucoes3", 'f', "Arial 6"},
          {"QRMemo1", 't', "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)"
                           " | Para pessoas com deficiência auditiva ou de fala: 0800 726 2492"
                           " | Ouvidoria: 0800 725 7474 - www.caixa.gov.br"}}},

        {"104 with the beneficiary responsible",
         [](TkzTitulo &t) {
             // BoletoResponsabilidade is left unset, the counterpart of the "S" in the case
             // before, and the heading must then name the beneficiary.
             Banco(t, "104");
             t.Cedente.CodigoCedente = "123456";
         },
         {{"lblInstrucoes3", 't', "Instruções (Texto de Responsabilidade do Beneficiário)"}}},
    };
}

// Text is the fallback as well as the meaning of 't', so a mistyped letter in a case compares the
// text instead of reporting the letter.
QString Atributo(const TCampoListado &campo, char atributo)
{
    switch (atributo) {
    case 'e': return campo.estado;
    case 'f': return campo.fonte;
    case 'p': return campo.posicao;
    default: return campo.texto;
    }
}

// GoogleTest builds a new fixture for each test, so the clocks are fixed before SetUp and restored
// by the member's destructor, also when an ASSERT leaves the test early. The processing date
// 16/12/2026 in the expected values comes from this clock.
class PreencherBoletoTest : public ::testing::Test {
protected:
    // Runs before each test, but the bank is registered once, because RegistrarBancoTeste keeps a
    // static flag. Without it, code 990 would have no class behind it.
    void SetUp() override { RegistrarBancoTeste(); }
    RelogiosFixos relogios;
};

TEST_F(PreencherBoletoTest, FillsEveryFieldByItsRule)
{
    // EXPECT_EQ does not stop the loop, so one run reports all the wrong fields of all cases; the
    // two nested traces add the case and the field to each failure.
    for (const CasoPreenchimento &caso : Casos()) {
        SCOPED_TRACE(caso.nome);
        // A new title for each case keeps the changes of one from reaching the next.
        TkzTitulo t;
        TituloPadrao(t);
        caso.ajuste(t);
        const std::unique_ptr<TBoletoLayout> boleto = CriarBoletoPreenchido(t);
        const QMap<QString, TCampoListado> campos = Campos(*boleto);
        for (const Esperado &e : caso.esperados) {
            SCOPED_TRACE(e.campo);
            const QString campo = QString::fromLatin1(e.campo);
            QString obtido;
            // The pseudo fields are tested first because the listing does not hold them. A name
            // the page lacks becomes "(campo ausente)" instead of an empty text; otherwise a case
            // expecting "" would pass on a field that does not exist.
            if (campo == QLatin1String("@layout"))
                obtido = boleto->Name;
            else if (campo == QLatin1String("@titulo"))
                obtido = boleto->ReportTitle;
            else if (!campos.contains(campo))
                obtido = QStringLiteral("(campo ausente)");
            else
                obtido = Atributo(campos.value(campo), e.atributo);
            EXPECT_EQ(obtido, Q(e.valor));
        }
    }
}

// The whole filled page of each layout, every part switched on, against its
// listing in golden/ (written afresh when KORVA_GRAVAR_ESPERADO is set).
TEST_F(PreencherBoletoTest, EachLayoutsWholePageMatchesItsListing)
{
    struct Caso {
        const char *banco;
        // Matters for 399 only, where 0 leads to the unregistered page. The other three codes
        // reach their layout without regard to it.
        int cobrancaRegistrada;
        const char *arquivo;
    };
    const Caso casos[] = {{"990", 1, "TBoleto.txt"}, {"021", 1, "TBoleto021.txt"},
                          {"104", 1, "TBoleto104.txt"}, {"399", 0, "TBoletoSemRegistro.txt"}};
    // KORVA_SOURCE_DIR must hold the root of the source tree. When it is unset the path starts at
    // "/boleto", and opening the listing normally fails the test.
    const QDir golden(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/boleto/print/tests/golden"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo);
        // The values set below are part of the stored listings, and so are TituloPadrao and the
        // fixed clocks. Changing one that shows on the page means writing the listings again.
        TkzTitulo t;
        TituloPadrao(t);
        Banco(t, c.banco);
        t.Cedente.CodigoCedente = "123456";
        t.CobrancaRegistrada = c.cobrancaRegistrada;
        t.ImprimeComprovanteEntrega = aSim;
        t.ImprimeFichaRegistro = tSim;
        t.Cedente.LinhaDigitavelRecibPagador = "1";
        t.Parcela = "1/3";
        t.SacadoAvalista.Nome = Q("Distribuidora Sul");
        t.SacadoAvalista.NumeroCPFCGC = "11222333000181";
        // The closing line break makes the stored file end like a normal text file. Splitting then
        // gives one empty last entry on both sides, so the two lists still agree.
        const QString obtido = CriarBoletoPreenchido(t)->Listagem().join(QLatin1Char('\n')) + QLatin1Char('\n');
        QFile arquivo(golden.filePath(QLatin1String(c.arquivo)));
        // In this mode the listing becomes whatever the page shows now and nothing is compared, so
        // a passing run proves nothing; the changed listings have to be read before they are kept.
        // A variable set to an empty text counts as unset.
        if (!qEnvironmentVariableIsEmpty("KORVA_GRAVAR_ESPERADO")) {
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            arquivo.write(obtido.toUtf8());
            continue;
        }
        // A listing that cannot be opened ends the whole test, so the layouts after it in the
        // table are not compared in that run.
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << arquivo.fileName().toStdString();
        const QStringList esperadas = QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'));
        const QStringList obtidas = obtido.split(QLatin1Char('\n'));
        // Runs to the end of the longer list. value(i) gives an empty text past the end, so a
        // missing or extra line is reported under its number instead of being read out of range.
        for (int i = 0; i < std::max(esperadas.size(), obtidas.size()); ++i)
            EXPECT_EQ(obtidas.value(i), esperadas.value(i)) << "linha " << i + 1;
    }
}

TEST_F(PreencherBoletoTest, CaixaPageHasNoCipBoxAndTheUnregisteredPageNoAddressField)
{
    TkzTitulo t;
    TituloPadrao(t);
    // The pages are examined as constructed, without being filled. The main page must have txtCIP3
    // and txtEnderecoCedente3, which proves these names are spelt right; a misspelt name would let
    // the checks for absence pass for the wrong reason.
    TBoleto104 caixa;
    TBoletoSemRegistro cnr;
    TBoleto principal;
    EXPECT_FALSE(caixa.TemCampo("txtCIP3"));
    EXPECT_FALSE(cnr.TemCampo("txtCIP3"));
    EXPECT_FALSE(cnr.TemCampo("txtEnderecoCedente3"));
    EXPECT_FALSE(caixa.TemCampo("txtLinhaDigitavel"));
    EXPECT_TRUE(principal.TemCampo("txtCIP3"));
    EXPECT_TRUE(principal.TemCampo("txtEnderecoCedente3"));
}

TEST_F(PreencherBoletoTest, Banestes021ShowsTheKeyOfABarCodeReadBeforePrinting)
{
    TkzTitulo t;
    TituloPadrao(t);
    Banco(t, "021");
    t.ImprimeFichaRegistro = tSim;
    // Calling CodigoBarra also stores the key in the title, so it has to come before the filling.
    // The free field starts at position 19 and takes the remaining 25 of the 44 digits; in
    // kCodigoPadrao that would be 1234090000000012300123450.
    const QString livre = t.CodigoBarra().Codigo.mid(19);
    // An ASSERT, because without the stored key the comparisons of the labels below would mean
    // nothing.
    ASSERT_EQ(t.ChaveASBACE, livre);
    TBoleto021 boleto;
    PreencherBoleto021(t, boleto);
    const auto campos = Campos(boleto);
    for (const char *campo : {"txtChaveASBACE1", "txtChaveASBACE2", "txtChaveASBACE3"})
        EXPECT_EQ(campos.value(campo).texto, QStringLiteral("CHAVE ASBACE: ") + livre) << campo;
}

TEST_F(PreencherBoletoTest, Banestes021ReadsTheKeyForThePayersTypedLine)
{
    TkzTitulo t;
    TituloPadrao(t);
    Banco(t, "021");
    // This setting is what makes the filling read the bar code, since the test never calls
    // CodigoBarra itself. The reading has to happen before the label is written, or the label
    // would come out without its key.
    t.Cedente.LinhaDigitavelRecibPagador = "1";
    TBoleto021 boleto;
    PreencherBoleto021(t, boleto);
    // Needed beside the next check: with an empty key on both sides the texts would still be equal
    // and the test would pass without a key.
    EXPECT_FALSE(t.ChaveASBACE.isEmpty());
    EXPECT_EQ(Campos(boleto).value("txtChaveASBACE1").texto, QStringLiteral("CHAVE ASBACE: ") + t.ChaveASBACE);
}

TEST_F(PreencherBoletoTest, FillingLeavesTheTitleAsItWas)
{
    TkzTitulo t;
    TituloPadrao(t);
    Banco(t, "990");
    // With the flag and a discount the page gets a line the title does not have. The filling must
    // add it to a list of its own; added to the title, it would be repeated when the same title is
    // printed again.
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.ValorDesconto = Currency::FromCents(500);
    // A copy taken before the filling. QStringList has value semantics, so later changes to the
    // title's list do not reach it.
    const QStringList instrucoes = t.Instrucoes;
    TBoleto boleto;
    PreencherBoleto(t, boleto);
    EXPECT_EQ(t.Instrucoes, instrucoes);
    EXPECT_EQ(t.NossoNumero, QStringLiteral("123"));
    EXPECT_EQ(t.Carteira, QStringLiteral("9"));
}

// mensagem is compared whole, including the refused number in parentheses exactly as it was given.
struct CasoFalha {
    const char *codigo;
    int cobrancaRegistrada;
    const char *nossoNumero;
    const char *mensagem;   // empty: the platform's conversion error
};

TEST_F(PreencherBoletoTest, RefusesAnEmptyOrZeroNossoNumeroBeforeSettingAnyField)
{
    // The first five rows cover the four layouts, with the number empty, "0" or "000"; the message
    // must show "(000)" and not a shortened zero. In the last row the number is valid and the bank
    // code itself is refused.
    const CasoFalha casos[] = {
        {"990", 1, "", "Nosso Número em branco ou Inválido ()!"},
        {"990", 1, "000", "Nosso Número em branco ou Inválido (000)!"},
        {"399", 0, "0", "Nosso Número em branco ou Inválido (0)!"},
        {"104", 1, "", "Nosso Número em branco ou Inválido ()!"},
        {"021", 1, "0", "Nosso Número em branco ou Inválido (0)!"},
        {"998", 1, "123", "O banco 998 não está disponível"},
    };
    for (const CasoFalha &c : casos) {
        SCOPED_TRACE(c.codigo);
        TkzTitulo t;
        TituloPadrao(t);
        t.Cedente.ContaBancaria.Banco.Codigo = c.codigo;
        t.CobrancaRegistrada = c.cobrancaRegistrada;
        t.NossoNumero = c.nossoNumero;
        std::unique_ptr<TBoletoLayout> boleto = CriarBoleto(t);
        // Taken from a page the test owns. CriarBoletoPreenchido builds another one and releases
        // it when the filling throws, so that page could not be examined afterwards.
        const QStringList antes = boleto->Listagem();
        // MensagemDe returns an empty text when nothing is raised, so a title accepted by mistake
        // fails here too.
        EXPECT_EQ(MensagemDe([&] { CriarBoletoPreenchido(t); }), Q(c.mensagem));
        // Code 998 is left out because its error concerns the bank, not the number; this test does
        // not fix how far the filling gets before that error.
        if (QString::fromLatin1(c.codigo) != QLatin1String("998")) {
            // The failure comes before any field is touched.
            try {
                // Repeats the dispatch of CriarBoletoPreenchido on the test's own page. A new
                // layout variant needs a case in both places.
                switch (boleto->Variante()) {
                case vbSemRegistro: PreencherBoletoSemRegistro(t, static_cast<TBoletoSemRegistro &>(*boleto)); break;
                case vbCaixa: PreencherBoleto104(t, static_cast<TBoleto104 &>(*boleto)); break;
                case vbBanestes: PreencherBoleto021(t, static_cast<TBoleto021 &>(*boleto)); break;
                case vbPrincipal: PreencherBoleto(t, static_cast<TBoleto &>(*boleto)); break;
                }
            } catch (const Exception &) {
            }
            // The listing carries text, state, font and position, so the equality covers all of
            // these for the listed fields, not just their texts.
            EXPECT_EQ(boleto->Listagem(), antes);
        }
    }
}

TEST_F(PreencherBoletoTest, ANossoNumeroThatIsNotANumberRaisesTheConversionError)
{
    TkzTitulo t;
    TituloPadrao(t);
    Banco(t, "990");
    // Neither empty nor zero, so the message about a blank or invalid number does not apply. The
    // type of the exception is checked here, not its text.
    t.NossoNumero = "12A";
    TBoleto boleto;
    EXPECT_THROW(PreencherBoleto(t, boleto), EConvertError);
}

} // namespace

namespace {

// The payer's receipt spreads a long instruction to both margins and leaves
// its last line at the left; the registration part keeps every line at the
// left.
TEST(TQRMemo, JustifiesEveryLineButTheLastOfEachInstruction)
{
    // Must be long enough to wrap in both memos, and its first line must end clearly short of the
    // right margin when it is not stretched. Check both conditions before changing the text.
    const QString longa = QStringLiteral(
        "Após o vencimento cobrar multa de dois por cento e juros de mora de um por cento ao mês, "
        "não receber após trinta dias do vencimento e protestar no quinto dia útil");
    for (const bool justificado : {true, false}) {
        SCOPED_TRACE(justificado);
        TBoleto boleto;
        TQRMemo *memo = boleto.Memo(justificado ? "txtInstrucoes" : "txtInstrucoes2");
        // Confirms the setting that comes with the layout. If it changed, the measurements below
        // would be judged by the wrong branch.
        EXPECT_EQ(memo->Justify, justificado);
        memo->Lines = {longa, QStringLiteral("Curta")};
        std::vector<TReportItem> itens;
        // Printed at the origin and with the memo's full height, so the items carry the layout's
        // own coordinates and can be compared with Left and Width directly.
        memo->Print(TReportPrintState(), QPointF(0, 0), memo->Height, itens);
        // Ordered by the top coordinate, so begin() is the first printed line and rbegin() the
        // last. Pieces of one line must share exactly the same top to be counted together.
        std::map<double, std::pair<double, double>> linhas;   // top -> leftmost left, rightmost right
        for (const TReportItem &item : itens) {
            // std::get throws if the memo produces anything other than text, which fails the test.
            const auto &texto = std::get<TReportTextItem>(item);
            const QFontMetricsF metricas = ReportFontMetrics(texto.Font);
            // The stretching is held in WordSpacing and not in the text, so it is added once per
            // space. A text 300 wide with 10 spaces and a spacing of 2 ends 320 to the right of
            // its left edge.
            const double direita = texto.Rect.left() + metricas.horizontalAdvance(texto.Text)
                                   + texto.Text.count(QLatin1Char(' ')) * texto.WordSpacing;
            // The first piece at a given top opens the line; later pieces only widen it, so the
            // result does not depend on the order or number of pieces.
            auto [it, nova] = linhas.try_emplace(texto.Rect.top(), texto.Rect.left(), direita);
            if (!nova) {
                it->second.first = std::min(it->second.first, texto.Rect.left());
                it->second.second = std::max(it->second.second, direita);
            }
        }
        ASSERT_GE(linhas.size(), 3u);   // the long line wraps, then "Curta"
        const double direitaMemo = memo->Left + memo->Width;
        const auto primeira = linhas.begin()->second;
        EXPECT_DOUBLE_EQ(primeira.first, memo->Left);
        if (justificado) {
            // One unit of tolerance absorbs rounding in the font measurements. The branch below
            // asks for a gap of more than 5, so no line can satisfy both.
            EXPECT_NEAR(primeira.second, direitaMemo, 1.0);
        } else {
            EXPECT_LT(primeira.second, direitaMemo - 5);
        }
        // "Curta" stays at the left, short.
        const auto ultima = linhas.rbegin()->second;
        EXPECT_DOUBLE_EQ(ultima.first, memo->Left);
        // "Curta" is the last line of its own instruction, so it must keep its natural width in
        // the justified memo as well; stretched to the margin it would end far beyond 50 units.
        EXPECT_LT(ultima.second, memo->Left + 50);
    }
}

} // namespace
