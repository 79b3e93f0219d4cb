// Safra's 400-character payment file (bank 422): whole files against golden
// files, the positions its edge cases name, the modality codes, the payee's
// document and what the file check and the item checks make of it.

#include "remittance/PlanoRemessa.h"
#include "remittance/Safra400.h"
#include "remittance/ValidaArquivoRemessa.h"

#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/GoldenRemessa.h"

#include <gtest/gtest.h>

namespace {

using namespace remessatest;

// Reads layout positions, which start at 1 and include both ends: Pos(linha, 395, 400) is mid(394,
// 6).
QString Pos(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

// Wraps the given items in a bank 422 batch. FechaTotal runs last, once the items are in place; an
// empty list is accepted too and serves the tests that need no record.
TRemessa RemessaSafra(std::vector<TItemRemessa> itens)
{
    TRemessa r = RemessaBase("422", "CNAB 400");
    // Sixteen characters for a field of fifteen: the header test expects "BANCO SAFRA S.A",
    // upper-cased and without the final dot.
    r.Parametro.BANCO = QStringLiteral("Banco Safra S.A.");
    r.Itens = std::move(itens);
    FechaTotal(r);
    return r;
}

// An item with nothing to charge or reduce.
TItemRemessa ItemSafra(std::int64_t item, std::int64_t titulo, const char *modalidade, const char *bruto)
{
    // The item starts as type "D" with supplier 650 and payment on 18/12/2026; the builders below
    // override what they need. The type letter and the item number form positions 38 to 62, so
    // item 1001 gives "D" followed by 1001 zero-filled to 24 digits.
    TItemRemessa i;
    i.TIPO = QStringLiteral("D");
    i.SEQUENCIAL_ITEM_PAGAMENTO = item;
    i.SEQUENCIAL_TITULO_PAGAR = titulo;
    i.CODIGO_FORNECEDOR = 650;
    i.MODALIDADE_PAGAMENTO = QString::fromLatin1(modalidade);
    i.VALOR_BRUTO = Valor(bruto);
    i.DATA_PAGAMENTO_SEM_FORMATO = EncodeDate(2026, 12, 18);
    return i;
}

// A TED to a person with no favoured party of its own; the favoured columns
// hold another party, which the record must not take.
TItemRemessa Ted()
{
    TItemRemessa i = ItemSafra(1001, 9901, "TED", "1000.00");
    // Lower case on purpose for the check: the record must hold "NF ", upper-cased and padded to
    // three.
    i.TIPO_DOCUMENTO = QStringLiteral("nf");
    i.NUMERO_TITULO = QStringLiteral("12-34/5678");
    i.TIPO_PESSOA = QStringLiteral("F");
    i.CGC_FORNECEDOR = QStringLiteral("529.982.247-25");
    i.CPF_FORNECEDOR = QStringLiteral("529982247000025");
    i.RAZAO_SOCIAL_FORNECEDOR = QStringLiteral("José da Conceição");
    // RAZAO_SOCIAL_FAVORECIDO stays empty, and that is what keeps this party out of the record.
    // The document test below sets that name alone and the favoured document is then written.
    i.TIPO_PESSOA_FAVORECIDO = QStringLiteral("J");
    i.CNPJ_FAVORECIDO = QStringLiteral("11.222.333/0001-81");
    i.CPF_FAVORECIDO = QStringLiteral("112223330001081");
    i.INDICATIVO_FORMA_PAGAMENTO = QStringLiteral("3");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("341");
    i.CODIGO_AGENCIA_FORNECEDOR = QStringLiteral("0501");
    i.DIGITO_AGENCIA_FORNECEDOR = QStringLiteral("3");
    i.CONTA_CORRENTE = QStringLiteral("45678");
    i.CODIGO_ISPB = QStringLiteral("60701190");
    // Two days after the payment date, so that a mix-up of the two dates shows: 201226 belongs at
    // 121 to 126 and 181226 at 361 to 366.
    i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2026, 12, 20);
    return i;
}

// A late boleto of a title with a document value: fine 4.00 and interest
// 1.50, rebate 2.00, face value 196.50.
TItemRemessa Cobranca()
{
    // The gross value is what is paid. The face value is worked back from it: 200.00 - 4.00 - 1.50
    // + 2.00 = 196.50.
    TItemRemessa i = ItemSafra(1002, 9902, "COB", "200.00");
    i.CODIGO_FORNECEDOR = 651;
    i.TIPO_DOCUMENTO = QStringLiteral("DM");
    i.NUMERO_TITULO = QStringLiteral("12-34/567890");
    i.TIPO_PESSOA = QStringLiteral("J");
    i.CGC_FORNECEDOR = QStringLiteral("11.444.777/0001-61");
    i.RAZAO_SOCIAL_FORNECEDOR = QStringLiteral("Granja São João Ltda");
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Distribuidora Sul Ltda");
    i.TIPO_PESSOA_FAVORECIDO = QStringLiteral("J");
    i.CNPJ_FAVORECIDO = QStringLiteral("04.252.011/0001-10");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("237");
    // Twenty characters, so five remain after the first fifteen are dropped: 67890 goes to
    // positions 193 to 208, zero-filled.
    i.NOSSO_NUMERO = QStringLiteral("12345678901234567890");
    i.CODIGO_BARRA_BOLETO = QStringLiteral("23791130000000200009876543210987654321012345");
    // Having a document value is what lets a boleto carry its charges and reductions. The amount
    // itself, 190.00, appears in no expected field.
    i.VALOR_DOCUMENTO = Valor("190.00");
    i.DIAS_ATRASO = 3;
    i.MULTA = Valor("4.00");
    // Three days late at 0.50 a day. Together with the fine of 4.00 this makes the 5.50 of charges
    // expected in the detail and in the trailer.
    i.VALOR_MORA = Valor("1.50");
    i.MORA_DIARIA = Valor("0.50");
    i.ABATIMENTO = Valor("2.00");
    i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2026, 12, 15);
    i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 15);
    return i;
}

