// Santander's CNAB 240 payment file: the bank's edge cases as whole files
// (golden files built position by position from the bank's layout by
// golden/santander_golden.py, never by this writer), the surcharges,
// discounts and title value, the item checks and the items the file cannot
// carry.

#include "remittance/Cnab240Santander.h"
#include "remittance/ValidaArquivoRemessa.h"

#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/GoldenCnab240.h"
#include "remittance/tests/RecontagemSantander.h"

#include <gtest/gtest.h>

namespace {

using namespace remessatest;

// The literals here hold accented Portuguese, so they are decoded as UTF-8; read as Latin-1, each
// accented letter would become two characters and the expected messages would no longer match.
QString Q(const char *s) { return QString::fromUtf8(s); }
// Takes 1-based positions with both ends included, as the layout counts them, and turns them into
// the 0-based start and length of mid: Pos(l, 14, 16) reads l.mid(13, 3).
QString Pos(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

TRemessa RemessaSantander()
{
    TRemessa r = RemessaBase("033", "CNAB 240");
    // As the host's Q_Parametro forms it: bank, agency, identification in 12.
    r.Parametro.CODIGO_CONVENIO_SANTANDER = Q("0331234000000123456");
    return r;
}

// Base item of these tests: a credit without rebate or discount, so that a test shows only the
// amounts it sets itself. The title number is 9500 plus seq, which ties a rejection to its item:
// Credito(801) is title 10301.
TItemRemessa Credito(int seq, const char *modalidade = "01")
{
    TItemRemessa i = TituloCredito();
    i.SEQUENCIAL_ITEM_PAGAMENTO = seq;
    i.SEQUENCIAL_TITULO_PAGAR = 9500 + seq;
    i.MODALIDADE_PAGAMENTO = Q(modalidade);
    i.FINALIDADE_DOC = Q("20");
    i.DATA_PAGAMENTO_SEM_FORMATO = EncodeDate(2026, 12, 18);
    // TituloCredito comes with a rebate, a percentage discount and a daily discount. All of them
    // have to be emptied here, or they would be added to the title value T of every item built on
    // this one.
    i.ABATIMENTO = Currency();
    i.TIPO_DESCONTO = QString();
    i.DESCONTO = Currency();
    i.DESCONTO_DIARIO = Currency();
    i.DATA_DESCONTO1.reset();
    return i;
}

// A title three days late: fine 2.00 and interest 0.30 (S 2.30, T 97.70).
TItemRemessa Atrasado(int seq)
{
    TItemRemessa i = Credito(seq);
    i.VALOR_BRUTO = Valor("100.00");
    i.DIAS_ATRASO = 3;
    i.MULTA = Valor("2.00");
    i.VALOR_MORA = Valor("0.30");
    return i;
}

// Fills the fields of the different tax kinds at once, so that one helper serves each tax modality
// tested below.
TItemRemessa Tributo(int seq, const char *modalidade)
{
    TItemRemessa i = Credito(seq, modalidade);
    i.FINALIDADE_DOC = Q("22");
    i.VALOR_BRUTO = Valor("300.00");
    // The days late must be above zero for the fine and the interest to count: in the amounts
    // table below, a fine on an item that is on time adds nothing. Here S is 6.00 + 1.50 = 7.50,
    // which leaves T at 292.50.
    i.DIAS_ATRASO = 2;
    i.MULTA = Valor("6.00");
    i.VALOR_MORA = Valor("1.50");
    i.CODIGO_RECEITA_TRIBUTO = Q("0561");
    i.TIPO_CONTRIBUINTE = Q("01");
    i.ID_CONTRIBUINTE = Q("12.345.678/0001-95");
    i.NOME_CONTRIBUINTE = Q("Frigorífico Três Irmãos");
    // Modality 17 takes month and year, the others the year alone. The std::string is needed
    // because == between two const char pointers would compare addresses, not text.
    i.EXERCICIO = Q(std::string(modalidade) == "17" ? "122026" : "2026");
    i.NUMERO_REFERENCIA_TRIBUTO = Q("987");
    i.VALOR_RECEITA_BRUTA_ACUMULADA = Valor("5000.00");
    i.INSCRICAO_ESTADUAL_TRIBUTO = Q("110.042.490.114");
    i.CODIGO_DIVIDA_ATIVA = Q("DA-77");
    i.NUMERO_PARCELA_NOTIFICACAO = Q("3");
    i.RENAVAM = Q("00.123.456-7");
    i.NOVO_RENAVAM = Q("12345678901");
    i.UNIDADE_FEDERATIVA = Q("SP");
    i.CODIGO_MUNICIPIO = Q("8083");
    i.PLACA = Q("ABC1D23");
    return i;
}

// DARF Simples of T 1000.00 over a gross revenue of 100000.00.
TItemRemessa DarfSimples()
{
    // Number 618 follows the same rule as the other taxes, 600 plus the modality, so the title is
    // 10118.
    TItemRemessa i = Tributo(618, "18");
    i.VALOR_BRUTO = Valor("1000.00");
    // Without delay, fine and interest, T equals V, and the percentage comes out round: 1000.00
    // over 100000.00 is 1 %.
    i.DIAS_ATRASO = 0;
    i.MULTA = Currency();
    i.VALOR_MORA = Currency();
    i.VALOR_RECEITA_BRUTA_ACUMULADA = Valor("100000.00");
    return i;
}

// The lotes are built from the items: two credits of modality 01 end up in one lote, a credit and
// a GPS in two. A test that needs other lotes edits r.Lotes afterwards.
TRemessa ComLotes(std::vector<TItemRemessa> itens) { return ComLotesCnab240(RemessaSantander(), std::move(itens)); }

// Generates the file, compares it with the golden one and hands the result back, so that a test
// can go on to check counters and single positions of the same lines.
TArquivoGerado ConfereGolden(const TRemessa &r, const char *golden)
{
    return ConfereGoldenCnab240(LeiauteCnab240Santander(), 33, r, golden, ValoresSantander());
}

// Late and with expenses, so the interest drops out: S is 1.00 + 2.00 = 3.00 and T is 97.00, not
// the 96.70 that adding the 0.30 of interest would give.
TItemRemessa Despesas()
{
    TItemRemessa i = Atrasado(502);
    i.CODIGO_COMPENSACAO = Q("000");
    i.DESPESAS = Valor("1.00");
    return i;
}

TItemRemessa TransferenciaSantander()
{
    TItemRemessa i = Credito(503);
    i.TIPO = Q("T");
    i.SEQUENCIAL_TITULO_PAGAR = 0;
    i.CODIGO_COMPENSACAO = Q("000");
    i.CONTA_CORRENTE = Q("7788");
    // The blanks around the digit must be trimmed before it is written: positions 42 to 43 of
    // segment A are expected to hold X1.
    i.DIGITO_CONTA_CORRENTE = Q(" X1 ");
    i.VALOR_BRUTO = Valor("250.50");
    i.DESCONTO = Valor("10.00");   // written as stored; a transfer is paid whole
    return i;
}

// The rebate makes T differ from V (520.00 against 500.00), so a test can tell which of the two a
// record carries.
TItemRemessa OrdemDeCredito()
{
    TItemRemessa i = Credito(701, "35");
    i.VALOR_BRUTO = Valor("500.00");
    i.ABATIMENTO = Valor("20.00");
    return i;
}

TItemRemessa BoletoSantander()
{
    TItemRemessa i = Boleto();
    i.FINALIDADE_DOC = Q("20");
    i.CODIGO_BARRA_BOLETO = Q("00193123400000100000000001234567890123456789");
    i.DATA_PAGAMENTO_SEM_FORMATO = EncodeDate(2026, 12, 18);
    i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2026, 12, 20);
    i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 20);
    // The discount date below is the payment date itself, the last day on which the discount still
    // counts. Of the 100.00 paid, 10 % is 10.00, and T becomes 110.00.
    i.TIPO_DESCONTO = Q("P");
    i.DESCONTO = Valor("10");
    i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18);
    i.RAZAO_SOCIAL_SACADOR = Q("José Moreira");
    return i;
}

