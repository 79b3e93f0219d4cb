// HSBC's CNAB 240 payment file: whole files against goldens typed position by
// position from the bank's tables (gera_golden_real_hsbc.py), the bank's
// additions and item checks, and the items the file cannot carry.

#include "remittance/Cnab240Hsbc.h"
#include "remittance/Cnab240Real.h"
#include "remittance/PlanoRemessa.h"

#include "remittance/tests/GoldenCnab240.h"
#include "remittance/tests/RecontagemHsbc.h"

#include <gtest/gtest.h>

namespace {

using namespace remessatest;

// Builds the remittance that the file and rejection tests start from. The parameters are filled in
// first, then ComLotesCnab240 takes ownership of the items and returns the remittance with them.
// The items' order matters to callers, because the tests read the generated lines by index.
TRemessa RemessaHsbc(std::vector<TItemRemessa> itens)
{
    TRemessa r = RemessaBase("399", "CNAB 240");
    r.Parametro.BANCO = QStringLiteral("HSBC Bank Brasil S.A.");
    r.Parametro.NUMERO_CONTA_HSBC = QStringLiteral("98765");
    r.Parametro.DIGITO_CONTA_HSBC = QStringLiteral("7");
    // One character longer than the lote header's city field, and with two accented letters, so a
    // single value exercises both the cut and the character conversion.
    r.Parametro.CIDADE = QStringLiteral("São Lourenço do Oeste");   // 21 characters
    return ComLotesCnab240(r, std::move(itens));
}

// A credit of modality 01 to an HSBC account, without surcharges or reductions.
TItemRemessa CreditoHsbc(const char *modalidade, int sequencial, const char *valor)
{
    // Every item starts from the shared credit with its reductions removed, so a test that wants a
    // fine, expense or discount has to set it itself.
    TItemRemessa i = SemReducoes(TituloCredito());
    i.MODALIDADE_PAGAMENTO = QString::fromLatin1(modalidade);
    // The service type is mandatory: BankChecks clears this field and expects the item to be
    // refused.
    i.FINALIDADE_DOC = QStringLiteral("01");
    i.SEQUENCIAL_ITEM_PAGAMENTO = sequencial;
    i.VALOR_BRUTO = Valor(valor);
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("399");
    // This account and digit are separate fields from CONTA_CORRENTE and DIGITO_CONTA_CORRENTE.
    // BankChecks blanks the general pair to provoke the account message, but overfills this one to
    // provoke the length refusal, so changing one pair does not stand in for the other.
    i.CONTA_CORRENTE_HSBC = QStringLiteral("1234567");
    i.DIGITO_CONTA_CORRENTE_HSBC = QStringLiteral("8");
    i.DATA_VENCIMENTO = QStringLiteral("20122026");
    // Four digits fit the INSS code field; the five-digit 21000 in BankChecks is refused rather
    // than cut.
    i.CODIGO_PARAMETRO_PAG_INSS = QStringLiteral("2100");
    return i;
}

TItemRemessa BoletoHsbc(int sequencial, const char *bruto, const char *documento)
{
    // A bill is the credit above under modality 31, so it keeps the HSBC payee bank and the due
    // date. The bar code digit, portfolio and our number set below are what BankChecks shows an
    // HSBC bill of this modality being refused without.
    TItemRemessa i = CreditoHsbc("31", sequencial, bruto);
    // Deliberately different from the 01 expected in the bills' lote header, which shows that the
    // header does not copy the items' service type.
    i.FINALIDADE_DOC = QStringLiteral("05");
    i.VALOR_DOCUMENTO = Valor(documento);
    i.DIGITO_CODIGO_BARRA = QStringLiteral("5");
    i.FATOR_VENCIMENTO = QStringLiteral("1234");
    i.CAMPO_LIVRE = QStringLiteral("abc1234567890123456789012");
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Distribuidora Sul");
    i.CARTEIRA = QStringLiteral("1");
    i.NOSSO_NUMERO = QStringLiteral("NN1");
    return i;
}

TArquivoGerado ConfereGoldenHsbc(const TRemessa &r, const char *golden)
{
    // The whole file is compared first and then returned, so the tests can go on to check single
    // positions and the counters.
    return ConfereGoldenCnab240(LeiauteCnab240Hsbc(), 399, r, golden, ValoresHsbc(), TotalHsbc);
}

TEST(Cnab240Hsbc, CreditsInsuranceAndTheBanksOwnAccounts)
{
    TItemRemessa transferencia = CreditoHsbc("01", 702, "250.50");
    transferencia.TIPO = QStringLiteral("T");
    transferencia.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Filial Concórdia");
    transferencia.CONTA_CORRENTE_HSBC = QStringLiteral("7788");
    // A blank digit here does not get the item refused: the transfer still has its A and B records
    // in the file.
    transferencia.DIGITO_CONTA_CORRENTE_HSBC = QStringLiteral("  ");
    // 300.00 with a fine of 6.00 and interest of 1.50.
    TItemRemessa inss = CreditoHsbc("34", 703, "300.00");
    // With no expenses the additions are 6.00 + 1.50 = 7.50, and the credited amount is 300.00 -
    // 7.50 = 292.50, written without a decimal point as 29250.
    inss.DIAS_ATRASO = 2;
    inss.MULTA = Valor("6.00");
    inss.VALOR_MORA = Valor("1.50");
    TItemRemessa propria = CreditoHsbc("07", 704, "50.00");
    TItemRemessa agencia = CreditoHsbc("05", 705, "75.00");
    agencia.CONTA_CORRENTE_HSBC = QStringLiteral("5555");
    agencia.DIGITO_CONTA_CORRENTE_HSBC = QStringLiteral("2");
    const TRemessa r = RemessaHsbc({CreditoHsbc("01", 701, "1500.00"), transferencia, inss, propria, agencia});
    const TArquivoGerado a = ConfereGoldenHsbc(r, "hsbc_creditos.rem");

    // ASSERT rather than EXPECT, because the checks below index fixed lines up to 17 and a shorter
    // file would be read out of bounds.
    ASSERT_EQ(a.Linhas.size(), 21);
    // Offsets passed to mid count from zero, so 171 is position 172 in a layout table that counts
    // from one.
    EXPECT_EQ(a.Linhas[0].mid(171, 6), QStringLiteral("CPGY2K"));
    EXPECT_EQ(a.Linhas[1].at(222), QLatin1Char('N'));
    // The company's city of 21 characters, cut to 20.
    EXPECT_EQ(a.Linhas[1].mid(192, 21), QStringLiteral("SaO LOURENcO DO OEST8"));
    // Each record takes the next number of its lote: A 1, B 2, the next A 3.
    EXPECT_EQ(a.Linhas[2].mid(8, 6), QStringLiteral("00001A"));
    EXPECT_EQ(a.Linhas[3].mid(8, 6), QStringLiteral("00002B"));
    EXPECT_EQ(a.Linhas[4].mid(8, 6), QStringLiteral("00003A"));
    // The lote trailer's count includes the lote header and itself: 1 + 4 detail records + 1 = 6.
    EXPECT_EQ(a.Linhas[6].mid(17, 6), QStringLiteral("000006"));
    // 34: A, B and D; D repeats A's credit and the additions and is counted.
    EXPECT_EQ(a.Linhas[8].mid(121, 13), QStringLiteral("0000000029250"));
    EXPECT_EQ(a.Linhas[10].mid(8, 6), QStringLiteral("00003D"));
    EXPECT_EQ(a.Linhas[10].mid(63, 15), QStringLiteral("000000000029250"));
    EXPECT_EQ(a.Linhas[10].mid(93, 15), QStringLiteral("000000000000750"));
    // Header, A, B, D and trailer make five, one more than a lote with a single A and B pair would
    // have.
    EXPECT_EQ(a.Linhas[11].mid(17, 6), QStringLiteral("000005"));
    // 07: the bank's own account mark; 05: no agency.
    EXPECT_EQ(a.Linhas[13].mid(23, 19), QStringLiteral("00000 1111111111111"));
    EXPECT_EQ(a.Linhas[17].mid(23, 5), QStringLiteral("00000"));
    // A lote that is not of bills ends in 199 blanks.
    EXPECT_EQ(a.Linhas[6].mid(41), Br(199));
    // The lote sums what was credited, the batch's total the gross values.
    EXPECT_EQ(a.Linhas[11].mid(26, 15), QStringLiteral("000000000029250"));
    // 1500.00 + 250.50 + 300.00 + 50.00 + 75.00. The INSS item enters at its gross 300.00,
    // although its lote trailer carries 292.50.
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("2175.50"));
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Valor("2175.50"));
    // Only detail records count here: 4 + 3 + 2 + 2 = 11. The ten other lines are the two file
    // records and the headers and trailers of four lotes.
    EXPECT_EQ(a.Contadores.Contador_Registros, 11);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Arquivo, 21);
}