// A cheque to the supplier itself: no favoured party, bank, agency or account. Its 34.56 brings
// the three-item batch to 1234.56. Several tests below use it as a neutral base and change one
// column.
TItemRemessa Cheque()
{
    TItemRemessa i = ItemSafra(1003, 9903, "CHQ", "34.56");
    i.CODIGO_FORNECEDOR = 652;
    i.TIPO_DOCUMENTO = QStringLiteral("01");
    i.NUMERO_TITULO = QStringLiteral("NF7788");
    i.TIPO_PESSOA = QStringLiteral("J");
    i.CGC_FORNECEDOR = QStringLiteral("04.252.011/0001-10");
    i.RAZAO_SOCIAL_FORNECEDOR = QStringLiteral("Embalagens Oeste S.A.");
    i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2026, 12, 18);
    return i;
}

// The late boleto without a document value, which makes its fine, interest and rebate drop out.
// The own number is cut to exactly fifteen characters, the longest that still gives zeros in its
// field.
TItemRemessa CobrancaSemValor()
{
    TItemRemessa i = Cobranca();
    i.SEQUENCIAL_ITEM_PAGAMENTO = 1004;
    i.SEQUENCIAL_TITULO_PAGAR = 9904;
    i.VALOR_DOCUMENTO = Currency();
    i.NOSSO_NUMERO = QStringLiteral("123456789012345");
    return i;
}

// A credit to a favoured company, late (its charges are no boleto's).
TItemRemessa CreditoEmConta()
{
    // The supplier is a person and the favoured party a company, so kind, document and name in the
    // record show which of the two was taken. The fine of 3.00 must change neither the amount paid
    // nor the trailer's sums.
    TItemRemessa i = ItemSafra(1005, 9905, "CC", "500.00");
    i.TIPO_DOCUMENTO = QStringLiteral("01");
    i.NUMERO_TITULO = QStringLiteral("77-1");
    i.TIPO_PESSOA = QStringLiteral("F");
    i.CGC_FORNECEDOR = QStringLiteral("529.982.247-25");
    i.RAZAO_SOCIAL_FORNECEDOR = QStringLiteral("José da Conceição");
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Distribuidora Sul Ltda");
    i.TIPO_PESSOA_FAVORECIDO = QStringLiteral("J");
    i.CNPJ_FAVORECIDO = QStringLiteral("04.252.011/0001-10");
    i.INDICATIVO_FORMA_PAGAMENTO = QStringLiteral("01");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("422");
    i.CODIGO_AGENCIA_FORNECEDOR = QStringLiteral("12");
    // Twelve digits for a field of ten: the record keeps 1234567890 and loses the last two.
    i.CONTA_CORRENTE = QStringLiteral("123456789012");
    i.CODIGO_ISPB = QStringLiteral("58160789");
    i.DIAS_ATRASO = 2;
    i.MULTA = Valor("3.00");
    i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2026, 12, 15);
    return i;
}

