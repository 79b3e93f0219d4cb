// The generic CNAB 240 payment file: records field by field, whole files,
// counters, item checks and the amounts of each item.

#include "remittance/Cnab240.h"
#include "remittance/ValidaArquivoRemessa.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/RecontagemCnab240.h"

#include "frame/Rotinas.h"
#include "frame/U_KORVA.h"
#include "platform/rtl/BankFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace remessatest;

namespace {

// One lote of modality 01 with a title and a transfer.
TRemessa UmLote()
{
    TRemessa r = RemessaBase("237", "CNAB 240");
    // A lote entry holds purpose, modality, lote number and number of lotes. Both items must match
    // this purpose and modality to be written in it.
    r.Lotes = {{QString(), QStringLiteral("01"), 1, 1}};
    r.Itens = {TituloCredito(), Transferencia()};
    // Has to come after the items are set, as it closes the batch total over them: 1500.00 +
    // 250.50 = 1750.50.
    FechaTotal(r);
    return r;
}

// The same and a second lote of one bill (modality 31).
TRemessa DoisLotes()
{
    TRemessa r = UmLote();
    // The list is replaced, not extended, because each entry also carries the number of lotes,
    // which is now 2.
    r.Lotes = {{QString(), QStringLiteral("01"), 1, 2}, {QString(), QStringLiteral("31"), 2, 2}};
    r.Itens.push_back(Boleto());
    // UmLote closed its total without the bill, so it is done again: 1750.50 + 100.00 = 1850.50.
    FechaTotal(r);
    return r;
}

TArquivoGerado Gera(const TRemessa &r, Log &log)
{
    return GeraArquivoCnab240(LeiauteCnab240Generico(), r, log.callback());
}

// Runs the file check on the lines in memory and returns its result, 0 when it finds nothing to
// report. The messages are collected only if the caller passes a list.
int Valida(const TArquivoGerado &a, QStringList *mensagens = nullptr)
{
    return ValidaLinhasRemessa(a.Linhas, 237, QStringLiteral("CNAB 240"), a.Contadores,
                               [&](const QString &m) { if (mensagens) *mensagens << m; });
}

// Sums up a file as one word per record. Position 8 gives the record type, and for a detail record
// (3) position 14 gives the segment letter. J and J-52 share that letter, so position 15 tells
// them apart: a plain J has 0 there, a J-52 a blank.
QString Tipos(const QStringList &linhas)
{
    QStringList t;
    for (const QString &l : linhas) {
        if (l.at(7) != QLatin1Char('3')) t << l.mid(7, 1);
        else if (l.mid(13, 2) == QLatin1String("J ")) t << QStringLiteral("J52");
        else t << l.mid(13, 1);
    }
    return t.join(QLatin1Char(' '));
}

// The lower-case letters are intended: an accented letter loses its accent but is not capitalised,
// so Três becomes TReS. The letter ü is different and stays as it is, as segment J-52 shows.
const QString RazaoEmpresa = Com(QStringLiteral("FRIGORiFICO TReS IRMaOS LTDA"), 30);

TEST(Cnab240, FileHeaderFieldByField)
{
    Log log;
    const TArquivoGerado a = Gera(UmLote(), log);
    ASSERT_FALSE(a.Linhas.isEmpty());
    // Each entry is first position (1-based), length and text. The entries follow one another
    // without a gap from 1 to 240, so every character of the record is checked, blanks included;
    // keep it so when a field is moved.
    ConfereRegistro(a.Linhas[0], 240, {
        {1, 3, "237"}, {4, 4, "0000"}, {8, 1, "0"}, {9, 9, Br(9)}, {18, 1, "2"}, {19, 14, "12345678000195"},
        {33, 20, Com("CONV123", 20)}, {53, 5, "01234"}, {58, 1, "5"}, {59, 12, "000000098765"}, {71, 1, "7"},
        {72, 1, " "}, {73, 30, RazaoEmpresa}, {103, 30, Com("BANCO BRADESCO S.A.", 30)}, {133, 10, Br(10)},
        {143, 1, "1"}, {144, 8, "17122026"}, {152, 6, "103015"}, {158, 6, "000042"}, {164, 3, "089"},
        {167, 5, "01600"}, {172, 20, Br(20)}, {192, 20, Br(20)}, {212, 29, Br(29)},
    }, "file header");

    TRemessa pix = UmLote();
    pix.Pagamento.REMESSA_PIX = 1;
    // Index 171 is position 172, the field that is blank in the header above. The flag set on the
    // payment fills it with PIX.
    EXPECT_EQ(Gera(pix, log).Linhas[0].mid(171, 20), Com("PIX", 20));
}

TEST(Cnab240, LoteHeaderFieldByField)
{
    Log log;
    const TArquivoGerado a = Gera(UmLote(), log);
    ASSERT_GE(a.Linhas.size(), 2);
    // The agreement goes in with 00 in front here, unlike in the file header, and the postal code
    // is split into five and three digits.
    ConfereRegistro(a.Linhas[1], 240, {
        {1, 3, "237"}, {4, 4, "0001"}, {8, 1, "1"}, {9, 1, "C"}, {10, 2, "00"}, {12, 2, "01"}, {14, 3, "045"},
        {17, 1, " "}, {18, 1, "2"}, {19, 14, "12345678000195"}, {33, 20, Com("00CONV123", 20)}, {53, 5, "01234"},
        {58, 1, "5"}, {59, 12, "000000098765"}, {71, 1, "7"}, {72, 1, " "}, {73, 30, RazaoEmpresa},
        {103, 40, Br(40)}, {143, 30, Com("RUA DAS FLORES, 100", 30)}, {173, 5, Br(5)}, {178, 15, Br(15)},
        {193, 20, Com("CHAPECo", 20)}, {213, 5, "89800"}, {218, 3, "000"}, {221, 2, "SC"}, {223, 2, "01"},
        {225, 16, Br(16)},
    }, "lote header");
}

TEST(Cnab240, SegmentsAAndBFieldByField)
{
    Log log;
    const TArquivoGerado a = Gera(UmLote(), log);
    ASSERT_EQ(a.Linhas.size(), 8);
    // The company's own number in positions 74 to 93 is the type letter followed by the item's
    // sequence: D501 for this title, T502 for the transfer below.
    ConfereRegistro(a.Linhas[2], 240, {
        {1, 3, "237"}, {4, 4, "0001"}, {8, 1, "3"}, {9, 5, "00001"}, {14, 1, "A"}, {15, 1, "0"}, {16, 2, "00"},
        {18, 3, "018"}, {21, 3, "341"}, {24, 5, "00123"}, {29, 1, "4"}, {30, 12, "000000123456"}, {42, 1, "7"},
        {43, 1, " "}, {44, 30, Com("AcOUGUE SaO JORGE", 30)}, {74, 20, Com("D501", 20)}, {94, 8, "18122026"},
        {102, 3, "BRL"}, {105, 15, Zs(15)}, {120, 15, "000000000150000"}, {135, 20, Br(20)}, {155, 8, Zs(8)},
        {163, 15, Zs(15)}, {178, 40, Br(40)}, {218, 2, "00"}, {220, 5, "00000"}, {225, 2, "  "}, {227, 3, Br(3)},
        {230, 1, "0"}, {231, 10, Br(10)},
    }, "segment A of the title");
    // Reductions: rebate 5.00, 10 % of 1,500.00 and 3 days of 1.50 before the due date.
    ConfereRegistro(a.Linhas[3], 240, {
        {1, 3, "237"}, {4, 4, "0001"}, {8, 1, "3"}, {9, 5, "00002"}, {14, 1, "B"}, {15, 3, Br(3)}, {18, 1, "2"},
        {19, 14, "11222333000181"}, {33, 30, Com("AV. BRASIL, 500", 30)}, {63, 5, Br(5)}, {68, 15, Br(15)},
        {83, 15, Com("CENTRO", 15)}, {98, 20, Com("SAO PAULO", 20)}, {118, 5, "01310"}, {123, 3, "100"},
        {126, 2, "SP"}, {128, 8, "20122026"}, {136, 15, "000000000150000"}, {151, 15, "000000000000500"},
        {166, 15, "000000000015950"}, {181, 15, Zs(15)}, {196, 15, Zs(15)}, {211, 15, Br(15)}, {226, 1, "0"},
        {227, 6, Zs(6)}, {233, 8, Br(8)},
    }, "segment B of the title");
    // The transfer: its own sequence, the trimmed two-character account digit, no reductions.
    EXPECT_EQ(a.Linhas[4].mid(8, 6), QStringLiteral("00003A"));
    EXPECT_EQ(a.Linhas[4].mid(41, 2), QStringLiteral("X1"));
    EXPECT_EQ(a.Linhas[4].mid(73, 20), Com("T502", 20));
    EXPECT_EQ(a.Linhas[4].mid(119, 15), QStringLiteral("000000000025050"));
    EXPECT_EQ(a.Linhas[5].mid(8, 6), QStringLiteral("00004B"));
    // Positions 166 to 180, where the title has its 159.50.
    EXPECT_EQ(a.Linhas[5].mid(165, 15), Zs(15));
}

TEST(Cnab240, TwoItemsOfModality01MakeOneLoteOfEightRecords)
{
    Log log;
    const TArquivoGerado a = Gera(UmLote(), log);
    EXPECT_TRUE(log.rows.empty());
    EXPECT_EQ(Tipos(a.Linhas), QStringLiteral("0 1 A B A B 5 9"));
    // Six records are the header, two pairs of A and B and the trailer itself. The amount is the
    // sum of the gross values, 1500.00 + 250.50, without the title's reductions.
    ConfereRegistro(a.Linhas[6], 240, {
        {1, 3, "237"}, {4, 4, "0001"}, {8, 1, "5"}, {9, 9, Br(9)}, {18, 6, "000006"},
        {24, 18, "000000000000175050"}, {42, 18, Zs(18)}, {60, 6, "000000"}, {66, 165, Br(165)}, {231, 10, Br(10)},
    }, "lote trailer");
    ConfereRegistro(a.Linhas[7], 240, {
        {1, 3, "237"}, {4, 4, "9999"}, {8, 1, "9"}, {9, 9, Br(9)}, {18, 6, "000001"}, {24, 6, "000008"},
        {30, 6, "000000"}, {36, 205, Br(205)},
    }, "file trailer");
    // Four detail records and four control records (header and trailer of the file and of the
    // lote) must add up to the eight lines.
    EXPECT_EQ(a.Contadores.Contador_Registros, 4);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Controle, 4);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Arquivo, 8);
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Currency::FromCents(175050));
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Currency::FromCents(175050));
    QStringList mensagens;
    // The check compares the lines with these counters, so it would also notice a line written but
    // not counted.
    EXPECT_EQ(Valida(a, &mensagens), 0) << mensagens.join(QLatin1Char('|')).toStdString();
}