TEST(Cnab240Hsbc, BillsCarryTheirDiscountOrSurcharge)
{
    // The title's value in the file is the gross plus the discount, less the surcharge. Here that
    // is 200.00 + 5.00 = 205.00, with the 5.00 repeated in the discount field.
    TItemRemessa desconto = BoletoHsbc(801, "200.00", "200.00");
    desconto.ABATIMENTO = Valor("5.00");
    // The gross already includes the 3.00 of expenses, so the title goes out at 103.00 - 3.00 =
    // 100.00 and the surcharge has its own field.
    TItemRemessa acrescimo = BoletoHsbc(802, "103.00", "100.00");
    acrescimo.DESPESAS = Valor("3.00");
    const TRemessa r = RemessaHsbc({desconto, acrescimo, BoletoHsbc(803, "50.00", "50.00")});
    const TArquivoGerado a = ConfereGoldenHsbc(r, "hsbc_boletos.rem");

    ASSERT_EQ(a.Linhas.size(), 7);
    // A bill's lote is of service type 01 whatever its items say.
    EXPECT_EQ(a.Linhas[1].mid(9, 4), QStringLiteral("0131"));
    struct Esperado {
        int linha;
        const char *valor, *desconto, *acrescimo;
    };
    // All three bills share one lote, and each takes a single detail line, from 2 to 4, in the
    // order they were given.
    for (const Esperado &e : std::vector<Esperado>{{2, "0000000020500", "0000000000500", "0000000000000"},
                                                   {3, "0000000010000", "0000000000000", "0000000000300"},
                                                   {4, "0000000005000", "0000000000000", "0000000000000"}}) {
        EXPECT_EQ(a.Linhas[e.linha].mid(101, 13), QLatin1String(e.valor)) << e.linha;
        EXPECT_EQ(a.Linhas[e.linha].mid(116, 13), QLatin1String(e.desconto)) << e.linha;
        EXPECT_EQ(a.Linhas[e.linha].mid(131, 13), QLatin1String(e.acrescimo)) << e.linha;
    }
    EXPECT_EQ(a.Linhas[2].mid(91, 8), QStringLiteral("20122026"));
    // The lote sums the titles' values, the batch's total the gross values.
    EXPECT_EQ(a.Linhas[5].mid(26, 15), QStringLiteral("000000000035500"));
    EXPECT_EQ(a.Linhas[5].mid(41), QStringLiteral(" ") + Zs(15) + Br(183));
    // The gross values give 200.00 + 103.00 + 50.00 = 353.00, while the trailer's titles give
    // 205.00 + 100.00 + 50.00 = 355.00. The 2.00 between them is the discount of 5.00 less the
    // surcharge of 3.00.
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("353.00"));
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Valor("353.00"));
}

