// The PAG-FOR 500-character payment file of bank 237.

#include "remittance/PagFor500.h"
#include "remittance/ValidaArquivoRemessa.h"
#include "remittance/tests/FixtureRemessa.h"

#include "platform/rtl/BankFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace remessatest;

namespace {

// A supplier without a favoured party, paid by DOC to an agency (modality 02).
TItemRemessa TituloDoc()
{
    // Starts from the credit title and overrides what differs, so fields not named here, such as
    // the bank and agency, keep the credit's values.
    TItemRemessa i = TituloCredito();
    i.SEQUENCIAL_ITEM_PAGAMENTO = 504;
    i.SEQUENCIAL_TITULO_PAGAR = 9004;
    i.CODIGO_FORNECEDOR = 80;
    i.MODALIDADE_PAGAMENTO = QStringLiteral("02");
    // With no favoured party the detail record takes the supplier's own name, address and CPF
    // instead.
    i.RAZAO_SOCIAL_FAVORECIDO.clear();
    i.TIPO_PESSOA = QStringLiteral("F");
    // Already padded to the 15 positions of the record's field; the same CPF with 11 digits is
    // rejected in a test below.
    i.CPF_FORNECEDOR = QStringLiteral("000012345678909");
    i.RAZAO_SOCIAL_FORNECEDOR = QStringLiteral("João da Silva");
    i.INSTRUCAO = QStringLiteral("Pagar no caixa");
    i.NUMERO_TITULO = QStringLiteral("NF 77/2026");
    i.VALOR_BRUTO = Valor("80.00");
    // With rebate and discounts at zero and no discount date, the document value equals the gross
    // 80.00.
    i.ABATIMENTO = Currency();
    i.DESCONTO = Currency();
    i.DESCONTO_DIARIO = Currency();
    i.DATA_DESCONTO1.reset();
    i.ORIGEM = QStringLiteral("L");
    return i;
}

TRemessa TresItens()
{
    TRemessa r = RemessaBase("237", "CNAB 500");
    r.Itens = {TituloCredito(), Transferencia(), TituloDoc()};
    // Called once the items are in place. They pay 1500.00 + 250.50 + 80.00, the 1830.50 that the
    // trailer and the counters are checked for.
    FechaTotal(r);
    return r;
}

// No line callback is passed here, so the tests read the records from Linhas.
TArquivoGerado Gera(const TRemessa &r, Log &log) { return GeraArquivoPagFor(LeiautePagFor500(), r, log.callback()); }

// The detail record of one item alone.
QString Detalhe(const TItemRemessa &item)
{
    // FechaTotal is not called, so callers can change amounts freely and look at the detail record
    // alone.
    TRemessa r = RemessaBase("237", "CNAB 500");
    r.Itens = {item};
    Log log;
    const TArquivoGerado a = Gera(r, log);
    EXPECT_TRUE(log.rows.empty()) << (log.rows.empty() ? std::string() : log.rows[0].mensagem.toStdString());
    // One item gives header, detail and trailer. For another count the result is an empty string,
    // which the callers' check for 500 characters catches before they cut fields out of it.
    return a.Linhas.size() == 3 ? a.Linhas[1] : QString();
}

// Each entry is a position counted from 1, a width and the expected text. The entries adjoin from
// 1 to 500, so a shifted field shows up even where blanks are expected. In names, plain letters
// become capitals while an accented one loses its accent and stays small, as in "TReS".
TEST(PagFor500, HeaderFieldByField)
{
    Log log;
    const TArquivoGerado a = Gera(TresItens(), log);
    ASSERT_FALSE(a.Linhas.isEmpty());
    ConfereRegistro(a.Linhas[0], 500, {
        {1, 1, "0"}, {2, 8, "00123456"}, {10, 1, "2"}, {11, 15, "012345678000195"},
        {26, 40, Com("FRIGORiFICO TReS IRMaOS LTDA", 40)}, {66, 2, "20"}, {68, 1, "1"}, {69, 5, "00042"},
        {74, 5, "00000"}, {79, 8, "20261217"}, {87, 6, "103015"}, {93, 5, Br(5)}, {98, 3, Br(3)}, {101, 5, Br(5)},
        {106, 1, "0"}, {107, 74, Br(74)}, {181, 80, Br(80)}, {261, 234, Br(234)}, {495, 6, "000001"},
    }, "header");
}

// The detail fields common to the tables below, from position 262 on.
std::vector<Esperado> FimDetalhe(const char *modalidade, const QString &complemento, const char *numero,
                                 const char *origem, const char *tipoConta, const char *sequencia)
{
    // The parameters are the values that vary between the items of the batch. The entries run
    // without a gap from 262 to 500, so together with a table covering 1 to 261 the whole record
    // is checked.
    return {
        {262, 2, "  "}, {264, 2, modalidade}, {266, 8, "20261218"}, {274, 3, Br(3)}, {277, 2, "01"},
        {279, 10, Br(10)}, {289, 1, "0"}, {290, 2, "00"}, {292, 4, Br(4)}, {296, 15, Br(15)}, {311, 15, Br(15)},
        {326, 6, Br(6)}, {332, 40, Br(40)}, {372, 1, " "}, {373, 1, " "}, {374, 40, complemento}, {414, 2, "00"},
        {416, 35, Com(QString::fromUtf8(numero), 35)}, {451, 22, Br(22)}, {473, 5, origem}, {478, 1, " "},
        {479, 1, tipoConta}, {480, 7, "0004321"}, {487, 8, Br(8)}, {495, 6, sequencia},
    };
}

// Joins the head of a detail table to its common tail. The first vector is taken by value, so it
// can be extended and returned without touching the caller's.
std::vector<Esperado> operator+(std::vector<Esperado> a, const std::vector<Esperado> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The amount paid, 1500.00, stands at 205-219. The document value at 195-204 is that amount with
// the reductions added back: 1500.00 + 155.00 = 1655.00. The reference at 120 is a letter followed
// by the payment item's number, as in D501.
TEST(PagFor500, DetailOfACreditToAFavouredParty)
{
    Log log;
    const TArquivoGerado a = Gera(TresItens(), log);
    // ASSERT rather than EXPECT, because the lines are indexed next and a shorter list must end
    // the test first.
    ASSERT_EQ(a.Linhas.size(), 5);
    // Rebate 5.00 and, with the rebate, the 10 % discount: reductions 155.00.
    ConfereRegistro(a.Linhas[1], 500, std::vector<Esperado>{
        {1, 1, "1"}, {2, 1, "2"}, {3, 15, "011222333000181"}, {18, 30, Com("AcOUGUE SaO JORGE", 30)},
        {48, 40, Br(40)}, {88, 8, "00000000"}, {96, 3, "237"}, {99, 5, "00123"}, {104, 1, "4"},
        {105, 13, "0000000123456"}, {118, 2, "7 "}, {120, 16, Com("D501", 16)}, {136, 3, "000"},
        {139, 12, Zs(12)}, {151, 15, Br(15)}, {166, 8, "20261220"}, {174, 8, "20261101"}, {182, 8, "20261220"},
        {190, 1, "0"}, {191, 4, "0000"}, {195, 10, "0000165500"}, {205, 15, "000000000150000"},
        {220, 15, "000000000015500"}, {235, 15, Zs(15)}, {250, 2, "01"}, {252, 10, "0000012345"},
    } + FimDetalhe("01", Br(40), "123-4/5", "00000", "1", "000002"), "detail of the title");
}

TEST(PagFor500, DetailOfATransferAndOfADocToASupplier)
{
    Log log;
    const TArquivoGerado a = Gera(TresItens(), log);
    ASSERT_EQ(a.Linhas.size(), 5);
    // The transfer's reference begins with T instead of D, and its document value at 195-204 stays
    // zero although 250.50 is paid at 205-219.
    ConfereRegistro(a.Linhas[2], 500, std::vector<Esperado>{
        {1, 1, "1"}, {2, 1, "2"}, {3, 15, "011222333000181"}, {18, 30, Com("FILIAL CONCoRDIA", 30)},
        {48, 40, Br(40)}, {88, 8, "00000000"}, {96, 3, "237"}, {99, 5, "00123"}, {104, 1, "4"},
        {105, 13, "0000000007788"}, {118, 2, "X1"}, {120, 16, Com("T502", 16)}, {136, 3, "000"},
        {139, 12, Zs(12)}, {151, 15, Br(15)}, {166, 8, "20261220"}, {174, 8, "20261101"}, {182, 8, "00000000"},
        {190, 1, "0"}, {191, 4, "0000"}, {195, 10, Zs(10)}, {205, 15, "000000000025050"}, {220, 15, Zs(15)},
        {235, 15, Zs(15)}, {250, 2, "01"}, {252, 10, Zs(10)},
    } + FimDetalhe("01", Br(40), "123-4/5", "00000", "1", "000003"), "detail of the transfer");
    // Modality 02: agency and digit, zeros for the account; the supplier's own data.
    ConfereRegistro(a.Linhas[3], 500, std::vector<Esperado>{
        {1, 1, "1"}, {2, 1, "1"}, {3, 15, "000012345678909"}, {18, 30, Com("JOaO DA SILVA", 30)},
        {48, 40, Com("AV. BRASIL, 500", 40)}, {88, 8, "01310100"}, {96, 3, "237"}, {99, 5, "00123"},
        {104, 1, "4"}, {105, 13, Zs(13)}, {118, 2, "  "}, {120, 16, Com("D504", 16)}, {136, 3, "000"},
        {139, 12, Zs(12)}, {151, 15, Br(15)}, {166, 8, "20261220"}, {174, 8, "20261101"}, {182, 8, "00000000"},
        {190, 1, "0"}, {191, 4, "0000"}, {195, 10, "0000008000"}, {205, 15, "000000000008000"}, {220, 15, Zs(15)},
        {235, 15, Zs(15)}, {250, 2, "04"}, {252, 10, Zs(10)},
    } + FimDetalhe("02", Com("PAGAR NO CAIXA", 40), "NF 77/2026", "00298", "0", "000004"), "detail of the DOC");
}

TEST(PagFor500, ThreeItemsGiveFiveNumberedLinesAndAPassingFile)
{
    Log log;
    const TRemessa r = TresItens();
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("PG171201.REM"));
    TArquivoGerado a;
    {
        TBankFileWriter w(nome);
        // With a line callback each record goes to the bank file as it is produced; the checks
        // below therefore use the lines read from disk, not a.Linhas.
        a = GeraArquivoPagFor(LeiautePagFor500(), r, log.callback(), [&](const QString &l) { w.WriteLine(l); });
        w.Finish();
    }
    EXPECT_TRUE(log.rows.empty());
    const QStringList linhas = ReadBankFile(nome);
    ASSERT_EQ(linhas.size(), 5);
    // The sequence number fills the last six positions, starts at 000001 on the header and counts
    // the trailer as well.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(linhas[i].mid(494, 6), QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    // The trailer's own count covers all five lines, header and trailer included, and its total is
    // 1830.50 in cents.
    ConfereRegistro(linhas[4], 500, {
        {1, 1, "9"}, {2, 6, "000005"}, {8, 17, "00000000000183050"}, {25, 470, Br(470)}, {495, 6, "000005"},
    }, "trailer");
    // Unlike the trailer, this counter holds the items alone: 3, not 5.
    EXPECT_EQ(a.Contadores.Contador_Registros, 3);
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Currency::FromCents(183050));
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Currency::FromCents(183050));

    const QByteArray bytes = LeArquivo(nome);
    EXPECT_EQ(bytes, LeArquivo(Golden("pagfor_tres_itens.rem"))) << "written file: " << nome.toStdString();
    // On a mismatch the temporary directory is kept, so the path printed above still leads to a
    // file that can be compared by hand.
    if (bytes != LeArquivo(Golden("pagfor_tres_itens.rem"))) dir.setAutoRemove(false);
    // Each line takes 500 bytes plus CR LF, 2510 bytes in all, so an accented letter written as
    // two bytes would break the size.
    EXPECT_EQ(bytes.size(), 5 * 502);
    EXPECT_EQ(bytes.count("\r\n"), 5);

    QStringList mensagens;
    EXPECT_EQ(ValidaArquivoRemessa(nome, 237, QStringLiteral("CNAB 500"), a.Contadores,
                                   [&](const QString &m) { mensagens << m; }), 0)
        << mensagens.join(QLatin1Char('|')).toStdString();

    // A batch total that the items do not reach fails the file check.
    TContadoresRemessa k = a.Contadores;
    // The file still adds up to 1830.50, so the changed total in this copy of the counters is the
    // sole reason for the result 1.
    k.Valor_Total_Pagar = Currency::FromInt(1900);
    EXPECT_EQ(ValidaArquivoRemessa(nome, 237, QStringLiteral("CNAB 500"), k, [](const QString &) {}), 1);
}

