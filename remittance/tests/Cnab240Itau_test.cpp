// Itaú's CNAB 240 payment file: the bank's edge cases as whole files checked
// field by field, the charges and reductions, the item checks in their order
// and the items the file cannot carry.

#include "remittance/Cnab240Itau.h"
#include "remittance/Cnab240Santander.h"
#include "remittance/ValidaArquivoRemessa.h"

#include "platform/rtl/BankFile.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/GoldenCnab240.h"
#include "remittance/tests/RecontagemItau.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace remessatest;

// Decodes the literal as UTF-8, so an accented text such as "Três" is compared by characters and
// not by bytes.
QString Q(const char *s) { return QString::fromUtf8(s); }
// Takes positions as the bank's tables give them, counted from 1 with both ends included, and
// turns them into a start and a length: Pos(l, 9, 13) is mid(8, 5). A line that ends too soon
// gives a shorter string, so a missing tail shows up as a difference.
QString Pos(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

TRemessa RemessaItau() { return RemessaBase("341", "CNAB 240"); }

// A supplier at bank 237, not at the paying bank 341, so the A record has to carry a full account.
// The e-mail mixes cases and holds a ç to show how the B record folds it. The gross value stays
// the fixture's, which the expected lines show to be 1,500.00.
TItemRemessa Credito(int seq, const char *modalidade = "41")
{
    TItemRemessa i = TituloCredito();
    i.SEQUENCIAL_ITEM_PAGAMENTO = seq;
    i.MODALIDADE_PAGAMENTO = QString::fromLatin1(modalidade);
    i.FINALIDADE_DOC = QStringLiteral("20");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("237");
    i.DATA_PAGAMENTO_SEM_FORMATO = EncodeDate(2026, 12, 18);
    i.EMAIL_FORNECEDOR = QStringLiteral("Compras@Açougue.com");
    return i;
}

TItemRemessa BoletoItau()
{
    TItemRemessa i = Boleto();
    i.MODALIDADE_PAGAMENTO = QStringLiteral("30");
    i.FINALIDADE_DOC = QStringLiteral("20");
    // Document value and factor both end up inside the bar code at 18-61 of the J record: 1234 for
    // the factor, then 0000010000 for 100.00.
    i.VALOR_DOCUMENTO = Valor("100.00");
    i.FATOR_VENCIMENTO = QStringLiteral("1234");
    i.DATA_PAGAMENTO_SEM_FORMATO = EncodeDate(2026, 12, 18);
    return i;
}

// Fills the fields of several tax layouts at once, so one builder serves them and the modality
// picks the fields that are written. The reductions are cleared and the item is two days late with
// a fine and interest; a test that needs other sums has to reset these fields itself.
TItemRemessa Tributo(int seq, const char *modalidade)
{
    TItemRemessa i = TituloCredito();
    i.SEQUENCIAL_ITEM_PAGAMENTO = seq;
    // Each sequence number gets a title of its own, 10003 for item 903, so a rejection can be
    // traced to its item. The credits keep the fixture's 9001.
    i.SEQUENCIAL_TITULO_PAGAR = 9100 + seq;
    i.MODALIDADE_PAGAMENTO = QString::fromLatin1(modalidade);
    i.FINALIDADE_DOC = QStringLiteral("22");
    i.VALOR_BRUTO = Valor("300.00");
    i.ABATIMENTO = Currency();
    i.DESCONTO = Currency();
    i.DESCONTO_DIARIO = Currency();
    i.DATA_DESCONTO1.reset();
    i.DIAS_ATRASO = 2;
    i.MULTA = Valor("6.00");
    i.VALOR_MORA = Valor("1.50");
    i.CODIGO_PARAMETRO_PAG_INSS = QStringLiteral("2100");
    i.CODIGO_RECEITA_TRIBUTO = QStringLiteral("0561");
    i.TIPO_CONTRIBUINTE = QStringLiteral("1");
    i.ID_CONTRIBUINTE = QStringLiteral("12.345.678/0001-95");
    i.NOME_CONTRIBUINTE = QStringLiteral("Frigorífico Três Irmãos");
    i.EXERCICIO = QStringLiteral("122026");
    i.NUMERO_REFERENCIA_TRIBUTO = QStringLiteral("987");
    i.VALOR_RECEITA_BRUTA_ACUMULADA = Valor("5000.00");
    i.INSCRICAO_ESTADUAL_TRIBUTO = QStringLiteral("110.042.490.114");
    i.CODIGO_DIVIDA_ATIVA = QStringLiteral("DA-77");
    i.NUMERO_PARCELA_NOTIFICACAO = QStringLiteral("3");
    i.RENAVAM = QStringLiteral("00.123.456-7");
    i.UNIDADE_FEDERATIVA = QStringLiteral("SC");
    i.CODIGO_MUNICIPIO = QStringLiteral("8083");
    i.PLACA = QStringLiteral("ABC1D23");
    i.FONE_FORNECEDOR = QStringLiteral("(49) 3322-1100");
    i.VALOR_HONORARIO = Valor("12.34");
    return i;
}

// Starts from a tax and takes the lateness back, since the inherited 6.00 and 1.50 are meant for
// the tax cases. The digit line is typed with its blanks and is 55 characters long, more than the
// 48 that the O record takes.
TItemRemessa Conta(int seq)
{
    TItemRemessa i = Tributo(seq, "13");
    i.DIAS_ATRASO = 0;
    i.MULTA = Currency();
    i.VALOR_MORA = Currency();
    i.LINHA_DIGITAVEL_BOLETO = QStringLiteral("83620000000 5 67890123456 7 89012345678 9 01234567890 1");
    i.VALOR_BRUTO = Valor("80.00");
    return i;
}

TRemessa ComLotes(std::vector<TItemRemessa> itens) { return ComLotesCnab240(RemessaItau(), std::move(itens)); }

// Hands the generated file back after the comparison with the golden, so a test can go on to
// single fields and counters.
TArquivoGerado ConfereGolden(const TRemessa &r, const char *golden)
{
    return ConfereGoldenCnab240(LeiauteCnab240Itau(), 341, r, golden, ValoresItau(), TotalItau);
}

TEST(Cnab240Itau, TwoCreditsAndABillGiveTwoLotes)
{
    TItemRemessa transferencia = Credito(502);
    transferencia.TIPO = QStringLiteral("T");
    transferencia.VALOR_BRUTO = Valor("250.50");
    // Blanks around the digit are dropped and its two characters fill 42 and 43. A single digit,
    // as in the first credit, stands at 43 and leaves 42 blank.
    transferencia.DIGITO_CONTA_CORRENTE = QStringLiteral(" X1 ");
    const TArquivoGerado a = ConfereGolden(ComLotes({Credito(501), transferencia, BoletoItau()}), "itau_dois_lotes.rem");
    // The indexes below are fixed, so a file with fewer lines has to end the test here instead of
    // being read past its end.
    ASSERT_EQ(a.Linhas.size(), 13);
    EXPECT_EQ(TiposCnab240(a.Linhas), QStringLiteral("0 1 A B A B 5 1 J J52 B 5 9"));
    for (int n : {2, 3, 4, 5}) EXPECT_EQ(Pos(a.Linhas[n], 9, 13), QStringLiteral("0000%1").arg(n - 1));
    for (int n : {8, 9, 10}) EXPECT_EQ(Pos(a.Linhas[n], 9, 13), QStringLiteral("0000%1").arg(n - 7));
    // The gross values of the three items, each counted once: 1,500.00 + 250.50 + 100.00.
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("1850.50"));
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Valor("1850.50"));

    const QString &h = a.Linhas[0];
    EXPECT_EQ(Pos(h, 1, 17), Q("34100000      080"));
    EXPECT_EQ(Pos(h, 18, 72), Q("212345678000195") + Br(20) + Q("01234 000000098765 7"));
    // In names the plain letters become capitals, while an accented letter loses its accent and
    // comes out in lower case. The expected texts keep this mix on purpose, and writing them all
    // in capitals would break the comparison.
    EXPECT_EQ(Pos(h, 73, 102), Com(Q("FRIGORiFICO TReS IRMaOS LTDA"), 30));
    EXPECT_EQ(Pos(h, 103, 171), Com(Q("BANCO ITAU SA"), 30) + Br(10) + Q("1171220261030150") + Zs(13));
    EXPECT_EQ(Pos(h, 172, 240), Br(69));
    const QString &lh = a.Linhas[1];
    EXPECT_EQ(Pos(lh, 1, 17), Q("34100011C2041040 "));
    EXPECT_EQ(Pos(lh, 18, 102), Pos(h, 18, 102));
    EXPECT_EQ(Pos(lh, 103, 240), Br(40) + Com(Q("RUA DAS FLORES, 100"), 30) + Q("00000") + Br(15)
                                      + Com(Q("CHAPECo"), 20) + Q("89800000SC") + Br(18));

    const QString &sa = a.Linhas[2];
    EXPECT_EQ(Pos(sa, 1, 17), Q("3410001300001A000"));
    EXPECT_EQ(Pos(sa, 18, 43), Q("00023700123 000000123456 7"));
    EXPECT_EQ(Pos(sa, 44, 73), Com(Q("AcOUGUE SaO JORGE"), 30));
    EXPECT_EQ(Pos(sa, 74, 134), Com(Q("501"), 20) + Q("18122026009") + Zs(15) + Q("000000000150000"));
    EXPECT_EQ(Pos(sa, 135, 240), Br(20) + Zs(23) + Br(20) + Q("000000") + Q("11222333000181") + Br(12) + Q("0") + Br(10));
    EXPECT_EQ(Pos(a.Linhas[4], 42, 43), Q("X1"));
    const QString &sb = a.Linhas[3];
    EXPECT_EQ(Pos(sb, 14, 32), Q("B   211222333000181"));
    EXPECT_EQ(Pos(sb, 33, 127), Com(Q("AV. BRASIL, 500"), 30) + Br(20) + Com(Q("CENTRO"), 15) + Com(Q("SAO PAULO"), 20)
                                     + Q("01310100SP"));
    // The e-mail is folded differently from the names: its ç becomes a capital C.
    EXPECT_EQ(Pos(sb, 128, 240), Com(Q("COMPRAS@ACOUGUE.COM"), 100) + Br(13));
    // The count includes the lote's own header and trailer, so two pairs of A and B give 6. The
    // sum, 1,500.00 + 250.50, is written in cents over 18 digits.
    EXPECT_EQ(a.Linhas[6], Q("34100015") + Br(9) + Q("000006000000000000175050") + Zs(18) + Br(181));

    // The bill: its bar code, face value, drawer, and its address after J-52.
    const QString &j = a.Linhas[8];
    EXPECT_EQ(Pos(j, 18, 61), Q("0019312340000010000") + Q("0000001234567890123456789"));
    // With neither charges nor reductions the value at 100-114 and the one at 153-167 agree, and
    // the fields between them stay zero.
    EXPECT_EQ(Pos(j, 92, 182), Q("20122026") + Q("000000000010000") + Zs(15) + Zs(15) + Q("18122026")
                                   + Q("000000000010000") + Zs(15));
    EXPECT_EQ(Pos(j, 183, 240), Com(Q("503"), 20) + Br(38));
    EXPECT_EQ(Pos(a.Linhas[9], 132, 147), Q("1000012345678909"));
    EXPECT_EQ(Pos(a.Linhas[10], 14, 14), Q("B"));
    EXPECT_EQ(a.Linhas[11], Q("34100025") + Br(9) + Q("000005000000000000010000") + Zs(18) + Br(181));
    // Two lotes and thirteen lines, with the file's header and this trailer among them.
    EXPECT_EQ(a.Linhas[12], Q("34199999         000002000013") + Br(211));
}