TEST(Cnab240, ASecondLoteOfOneBillAddsJAndJ52)
{
    Log log;
    const TArquivoGerado a = Gera(DoisLotes(), log);
    EXPECT_TRUE(log.rows.empty());
    EXPECT_EQ(Tipos(a.Linhas), QStringLiteral("0 1 A B A B 5 1 J J52 5 9"));
    // Joins the lote number, 0002, with modality 31 and layout version 040.
    EXPECT_EQ(a.Linhas[7].mid(3, 4) + a.Linhas[7].mid(11, 5), QStringLiteral("000231040"));
    // J and J-52 come from a single bill but count as two records, so the lote has 1 + 2 + 1 = 4.
    EXPECT_EQ(a.Linhas[10].mid(17, 6), QStringLiteral("000004"));
    EXPECT_EQ(a.Linhas[10].mid(23, 18), QStringLiteral("000000000000010000"));
    EXPECT_EQ(a.Linhas[11].mid(17, 12), QStringLiteral("000002000012"));
    // Two pairs of A and B plus J and J-52; the second lote adds two control records to the four
    // of a file with one lote.
    EXPECT_EQ(a.Contadores.Contador_Registros, 6);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Controle, 6);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Arquivo, 12);
    QStringList mensagens;
    EXPECT_EQ(Valida(a, &mensagens), 0) << mensagens.join(QLatin1Char('|')).toStdString();
}