// A bill of modality 11 goes out as a single segment O, in a lote apart from the modality 31 bill.
TItemRemessa ContaPorCodigoDeBarras()
{
    TItemRemessa i = Credito(504, "11");
    i.CODIGO_BARRA_BOLETO = Q("83620000000800012345678901234567890123456789");
    i.NOME_CONTRIBUINTE = Q("Prefeitura de Chapecó");
    i.VALOR_BRUTO = Valor("80.00");
    return i;
}

TEST(Cnab240Santander, ACreditAndAGpsGiveTwoLotesOfFourRecords)
{
    TItemRemessa credito = Atrasado(501);
    credito.CODIGO_COMPENSACAO = Q("700");
    credito.OBSERVACAO_PAGFOR = Q("Pedido 77/2026");
    const TArquivoGerado a = ConfereGolden(ComLotes({credito, Tributo(601, "17")}), "santander_dois_lotes.rem");
    EXPECT_EQ(TiposCnab240(a.Linhas), Q("0 1 A B 5 1 N B 5 9"));
    // Records of items only: A and B of the credit, N and B of the tax. The control records are
    // the header and trailer of the file and of each of the two lotes, 2 + 4 = 6, which makes 10
    // lines in all.
    EXPECT_EQ(a.Contadores.Contador_Registros, 4);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Controle, 6);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Arquivo, 10);
    // Both totals add gross values, 100.00 + 300.00. The surcharges lower T in segment B but leave
    // these totals alone, so the generated total can be compared with the amount of the batch.
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("400.00"));
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Valor("400.00"));

    // Positions 14 to 16 hold the layout version of the lote, which follows the modality: 031 for
    // the credit, 010 for the GPS after its modality 17.
    EXPECT_EQ(Pos(a.Linhas[1], 14, 16), Q("031"));
    EXPECT_EQ(Pos(a.Linhas[5], 12, 16), Q("17010"));
    // V at 120-134 of A, T (100.00 - 2.30) at 136-150 of B.
    EXPECT_EQ(Pos(a.Linhas[2], 120, 134), Q("000000000010000"));
    EXPECT_EQ(Pos(a.Linhas[3], 136, 150), Q("000000000009770"));
    // The clearing code as stored, whatever the amount.
    EXPECT_EQ(Pos(a.Linhas[2], 18, 20), Q("700"));
    // The tax's N is the first segment of its lote, its B the second.
    EXPECT_EQ(Pos(a.Linhas[6], 9, 14), Q("00001N"));
    EXPECT_EQ(Pos(a.Linhas[7], 9, 14), Q("00002B"));
    // The trailer of a lote counts its own header and itself as well: 1 + 2 + 1 = 4.
    EXPECT_EQ(Pos(a.Linhas[4], 18, 23), Q("000004"));
    EXPECT_EQ(Pos(a.Linhas[8], 18, 23), Q("000004"));
    // The file trailer holds the number of lotes, 000002, followed by the number of lines, 000010,
    // with both file records included.
    EXPECT_EQ(Pos(a.Linhas[9], 18, 29), Q("000002000010"));
}