// A transfer to another account of the company.
TItemRemessa TransferenciaDoc()
{
    TItemRemessa i = ItemSafra(1006, 0, "DOC", "250.50");
    // Type "T" replaces the "D" at position 38 and, as the charges test shows, leaves an item
    // without charges or reductions. Title and supplier are 0 and no due date is set, so positions
    // 111 to 126 are zeros.
    i.TIPO = QStringLiteral("T");
    i.CODIGO_FORNECEDOR = 0;
    i.TIPO_PESSOA = QStringLiteral("J");
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Filial Concórdia");
    i.TIPO_PESSOA_FAVORECIDO = QStringLiteral("J");
    i.CNPJ_FAVORECIDO = QStringLiteral("11.222.333/0001-81");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("001");
    i.CODIGO_AGENCIA_FORNECEDOR = QStringLiteral("3456");
    i.DIGITO_AGENCIA_FORNECEDOR = QStringLiteral("7");
    i.CONTA_CORRENTE = QStringLiteral("98765");
    return i;
}

TItemRemessa OutroCheque()
{
    TItemRemessa i = Cheque();
    i.SEQUENCIAL_ITEM_PAGAMENTO = 1007;
    i.SEQUENCIAL_TITULO_PAGAR = 9906;
    i.VALOR_BRUTO = Valor("80.00");
    i.NUMERO_TITULO = QStringLiteral("5/2026");
    return i;
}

// Generates the batch and hands it to ConfereGolden with the bank, the layout, the golden file's
// name and the recount. The generated file is returned so that a test can go on to look at single
// positions.
TArquivoGerado Golden(const TRemessa &r, const char *golden)
{
    // Fits GeraArquivoSafra to the two callbacks ConfereGolden supplies, one for rejections and
    // one for writing. The tests that call the generator directly leave the second one out.
    const auto gera = [&](const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoSafra(LeiauteSafra400(), r, rejeita, grava);
    };
    return ConfereGolden(gera, 422, QStringLiteral("CNAB 400"), golden, RecontaSafra);
}

TEST(Safra400, ThreeItemsGiveAHeaderThreeDetailsAndATrailerNumberedOneToFive)
{
    const TArquivoGerado a = Golden(RemessaSafra({Ted(), Cobranca(), Cheque()}), "safra_tres_itens.rem");
    ASSERT_EQ(a.Linhas.size(), 5);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(a.Linhas[n].size(), 400);
        // The sequence number counts every line, header and trailer included. The pattern has room
        // for one varying digit, enough for five lines.
        EXPECT_EQ(Pos(a.Linhas[n], 395, 400), QStringLiteral("00000%1").arg(n + 1));
    }
    // Counts the details alone, 3 of the 5 lines. The two counters checked at 0 below are left
    // untouched by this layout.
    EXPECT_EQ(a.Contadores.Contador_Registros, 3);
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("1234.56"));
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Valor("1234.56"));
    EXPECT_EQ(a.Contadores.Qtde_Registros_Arquivo, 0);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Controle, 0);
    // Valor_Total_Gerado 1234.56, twice.
    EXPECT_EQ(Pos(a.Linhas[4], 125, 139), QStringLiteral("000000000123456"));
    EXPECT_EQ(Pos(a.Linhas[4], 365, 379), QStringLiteral("000000000123456"));
    // The boleto's charges and reductions, the only ones summed.
    EXPECT_EQ(Pos(a.Linhas[4], 249, 263), QStringLiteral("000000000000550"));
    // The rebate of 2.00 in cents, just as the 550 above is the fine of 4.00 plus the interest of
    // 1.50.
    EXPECT_EQ(Pos(a.Linhas[4], 346, 360), QStringLiteral("000000000000200"));

    // Each entry is start, length and expected text, and together they cover positions 1 to 400
    // without a gap, so a shifted field cannot go unnoticed. Plain letters become upper case,
    // while accented ones lose their accent and stay lower case: "Frigorífico" gives
    // "FRIGORiFICO".
    ConfereRegistro(a.Linhas[0], 400, {
        {1, 1, "0"}, {2, 1, "1"}, {3, 7, "REMESSA"}, {10, 2, "11"}, {12, 15, "PAGTOS FORNECED"}, {27, 8, "00123456"},
        {35, 1, "S"}, {36, 2, Br(2)}, {38, 7, "0001234"}, {45, 2, Br(2)}, {47, 30, Com("FRIGORiFICO TReS IRMaOS LTDA", 30)},
        {77, 3, "422"}, {80, 15, "BANCO SAFRA S.A"}, {95, 6, "171226"}, {101, 287, Br(287)}, {388, 1, "S"},
        {389, 6, "000042"}, {395, 6, "000001"},
    }, "header");
}