TEST(Cnab240, SegmentsJAndJ52FieldByField)
{
    Log log;
    const TArquivoGerado a = Gera(DoisLotes(), log);
    ASSERT_EQ(a.Linhas.size(), 12);
    // Without the document value the bar code takes the factor of the
    // original due date (10/10/1997 gives 0003) and the gross value, and its
    // general digit is computed again.
    QString codigo = QStringLiteral("00190000300000100000000001234567890123456789");
    // The general digit is the fifth character of the code. The 0 standing there is only a
    // placeholder that the computed digit replaces.
    codigo.replace(4, 1, QString::number(DigitoCodigoBarras(codigo)));
    EXPECT_TRUE(ValidaDigitoCodigoBarras(codigo));
    ConfereRegistro(a.Linhas[8], 240, {
        {1, 3, "237"}, {4, 4, "0002"}, {8, 1, "3"}, {9, 5, "00001"}, {14, 1, "J"}, {15, 1, "0"}, {16, 2, "00"},
        {18, 44, codigo}, {62, 30, Com("DISTRIBUIDORA SUL", 30)}, {92, 8, "10101997"},
        {100, 15, "000000000010000"}, {115, 15, Zs(15)}, {130, 15, Zs(15)}, {145, 8, "18122026"},
        {153, 15, "000000000010000"}, {168, 15, Zs(15)}, {183, 20, Com("D503", 20)}, {203, 20, Br(20)},
        {223, 2, "01"}, {225, 6, Br(6)}, {231, 10, Br(10)},
    }, "segment J");
    // Three parties follow one another: company, supplier and a third one. Each starts with 1 for
    // a CPF or 2 for a CNPJ, and its number is filled with zeros to 15 digits: 11 digits get four
    // zeros, 14 get one.
    ConfereRegistro(a.Linhas[9], 240, {
        {1, 3, "237"}, {4, 4, "0002"}, {8, 1, "3"}, {9, 5, "00002"}, {14, 1, "J"}, {15, 1, " "}, {16, 2, "00"},
        {18, 2, "52"}, {20, 1, "2"}, {21, 15, "012345678000195"}, {36, 40, Com("FRIGORIFICO TRES IRMAOS", 40)},
        {76, 1, "2"}, {77, 15, "011222333000181"}, {92, 40, Com("DISTRIBUIDORA SUL", 40)}, {132, 1, "1"},
        {133, 15, "000012345678909"}, {148, 40, Com(QStringLiteral("JOSE MüLLER"), 40)}, {188, 53, Br(53)},
    }, "segment J-52");
}

TEST(Cnab240, BarCodeWithDocumentValueIsTakenAsRead)
{
    TRemessa r = DoisLotes();
    TItemRemessa i = Boleto();
    i.VALOR_DOCUMENTO = Valor("1234.56");
    i.FATOR_VENCIMENTO = QStringLiteral("9876");
    i.CAMPO_LIVRE = QStringLiteral("abc");
    TContextoCnab240 c;
    // The context points to the item and does not copy it, so the changes made to i further down
    // are seen through the same c.
    c.Remessa = &r;
    c.Item = &i;
    // The code is built from its parts: factor 9876, the amount as ten digits (1234.56 gives
    // 0000123456) and the free field, capitalised and filled with blanks to 25. That makes 44
    // characters, and the general digit is not computed again.
    EXPECT_EQ(CodigoBarrasSegmentoJ(c), QStringLiteral("0019398760000123456ABC") + Br(22));

    // A bill that cannot be rebuilt is refused, not written with a wrong code.
    i.VALOR_DOCUMENTO = Currency();
    // Without a document value the factor has to come from the original due date, and with that
    // empty too there is nothing to compute it from.
    i.DATA_VENCIMENTO_ORIGINAL.reset();
    EXPECT_THROW(CodigoBarrasSegmentoJ(c), ECampoRemessa);
    // Factors count days from 07/10/1997, which is why 10/10/1997 gives 3. This date lies one day
    // before the start and would give a negative factor.
    i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(1997, 10, 6);
    EXPECT_THROW(CodigoBarrasSegmentoJ(c), ECampoRemessa);
}