TEST(Cnab240Itau, PixByQrCodeByKeyAndACreditWithinTheBank)
{
    TItemRemessa qr = Credito(601, "47");
    qr.PIX_QRCODE = QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204");
    qr.CHAVE_PIX = QStringLiteral("pix@acougue.com.br");
    qr.CODIGO_ISPB = QStringLiteral("60746948");
    qr.VALOR_BRUTO = Valor("321.09");
    qr.ABATIMENTO = Valor("9.00");   // a PIX item pays its gross value whatever it owes
    qr.DESCONTO = Currency();
    qr.DESCONTO_DIARIO = Currency();
    TItemRemessa chave = Credito(602, "45");
    chave.TIPO_CHAVE = QStringLiteral("02");
    chave.CHAVE_PIX = QStringLiteral("pix@acougue.com.br");
    // A code shorter than eight digits, to show that the A record fills it with zeros on the left:
    // 00000237.
    chave.CODIGO_ISPB = QStringLiteral("237");
    chave.VALOR_BRUTO = Valor("45.00");
    TItemRemessa mesmoBanco = Credito(603, "02");
    mesmoBanco.CODIGO_BANCO_FORNECEDOR = QStringLiteral("341");
    mesmoBanco.VALOR_BRUTO = Valor("10.00");
    const TArquivoGerado a = ConfereGolden(ComLotes({qr, chave, mesmoBanco}), "itau_pix.rem");
    // Three modalities give three lotes. The QR code item needs J and J-52 after its A and B,
    // while the payment by key ends with B.
    EXPECT_EQ(TiposCnab240(a.Linhas), QStringLiteral("0 1 A B J J52 5 1 A B 5 1 A B 5 9"));
    // VALOR_BRUTO is written once to the generated total although A and J carry it.
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("376.09"));

    EXPECT_EQ(Pos(a.Linhas[2], 105, 134), Q("607469480400000") + Q("000000000032109"));
    const QString &j = a.Linhas[4];
    // A payment by QR code has no bar code, so its 44 positions are zeros.
    EXPECT_EQ(Pos(j, 18, 61), Zs(44));
    EXPECT_EQ(Pos(j, 100, 114), Q("000000000032109"));
    // The rebate of 9.00 is shown as a reduction but moves neither amount: both stay at 321.09,
    // where adding it back would give 330.09.
    EXPECT_EQ(Pos(j, 115, 129), Q("000000000000900"));
    EXPECT_EQ(Pos(j, 153, 167), Q("000000000032109"));
    const QString &j52 = a.Linhas[5];
    EXPECT_EQ(Pos(j52, 15, 19), Q("00052"));
    // The code has 72 characters and is filled with blanks up to 77, the longest the record can
    // hold.
    EXPECT_EQ(Pos(j52, 132, 208), Com(qr.PIX_QRCODE, 77));
    // Here the key keeps its small letters, while the B record of the payment by key writes it in
    // capitals.
    EXPECT_EQ(Pos(j52, 209, 240), Com(Q("pix@acougue.com.br"), 32));
    // A and J both carry 321.09, yet the lote's total adds it once. The four records plus header
    // and trailer make 6.
    EXPECT_EQ(a.Linhas[6].mid(0, 41), Q("34100015") + Br(9) + Q("000006000000000000032109"));

    const QString &a45 = a.Linhas[8];
    // The key identifies the payee, so positions 21-43 stay blank although the item names bank 237
    // and comes from a fixture with an account.
    EXPECT_EQ(Pos(a45, 18, 43), Q("009") + Br(23));
    EXPECT_EQ(Pos(a45, 102, 119), Q("009") + Q("00000237") + Q("04") + Q("00000"));
    const QString &b45 = a.Linhas[9];
    EXPECT_EQ(Pos(b45, 15, 17), Q("02 "));
    EXPECT_EQ(Pos(b45, 128, 227), Com(Q("PIX@ACOUGUE.COM.BR"), 100));

    // With modality 02 at bank 341 the branch 0123 is still written, but the account and its digit
    // are zeros, unlike the account written for the credit to bank 237.
    EXPECT_EQ(Pos(a.Linhas[12], 18, 43), Q("000341") + Q("0") + Q("0123") + Q(" ") + Q("0000000") + Q("00000") + Q(" ")
                                              + Q("0"));
    EXPECT_EQ(Pos(a.Linhas[12], 105, 119), Zs(15));
}