TEST(Safra400, ATedToAPersonWithoutFavouredPartyTakesTheSupplier)
{
    // The temporary Log lives to the end of this statement, as long as the generator needs its
    // callback. Rejections are not looked at here; the line count is checked instead: header, one
    // detail, trailer.
    const TArquivoGerado a = GeraArquivoSafra(LeiauteSafra400(), RemessaSafra({Ted()}), Log().callback());
    ASSERT_EQ(a.Linhas.size(), 3);
    // Position 107 is "1", the document is the CPF and the name is the supplier's, though the
    // favoured columns describe a company. Agency 0501 is zero-filled to seven and account 45678
    // to ten. With no charges, the amounts at 127 and 367 are both 1000.00.
    ConfereRegistro(a.Linhas[1], 400, {
        {1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 8, "00123456"}, {26, 3, Br(3)}, {29, 7, "0001234"},
        {36, 2, Br(2)}, {38, 25, "D000000000000000000001001"}, {63, 14, "00052998224725"}, {77, 3, "NF "},
        {80, 10, "12345678  "}, {90, 1, "1"}, {91, 16, Br(16)}, {107, 1, "1"}, {108, 1, "C"}, {109, 2, "03"},
        {111, 10, "0000009901"}, {121, 6, "201226"}, {127, 13, "0000000100000"}, {140, 3, "TED"},
        {143, 3, "341"}, {146, 7, "0000501"}, {153, 3, "000"}, {156, 10, "0000045678"}, {166, 20, Br(20)},
        {186, 7, "0001234"}, {193, 16, Br(16)}, {209, 8, "60701190"}, {217, 31, Br(31)}, {248, 16, Zs(16)},
        {264, 30, Com("JOSe DA CONCEIcaO", 30)}, {294, 54, Br(54)}, {348, 13, Zs(13)}, {361, 6, "181226"},
        {367, 13, "0000000100000"}, {380, 4, "R$  "}, {384, 8, Br(8)}, {392, 1, "3"}, {393, 2, Br(2)},
        {395, 6, "000002"},
    }, "TED");
}

TEST(Safra400, ALateBoletoCarriesItsChargesOnlyWithADocumentValue)
{
    {
        const TArquivoGerado a = GeraArquivoSafra(LeiauteSafra400(), RemessaSafra({Cobranca()}), Log().callback());
        ASSERT_EQ(a.Linhas.size(), 3);
        // The four amounts must agree: face value 196.50 at 127, plus charges 5.50 at 348, less
        // reductions 2.00 at 251, gives the 200.00 paid at 367. Name and document are the favoured
        // company's. Position 107 is blank and the agency and account area is zeros, unlike in a
        // credit.
        ConfereRegistro(a.Linhas[1], 400, {
            {1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 8, "00123456"}, {26, 3, Br(3)},
            {29, 7, "0001234"}, {36, 2, Br(2)}, {38, 25, "D000000000000000000001002"}, {63, 14, "04252011000110"},
            {77, 3, "DM "}, {80, 10, "12345678  "}, {90, 1, "1"}, {91, 16, Br(16)}, {107, 1, " "}, {108, 1, "C"},
            {109, 2, "00"}, {111, 10, "0000009902"}, {121, 6, "151226"}, {127, 13, "0000000019650"},
            {140, 3, "COB"}, {143, 3, "237"}, {146, 20, Zs(20)}, {166, 20, Br(20)}, {186, 7, "0001234"},
            {193, 16, "0000000000067890"}, {209, 39, Br(39)}, {248, 3, "237"}, {251, 13, "0000000000200"},
            {264, 30, Com("DISTRIBUIDORA SUL LTDA", 30)}, {294, 10, Br(10)},
            {304, 44, "23791130000000200009876543210987654321012345"}, {348, 13, "0000000000550"},
            {361, 6, "181226"}, {367, 13, "0000000020000"}, {380, 4, "R$  "}, {384, 11, Br(11)}, {395, 6, "000002"},
        }, "boleto with a document value");
    }
    const TArquivoGerado a = Golden(RemessaSafra({CobrancaSemValor()}), "safra_cobranca_sem_valor.rem");
    ASSERT_EQ(a.Linhas.size(), 3);
    // With nothing to take off or add back, the face value is the gross 200.00. The detail's
    // charges and reductions are zeros, and so are the trailer's sums of them.
    EXPECT_EQ(Pos(a.Linhas[1], 127, 139), QStringLiteral("0000000020000"));
    EXPECT_EQ(Pos(a.Linhas[1], 251, 263), Zs(13));
    EXPECT_EQ(Pos(a.Linhas[1], 348, 360), Zs(13));
    EXPECT_EQ(Pos(a.Linhas[1], 193, 208), Zs(16));   // an own number of 15 characters
    EXPECT_EQ(Pos(a.Linhas[2], 249, 263), Zs(15));
    EXPECT_EQ(Pos(a.Linhas[2], 346, 360), Zs(15));
}