TEST(Cnab240, AnEmptyLoteStillHasItsHeaderAndTrailer)
{
    TRemessa r = UmLote();
    // The second lote differs from the first in its purpose only, 05 against none. That is enough
    // to keep both items out of it.
    r.Lotes = {{QString(), QStringLiteral("01"), 1, 2}, {QStringLiteral("05"), QStringLiteral("01"), 2, 2}};
    Log log;
    const TArquivoGerado a = Gera(r, log);
    EXPECT_EQ(Tipos(a.Linhas), QStringLiteral("0 1 A B A B 5 1 5 9"));
    EXPECT_EQ(a.Linhas[7].mid(9, 2), QStringLiteral("05"));
    // The trailer of an empty lote counts two records, its header and itself, and its total is
    // zero.
    EXPECT_EQ(a.Linhas[8].mid(0, 41), QStringLiteral("23700025") + Br(9) + QStringLiteral("000002") + Zs(18));
    EXPECT_EQ(a.Contadores.Qtde_Registros_Arquivo, 10);
    EXPECT_EQ(Valida(a), 0);
}

// A field that does not fit is never cut short: a shortened account number would still look valid,
// so the item is rejected and the whole file given up.
TEST(Cnab240, ARecordThatDoesNotFitRejectsItsItemAndNoFileIsMade)
{
    TRemessa r = UmLote();
    r.Itens[0].CONTA_CORRENTE = QStringLiteral("1234567890123");
    Log log;
    const TArquivoGerado a = Gera(r, log);
    EXPECT_TRUE(a.Rejeitado);
    // The second item is sound, but its records are dropped as well, and so is the file header.
    EXPECT_TRUE(a.Linhas.isEmpty());
    ASSERT_EQ(log.rows.size(), 1u);
    EXPECT_EQ(log.rows[0].mensagem,
              QStringLiteral("O campo CONTA_CORRENTE do registro Segmento A (posições 30 a 41) não comporta o valor "
                             "\"1234567890123\": 13 caracteres para 12 posições!"));
    EXPECT_EQ(log.rows[0].titulo, 9001);
    EXPECT_EQ(log.rows[0].fornecedor, 77);
}

TEST(Cnab240, ItemsAndLotesOfModalitiesWithoutRecordsAreRejected)
{
    TRemessa r = UmLote();
    // Two different failures in one batch: modality 02 has an item but no detail record in this
    // layout, and modality 10 is a lote for which the layout has no version.
    r.Lotes = {{QString(), QStringLiteral("02"), 1, 2}, {QString(), QStringLiteral("10"), 2, 2}};
    r.Itens[0].MODALIDADE_PAGAMENTO = QStringLiteral("02");
    r.Itens.resize(1);
    Log log;
    const TArquivoGerado a = Gera(r, log);
    EXPECT_TRUE(a.Rejeitado);
    EXPECT_TRUE(a.Linhas.isEmpty());
    ASSERT_EQ(log.rows.size(), 2u);
    EXPECT_EQ(log.rows[0], (Rejeicao{QStringLiteral("A modalidade de pagamento 02 não tem registro de detalhe neste "
                                                    "leiaute: o item não pode ser enviado!"), 9001, 77}));
    // A rejected lote belongs to no item, so title and supplier are 0. Both rows are logged in one
    // run; the first does not stop the search.
    EXPECT_EQ(log.rows[1], (Rejeicao{QStringLiteral("O lote 2 é da modalidade de pagamento 10, que este leiaute não gera!"), 0, 0}));
}

TEST(Cnab240, ABatchWithoutLotesHasNothingToSend)
{
    TRemessa r = UmLote();
    r.Lotes.clear();
    Log log;
    const TArquivoGerado a = Gera(r, log);
    EXPECT_TRUE(a.Linhas.isEmpty());
    // No lines does not mean failure here: Rejeitado stays false and nothing is logged, which is
    // how a caller tells an empty batch from a refused one.
    EXPECT_FALSE(a.Rejeitado);
    EXPECT_TRUE(log.rows.empty());
}

// The version depends on the modality, in one case on the bank (089 for 041 with modality 03) and
// for modality 10 on the item before it: only after an FGTS item does that lote get 012. An empty
// version means that the layout does not generate the lote.
TEST(Cnab240, LoteLayoutVersionFollowsTheModality)
{
    struct Caso { const char *banco; const char *modalidade; bool fgtsAnterior; const char *versao; };
    const Caso casos[] = {
        {"237", "01", false, "045"}, {"237", "47", false, "045"}, {"041", "03", false, "089"},
        {"237", "30", false, "040"}, {"237", "31", true, "040"},  {"237", "11", false, "012"},
        {"237", "16", false, "012"}, {"237", "24", false, "012"}, {"237", "10", true, "012"},
        {"237", "10", false, ""},    {"237", "25", false, ""},
    };
    for (const Caso &c : casos) {
        TRemessa r = RemessaBase(c.banco, "CNAB 240");
        TLoteRemessa lote{QString(), QString::fromLatin1(c.modalidade), 1, 1};
        TContextoCnab240 ctx;
        ctx.Remessa = &r;
        ctx.Lote = &lote;
        // The flag must not disturb the other modalities: 31 keeps version 040 with it set.
        ctx.FgtsItemAnterior = c.fgtsAnterior;
        EXPECT_EQ(LeiauteCnab240Generico().VersaoLote(ctx), QString::fromLatin1(c.versao)) << c.banco << " " << c.modalidade;
    }
}