// Compares with the same golden file as the test above: the extra pair must leave no trace,
// neither a header and trailer of its own nor a gap in the numbers.
TEST(Cnab240Santander, ALoteWithoutItemsWritesNothingAndTheLotesAreNumberedWithoutGaps)
{
    TItemRemessa credito = Atrasado(501);
    credito.CODIGO_COMPENSACAO = Q("700");
    credito.OBSERVACAO_PAGFOR = Q("Pedido 77/2026");
    TRemessa r = ComLotes({credito, Tributo(601, "17")});
    // The batch's lote query also gives a pair whose items the items query
    // does not return (lote 2 of 3).
    r.Lotes.insert(r.Lotes.begin() + 1, TLoteRemessa{Q("20"), Q("05"), 2, 3});
    r.Lotes[2].NUMERO_LOTE = 3;
    // The batch now claims three lotes in every entry, while the file has to come out with two.
    for (TLoteRemessa &l : r.Lotes) l.QTDE_LOTES = 3;
    const TArquivoGerado a = ConfereGolden(r, "santander_dois_lotes.rem");
    // The tax lote is number 3 in the batch but 0002 in the file, because the number counts lotes
    // written and not lotes queried.
    EXPECT_EQ(Pos(a.Linhas[5], 4, 7), Q("0002"));
    EXPECT_EQ(a.Contadores.Qtde_Registros_Controle, 6);

    // A batch none of whose lotes has items gives no line at all.
    TRemessa vazio = RemessaSantander();
    vazio.Lotes = {TLoteRemessa{Q("20"), Q("01"), 1, 1}};
    Log log;
    const TArquivoGerado nada = GeraArquivoCnab240(LeiauteCnab240Santander(), vazio, log.callback());
    // With no lote to write, the file header and trailer are left out too, and the line counter
    // stays at zero. The generic layout differs here: it writes an empty lote with its header and
    // trailer.
    EXPECT_TRUE(nada.Linhas.isEmpty());
    EXPECT_EQ(nada.Contadores.Qtde_Registros_Arquivo, 0);
}