// Tests the amounts before they are written to any record. The expected texts are the charges and
// the reductions of an item after one change to the late boleto.
TEST(Safra400, ChargesAndReductionsOfAnItem)
{
    // The batch has no items of its own; the item under test is passed beside it.
    const TRemessa r = RemessaSafra({});
    struct Caso {
        const char *nome;
        std::function<void(TItemRemessa &)> muda;
        const char *acrescimos;
        const char *reducoes;
    };
    // The document value matters to COB and CAB but not to TED, which keeps 5.50 and 2.00 without
    // it. With expenses of 7.00 the charges are 7.00 + 4.00 = 11.00, and the interest of 1.50 is
    // not in them. The discount is 10 % of the gross 200.00, so 20.00 + 2.00 = 22.00; its date
    // equals the payment date and still counts as not passed.
    const Caso casos[] = {
        {"late boleto with a document value", [](TItemRemessa &) {}, "5.50", "2.00"},
        {"the same without it", [](TItemRemessa &i) { i.VALOR_DOCUMENTO = Currency(); }, "0", "0"},
        {"a CAB without it", [](TItemRemessa &i) { i.VALOR_DOCUMENTO = Currency(); i.MODALIDADE_PAGAMENTO = QStringLiteral("CAB"); }, "0", "0"},
        {"a credit without it keeps them", [](TItemRemessa &i) { i.VALOR_DOCUMENTO = Currency(); i.MODALIDADE_PAGAMENTO = QStringLiteral("TED"); }, "5.50", "2.00"},
        {"a transfer has none", [](TItemRemessa &i) { i.TIPO = QStringLiteral("T"); }, "0", "0"},
        {"expenses first, then the fine", [](TItemRemessa &i) { i.DESPESAS = Valor("7.00"); }, "11.00", "2.00"},
        {"a 10 % discount whose date has not passed, after the rebate",
         [](TItemRemessa &i) { i.TIPO_DESCONTO = QStringLiteral("P"); i.DESCONTO = Valor("10"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18); },
         "5.50", "22.00"},
    };
    for (const Caso &c : casos) {
        // A fresh boleto for each case, so that one case's change does not reach the next.
        TItemRemessa i = Cobranca();
        c.muda(i);
        const TValoresItemPagFor v = ValoresItemSafra(r, i);
        EXPECT_EQ(v.Acrescimos(), Valor(c.acrescimos)) << c.nome;
        EXPECT_EQ(v.Reducoes(), Valor(c.reducoes)) << c.nome;
    }
}