TEST(Cnab240, PercentageDiscountCountsOnlyWhenItsDateIsNotBeforeThePayment)
{
    // diasDesconto is the distance in days from the payment date to the discount date; nullopt
    // leaves the item without a discount date, and then no discount counts.
    struct Caso { std::optional<int> diasDesconto; const char *tipo; const char *desconto; const char *reducoes; };
    const Caso casos[] = {
        {0, "P", "10", "25.00"},  {3, "P", "10", "25.00"}, {-1, "P", "10", "0"}, {std::nullopt, "P", "10", "0"},
        {0, "V", "7.25", "7.25"}, {-1, "V", "7.25", "0"},
    };
    TRemessa r = RemessaBase("237", "CNAB 240");
    for (const Caso &c : casos) {
        TItemRemessa i = TituloCredito();
        i.VALOR_BRUTO = Valor("250.00");
        // Rebate and daily discount are emptied so that Reducoes holds the dated discount alone:
        // 10 % of 250.00 is 25.00, and type V takes the amount as it stands, 7.25.
        i.ABATIMENTO = Currency();
        i.DESCONTO_DIARIO = Currency();
        i.TIPO_DESCONTO = QString::fromLatin1(c.tipo);
        i.DESCONTO = Valor(c.desconto);
        i.DATA_DESCONTO1.reset();
        if (c.diasDesconto) i.DATA_DESCONTO1 = IncDay(r.Pagamento.DATA_PAGAMENTO, *c.diasDesconto);
        // The 99 only marks a case without a date in the failure text; it takes no part in the
        // check.
        EXPECT_EQ(ValoresItemCnab240(r, i).Reducoes, Valor(c.reducoes)) << c.desconto << " " << c.diasDesconto.value_or(99);
    }
}

TEST(Cnab240, ItemAmountsByType)
{
    TRemessa r = RemessaBase("237", "CNAB 240");
    TItemRemessa i = TituloCredito();
    i.DESPESAS = Valor("1.00");
    i.TAXA_BOLETO = Valor("2.00");
    i.VALOR_MORA = Valor("3.00");
    i.MULTA = Valor("4.00");
    const TValoresItemCnab240 d = ValoresItemCnab240(r, i);
    EXPECT_EQ(d.Valor, Valor("1500.00"));
    // All four surcharges count: 1.00 + 2.00 + 3.00 + 4.00. The item needs no days late for them
    // in this layout.
    EXPECT_EQ(d.Acrescimos, Valor("10.00"));
    EXPECT_EQ(d.Reducoes, Valor("159.50"));

    // No daily discount once today reaches the original due date.
    r.Agora = EncodeDate(2026, 12, 20);
    // The due date of 20/12/2026 is now today, so the 4.50 for three days drops out: 159.50 - 4.50
    // = 155.00. The rebate and the percentage stay.
    EXPECT_EQ(ValoresItemCnab240(r, i).Reducoes, Valor("155.00"));

    // Only the type changes. The item keeps all its amounts, yet a transfer takes neither
    // surcharges nor reductions.
    i.TIPO = QStringLiteral("T");
    const TValoresItemCnab240 t = ValoresItemCnab240(r, i);
    EXPECT_EQ(t.Acrescimos, Currency());
    EXPECT_EQ(t.Reducoes, Currency());
}

TEST(Cnab240, ItemChecksLogEveryProblemOfTheItem)
{
    const QString banco = QStringLiteral("Código banco fornecedor incorreto!");
    const QString agencia = QStringLiteral("Verifique a Agencia e dígito da Agência!");
    const QString conta = QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");
    const QString carteira = QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!");
    const QString barras = QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!");
    const QString fator = QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!");
    const QString numero = QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!");

    struct Caso { const char *nome; std::function<void(TItemRemessa &)> muda; QStringList mensagens; };
    // Every case starts from a sound title and lists all messages expected, in the order in which
    // they are logged; an empty list means that the item passes. The bill cases replace the whole
    // item with Boleto before spoiling it.
    const std::vector<Caso> casos = {
        {"clean title", [](TItemRemessa &) {}, {}},
        {"no supplier bank", [](TItemRemessa &i) { i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("  "); }, {banco}},
        {"no account digit", [](TItemRemessa &i) { i.DIGITO_CONTA_CORRENTE.clear(); }, {conta}},
        {"modality 02 without agency digit", [](TItemRemessa &i) {
             i.MODALIDADE_PAGAMENTO = QStringLiteral("02"); i.DIGITO_AGENCIA_FORNECEDOR.clear(); }, {agencia}},
        {"modality 41 without bank and agency", [](TItemRemessa &i) {
             i.MODALIDADE_PAGAMENTO = QStringLiteral("41"); i.CODIGO_BANCO_FORNECEDOR.clear(); i.CODIGO_AGENCIA_FORNECEDOR.clear(); },
         {banco, conta}},
        {"title number with letters", [](TItemRemessa &i) { i.NUMERO_TITULO = QStringLiteral("NF-12A"); }, {numero}},
        {"title number checked only for types 01 and 03", [](TItemRemessa &i) {
             i.NUMERO_TITULO = QStringLiteral("NF-12A"); i.TIPO_DOCUMENTO = QStringLiteral("02"); }, {}},
        {"transfer number not checked", [](TItemRemessa &i) { i.TIPO = QStringLiteral("T"); i.NUMERO_TITULO = QStringLiteral("X"); }, {}},
        {"bill of bank 237 without wallet and short nosso numero", [](TItemRemessa &i) {
             i = Boleto(); i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("237"); i.NOSSO_NUMERO = QStringLiteral("1234"); },
         {carteira, barras}},
        {"bill with wallet", [](TItemRemessa &i) {
             i = Boleto(); i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("237"); i.CARTEIRA = QStringLiteral("09");
             i.NOSSO_NUMERO = QStringLiteral("12345"); }, {}},
        {"bill without index and factor", [](TItemRemessa &i) {
             i = Boleto(); i.CODIGO_INDICE = QStringLiteral(" "); i.FATOR_VENCIMENTO.clear(); }, {barras, fator}},
        {"bill with a short free field", [](TItemRemessa &i) { i = Boleto(); i.CAMPO_LIVRE = QStringLiteral(" 1234 "); }, {barras}},
    };
    // This batch has its layout version and recording density filled in. If either were missing,
    // every item would log one more row, as the next test shows.
    const TRemessa r = RemessaBase("237", "CNAB 240");
    for (const Caso &c : casos) {
        TItemRemessa i = TituloCredito();
        c.muda(i);
        Log log;
        // The check only logs and returns nothing used here, so one item can collect several rows;
        // each must name the title and supplier of that same item.
        VerificaItemCnab240(r, i, log.callback());
        QStringList mensagens;
        for (const Rejeicao &x : log.rows) {
            mensagens << x.mensagem;
            EXPECT_EQ(x.titulo, double(i.SEQUENCIAL_TITULO_PAGAR));
            EXPECT_EQ(x.fornecedor, double(i.CODIGO_FORNECEDOR));
        }
        EXPECT_EQ(mensagens, c.mensagens) << c.nome;
    }
}