TEST(Cnab240Itau, TaxesAndBillsWithTheirLoteTrailers)
{
    TItemRemessa ipva = Tributo(705, "25");
    ipva.DIAS_ATRASO = 0;
    ipva.MULTA = Currency();
    ipva.VALOR_MORA = Currency();
    // Face value is the gross value less the charges plus the reductions. Without lateness this
    // gives 300.00 - 0.00 + 20.00 = 320.00.
    ipva.ABATIMENTO = Valor("20.00");
    TItemRemessa gare = Tributo(704, "22");
    // Expenses replace the interest in the charges of a late item that has a fine: 6.00 + 3.00 =
    // 9.00, and the 1.50 is left out.
    gare.DESPESAS = Valor("3.00");
    const TArquivoGerado a = ConfereGolden(
        ComLotes({Tributo(701, "17"), ipva, Tributo(702, "16"), Tributo(703, "18"), gare, Tributo(706, "27"), Conta(707)}),
        "itau_tributos.rem");
    // Lotes follow the order in which the items were given, not their sequence numbers. Each N
    // lote takes four lines, so the N records stand at indexes 2, 6, 10 and so on up to 22; the O
    // lote has no B and closes at 27.
    EXPECT_EQ(TiposCnab240(a.Linhas),
              QStringLiteral("0 1 N B 5 1 N B 5 1 N B 5 1 N B 5 1 N B 5 1 N B 5 1 O 5 9"));
    // Late with fine 6.00 and interest 1.50: charges 7.50, face value 292.50.
    const QString &n17 = a.Linhas[2];
    EXPECT_EQ(Pos(n17, 15, 107), Q("00001") + Q("2100") + Q("122026") + Q("12345678000195") + Q("00000000030000")
                                     + Q("00000000000750") + Zs(14) + Q("00000000029250") + Q("18122026"));
    EXPECT_EQ(Pos(n17, 108, 240), Br(58) + Com(Q("FRIGORiFICO TReS IRMaOS"), 30) + Com(Q("701"), 20) + Br(25));
    EXPECT_EQ(Pos(a.Linhas[3], 15, 32), Br(18));
    EXPECT_EQ(Pos(a.Linhas[3], 128, 240), Br(113));
    // For modality 17 the second of the four totals repeats the face value. In the trailers of 25,
    // 16 and 27 that place holds the reductions.
    EXPECT_EQ(Pos(a.Linhas[4], 18, 230),
              Q("000004") + Q("00000000029250") + Q("00000000029250") + Q("00000000000750") + Q("00000000029250") + Br(151));

    // IPVA: the plate keeps its digits; its 20.00 rebate is the reductions.
    const QString &n25 = a.Linhas[6];
    // Only the first four characters of the period 122026 fit here, giving 1220. The vehicle
    // number loses its punctuation and the town code is filled to five digits.
    EXPECT_EQ(Pos(n25, 18, 124), Q("07") + Br(4) + Q("1") + Q("12345678000195") + Q("1220") + Q("001234567") + Q("SC")
                                     + Q("08083") + Q("0000123") + Q("3") + Q("00000000032000") + Q("00000000002000")
                                     + Q("00000000032000") + Q("20122026") + Q("18122026"));
    EXPECT_EQ(Pos(a.Linhas[8], 24, 79), Q("00000000032000") + Q("00000000002000") + Zs(14) + Q("00000000032000"));

    const QString &n16 = a.Linhas[10];
    // The first amount here is the gross 300.00, whereas the record of modality 25 starts with its
    // face value. Fine and interest share one field, 7.50.
    EXPECT_EQ(Pos(n16, 18, 135), Q("02") + Q("0561") + Q("1") + Q("12345678000195") + Q("00122026")
                                     + Q("00000000000000987") + Q("00000000030000") + Zs(14) + Q("00000000000750")
                                     + Q("00000000029250") + Q("20122026") + Q("18122026"));
    EXPECT_EQ(Pos(a.Linhas[12], 24, 79), Q("00000000029250") + Zs(14) + Q("00000000000750") + Q("00000000029250"));

    // DARF Simples: 292.50 of 5,000.00 is 5.85 %.
    const QString &n18 = a.Linhas[14];
    // This layout keeps the fine and the interest in fields of their own, 6.00 and then 1.50, and
    // the percentage is written with two decimals and no separator, 0585.
    EXPECT_EQ(Pos(n18, 18, 135), Q("03") + Q("0561") + Q("1") + Q("12345678000195") + Q("00122026") + Q("000500000")
                                     + Q("0585") + Br(4) + Q("00000000030000") + Q("00000000000600")
                                     + Q("00000000000150") + Q("00000000029250") + Q("20122026") + Q("18122026"));

    // GARE with expenses 3.00 and the fine: charges 9.00.
    const QString &n22 = a.Linhas[18];
    // Interest comes before the fine, the reverse of modality 18. The interest is printed although
    // the charges leave it out, so the face value is 300.00 - 9.00 = 291.00. State registration
    // and debt code keep only their digits, DA-77 becoming 77 in 13 places.
    EXPECT_EQ(Pos(n22, 18, 165), Q("05") + Q("0561") + Q("1") + Q("12345678000195") + Q("110042490114")
                                     + Q("0000000000077") + Q("122026") + Q("0000000000003") + Q("00000000030000")
                                     + Q("00000000000150") + Q("00000000000600") + Q("00000000029100") + Q("20122026")
                                     + Q("18122026") + Br(11));
    // The B record of this modality carries the charges and the fee of 12.34 after the phone
    // number, which is reduced to its digits; for modality 17 the same stretch is blank.
    EXPECT_EQ(Pos(a.Linhas[19], 128, 240), Com(Q("4933221100"), 11) + Q("00000000000900") + Q("00000000001234") + Br(74));

    const QString &n27 = a.Linhas[22];
    EXPECT_EQ(Pos(n27, 18, 66), Q("08") + Br(4) + Q("1") + Q("12345678000195") + Q("1220") + Q("001234567") + Q("SC")
                                    + Q("08083") + Q("0000123") + Q("3"));
    EXPECT_EQ(Pos(a.Linhas[24], 24, 79), Q("00000000029250") + Zs(14) + Q("00000000000750") + Q("00000000029250"));

    const QString &o = a.Linhas[26];
    // The first 48 characters of the digit line are taken as typed, blanks included. The name is
    // also left as typed, with its accents and small letters, unlike the name in the N records.
    EXPECT_EQ(Pos(o, 15, 174), Q("000") + Com(Conta(707).LINHA_DIGITAVEL_BOLETO.left(48), 48)
                                   + Com(Q("Frigorífico Três Irmãos"), 30) + Q("20122026") + Q("REA")
                                   + Q("000000000008000") + Q("000000000008000") + Q("18122026") + Zs(15) + Br(15));
    EXPECT_EQ(Pos(a.Linhas[27], 18, 240), Q("000003") + Q("000000000000008000") + Q("000000000008000") + Br(184));
}