TEST(Cnab240Santander, ExpensesAsWellAndATransfer)
{
    const TArquivoGerado a = ConfereGolden(ComLotes({Despesas(), TransferenciaSantander()}), "santander_despesas.rem");
    EXPECT_EQ(TiposCnab240(a.Linhas), Q("0 1 A B A B 5 9"));
    // T of the late title with expenses, 100.00 - 3.00.
    EXPECT_EQ(Pos(a.Linhas[3], 136, 150), Q("000000000009700"));
    // The transfer keeps its full 250.50 although the item stores a discount of 10.00.
    EXPECT_EQ(Pos(a.Linhas[5], 136, 150), Q("000000000025050"));
    EXPECT_EQ(Pos(a.Linhas[4], 42, 43), Q("X1"));
    // Six records (header, two pairs of A and B, trailer), then the sum of V and not of T: 100.00
    // + 250.50 = 350.50.
    EXPECT_EQ(Pos(a.Linhas[6], 18, 41), Q("000006000000000000035050"));
}

TEST(Cnab240Santander, AnOrderOfCreditIsEnteredAs35AndItsTrailerAddsTheTitleValue)
{
    const TArquivoGerado a = ConfereGolden(ComLotes({OrdemDeCredito()}), "santander_oct.rem");
    EXPECT_EQ(TiposCnab240(a.Linhas), Q("0 1 I 5 9"));
    // Modality 35 followed by the layout version of its lote, 030.
    EXPECT_EQ(Pos(a.Linhas[1], 12, 16), Q("35030"));
    EXPECT_EQ(Pos(a.Linhas[2], 113, 127), Q("000000000052000"));
    EXPECT_EQ(Pos(a.Linhas[2], 176, 184), Q("000123456"));
    // The segment carries T (500.00 + the rebate), and so does its trailer;
    // the file check still compares the gross values.
    EXPECT_EQ(Pos(a.Linhas[3], 24, 41), Q("000000000000052000"));
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("500.00"));
}

TEST(Cnab240Santander, BillsByBarCode)
{
    const TArquivoGerado a = ConfereGolden(ComLotes({BoletoSantander(), ContaPorCodigoDeBarras()}), "santander_boletos.rem");
    // The two modalities give two lotes. The bill takes a J and its J-52, the utility bill only an
    // O, and neither has a segment B.
    EXPECT_EQ(TiposCnab240(a.Linhas), Q("0 1 J J52 5 1 O 5 9"));
    EXPECT_EQ(Pos(a.Linhas[1], 12, 16), Q("31030"));
    EXPECT_EQ(Pos(a.Linhas[5], 12, 16), Q("11010"));
    // T = 100.00 + the 10 % discount, V as paid.
    EXPECT_EQ(Pos(a.Linhas[2], 100, 114), Q("000000000011000"));
    EXPECT_EQ(Pos(a.Linhas[2], 153, 167), Q("000000000010000"));
}

TEST(Cnab240Santander, OneFilePerTaxComplement)
{
    for (const char *m : {"16", "17", "18", "22", "23", "24", "25", "26", "27"}) {
        SCOPED_TRACE(m);
        // Modality 18 needs its own item because its percentage is V over the gross revenue; the
        // others share Tributo, with a number taken from the modality.
        const TItemRemessa item = std::string(m) == "18" ? DarfSimples() : Tributo(600 + QString::fromLatin1(m).toInt(), m);
        const std::string golden = std::string("santander_tributo_") + m + ".rem";
        const TArquivoGerado a = ConfereGolden(ComLotes({item}), golden.c_str());
        // Stops here when the count is wrong, since the checks below index the lines directly.
        ASSERT_EQ(a.Linhas.size(), 6);
        EXPECT_EQ(TiposCnab240(a.Linhas), Q("0 1 N B 5 9"));
        EXPECT_EQ(Pos(a.Linhas[1], 12, 16), QString::fromLatin1(m) + Q("010"));
        for (const QString &l : a.Linhas) EXPECT_EQ(l.size(), 240);
    }
    // The temporary Log lives until the end of this statement, so its callback can be used during
    // the call but must not be kept beyond it.
    const TArquivoGerado simples = GeraArquivoCnab240(LeiauteCnab240Santander(), ComLotes({DarfSimples()}), Log().callback());
    ASSERT_EQ(simples.Linhas.size(), 6);
    // The percentage is written in hundredths of a percent: 1000.00 / 100000.00 = 1 % gives
    // 0000100.
    EXPECT_EQ(Pos(simples.Linhas[2], 158, 164), Q("0000100"));
}