TEST(PagFor500, AmountsOfTheItem)
{
    // The expected texts are in cents, padded with zeros. Where the document value is built from
    // the gross, it is gross plus reductions minus charges.
    struct Caso {
        const char *nome;
        std::function<void(TItemRemessa &)> muda;
        const char *documento;   // 195-204
        const char *reducoes;    // 220-234
        const char *acrescimos;  // 235-249
    };
    // Must run first in a case, since it would wipe a rebate or discount set before it. The round
    // gross of 100.00 keeps the sums easy to follow.
    const auto limpo = [](TItemRemessa &i) {
        i.ABATIMENTO = Currency();
        i.DESCONTO = Currency();
        i.DESCONTO_DIARIO = Currency();
        i.DATA_DESCONTO1.reset();
        i.VALOR_BRUTO = Valor("100.00");
    };
    const std::vector<Caso> casos = {
        {"rebate 10 and fine 5 late", [&](TItemRemessa &i) {
             // The document value is 100.00 + 10.00 - 5.00 = 105.00. With a rebate present the
             // fine lowers that value but the charges field stays zero.
             limpo(i); i.ABATIMENTO = Valor("10.00"); i.MULTA = Valor("5.00"); i.DIAS_ATRASO = 3; },
         "0000010500", "000000000001000", "000000000000000"},
        {"fine and interest only", [&](TItemRemessa &i) {
             // Charges are 5.00 + 1.25 = 6.25, and the document value is 100.00 - 6.25 = 93.75.
             limpo(i); i.MULTA = Valor("5.00"); i.VALOR_MORA = Valor("1.25"); i.DIAS_ATRASO = 3; },
         "0000009375", "000000000000000", "000000000000625"},
        {"expenses with fine", [&](TItemRemessa &i) {
             // Expenses and fine make 7.00; the interest of 1.25 is left out when both are
             // present, so the document value is 93.00.
             limpo(i); i.DESPESAS = Valor("2.00"); i.MULTA = Valor("5.00"); i.VALOR_MORA = Valor("1.25"); i.DIAS_ATRASO = 1; },
         "0000009300", "000000000000000", "000000000000700"},
        {"expenses with daily interest", [&](TItemRemessa &i) {
             // Without a fine the interest joins the expenses, 2.00 + 1.25 = 3.25, and the daily
             // interest of 0.25 is not added on top.
             limpo(i); i.DESPESAS = Valor("2.00"); i.VALOR_MORA = Valor("1.25"); i.MORA_DIARIA = Valor("0.25"); i.DIAS_ATRASO = 1; },
         "0000009675", "000000000000000", "000000000000325"},
        {"not late: no charges but expenses", [&](TItemRemessa &i) {
             // No days of delay are set here, so the fine is ignored and the expenses of 2.00
             // alone are charged.
             limpo(i); i.DESPESAS = Valor("2.00"); i.MULTA = Valor("5.00"); },
         "0000009800", "000000000000000", "000000000000200"},
        {"percentage discount without rebate, then daily discount", [&](TItemRemessa &i) {
             // Ten per cent of 100.00 is 10.00, and the daily discount adds 1.50, three times
             // 0.50, for reductions of 11.50. The discount date is the payment date itself, which
             // still counts.
             limpo(i); i.TIPO_DESCONTO = QStringLiteral("P"); i.DESCONTO = Valor("10");
             i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18); i.DESCONTO_DIARIO = Valor("0.50"); },
         "0000011150", "000000000001150", "000000000000000"},
        {"discount date before payment", [&](TItemRemessa &i) {
             // The payment date is 18 December, so a discount that ended on the 17th is lost.
             limpo(i); i.TIPO_DESCONTO = QStringLiteral("V"); i.DESCONTO = Valor("3.00");
             i.DATA_DESCONTO1 = EncodeDate(2026, 12, 17); },
         "0000010000", "000000000000000", "000000000000000"},
        {"modality 31 without document value", [&](TItemRemessa &i) {
             // Boleto() replaces the whole item, so the clearing helper is not needed. For
             // modality 31 rebate and fine do not reach these three fields.
             i = Boleto(); i.ABATIMENTO = Valor("10.00"); i.MULTA = Valor("5.00"); i.DIAS_ATRASO = 3; },
         "0000000000", "000000000000000", "000000000000000"},
        {"modality 31 with document value", [&](TItemRemessa &i) {
             // The document value is copied as given, not worked out from the gross.
             i = Boleto(); i.VALOR_DOCUMENTO = Valor("98.76"); },
         "0000009876", "000000000000000", "000000000000000"},
    };
    for (const Caso &c : casos) {
        TItemRemessa i = TituloCredito();
        c.muda(i);
        const QString linha = Detalhe(i);
        ASSERT_EQ(linha.size(), 500) << c.nome;
        // mid() counts from 0, so offset 194 is position 195 of the layout.
        EXPECT_EQ(linha.mid(194, 10), QString::fromLatin1(c.documento)) << c.nome;
        EXPECT_EQ(linha.mid(219, 15), QString::fromLatin1(c.reducoes)) << c.nome;
        EXPECT_EQ(linha.mid(234, 15), QString::fromLatin1(c.acrescimos)) << c.nome;
    }
}