// Charges and reductions of one item, the payment on 18/12/2026 and today
// 17/12/2026.
TEST(Cnab240Itau, ChargesAndReductions)
{
    struct Caso {
        const char *nome;
        std::function<void(TItemRemessa &)> prepara;
        const char *acrescimos;
        const char *reducoes;
    };
    // Removes the reductions that come with the fixture, so the expected figure of a case comes
    // only from what the case itself sets. The transfer case skips this and still expects zero for
    // both.
    const auto titulo = [](TItemRemessa &i) {
        i.ABATIMENTO = Currency();
        i.DESCONTO = Currency();
        i.TIPO_DESCONTO = QStringLiteral("V");
        i.DESCONTO_DIARIO = Currency();
        i.DATA_DESCONTO1.reset();
    };
    const std::vector<Caso> casos = {
        {"transfer", [](TItemRemessa &i) { i.TIPO = QStringLiteral("T"); i.DIAS_ATRASO = 3; i.MULTA = Valor("5"); }, "0", "0"},
        {"late, fine and interest",
         [&](TItemRemessa &i) { titulo(i); i.DIAS_ATRASO = 3; i.MULTA = Valor("5"); i.VALOR_MORA = Valor("2"); }, "7", "0"},
        {"late with expenses",
         [&](TItemRemessa &i) {
             // Fine plus expenses, 5 + 3 = 8; the interest of 2 does not count beside them.
             titulo(i); i.DIAS_ATRASO = 3; i.MULTA = Valor("5"); i.VALOR_MORA = Valor("2"); i.DESPESAS = Valor("3");
         }, "8", "0"},
        {"late with expenses, no fine, daily interest",
         [&](TItemRemessa &i) {
             // The daily rate is what lets the interest count beside the expenses. The amount
             // added is the accrued 2, not the rate of 1: 2 + 3 = 5.
             titulo(i); i.DIAS_ATRASO = 3; i.VALOR_MORA = Valor("2"); i.MORA_DIARIA = Valor("1"); i.DESPESAS = Valor("3");
         }, "5", "0"},
        {"rebate and a valid discount",
         [&](TItemRemessa &i) {
             // A discount dated on the payment day itself is still valid, so it joins the rebate:
             // 10 + 4 = 14. The later case dated the 17th, one day before payment, loses it.
             titulo(i); i.ABATIMENTO = Valor("10"); i.DESCONTO = Valor("4"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18);
         }, "0", "14"},
        {"a valid discount without rebate",
         [&](TItemRemessa &i) { titulo(i); i.DESCONTO = Valor("4"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18); }, "0", "4"},
        {"a discount no longer valid",
         [&](TItemRemessa &i) { titulo(i); i.DESCONTO = Valor("4"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 17); }, "0", "0"},
        {"discount and three days ahead of today",
         [&](TItemRemessa &i) {
             titulo(i); i.DESCONTO = Valor("4"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18);
             // The days run from today to the original due date, not from the payment day: from
             // the 17th to the 20th there are three, and 4 + 3 x 1.50 = 8.50. Counting from the
             // 18th would give 7.
             i.DESCONTO_DIARIO = Valor("1.50"); i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 20);
         }, "0", "8.50"},
        {"percentage discount",
         [&](TItemRemessa &i) {
             // The percentage is taken of the gross value, 10 % of 1,500.00.
             titulo(i); i.TIPO_DESCONTO = QStringLiteral("P"); i.DESCONTO = Valor("10");
             i.DATA_DESCONTO1 = EncodeDate(2026, 12, 20);
         }, "0", "150"},
    };
    const TRemessa r = RemessaItau();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TItemRemessa i = Credito(801, "30");
        c.prepara(i);
        const TValoresItemCnab240 v = ValoresItemCnab240Itau(r, i);
        EXPECT_EQ(v.Acrescimos, Valor(c.acrescimos));
        EXPECT_EQ(v.Reducoes, Valor(c.reducoes));
        // The item's value stays gross; charges and reductions are reported beside it and not
        // worked into it.
        EXPECT_EQ(v.Valor, i.VALOR_BRUTO);
    }
}