// Each case checks the three amounts behind the segments, where T = V - S + U. A rebate never
// joins both discounts: it goes with the date discount if that one applies (5.00 + 4.00 = 9.00),
// else with the daily one (5.00 + 3 x 1.50 = 9.50). Without a rebate the two discounts do add up
// (4.00 + 4.50 = 8.50).
TEST(Cnab240Santander, SurchargesDiscountsAndTitleValue)
{
    const TRemessa r = RemessaSantander();   // today 17/12/2026, paid 18/12/2026
    struct Caso {
        const char *nome;
        std::function<void(TItemRemessa &)> prepara;
        // The expected surcharges S, reductions U and title value T, as text for Valor.
        const char *s;
        const char *u;
        const char *t;
    };
    // Has to stay equal to the current date of the batch, or the case that uses it would no longer
    // have zero days left until the due date.
    const TDateTime hoje = EncodeDate(2026, 12, 17);
    const std::vector<Caso> casos = {
        {"on time, nothing", [](TItemRemessa &) {}, "0", "0", "100"},
        {"expenses on time", [](TItemRemessa &i) { i.DESPESAS = Valor("1.00"); i.MULTA = Valor("2.00"); }, "1", "0", "99"},
        {"late: fine and interest", [](TItemRemessa &i) { i.DIAS_ATRASO = 3; i.MULTA = Valor("2.00"); i.VALOR_MORA = Valor("0.30"); },
         "2.30", "0", "97.70"},
        {"late with expenses: the fine", [](TItemRemessa &i) {
             i.DIAS_ATRASO = 3; i.DESPESAS = Valor("1.00"); i.MULTA = Valor("2.00"); i.VALOR_MORA = Valor("0.30"); },
         "3.00", "0", "97.00"},
        {"late with expenses, no fine: the interest when charged daily", [](TItemRemessa &i) {
             i.DIAS_ATRASO = 3; i.DESPESAS = Valor("1.00"); i.VALOR_MORA = Valor("0.30"); i.MORA_DIARIA = Valor("0.10"); },
         "1.30", "0", "98.70"},
        {"late with expenses, no fine, no daily interest", [](TItemRemessa &i) {
             i.DIAS_ATRASO = 3; i.DESPESAS = Valor("1.00"); i.VALOR_MORA = Valor("0.30"); },
         "1.00", "0", "99.00"},
        {"percentage discount up to the payment date", [&](TItemRemessa &i) {
             i.TIPO_DESCONTO = Q("P"); i.DESCONTO = Valor("10"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18); },
         "0", "10", "110"},
        {"amount discount up to the payment date", [&](TItemRemessa &i) {
             i.DESCONTO = Valor("4.00"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 19); },
         "0", "4", "104"},
        {"discount date before the payment date", [&](TItemRemessa &i) {
             i.DESCONTO = Valor("4.00"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 17); },
         "0", "0", "100"},
        {"daily discount for the days from today to the due date", [&](TItemRemessa &i) {
             i.DESCONTO_DIARIO = Valor("1.50"); i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 20); },
         "0", "4.50", "104.50"},
        {"date and daily discounts together", [&](TItemRemessa &i) {
             i.DESCONTO = Valor("4.00"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18);
             i.DESCONTO_DIARIO = Valor("1.50"); i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 20); },
         "0", "8.50", "108.50"},
        {"daily discount when the due date is today's: nothing", [&](TItemRemessa &i) {
             i.DESCONTO_DIARIO = Valor("1.50"); i.DATA_VENCIMENTO_ORIGINAL = hoje; },
         "0", "0", "100"},
        {"empty due date: no daily discount", [](TItemRemessa &i) {
             i.DESCONTO_DIARIO = Valor("1.50"); i.DATA_VENCIMENTO_ORIGINAL.reset(); },
         "0", "0", "100"},
        {"rebate with the date discount", [&](TItemRemessa &i) {
             i.ABATIMENTO = Valor("5.00"); i.DESCONTO = Valor("4.00"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18);
             i.DESCONTO_DIARIO = Valor("1.50"); i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 20); },
         "0", "9", "109"},
        {"rebate with the daily discount when the date discount does not apply", [&](TItemRemessa &i) {
             i.ABATIMENTO = Valor("5.00"); i.DESCONTO = Valor("4.00"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 17);
             i.DESCONTO_DIARIO = Valor("1.50"); i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 20); },
         "0", "9.50", "109.50"},
        {"rebate with the daily discount up to the due date", [&](TItemRemessa &i) {
             i.ABATIMENTO = Valor("5.00"); i.DESCONTO_DIARIO = Valor("1.50"); i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 18); },
         "0", "6.50", "106.50"},
        {"rebate alone", [](TItemRemessa &i) { i.ABATIMENTO = Valor("5.00"); }, "0", "5", "105"},
        {"a transfer: V only", [&](TItemRemessa &i) {
             i.TIPO = Q("T"); i.DIAS_ATRASO = 3; i.MULTA = Valor("2.00"); i.ABATIMENTO = Valor("5.00"); },
         "0", "0", "100"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TItemRemessa i = Credito(900);
        i.VALOR_BRUTO = Valor("100.00");
        // Emptied so that no daily discount arises unless the case sets a due date. The case runs
        // last and can therefore override anything set here.
        i.DATA_VENCIMENTO_ORIGINAL.reset();
        c.prepara(i);
        const TValoresItemCnab240 v = ValoresItemCnab240Santander(r, i);
        // Whatever the surcharges and reductions, V stays the gross value; they act on T alone.
        EXPECT_EQ(v.Valor, Valor("100.00"));
        EXPECT_EQ(v.Acrescimos, Valor(c.s));
        EXPECT_EQ(v.Reducoes, Valor(c.u));
        EXPECT_EQ(ValorTituloSantander(v), Valor(c.t));
    }
}