TEST(Cnab240, ABankWithoutLayoutVersionOrDensityLogsOneRowPerItem)
{
    TRemessa r = DoisLotes();
    // Emptying one of the two fields is enough, although the message names both.
    r.Parametro.DENSIDADE_GRAVACAO_PAGFOR.clear();
    Log log;
    // The fault lies with the bank and not with an item, but it is logged once for each of the
    // three items, so that every title shows why it was held back.
    for (const TItemRemessa &i : r.Itens) VerificaItemCnab240(r, i, log.callback());
    ASSERT_EQ(log.rows.size(), 3u);
    for (const Rejeicao &x : log.rows)
        EXPECT_EQ(x.mensagem, QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não "
                                             "estão preenchidos corretamente no Cadastro do Banco 237"));
}

TEST(Cnab240, TaxSegmentsOWAndN)
{
    TRemessa r = RemessaBase("237", "CNAB 240");
    // Four characters here, while positions 1 to 3 of every record still have to read 237.
    r.Pagamento.CODIGO_BANCO = QStringLiteral("2370");
    r.Lotes = {{QString(), QStringLiteral("11"), 1, 4}, {QString(), QStringLiteral("16"), 2, 4},
               {QString(), QStringLiteral("17"), 3, 4}, {QString(), QStringLiteral("18"), 4, 4}};
    // Amounts and taxpayer data shared by the four items, so that the records differ only by what
    // their modality does with them.
    TItemRemessa base = TituloCredito();
    base.VALOR_BRUTO = Valor("300.00");
    base.MULTA = Valor("6.00");
    base.VALOR_MORA = Valor("1.10");
    base.VALOR_OUTRAS_ENTIDADES = Valor("0.90");
    base.CODIGO_RECEITA_TRIBUTO = QStringLiteral("2100");
    base.TIPO_CONTRIBUINTE = QStringLiteral("1");
    base.ID_CONTRIBUINTE = QStringLiteral("12.345.678/0001-95");
    base.NOME_CONTRIBUINTE = QStringLiteral("Frigorífico");
    base.EXERCICIO = QStringLiteral("2026");
    base.NUMERO_REFERENCIA_TRIBUTO = QStringLiteral("REF-77");
    base.VALOR_RECEITA_BRUTA_ACUMULADA = Valor("12000.00");
    TItemRemessa fgts = base;
    fgts.MODALIDADE_PAGAMENTO = QStringLiteral("11");
    // This flag makes the item an FGTS payment, which adds a segment W after its O. Both belong to
    // one item but take consecutive record numbers.
    fgts.PAGAMENTO_FGTS = 1;
    fgts.CODIGO_BARRA_BOLETO = QStringLiteral("85800000003000000000000000000000000000000000");
    fgts.DATA_VENCIMENTO_BOLETO = EncodeDate(2026, 12, 20);
    fgts.DATA_PAGAMENTO_BOLETO = EncodeDate(2026, 12, 18);
    fgts.NOSSO_NUMERO = QStringLiteral("NN-1");
    fgts.ID_FGTS = QStringLiteral("FGTS0001");
    fgts.NUMERO_LACRE_CONECT_SOCIAL = QStringLiteral("123");
    fgts.DIGITO_LACRE_CONECT_SOCIAL = QStringLiteral("4");
    TItemRemessa n16 = base, n17 = base, n18 = base;
    n16.MODALIDADE_PAGAMENTO = QStringLiteral("16");
    n17.MODALIDADE_PAGAMENTO = QStringLiteral("17");
    n18.MODALIDADE_PAGAMENTO = QStringLiteral("18");
    r.Itens = {fgts, n16, n17, n18};
    FechaTotal(r);
    Log log;
    const TArquivoGerado a = Gera(r, log);
    EXPECT_TRUE(log.rows.empty());
    ASSERT_EQ(Tipos(a.Linhas), QStringLiteral("0 1 O W 5 1 N 5 1 N 5 1 N 5 9"));
    EXPECT_EQ(a.Linhas[1].mid(13, 3), QStringLiteral("012"));

    ConfereRegistro(a.Linhas[2], 240, {
        {1, 3, "237"}, {4, 4, "0001"}, {8, 1, "3"}, {9, 5, "00001"}, {14, 1, "O"}, {15, 1, "0"}, {16, 2, "00"},
        {18, 44, "85800000003000000000000000000000000000000000"}, {62, 30, Com("AcOUGUE SaO JORGE", 30)},
        {92, 8, "20122026"}, {100, 8, "18122026"}, {108, 15, "000000000030000"}, {123, 20, Com("D501", 20)},
        {143, 20, Com("NN-1", 20)}, {163, 68, Br(68)}, {231, 10, Br(10)},
    }, "segment O");
    // The seal and its digit are filled with zeros on the left, 123 to nine digits and 4 to two,
    // while the FGTS identification is text filled with blanks to 16.
    ConfereRegistro(a.Linhas[3], 240, {
        {1, 3, "237"}, {4, 4, "0001"}, {8, 1, "3"}, {9, 5, "00002"}, {14, 1, "W"}, {15, 1, "1"}, {16, 1, "1"},
        {17, 80, Br(80)}, {97, 80, Br(80)}, {177, 2, "01"}, {179, 6, Com("2100", 6)}, {185, 2, "1 "},
        {187, 14, "12345678000195"}, {201, 16, Com("FGTS0001", 16)}, {217, 9, "000000123"}, {226, 2, "04"},
        {228, 1, " "}, {229, 2, "  "}, {231, 10, Br(10)},
    }, "segment W");
    // Positions 14 to 132, the same in all three kinds of segment N.
    const std::vector<Esperado> inicioN = {
        {14, 1, "N"}, {15, 1, "0"}, {16, 2, "00"}, {18, 20, Com("D501", 20)}, {38, 20, Br(20)},
        {58, 30, Com("FRIGORiFICO", 30)}, {88, 8, "18122026"}, {96, 15, "000000000030000"}, {111, 6, Com("2100", 6)},
        {117, 2, "01"}, {119, 14, "12345678000195"},
    };
    // Puts the expected record together in order: start of the line, shared part, modality at 133
    // to 134, the part given by the caller, closing blanks. The caller's part must therefore cover
    // 135 to 230 without a gap.
    const auto segmentoN = [&](const char *lote, const char *modalidade, std::vector<Esperado> resto) {
        std::vector<Esperado> t = {{1, 3, "237"}, {4, 4, QString::fromLatin1(lote)}, {8, 1, "3"}, {9, 5, "00001"}};
        t.insert(t.end(), inicioN.begin(), inicioN.end());
        t.push_back({133, 2, QString::fromLatin1(modalidade)});
        t.insert(t.end(), resto.begin(), resto.end());
        t.push_back({231, 10, Br(10)});
        return t;
    };
    // Interest and other entities share one field here: 1.10 + 0.90 = 2.00. The fine of 6.00 has
    // its own, and the year is filled with zeros to eight digits.
    ConfereRegistro(a.Linhas[6], 240, segmentoN("0002", "16", {
        {135, 8, "00002026"}, {143, 17, Com("REF-77", 17)}, {160, 15, "000000000030000"}, {175, 15, "000000000000600"},
        {190, 15, "000000000000200"}, {205, 8, "20122026"}, {213, 18, Br(18)},
    }), "segment N of modality 16");
    // For modality 17 the 0.90 of other entities stands alone, and neither the fine nor the
    // interest is written.
    ConfereRegistro(a.Linhas[9], 240, segmentoN("0003", "17", {
        {135, 6, "002026"}, {141, 15, "000000000030000"}, {156, 15, "000000000000090"}, {171, 15, Zs(15)},
        {186, 45, Br(45)},
    }), "segment N of modality 17");
    // 300.00 over 12,000.00 is 2.5 %, written in hundredths of a percent.
    ConfereRegistro(a.Linhas[12], 240, segmentoN("0004", "18", {
        {135, 8, "00002026"}, {143, 15, "000000001200000"}, {158, 7, "0000250"}, {165, 15, "000000000030000"},
        {180, 15, "000000000000600"}, {195, 15, "000000000000200"}, {210, 21, Br(21)},
    }), "segment N of modality 18");

    // The percentage divides by the gross revenue, so zero cannot be carried: the item is
    // rejected, and with it the file, instead of a made-up percentage being written.
    r.Itens[3].VALOR_RECEITA_BRUTA_ACUMULADA = Currency();
    Log zero;
    EXPECT_TRUE(Gera(r, zero).Rejeitado);
    ASSERT_EQ(zero.rows.size(), 1u);
    EXPECT_TRUE(zero.rows[0].mensagem.contains(QStringLiteral("receita bruta acumulada")));
}