// A batch sent after the due date it pays on: the daily discount of the days
// already gone is no discount, with a rebate or without one.
TEST(Cnab240Itau, ThePastDaysOfADailyDiscountReduceNothing)
{
    TRemessa r = RemessaItau();
    r.Agora = TDateTime(EncodeDate(2026, 12, 20).Value());
    // One day past due would count as -1 x 1.50, cutting the rebate of 10 to 8.50 and turning no
    // rebate into -1.50. Both banks' functions must return the rebate unchanged.
    for (const char *abatimento : {"10", "0"}) {
        SCOPED_TRACE(abatimento);
        TItemRemessa i = Credito(801, "30");
        i.DESCONTO = Currency();
        i.DATA_DESCONTO1.reset();
        i.ABATIMENTO = Valor(abatimento);
        i.DESCONTO_DIARIO = Valor("1.50");
        i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 19);
        EXPECT_EQ(ValoresItemCnab240Itau(r, i).Reducoes, Valor(abatimento));
        EXPECT_EQ(ValoresItemCnab240Santander(r, i).Reducoes, Valor(abatimento));
    }
}

// The document check always accepts here, so the rejections returned come from the other checks
// alone.
std::vector<TRejeicaoItem> Planeja(const TRemessa &r)
{
    return PlanejaRemessa(r, GeradorRemessaItau(), [](bool, const QString &) { return true; }).Rejeicoes;
}