// The bank's additions: expenses plus interest, by its six rows.
TEST(Cnab240Hsbc, AdditionsByTheBanksTable)
{
    const TRemessa r = RemessaBase("399", "CNAB 240");
    struct Caso {
        const char *despesas;
        int diasAtraso;
        const char *multa, *moraDiaria;
        const char *acrescimos;
    };
    // VALOR_MORA is 2.00 in every row.
    const std::vector<Caso> casos = {
        {"4", 0, "5", "1", "4"},    // expenses, not late
        {"0", 0, "5", "1", "0"},    // nothing, not late
        {"4", 3, "5", "1", "9"},    // expenses and the fine
        {"4", 3, "0", "1", "6"},    // expenses and the interest
        {"4", 3, "0", "0", "4"},    // expenses only
        {"0", 3, "5", "0", "7"},    // the fine and the interest
    };
    // The fine and the interest count only when the item is late. With expenses present the fine
    // displaces the interest: row three gives 4 + 5 = 9, not 11. Without expenses both are added,
    // so the last row gives 5 + 2 = 7 even with a daily rate of zero.
    for (const Caso &c : casos) {
        TItemRemessa i = CreditoHsbc("01", 701, "100.00");
        i.DESPESAS = Valor(c.despesas);
        i.DIAS_ATRASO = c.diasAtraso;
        i.MULTA = Valor(c.multa);
        i.MORA_DIARIA = Valor(c.moraDiaria);
        i.VALOR_MORA = Valor("2.00");
        // The calculation is called directly, without planning a file, so a failure here points at
        // the table and not at the record layout.
        EXPECT_EQ(ValoresItemCnab240Real(r, i).Acrescimos, Valor(c.acrescimos))
            << c.despesas << " " << c.diasAtraso << " " << c.multa << " " << c.moraDiaria;
    }
}