TEST(Cnab240, WrittenFileIsByteExactWindows1252WithCrLf)
{
    Log log;
    const TRemessa r = DoisLotes();
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("PG171200.REM"));
    TArquivoGerado a;
    {
        // The block ends the writer's life before the file is read back, and Finish has to be
        // called once the last line is written.
        TBankFileWriter w(nome);
        const std::function<void(const QString &)> grava = [&](const QString &l) { w.WriteLine(l); };
        a = GeraArquivoCnab240(LeiauteCnab240Generico(), r, log.callback(), grava);
        w.Finish();
    }
    // With a function to write them, the lines go out one by one and are not kept in the result;
    // only the counters come back, and the check at the end needs them.
    EXPECT_TRUE(a.Linhas.isEmpty());
    const QByteArray bytes = LeArquivo(nome);
    const QByteArray esperado = LeArquivo(Golden("cnab240_dois_lotes.rem"));
    // Each of the 12 records takes 240 bytes plus CR and LF. In UTF-8 the ü would take two bytes
    // and make its record too long.
    EXPECT_EQ(bytes.size(), 12 * 242);
    EXPECT_EQ(bytes.count("\r\n"), 12);
    EXPECT_TRUE(bytes.contains("JOSE M\xFCLLER"));   // one byte per character
    EXPECT_EQ(bytes, esperado) << "golden file differs; written file kept at " << nome.toStdString();
    // The directory normally vanishes with dir at the end of the test; on a difference it is kept
    // so that the two files can be compared.
    if (bytes != esperado) dir.setAutoRemove(false);
    // Recounts the trailers from the bytes on disk alone, without the generator's counters, so an
    // error shared by counters and trailers would still show.
    const Recontagem recontagem = RecontaTrailersCnab240(LinhasArquivoRemessa(bytes));
    EXPECT_TRUE(recontagem.Diferencas.isEmpty()) << recontagem.Diferencas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(recontagem.Lotes, 2);
    QStringList mensagens;
    EXPECT_EQ(ValidaArquivoRemessa(nome, 237, QStringLiteral("CNAB 240"), a.Contadores,
                                   [&](const QString &m) { mensagens << m; }),
              0)
        << mensagens.join(QLatin1Char('|')).toStdString();
}

} // namespace