TEST(Cnab240Itau, SettledTitleWithoutModalityLogsThreeRowsInOrder)
{
    TItemRemessa i = Credito(901);
    i.MODALIDADE_PAGAMENTO = QString();
    i.DATA_BAIXA = EncodeDate(2026, 12, 1);
    TRemessa r = ComLotes({i});
    const TPlanoRemessa plano = PlanejaRemessa(r, GeradorRemessaItau(), [](bool, const QString &) { return true; });
    // A settled title does not end the checks: the empty modality is still reported, by two
    // separate messages. Comparing whole vectors fixes the number and the order of the rows.
    const std::vector<TRejeicaoItem> esperado = {
        {Q("Título já está liquidado!"), 9001, 77},
        {Q("Modalidade/Lançamento de pagamento inválida ou não preenchida!"), 9001, 77},
        {Q("Modalidade de pagamento inválida ou não preenchida!"), 9001, 77},
    };
    EXPECT_EQ(plano.Rejeicoes, esperado);
    EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty());
    EXPECT_FALSE(plano.Enviavel());
}

TEST(Cnab240Itau, ItemChecksOfTheBank)
{
    TItemRemessa semServico = Credito(902);
    // A single blank counts as not filled in, and so do the two blanks of the digit line below.
    semServico.FINALIDADE_DOC = Q(" ");
    TItemRemessa semLinha = Conta(903);
    semLinha.LINHA_DIGITAVEL_BOLETO = Q("  ");
    EXPECT_EQ(Planeja(ComLotes({semServico})),
              (std::vector<TRejeicaoItem>{{Q("\"Tipo de Serviço\" inválido ou não preenchido!"), 9001, 77}}));
    EXPECT_EQ(Planeja(ComLotes({semLinha})),
              (std::vector<TRejeicaoItem>{
                  {Q("\"Pagamento\" obriga que seja informado a linha digitável do boleto!"), 9100 + 903, 77}}));
}