TEST(Safra400, ABatchOfChequesAndCreditsSumsNoChargesInItsTrailer)
{
    const TArquivoGerado a =
        Golden(RemessaSafra({CreditoEmConta(), TransferenciaDoc(), OutroCheque()}), "safra_cheques_creditos.rem");
    ASSERT_EQ(a.Linhas.size(), 5);
    // Zeros although the credit has a fine of 3.00: ValoresItemSafra gives a credit its charges,
    // but the trailer sums those of boletos.
    EXPECT_EQ(Pos(a.Linhas[4], 249, 263), Zs(15));
    EXPECT_EQ(Pos(a.Linhas[4], 346, 360), Zs(15));
    // 500.00 + 250.50 + 80.00 = 830.50, in cents.
    EXPECT_EQ(Pos(a.Linhas[4], 125, 139), QStringLiteral("000000000083050"));
    // A favoured company: its kind and its whole CNPJ.
    EXPECT_EQ(Pos(a.Linhas[1], 107, 107), QStringLiteral("2"));
    EXPECT_EQ(Pos(a.Linhas[1], 63, 76), QStringLiteral("04252011000110"));
    EXPECT_EQ(Pos(a.Linhas[1], 264, 293), Com("DISTRIBUIDORA SUL LTDA", 30));
    // The credit pays its gross value whatever its title's charges.
    EXPECT_EQ(Pos(a.Linhas[1], 127, 139), QStringLiteral("0000000050000"));
    // Agency and account cut to their first 7 and 10.
    EXPECT_EQ(Pos(a.Linhas[1], 146, 165), QStringLiteral("00000120001234567890"));
    // A transfer: no title, no due date.
    EXPECT_EQ(Pos(a.Linhas[2], 111, 126), QStringLiteral("0000000000000000"));
    // The type letter comes from TIPO, so a transfer is told from a title by this field as well as
    // by its zero title number.
    EXPECT_EQ(Pos(a.Linhas[2], 38, 62), QStringLiteral("T000000000000000000001006"));
    // "5/2026" loses its slash and is padded with blanks to ten.
    EXPECT_EQ(Pos(a.Linhas[3], 80, 89), QStringLiteral("52026     "));
}

TEST(Safra400, ModalityCodesChooseTheirTailByTheWholeCode)
{
    struct Caso {
        const char *codigo;
        TCaudaSafra cauda;
        const char *tipo;   // position 107 for a company
    };
    // The comparison is exact and case-sensitive, and the boleto is what remains for any other
    // code listed here: "C" and "TE" are mere parts of a known code, "CC," has a character too
    // many and "ted" is in lower case.
    const Caso casos[] = {
        {"CC", TCaudaSafra::Credito, "2"},  {"DOC", TCaudaSafra::Credito, "2"}, {"TED", TCaudaSafra::Credito, "2"},
        {"CHQ", TCaudaSafra::Cheque, " "},  {"C", TCaudaSafra::Boleto, " "},    {"D", TCaudaSafra::Boleto, " "},
        {"CC,", TCaudaSafra::Boleto, " "},  {"COB", TCaudaSafra::Boleto, " "},  {"CAB", TCaudaSafra::Boleto, " "},
        {"TE", TCaudaSafra::Boleto, " "},   {"ted", TCaudaSafra::Boleto, " "},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(CaudaSafra(QString::fromLatin1(c.codigo)), c.cauda) << c.codigo;
        // The cheque's supplier is a company, so a credit must show "2" at position 107; the other
        // tails leave it blank.
        TItemRemessa i = Cheque();
        i.MODALIDADE_PAGAMENTO = QString::fromLatin1(c.codigo);
        const TArquivoGerado a = GeraArquivoSafra(LeiauteSafra400(), RemessaSafra({i}), Log().callback());
        ASSERT_EQ(a.Linhas.size(), 3) << c.codigo;
        EXPECT_EQ(Pos(a.Linhas[1], 107, 107), QString::fromLatin1(c.tipo)) << c.codigo;
        // Each tail marks itself: the paying agency (credit, boleto) or zeros
        // (cheque) at 186-192, the payee bank's ISPB (credit) or blanks at 209-216.
        const bool cheque = c.cauda == TCaudaSafra::Cheque;
        const bool credito = c.cauda == TCaudaSafra::Credito;
        EXPECT_EQ(Pos(a.Linhas[1], 186, 192), cheque ? Zs(7) : QStringLiteral("0001234")) << c.codigo;
        // The base item has no ISPB, so a credit shows zeros here, where the TED test shows
        // 60701190. That is enough to tell its tail from the blanks of the others.
        EXPECT_EQ(Pos(a.Linhas[1], 209, 216), credito ? Zs(8) : Br(8)) << c.codigo;
    }
}