TEST(PagFor500, BillAndSlipFieldsByModality)
{
    TItemRemessa boleto = Boleto();
    boleto.CODIGO_BANCO_FORNECEDOR = QStringLiteral("237");
    boleto.CARTEIRA = QStringLiteral("9");
    boleto.NOSSO_NUMERO = QStringLiteral("12345678901");
    boleto.CAMPO_LIVRE = QStringLiteral("livre-ção-1234567890123456789");
    const QString b = Detalhe(boleto);
    ASSERT_EQ(b.size(), 500);
    // Positions 96-119 in one piece: bank 237, agency 00123, its digit 4, the account in 13
    // digits, and its digit padded to two places.
    EXPECT_EQ(b.mid(95, 24), QStringLiteral("23700123400000001234567 "));
    // The carteira 9 is padded to three digits and the 11-digit number to twelve, giving 009 and
    // 012345678901.
    EXPECT_EQ(b.mid(135, 15), QStringLiteral("009012345678901"));
    EXPECT_EQ(b.mid(190, 4), QStringLiteral("0003"));
    EXPECT_EQ(b.mid(249, 2), QStringLiteral("04"));
    // The 29-character free field is cut to 25. For modality 31 its accented letters stay as they
    // are, while modalities 30 and 08 below turn them into plain capitals.
    EXPECT_EQ(b.mid(373, 40), Com(QStringLiteral("LIVRE-çãO-123456789012345"), 25) + QStringLiteral("31") + Br(13));

    TItemRemessa rastreado = Boleto();
    rastreado.MODALIDADE_PAGAMENTO = QStringLiteral("30");
    rastreado.CODIGO_RASTREAMENTO = QStringLiteral(" RAST-1 ");
    rastreado.MOEDA = QStringLiteral("9");
    rastreado.RECONHECIMENTO_DIVIDA = QStringLiteral("N");
    rastreado.CODIGO_MOTIVO_ALEGACAO = QStringLiteral("A1");
    rastreado.CAMPO_LIVRE = QStringLiteral("Ação");
    const QString r = Detalhe(rastreado);
    ASSERT_EQ(r.size(), 500);
    EXPECT_EQ(r.mid(95, 3), QStringLiteral("001"));
    // For this slip of bank 001 agency and account are zeros and their digits blanks, unlike the
    // slip of bank 237 above.
    EXPECT_EQ(r.mid(98, 21), QStringLiteral("00000 0000000000000  "));
    // The tracking code is trimmed and takes the place where the credit carries its D501
    // reference.
    EXPECT_EQ(r.mid(119, 16), Com("RAST-1", 16));
    EXPECT_EQ(r.mid(288, 1), QStringLiteral("5"));
    // After the free field, MOEDA gives the 9, followed by the N of the debt recognition and the
    // reason code A1.
    EXPECT_EQ(r.mid(373, 40), Com("ACAO", 25) + QStringLiteral("39N A1  ") + Br(7));

    TItemRemessa ted = TituloCredito();
    ted.MODALIDADE_PAGAMENTO = QStringLiteral("08");
    ted.CAMPO_LIVRE = QStringLiteral("ç");
    ted.FINALIDADE_DOC = QStringLiteral("5");
    ted.TIPO_CONTA_TITULO_PAGAR = QStringLiteral("1");
    const QString t = Detalhe(ted);
    ASSERT_EQ(t.size(), 500);
    // The same base item shows 237 here under modality 01; modality 08 writes the bank 341.
    EXPECT_EQ(t.mid(95, 3), QStringLiteral("341"));
    // The purpose 5 and the account type 1 are each padded to two digits, which makes the closing
    // 0501.
    EXPECT_EQ(t.mid(373, 40), QStringLiteral("C0000000501") + Br(29));
    EXPECT_EQ(t.mid(478, 1), QStringLiteral("0"));
}