// Items the file cannot carry are rejected through the log, never written
// as a lone trailer or a line of another width.
TEST(Cnab240Itau, ItemsTheFileCannotCarryAreRejected)
{
    struct Caso {
        const char *nome;
        TItemRemessa item;
        const char *mensagem;   // a text the rejection holds
    };
    TItemRemessa foraDaTabela = Credito(1001, "99");
    TItemRemessa transferenciaSemServico = Credito(1002);
    transferenciaSemServico.TIPO = Q("T");
    // A credit without service type gets the quoted "Tipo de Serviço" message of the test above;
    // for a transfer a different text is expected.
    transferenciaSemServico.FINALIDADE_DOC = QString();
    TItemRemessa grande = Credito(1003);
    // Fifteen digits of cents reach 9,999,999,999,999.99, so this amount is the first whole value
    // that needs a sixteenth.
    grande.VALOR_BRUTO = Currency::FromInt(10000000000000LL);
    TItemRemessa contaLonga = Credito(1004);
    contaLonga.CODIGO_BANCO_FORNECEDOR = Q("341");
    // At the bank's own accounts five digits are the limit, while the same six-digit number fits
    // the A record of a credit to bank 237.
    contaLonga.CONTA_CORRENTE = Q("123456");
    TItemRemessa qr = Credito(1005, "47");
    qr.PIX_QRCODE = QString(78, QLatin1Char('Q'));
    TItemRemessa simples = Tributo(1006, "18");
    // The revenue is the divisor of the percentage, so zero leaves nothing to calculate.
    simples.VALOR_RECEITA_BRUTA_ACUMULADA = Currency();
    const std::vector<Caso> casos = {
        {"modality outside the table", foraDaTabela, "A modalidade de pagamento 99 não existe no arquivo do Itaú"},
        {"transfer without service type", transferenciaSemServico, "O tipo de serviço (finalidade) do pagamento não está preenchido"},
        {"amount of 10^13", grande, "VALOR_BRUTO"},
        {"six-digit account at bank 341", contaLonga, "tem mais de 5 dígitos"},
        {"QR code over 77", qr, "O QR Code PIX tem mais de 77 caracteres"},
        {"DARF Simples without revenue", simples, "A receita bruta acumulada do DARF Simples está zerada"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A good item goes first, which shows that one rejected item holds back the whole file: no
        // lines are produced, not even for item 1000.
        TRemessa r = ComLotes({Credito(1000), c.item});
        const TPlanoRemessa plano = PlanejaRemessa(r, GeradorRemessaItau(), {});
        ASSERT_FALSE(plano.Rejeicoes.empty());
        // Only the first rejection is compared, by a part of its text, so the good item before it
        // must not have caused one.
        EXPECT_TRUE(plano.Rejeicoes.front().Mensagem.contains(Q(c.mensagem))) << plano.Rejeicoes.front().Mensagem.toStdString();
        EXPECT_FALSE(plano.Enviavel());
        EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty());
    }
    EXPECT_TRUE(GeradorRemessaItau().VerificaCpfCnpj);
}

} // namespace