TEST(Safra400, TitleNumbersAreCutToTenBeforeTheirMarksGo)
{
    // The cut comes first: "12-34/567890" becomes "12-34/5678" and then "12345678", so digits past
    // the tenth character do not move up. One hyphen and one slash go, the first of each:
    // "1-2-3/4/5" becomes "12-34/5". An empty number gives ten blanks.
    const char *casos[][2] = {
        {"12-34/5678", "12345678  "}, {"12-34/567890", "12345678  "}, {"ABCDEFGHIJKL", "ABCDEFGHIJ"},
        {"1-2-3/4/5", "12-34/5   "}, {"1234567890-1", "1234567890"}, {"", "          "},
    };
    for (const auto &c : casos) {
        TItemRemessa i = Cheque();
        i.NUMERO_TITULO = QString::fromLatin1(c[0]);
        const TArquivoGerado a = GeraArquivoSafra(LeiauteSafra400(), RemessaSafra({i}), Log().callback());
        ASSERT_EQ(a.Linhas.size(), 3) << c[0];
        EXPECT_EQ(Pos(a.Linhas[1], 80, 89), QString::fromLatin1(c[1])) << c[0];
    }
}

TEST(Safra400, OwnNumbersLongerThanFifteenGiveTheirRest)
{
    // The first fifteen characters are dropped and the rest is zero-filled to sixteen: twenty
    // leave 67890 and sixteen leave a single 6. Fifteen or fewer, or none at all, give zeros, not
    // the number itself.
    const char *casos[][2] = {
        {"12345678901234567890", "0000000000067890"}, {"123456789012345", "0000000000000000"},
        {"1234567890", "0000000000000000"}, {"", "0000000000000000"}, {"1234567890123456", "0000000000000006"},
    };
    for (const auto &c : casos) {
        TItemRemessa i = Cobranca();
        i.NOSSO_NUMERO = QString::fromLatin1(c[0]);
        const TArquivoGerado a = GeraArquivoSafra(LeiauteSafra400(), RemessaSafra({i}), Log().callback());
        ASSERT_EQ(a.Linhas.size(), 3) << c[0];
        EXPECT_EQ(Pos(a.Linhas[1], 193, 208), QString::fromLatin1(c[1])) << c[0];
    }
}