TEST(Cnab240Hsbc, BankChecks)
{
    // Each case changes an otherwise acceptable credit through prepara. The expected mensagem may
    // be just a fragment, such as a field name, because it is searched for inside the rejection's
    // text.
    struct Caso {
        const char *nome;
        std::function<void(TItemRemessa &)> prepara;
        QString mensagem;
    };
    const QString conta =
        QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");
    const std::vector<Caso> casos = {
        {"no payee bank", [](TItemRemessa &i) { i.CODIGO_BANCO_FORNECEDOR = QStringLiteral(" "); },
         QStringLiteral("Código banco fornecedor incorreto!")},
        {"HSBC payee without account digit", [](TItemRemessa &i) { i.DIGITO_CONTA_CORRENTE.clear(); }, conta},
        {"modality 02 without agency",
         [](TItemRemessa &i) { i.MODALIDADE_PAGAMENTO = QStringLiteral("02"); i.CODIGO_AGENCIA_FORNECEDOR = QStringLiteral(" "); },
         QStringLiteral("Verifique a Agencia e dígito da Agência!")},
        {"modality 03 without account",
         [](TItemRemessa &i) { i.MODALIDADE_PAGAMENTO = QStringLiteral("03"); i.CONTA_CORRENTE = QStringLiteral(" "); }, conta},
        {"HSBC bill without portfolio",
         [](TItemRemessa &i) { i.MODALIDADE_PAGAMENTO = QStringLiteral("30"); i.DIGITO_CODIGO_BARRA = QStringLiteral("1"); i.CARTEIRA.clear(); },
         QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 30 ou 31!")},
        {"HSBC bill without our number",
         [](TItemRemessa &i) {
             // The digit and portfolio are filled in so that the blank our number is the only
             // reason left for refusing the bill.
             i.MODALIDADE_PAGAMENTO = QStringLiteral("31"); i.DIGITO_CODIGO_BARRA = QStringLiteral("1");
             i.CARTEIRA = QStringLiteral("1"); i.NOSSO_NUMERO = QStringLiteral("  ");
         },
         QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!")},
        // What the file cannot carry.
        {"no service type", [](TItemRemessa &i) { i.FINALIDADE_DOC.clear(); },
         QStringLiteral("O tipo de serviço (finalidade) do pagamento não está preenchido: o item não pode ser enviado ao HSBC!")},
        {"bill without its bar code digit",
         [](TItemRemessa &i) {
             // Here the portfolio and our number are present, leaving the missing bar code digit
             // as the single cause.
             i.MODALIDADE_PAGAMENTO = QStringLiteral("31"); i.CARTEIRA = QStringLiteral("1");
             i.NOSSO_NUMERO = QStringLiteral("1"); i.DIGITO_CODIGO_BARRA.clear();
         },
         QStringLiteral("O dígito do código de barras do boleto não está preenchido: o item não pode ser enviado ao HSBC!")},
        // A field that is not cut refuses a longer value, naming it.
        {"INSS code of five digits",
         [](TItemRemessa &i) { i.MODALIDADE_PAGAMENTO = QStringLiteral("34"); i.CODIGO_PARAMETRO_PAG_INSS = QStringLiteral("21000"); },
         QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")},
        {"payee account of thirteen digits", [](TItemRemessa &i) { i.CONTA_CORRENTE_HSBC = QStringLiteral("1234567890123"); },
         QStringLiteral("CONTA_CORRENTE_HSBC")},
    };
    for (const Caso &caso : casos) {
        // A fresh item for each case keeps one case's changes from leaking into the next.
        TItemRemessa i = CreditoHsbc("01", 701, "100.00");
        caso.prepara(i);
        const TPlanoRemessa plano = PlanejaRemessa(RemessaHsbc({i}), GeradorRemessaHsbc(), {});
        // Exactly one rejection is required before its message is read; a case that yields none or
        // several ends the whole test here.
        ASSERT_EQ(plano.Rejeicoes.size(), 1u) << caso.nome;
        EXPECT_TRUE(plano.Rejeicoes[0].Mensagem.contains(caso.mensagem))
            << caso.nome << ": " << plano.Rejeicoes[0].Mensagem.toStdString();
        // When the only item is refused the plan has no lines at all, not even a file header and
        // trailer.
        EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty()) << caso.nome;
    }
    // An HSBC bill of service type 50 needs no our number.
    TItemRemessa i = BoletoHsbc(801, "10.00", "10.00");
    // The same modality 31 with a blank our number is refused above under service type 01, so it
    // is the 50 that lifts the requirement. The portfolio stays filled.
    i.FINALIDADE_DOC = QStringLiteral("50");
    i.NOSSO_NUMERO.clear();
    EXPECT_TRUE(PlanejaRemessa(RemessaHsbc({i}), GeradorRemessaHsbc(), {}).Enviavel());
}

TEST(Cnab240Hsbc, SupplierDocumentIsCheckedWhenTheSettingAsksForIt)
{
    EXPECT_TRUE(GeradorRemessaHsbc().VerificaCpfCnpj);
    // The function passed as third argument decides whether a document is valid. This one answers
    // false to everything, so the rejection proves that the generator's setting causes it to be
    // consulted and its answer obeyed.
    const TPlanoRemessa plano = PlanejaRemessa(RemessaHsbc({CreditoHsbc("01", 701, "10.00")}), GeradorRemessaHsbc(),
                                               [](bool, const QString &) { return false; });
    ASSERT_EQ(plano.Rejeicoes.size(), 1u);
    // The message shows the CNPJ with its punctuation, and the comparison is exact, unlike the
    // fragment search in BankChecks.
    EXPECT_EQ(plano.Rejeicoes[0].Mensagem, QStringLiteral("CNPJ 11.222.333/0001-81 está inválido!"));
}

} // namespace