TEST(Cnab240Santander, TheBankItemChecksLogTheirMessagesInOrder)
{
    TItemRemessa semNada = Credito(801);
    // Blanks count as not filled in, just like the empty text of the transfer below.
    semNada.MODALIDADE_PAGAMENTO = Q("  ");
    semNada.FINALIDADE_DOC = QString();
    // Modality 13 trips two checks at once: it asks for the bar code line of the bill, which this
    // item lacks, and it is not among the modalities of this file.
    TItemRemessa conta = Credito(802, "13");
    TItemRemessa transferencia = Credito(803);
    transferencia.TIPO = Q("T");
    transferencia.MODALIDADE_PAGAMENTO = QString();
    TRemessa r = RemessaSantander();
    r.Itens = {semNada, conta, transferencia};
    const TPlanoRemessa plano = PlanejaRemessa(r, GeradorRemessaSantander(), {});
    const auto rejeicao = [](const char *texto, const TItemRemessa &i) {
        return TRejeicaoItem{Q(texto), double(i.SEQUENCIAL_TITULO_PAGAR), double(i.CODIGO_FORNECEDOR)};
    };
    const std::vector<TRejeicaoItem> esperadas = {
        rejeicao("Modalidade/Lançamento de pagamento inválida ou não preenchida!", semNada),
        rejeicao("\"Tipo de Serviço\" inválido ou não preenchido!", semNada),
        rejeicao("Modalidade de pagamento inválida ou não preenchida!", semNada),
        rejeicao("\"Pagamento\" obriga que seja informado a linha digitável do boleto!", conta),
        rejeicao("A modalidade de pagamento 13 não existe no arquivo do Santander: o item não pode ser enviado!", conta),
        // A transfer gets the bank's checks of a title no more: only the common one.
        rejeicao("Modalidade de pagamento inválida ou não preenchida!", transferencia),
    };
    // Compares whole vectors, so the order of the messages counts as well as their text, title and
    // supplier.
    EXPECT_EQ(plano.Rejeicoes, esperadas);
    EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty());
}