namespace {

TEST(Cnab240, ABankLayoutReusesTheEngineAndReplacesOnlyWhatDiffers)
{
    // A copy of the generic layout to be changed in two places, the segment table and the rule
    // that assigns items to lotes; the rest is used as it is.
    TLeiauteCnab240 banco = LeiauteCnab240Generico();
    // at throws if there is no segment A, where operator[] would quietly add an empty one. Only
    // the field at position 230 is exchanged, and the other fields keep their places.
    banco.Segmentos.at(QStringLiteral("A")) = banco.Segmentos.at(QStringLiteral("A")).Substitui(
        230, {campo::Fixo<TContextoCnab240>(230, QStringLiteral("1"))}, QStringLiteral("Segmento A do banco"));
    // Compares the modality only. The generic rule also compares the purpose, and under it the
    // transfer with purpose 07 would not enter this lote, whose purpose is empty.
    banco.ItemDoLote = [](const TItemRemessa &item, const TLoteRemessa &lote) {
        return ModalidadeCnab240(item.MODALIDADE_PAGAMENTO) == ModalidadeCnab240(lote.MODALIDADE_PAGAMENTO);
    };
    TRemessa r = UmLote();
    r.Itens[1].FINALIDADE_DOC = QStringLiteral("07");   // joins the lote all the same
    Log log;
    const TArquivoGerado a = GeraArquivoCnab240(banco, r, log.callback());
    ASSERT_EQ(a.Linhas.size(), 8);
    EXPECT_EQ(a.Linhas[2].mid(229, 1), QStringLiteral("1"));
    // The purpose itself is still written, filled with zeros to five digits.
    EXPECT_EQ(a.Linhas[4].mid(219, 5), QStringLiteral("00007"));
    // A file made with the generic layout still has 0 there, so the change stayed within the copy.
    EXPECT_EQ(Gera(UmLote(), log).Linhas[2].mid(229, 1), QStringLiteral("0"));
}

} // namespace

// An item belongs to a lote when both modalities read the same in their
// two-digit form and both purposes the same once trimmed: "1", " 1", "01"
// and "1 " are one modality, "0" and "" another; "001" and "10" are others.
TEST(Cnab240, AnItemBelongsToTheLoteOfItsModalityInItsTwoDigitForm)
{
    struct Caso {
        const char *item, *lote, *finalidadeItem, *finalidadeLote;
        bool doLote;
    };
    // Blanks at the ends are dropped and a short modality is filled with zeros to two characters:
    // "A" reads as 0A, and "" as 00, the same as "0". Longer ones are not cut, so 031 is not 31,
    // and a blank in the middle stays, so "0 1" is not 01.
    const Caso casos[] = {
        {"01", "01", "", "", true},     {"1", "01", "", "", true},      {" 1", "01", "", "", true},
        {"1 ", "1", "", "", true},      {"01", "001", "", "", false},   {"10", "01", "", "", false},
        {"", "00", "", "", true},       {" ", "", "", "", true},        {"0", "", "", "", true},
        {"", "", "", "", true},         {"41", "43", "", "", false},    {"A", "0A", "", "", true},
        {"01", "01", "CC", " CC ", true}, {"01", "01", "CC", "CD", false}, {"01", "01", "", " ", true},
        {"031", "31", "", "", false},   {"0 1", "01", "", "", false},
    };
    for (const Caso &c : casos) {
        TItemRemessa item;
        item.MODALIDADE_PAGAMENTO = QString::fromUtf8(c.item);
        item.FINALIDADE_DOC = QString::fromUtf8(c.finalidadeItem);
        TLoteRemessa lote;
        lote.MODALIDADE_PAGAMENTO = QString::fromUtf8(c.lote);
        lote.FINALIDADE_DOC = QString::fromUtf8(c.finalidadeLote);
        // States the rule a second time, through ModalidadeCnab240, and checks it against the
        // table before the function itself. If only the second check fails, the fault is in
        // ItemDoLoteCnab240; if both do, look at ModalidadeCnab240 or the table.
        const bool esperado = ModalidadeCnab240(item.MODALIDADE_PAGAMENTO) == ModalidadeCnab240(lote.MODALIDADE_PAGAMENTO)
                              && item.FINALIDADE_DOC.trimmed() == lote.FINALIDADE_DOC.trimmed();
        EXPECT_EQ(esperado, c.doLote) << c.item << " / " << c.lote;
        EXPECT_EQ(ItemDoLoteCnab240(item, lote), c.doLote) << c.item << " / " << c.lote;
    }
}