// The payee's document is written whole: its digits zero-filled to 14. The
// 15-character form the item query gives (for PAG-FOR) cut to 14 would lose
// a CNPJ's last check digit.
TEST(Safra400, ThePayeesWholeCpfOrCnpjIsWritten)
{
    struct Caso {
        const char *nome;
        std::function<void(TItemRemessa &)> muda;
        const char *esperado;
    };
    // A favoured name is what switches from the supplier's document to the favoured party's. The
    // favoured person's CPF is put in CNPJ_FAVORECIDO and comes out with three leading zeros,
    // although the kind column still says company. Without a supplier document the field is zeros:
    // the favoured columns are not used to fill it.
    const Caso casos[] = {
        {"supplier's CPF", [](TItemRemessa &) {}, "00052998224725"},
        {"supplier's CNPJ",
         [](TItemRemessa &i) { i.TIPO_PESSOA = QStringLiteral("J"); i.CGC_FORNECEDOR = QStringLiteral("11.222.333/0001-81"); i.CPF_FORNECEDOR = QStringLiteral("112223330001081"); },
         "11222333000181"},
        {"favoured company's CNPJ",
         [](TItemRemessa &i) { i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Outra Ltda"); },
         "11222333000181"},
        {"favoured person's CPF",
         [](TItemRemessa &i) { i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Maria"); i.CNPJ_FAVORECIDO = QStringLiteral("123.456.789-09"); },
         "00012345678909"},
        {"no document", [](TItemRemessa &i) { i.CGC_FORNECEDOR.clear(); i.CPF_FORNECEDOR.clear(); }, "00000000000000"},
    };
    for (const Caso &c : casos) {
        TItemRemessa i = Ted();
        c.muda(i);
        const TArquivoGerado a = GeraArquivoSafra(LeiauteSafra400(), RemessaSafra({i}), Log().callback());
        ASSERT_EQ(a.Linhas.size(), 3) << c.nome;
        EXPECT_EQ(Pos(a.Linhas[1], 63, 76), QString::fromLatin1(c.esperado)) << c.nome;
    }
    // The CNPJ's 15-character form, cut to 14, is another number.
    EXPECT_NE(QStringLiteral("112223330001081").left(14), QStringLiteral("11222333000181"));
}

TEST(Safra400, TheFileCheckWantsTheCnab400Layout)
{
    const TArquivoGerado a = GeraArquivoSafra(LeiauteSafra400(), RemessaSafra({Ted(), Cheque()}), Log().callback());
    for (const char *leiaute : {"CNAB 500", "CNAB 240", "", "CNAB 400"}) {
        QStringList mensagens;
        const int erro = ValidaLinhasRemessa(a.Linhas, 422, QString::fromLatin1(leiaute), a.Contadores,
                                             [&](const QString &m) { mensagens << m; });
        if (QLatin1String(leiaute) == QLatin1String("CNAB 400")) {
            EXPECT_EQ(erro, 0) << mensagens.join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_EQ(erro, 1) << leiaute;
            EXPECT_EQ(mensagens, QStringList{QStringLiteral("Arquivo com erro na linha 1 (Tamanho inválido).\nTente gerá-lo novamente!")})
                << leiaute;
        }
    }
}

TEST(Safra400, ValuesTooLongForTheirFieldsAreRejectedThroughTheLog)
{
    TItemRemessa i = Ted();
    i.TIPO_DOCUMENTO = QStringLiteral("NFE1");
    TItemRemessa j = Cheque();
    // Eleven digits for the ten positions of the title number, 111 to 120.
    j.SEQUENCIAL_TITULO_PAGAR = 12345678901;
    // Goes through the plan, which gathers the generator's rejections with their titles. Both
    // items are reported in one run, so the first one does not end it, and the plan then holds no
    // lines and cannot be sent.
    const TPlanoRemessa plano = PlanejaRemessa(RemessaSafra({i, j}), GeradorRemessaSafra(), {});
    EXPECT_FALSE(plano.Enviavel());
    EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty());
    ASSERT_EQ(plano.Rejeicoes.size(), 2u);
    // The message names the record by its tail, "crédito" for the TED and "cheque" for the other,
    // along with the positions, the value and both lengths.
    EXPECT_EQ(plano.Rejeicoes[0].Mensagem,
              QStringLiteral("O campo TIPO_DOCUMENTO do registro Detalhe Safra (crédito) (posições 77 a 79) não comporta "
                             "o valor \"NFE1\": 4 caracteres para 3 posições!"));
    EXPECT_EQ(plano.Rejeicoes[0].SequencialTitulo, 9901);
    EXPECT_TRUE(plano.Rejeicoes[1].Mensagem.startsWith(QStringLiteral("O campo SEQUENCIAL_TITULO_PAGAR do registro Detalhe Safra (cheque)")));
    EXPECT_EQ(plano.Rejeicoes[1].SequencialTitulo, 12345678901.0);
}

// No items means no header and no trailer either. That is not a rejection: the flag stays false
// and nothing is logged.
TEST(Safra400, AnEmptyBatchGivesNoLine)
{
    Log log;
    const TArquivoGerado a = GeraArquivoSafra(LeiauteSafra400(), RemessaSafra({}), log.callback());
    EXPECT_TRUE(a.Linhas.isEmpty());
    EXPECT_FALSE(a.Rejeitado);
    EXPECT_TRUE(log.rows.empty());
}

TEST(Safra400, TheCommonChecksComeFromTheFrame)
{
    TItemRemessa i = Ted();
    // Blanks alone count as a modality not filled in.
    i.MODALIDADE_PAGAMENTO = QStringLiteral("  ");
    i.DATA_BAIXA = EncodeDate(2026, 12, 1);
    const TPlanoRemessa plano = PlanejaRemessa(RemessaSafra({i}), GeradorRemessaSafra(),
                                               [](bool fisica, const QString &) { return !fisica; });
    std::vector<QString> mensagens;
    for (const TRejeicaoItem &r : plano.Rejeicoes) mensagens.push_back(r.Mensagem);
    // One item yields all three messages, so a failed check does not skip the later ones. The
    // order is part of the comparison: settled title, document, modality.
    EXPECT_EQ(mensagens, (std::vector<QString>{QStringLiteral("Título já está liquidado!"),
                                               QStringLiteral("CPF 529.982.247-25 está inválido!"),
                                               QStringLiteral("Modalidade de pagamento inválida ou não preenchida!")}));
    EXPECT_TRUE(GeradorRemessaSafra().VerificaCpfCnpj);
}

} // namespace