// An empty batch gets neither header nor trailer, and it is not a rejection: callers must tell the
// two apart by Rejeitado, since Linhas is empty in both.
TEST(PagFor500, AnEmptyBatchWritesNothing)
{
    TRemessa r = RemessaBase("237", "CNAB 500");
    Log log;
    const TArquivoGerado a = Gera(r, log);
    EXPECT_TRUE(a.Linhas.isEmpty());
    EXPECT_FALSE(a.Rejeitado);
    EXPECT_TRUE(log.rows.empty());
}

TEST(PagFor500, ItemsItCannotWriteAreRejected)
{
    struct Caso { const char *nome; std::function<void(TItemRemessa &)> muda; QString trecho; };
    const std::vector<Caso> casos = {
        {"modality outside the layout", [](TItemRemessa &i) { i.MODALIDADE_PAGAMENTO = QStringLiteral("10"); },
         QStringLiteral("A modalidade de pagamento 10 não é prevista no leiaute PAG-FOR")},
        {"supplier without CPF", [](TItemRemessa &i) {
             // Built from TituloDoc because the supplier's own CPF is written when there is no
             // favoured party.
             i = TituloDoc(); i.CPF_FORNECEDOR.clear(); }, QStringLiteral("O CPF do fornecedor não está cadastrado!")},
        {"CPF of another length", [](TItemRemessa &i) {
             i = TituloDoc(); i.CPF_FORNECEDOR = QStringLiteral("12345678909"); }, QStringLiteral("11 caracteres para 15 posições")},
        {"two-character agency digit", [](TItemRemessa &i) { i.DIGITO_AGENCIA_FORNECEDOR = QStringLiteral("4X"); },
         QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")},
        {"long title number", [](TItemRemessa &i) { i.NUMERO_TITULO = QString(36, QLatin1Char('9')); },
         QStringLiteral("NUMERO_TITULO")},
    };
    for (const Caso &c : casos) {
        TRemessa r = TresItens();
        // Only the first of three items is spoiled. One bad item must leave the whole batch
        // without lines, and the two good ones must add no message.
        c.muda(r.Itens[0]);
        Log log;
        const TArquivoGerado a = Gera(r, log);
        EXPECT_TRUE(a.Rejeitado) << c.nome;
        EXPECT_TRUE(a.Linhas.isEmpty()) << c.nome;
        ASSERT_EQ(log.rows.size(), 1u) << c.nome;
        EXPECT_TRUE(log.rows[0].mensagem.contains(c.trecho)) << c.nome << ": " << log.rows[0].mensagem.toStdString();
        EXPECT_EQ(log.rows[0].titulo, double(r.Itens[0].SEQUENCIAL_TITULO_PAGAR));
        EXPECT_EQ(log.rows[0].fornecedor, double(r.Itens[0].CODIGO_FORNECEDOR));
    }
}

TEST(PagFor500, ItemChecksInTheLayoutsOrder)
{
    // The messages are spelled out in full because the test compares exact text and order, not
    // fragments.
    const QString banco = QStringLiteral("Código banco fornecedor incorreto!");
    const QString contaCompleta = QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");
    const QString agencia = QStringLiteral("Verifique a Agencia e dígito da Agência!");
    const QString conta = QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!");
    const QString carteira = QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!");
    const QString nosso = QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!");
    const QString numero = QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!");
    const QString barras = QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!");
    const QString fator = QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!");

    struct Caso { const char *nome; std::function<void(TItemRemessa &)> muda; QStringList mensagens; };
    const std::vector<Caso> casos = {
        {"clean", [](TItemRemessa &) {}, {}},
        {"modality 05 without account", [](TItemRemessa &i) {
             // The required account data depends on the modality: 05 needs agency, account and
             // both digits, 02 just the agency and its digit, 07 the agency, the account and the
             // account digit.
             i.MODALIDADE_PAGAMENTO = QStringLiteral("05"); i.CONTA_CORRENTE.clear(); }, {contaCompleta}},
        {"modality 02 without agency", [](TItemRemessa &i) {
             i.MODALIDADE_PAGAMENTO = QStringLiteral("02"); i.CODIGO_AGENCIA_FORNECEDOR.clear(); }, {agencia}},
        {"modality 07 without bank and account digit, agency digit not needed", [](TItemRemessa &i) {
             i.MODALIDADE_PAGAMENTO = QStringLiteral("07"); i.CODIGO_BANCO_FORNECEDOR.clear();
             i.DIGITO_CONTA_CORRENTE.clear(); i.DIGITO_AGENCIA_FORNECEDOR.clear(); }, {banco, conta}},
        {"title number", [](TItemRemessa &i) { i.TIPO_DOCUMENTO = QStringLiteral("03"); i.NUMERO_TITULO = QStringLiteral("A-1"); }, {numero}},
        {"bill of bank 237 with nothing", [](TItemRemessa &i) {
             // One item can collect several messages; the checks go on after the first failure,
             // and this list fixes their order.
             i = Boleto(); i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("237"); i.CONTA_CORRENTE.clear();
             i.FATOR_VENCIMENTO.clear(); }, {contaCompleta, carteira, nosso, barras, fator}},
        {"bill of bank 0237 compares the bar code reference as text", [](TItemRemessa &i) {
             // With the bank written as 0237 the bar code message of the previous case is not
             // expected, although the number is the same.
             i = Boleto(); i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("0237"); i.CARTEIRA = QStringLiteral("9");
             i.NOSSO_NUMERO = QStringLiteral("12"); }, {}},
    };
    const TRemessa r = RemessaBase("237", "CNAB 500");
    for (const Caso &c : casos) {
        TItemRemessa i = TituloCredito();
        c.muda(i);
        Log log;
        // The check runs directly on one item, without writing a file, and each case has its own
        // log so that messages do not carry over.
        VerificaItemPagFor(r, i, log.callback());
        QStringList mensagens;
        for (const Rejeicao &x : log.rows) mensagens << x.mensagem;
        EXPECT_EQ(mensagens, c.mensagens) << c.nome;
    }
}

} // namespace