TEST(Cnab240Santander, ItemsTheFileCannotCarryAreRejectedBeforeAFileIsBegun)
{
    struct Caso {
        const char *nome;
        TItemRemessa item;
        std::function<void(TRemessa &)> prepara;
        const char *mensagem;   // the rejection holds it
    };
    TItemRemessa transferenciaSemServico = Credito(1002);
    transferenciaSemServico.TIPO = Q("T");
    transferenciaSemServico.FINALIDADE_DOC = QString();
    TItemRemessa simples = DarfSimples();
    simples.VALOR_RECEITA_BRUTA_ACUMULADA = Currency();
    // Each case breaks one thing only, because the loop expects exactly one rejection.
    const std::vector<Caso> casos = {
        {"modality outside the table", Credito(1001, "41"), {},
         "A modalidade de pagamento 41 não existe no arquivo do Santander: o item não pode ser enviado!"},
        {"transfer without service type", transferenciaSemServico, {},
         "O tipo de serviço (finalidade) do pagamento não está preenchido: o item não pode ser enviado ao Santander!"},
        {"DARF Simples without revenue", simples, {},
         "A receita bruta acumulada do DARF Simples está zerada: não é possível calcular o percentual do tributo!"},
        {"identification of 21 characters", Tributo(1004, "16"),
         [](TRemessa &r) { r.Parametro.IDENTIFICACAO_EMPRESA = QString(21, QLatin1Char('1')); },
         "O campo IDENTIFICACAO_EMPRESA do registro Segmento N (DARF) (posições 38 a 57) não comporta o valor"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A sound credit goes along with the faulty item, to show that one rejected item is enough
        // to keep the whole file from being made.
        TRemessa r = ComLotes({Credito(1000), c.item});
        // Most cases need no change to the batch and leave this empty; calling an empty
        // std::function would throw.
        if (c.prepara) c.prepara(r);
        const TPlanoRemessa plano = PlanejaRemessa(r, GeradorRemessaSantander(), {});
        ASSERT_EQ(plano.Rejeicoes.size(), 1u);
        // Only the start is compared, because the message about a field that does not fit goes on
        // with the value and the lengths. Positions 38 to 57 are 20, one fewer than the 21
        // characters given.
        EXPECT_TRUE(plano.Rejeicoes.front().Mensagem.startsWith(Q(c.mensagem)))
            << plano.Rejeicoes.front().Mensagem.toStdString();
        EXPECT_EQ(plano.Rejeicoes.front().SequencialTitulo, double(c.item.SEQUENCIAL_TITULO_PAGAR));
        EXPECT_FALSE(plano.Enviavel());
        EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty());
    }
}

TEST(Cnab240Santander, TheGeneratorNamesItsFileTxtAndChecksDocuments)
{
    const TGeradorRemessa g = GeradorRemessaSantander();
    EXPECT_EQ(g.Extensao, Q(".TXT"));
    // FimMensagem brings its own leading blank, since the caller joins it straight to the file
    // name.
    EXPECT_EQ(Q("Arquivo ") + Q("/tmp/PG171200.TXT") + g.FimMensagem, Q("Arquivo /tmp/PG171200.TXT gerado!"));
    EXPECT_TRUE(g.VerificaCpfCnpj);
    EXPECT_TRUE(g.LeLotes);
    // The other generators keep the frame's name and message.
    EXPECT_EQ(TGeradorRemessa().Extensao, Q(".REM"));
    EXPECT_EQ(TGeradorRemessa().FimMensagem, Q(" gerado !"));
}

TEST(Cnab240Santander, TheTrailerRecountFindsALoteTotalThatDiffersFromItsRecords)
{
    // Not const, because a trailer is altered below to give the recount something to find.
    TArquivoGerado a = GeraArquivoCnab240(LeiauteCnab240Santander(), ComLotes({OrdemDeCredito()}), Log().callback());
    ASSERT_EQ(a.Linhas.size(), 5);
    // The untouched file must recount without differences first; only then does the single
    // difference below come from the altered trailer.
    EXPECT_TRUE(RecontaTrailersCnab240(a.Linhas, ValoresSantander()).Diferencas.isEmpty());
    // A trailer holding V instead of the T its segment I carries.
    a.Linhas[3].replace(23, 18, Q("000000000000050000"));
    EXPECT_EQ(RecontaTrailersCnab240(a.Linhas, ValoresSantander()).Diferencas.size(), 1);
}

} // namespace
