// Banco do Brasil's CNAB 240 payment file: records field by field, the
// bank's edge cases as whole files, its item checks and the items it refuses.

#include "remittance/Cnab240Brasil.h"
#include "remittance/ValidaArquivoRemessa.h"

#include "boleto/DigitosCodigoBarras.h"
#include "boleto/FatorVencimento.h"
#include "platform/rtl/BankFile.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/GoldenCnab240.h"
#include "remittance/tests/RecontagemCnab240.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace remessatest;

// The 28 characters are filled to the 30 of positions 73 to 102. The lower-case letters mark where
// the name has accents and must stay as they are, because the comparison distinguishes case.
const QString RazaoEmpresa = Com("FRIGORiFICO TReS IRMaOS LTDA", 30);

// The bank code is given as 1 and the records expect 001. The name set here ends in S.A., while
// the file header is expected to read just BANCO DO BRASIL.
TRemessa RemessaBrasil()
{
    TRemessa r = RemessaBase("1", "CNAB 240");
    r.Parametro.BANCO = QStringLiteral("Banco do Brasil S.A.");
    return r;
}

// Service type 20 is the default. Tests pass 98, 22 or an empty string where the modality calls
// for another service or the refusal itself is under test.
TItemRemessa Credito(const char *servico = "20")
{
    TItemRemessa i = TituloCredito();
    i.FINALIDADE_DOC = QString::fromLatin1(servico);
    return i;
}

// Two credits of a supplier payment and one bill of another bank.
TRemessa DoisLotes()
{
    TRemessa r = RemessaBrasil();
    TItemRemessa transferencia = Transferencia();
    transferencia.FINALIDADE_DOC = QStringLiteral("20");
    TItemRemessa boleto = Boleto();
    boleto.FINALIDADE_DOC = QStringLiteral("98");
    r.Itens = {Credito(), transferencia, boleto};
    // The lotes are written out by hand as service, modality, number and number of lotes. The
    // first takes the credit and the transfer, the second the bill, and both state a count of 2.
    r.Lotes = {{QStringLiteral("20"), QStringLiteral("01"), 1, 2}, {QStringLiteral("98"), QStringLiteral("31"), 2, 2}};
    FechaTotal(r);
    return r;
}

TRemessa ComLotes(std::vector<TItemRemessa> itens) { return ComLotesCnab240(RemessaBrasil(), std::move(itens)); }

// No line callback is passed, so the lines come back in Linhas and no file is written. The log
// belongs to the caller and has to outlive the call.
TArquivoGerado Gera(const TRemessa &r, Log &log)
{
    return GeraArquivoCnab240(LeiauteCnab240Brasil(), r, log.callback());
}

TArquivoGerado ConfereGolden(const TRemessa &r, const char *golden)
{
    return ConfereGoldenCnab240(LeiauteCnab240Brasil(), 1, r, golden);
}

TEST(Cnab240Brasil, TwoLotesOfCreditsAndBillsRecordByRecord)
{
    const TArquivoGerado a = ConfereGolden(DoisLotes(), "brasil_dois_lotes.rem");
    ASSERT_EQ(a.Linhas.size(), 12);
    EXPECT_EQ(TiposCnab240(a.Linhas), QStringLiteral("0 1 A B A B 5 1 J J52 5 9"));
    // Six details, A B A B J J-52, and six control records make the twelve. The amounts are
    // 1500.00, 250.50 and 100.00, which add up to the 1850.50 checked below.
    EXPECT_EQ(a.Contadores.Contador_Registros, 6);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Arquivo, 12);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Controle, 6);
    // Both totals are real sums: what the items owe and what was written.
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Valor("1850.50"));
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("1850.50"));
    // The sequence runs on from one item to the next within a lote: A and B of the first credit
    // take 1 and 2, and the second credit's A takes 3.
    for (int n : {2, 3, 4}) EXPECT_EQ(a.Linhas[n].mid(8, 5), QStringLiteral("0000%1").arg(n - 1));

    ConfereRegistro(a.Linhas[0], 240, {
        {1, 3, "001"}, {4, 4, "0000"}, {8, 1, "0"}, {9, 9, Br(9)}, {18, 1, "2"}, {19, 14, "12345678000195"},
        {33, 20, Com("00CONV1230126", 20)}, {53, 5, "01234"}, {58, 1, "5"}, {59, 12, "000000098765"},
        {71, 1, "7"}, {72, 1, " "}, {73, 30, RazaoEmpresa}, {103, 30, Com("BANCO DO BRASIL", 30)},
        {133, 10, Br(10)}, {143, 1, "1"}, {144, 8, "17122026"}, {152, 6, "103015"}, {158, 6, "000042"},
        {164, 3, "030"}, {167, 5, "00000"}, {172, 54, Br(54)}, {226, 3, "000"}, {229, 12, Br(12)},
    }, "file header");
    // The 85 characters from position 18 to 102, from the registration to the company name, must
    // equal those of the file header, so a change to one record has to be made in the other.
    ConfereRegistro(a.Linhas[1], 240, {
        {1, 3, "001"}, {4, 4, "0001"}, {8, 1, "1"}, {9, 1, "C"}, {10, 2, "20"}, {12, 2, "01"}, {14, 3, "020"},
        {17, 1, " "}, {18, 85, a.Linhas[0].mid(17, 85)}, {103, 40, Br(40)},
        {143, 30, Com("RUA DAS FLORES, 100", 30)}, {173, 20, Br(20)}, {193, 20, Com("CHAPECo", 20)},
        {213, 5, "89800"}, {218, 3, "000"}, {221, 2, "SC"}, {223, 18, Br(18)},
    }, "lote header");
    ConfereRegistro(a.Linhas[2], 240, {
        {1, 3, "001"}, {4, 4, "0001"}, {8, 1, "3"}, {9, 5, "00001"}, {14, 1, "A"}, {15, 1, "0"}, {16, 2, "00"},
        {18, 3, "700"}, {21, 3, "341"}, {24, 5, "00123"}, {29, 1, "4"}, {30, 12, "000000123456"}, {42, 1, "7"},
        {43, 1, " "}, {44, 30, Com("AcOUGUE SaO JORGE", 30)}, {74, 20, Com("501", 20)}, {94, 8, "18122026"},
        {102, 3, "BRL"}, {105, 15, Zs(15)}, {120, 15, "000000000150000"}, {135, 20, Br(20)}, {155, 8, Zs(8)},
        {163, 15, Zs(15)}, {178, 52, Br(52)}, {230, 1, "0"}, {231, 10, Br(10)},
    }, "segment A");
    // U: the 5.00 rebate, 10 % of 1,500.00 and three days of 1.50.
    ConfereRegistro(a.Linhas[3], 240, {
        {1, 3, "001"}, {4, 4, "0001"}, {8, 1, "3"}, {9, 5, "00002"}, {14, 1, "B"}, {15, 3, Br(3)}, {18, 1, "2"},
        {19, 14, "11222333000181"}, {33, 30, Com("AV. BRASIL, 500", 30)}, {63, 20, Br(20)},
        {83, 15, Com("CENTRO", 15)}, {98, 20, Com("SAO PAULO", 20)}, {118, 5, "01310"}, {123, 3, "100"},
        {126, 2, "SP"}, {128, 8, "20122026"}, {136, 15, "000000000150000"}, {151, 15, "000000000000500"},
        {166, 15, "000000000015950"}, {181, 15, Zs(15)}, {196, 15, Zs(15)}, {211, 30, Br(30)},
    }, "segment B");
    EXPECT_EQ(a.Linhas[4].mid(41, 2), QStringLiteral("X1"));   // the trimmed two-character digit
    // Six records are the header, two pairs of A and B, and this trailer. The amount is 1500.00
    // plus 250.50; the copies in the B segments are not added.
    ConfereRegistro(a.Linhas[6], 240, {
        {1, 3, "001"}, {4, 4, "0001"}, {8, 1, "5"}, {9, 9, Br(9)}, {18, 6, "000006"},
        {24, 18, "000000000000175050"}, {42, 18, Zs(18)}, {60, 181, Br(181)},
    }, "lote trailer of credits");

    const QString fator = FatorVencimento(EncodeDate(2026, 12, 20));
    const QString codigo = a.Linhas[8].mid(17, 44);
    // The table below takes the expected digit from the record itself and so proves nothing about
    // it. This line does, by working the digit out again from the 44 characters and comparing it
    // with the fifth.
    EXPECT_EQ(QString::number(febraban::DigitoGeralCodigoBarras(codigo)), codigo.mid(4, 1));
    // The bar code spans positions 18 to 61: bank and currency 0019, the check digit, the
    // four-digit factor, ten digits of value and a free field of 25. The widths 4, 1, 4, 10 and 25
    // add up to 44.
    ConfereRegistro(a.Linhas[8], 240, {
        {1, 3, "001"}, {4, 4, "0002"}, {8, 1, "3"}, {9, 5, "00001"}, {14, 1, "J"}, {15, 1, "0"}, {16, 2, "00"},
        {18, 4, "0019"}, {22, 1, codigo.mid(4, 1)}, {23, 4, fator}, {27, 10, "0000010000"},
        {37, 25, "0000001234567890123456789"}, {62, 30, Com("DISTRIBUIDORA SUL", 30)}, {92, 8, "20122026"},
        {100, 15, "000000000010000"}, {115, 15, Zs(15)}, {130, 15, Zs(15)}, {145, 8, "18122026"},
        {153, 15, "000000000010000"}, {168, 15, Zs(15)}, {183, 20, Com("503", 20)}, {203, 20, Br(20)},
        {223, 2, "01"}, {225, 16, Br(16)},
    }, "segment J");
    // The registrations of the three parties are filled with zeros to 15 digits, so a CNPJ gains
    // one and a CPF four. A digit before each gives the kind: 2 for the two companies, 1 for the
    // person.
    ConfereRegistro(a.Linhas[9], 240, {
        {1, 3, "001"}, {4, 4, "0002"}, {8, 1, "3"}, {9, 5, "00002"}, {14, 1, "J"}, {15, 1, " "}, {16, 2, "00"},
        {18, 2, "52"}, {20, 1, "2"}, {21, 15, "012345678000195"}, {36, 40, Com("FRIGORIFICO TRES IRMAOS", 40)},
        {76, 1, "2"}, {77, 15, "011222333000181"}, {92, 40, Com("DISTRIBUIDORA SUL", 40)}, {132, 1, "1"},
        {133, 15, "000012345678909"}, {148, 40, Com(QStringLiteral("JOSE MüLLER"), 40)}, {188, 53, Br(53)},
    }, "segment J-52");
    ConfereRegistro(a.Linhas[10], 240, {
        {1, 3, "001"}, {4, 4, "0002"}, {8, 1, "5"}, {9, 9, Br(9)}, {18, 6, "000004"},
        {24, 18, "000000000000010000"}, {42, 18, Zs(18)}, {60, 6, "000000"}, {66, 175, Br(175)},
    }, "lote trailer of bills");
    ConfereRegistro(a.Linhas[11], 240, {
        {1, 3, "001"}, {4, 4, "9999"}, {8, 1, "9"}, {9, 9, Br(9)}, {18, 6, "000002"}, {24, 6, "000012"},
        {30, 6, "000000"}, {36, 205, Br(205)},
    }, "file trailer");
}

TEST(Cnab240Brasil, ClearingCodeAndAccountOfACredit)
{
    struct Caso { const char *nome; const char *modalidade; const char *banco; const char *documento; const char *bruto; const char *esperado; };
    // Modality 03 is a DOC, code 700, while both the document value and the gross value stay under
    // 5000.00. Either one reaching that amount makes it a TED, code 018; the limit itself already
    // counts as a TED. A payee at bank 1, or modality 02 or 05, gives 000 whatever the amount.
    const Caso casos[] = {
        {"DOC below 5,000.00", "03", "341", "4999.99", "4999.99", "700"},
        {"document value at 5,000.00", "03", "341", "5000.00", "4999.99", "018"},
        {"gross value at 5,000.00", "03", "341", "0", "5000.00", "018"},
        {"a payee at bank 1", "03", "001", "9000.00", "9000.00", "000"},
        {"an administrative credit", "02", "341", "9000.00", "9000.00", "000"},
        {"a savings account", "05", "341", "0", "10.00", "000"},
    };
    std::vector<TItemRemessa> itens;
    for (const Caso &c : casos) {
        // Modality 05 with service 20 is a pair the bank's item checks refuse, so the savings case
        // uses 98. Comparing with QLatin1String compares the text and not the pointers.
        TItemRemessa i = Credito(c.modalidade == QLatin1String("05") ? "98" : "20");
        i.SEQUENCIAL_ITEM_PAGAMENTO = 600 + qint64(itens.size());
        i.MODALIDADE_PAGAMENTO = QString::fromLatin1(c.modalidade);
        i.CODIGO_BANCO_FORNECEDOR = QString::fromLatin1(c.banco);
        i.VALOR_DOCUMENTO = Valor(c.documento);
        i.VALOR_BRUTO = Valor(c.bruto);
        itens.push_back(i);
    }
    TItemRemessa ordem = Credito();
    ordem.SEQUENCIAL_ITEM_PAGAMENTO = 700;
    ordem.MODALIDADE_PAGAMENTO = QStringLiteral("10");
    itens.push_back(ordem);
    const TArquivoGerado a = ConfereGolden(ComLotes(itens), "brasil_compensacao.rem");
    for (std::size_t n = 0; n < std::size(casos); ++n) {
        // Cases that share a modality share a lote, so their records have no simple index. The
        // item's own number, 600 onwards, is written at position 74 and identifies its segment A,
        // which is why the numbers must differ.
        const QString seu = Com(QString::number(600 + n), 20);
        const auto linha = std::find_if(a.Linhas.begin(), a.Linhas.end(), [&](const QString &l) {
            return l.mid(13, 1) == QLatin1String("A") && l.mid(73, 20) == seu;
        });
        // Stops the test when no record matches, because linha is dereferenced just below.
        ASSERT_NE(linha, a.Linhas.end()) << casos[n].nome;
        EXPECT_EQ(linha->mid(17, 3), QString::fromLatin1(casos[n].esperado)) << casos[n].nome;
        // A DOC/TED leaves the agency digit blank.
        EXPECT_EQ(linha->mid(28, 1), casos[n].modalidade == QLatin1String("03") ? QStringLiteral(" ") : QStringLiteral("4"))
            << casos[n].nome;
    }
    // The order was added last, so its lote closes the file with A, B, the lote trailer and the
    // file trailer. That puts its A fourth from the end.
    const QString op = a.Linhas[a.Linhas.size() - 4];
    ASSERT_EQ(op.mid(13, 1), QStringLiteral("A"));
    EXPECT_EQ(op.mid(20, 23), Br(23));   // an order at the bank's disposal names no account
    EXPECT_EQ(op.mid(43, 30), Com("AcOUGUE SaO JORGE", 30));
}

TEST(Cnab240Brasil, BillWithoutValueRebuildsItsBarCode)
{
    struct Caso { int ano, mes, dia; const char *fator; };
    // The three dates sit at the turns of the factor, which counts days from 1997-10-07:
    // 2000-07-03 is day 1000, 2025-02-21 is day 9999, and the day after starts again at 1000. The
    // first and last due dates therefore give the same factor.
    const Caso casos[] = {{2000, 7, 3, "1000"}, {2025, 2, 21, "9999"}, {2025, 2, 22, "1000"}};
    std::vector<TItemRemessa> itens;
    for (const Caso &c : casos) {
        TItemRemessa i = Boleto();
        i.FINALIDADE_DOC = QStringLiteral("98");
        i.SEQUENCIAL_ITEM_PAGAMENTO = 800 + qint64(itens.size());
        // In this layout the rebuilt factor comes from DATA_VENCIMENTO_SEM_FORMATO. The gross
        // value supplies the amount, 1234.56 becoming 0000123456.
        i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(c.ano, c.mes, c.dia);
        i.VALOR_BRUTO = Valor("1234.56");
        itens.push_back(i);
    }
    TItemRemessa comValor = Boleto();   // read with its value: the stored parts as they are
    comValor.FINALIDADE_DOC = QStringLiteral("98");
    comValor.SEQUENCIAL_ITEM_PAGAMENTO = 810;
    comValor.VALOR_DOCUMENTO = Valor("77.00");
    itens.push_back(comValor);
    const TArquivoGerado a = ConfereGolden(ComLotes(itens), "brasil_codigo_barras.rem");
    ASSERT_EQ(TiposCnab240(a.Linhas), QStringLiteral("0 1 J J52 J J52 J J52 J J52 5 9"));
    // J and J-52 alternate after the two headers, so the rebuilt codes are at indexes 2, 4 and 6,
    // and index 8 is the bill read with its value.
    for (int n = 0; n < 3; ++n) {
        const QString codigo = a.Linhas[2 + 2 * n].mid(17, 44);
        EXPECT_EQ(codigo.mid(5, 4), QString::fromLatin1(casos[n].fator)) << n;
        EXPECT_EQ(codigo.mid(9, 10), QStringLiteral("0000123456")) << n;
        EXPECT_EQ(QString::number(febraban::DigitoGeralCodigoBarras(codigo)), codigo.mid(4, 1)) << n;
    }
    // The stored digit 3 and factor 0003 are kept, and the value is the document's 77.00 as
    // 0000007700. Nothing is worked out from the due date here.
    EXPECT_EQ(a.Linhas[8].mid(17, 44), QStringLiteral("00193000300000077000000001234567890123456789"));
}

TEST(Cnab240Brasil, FgtsBillGivesSegmentsOAndWNumberedInTurn)
{
    TItemRemessa i = Credito("22");
    i.MODALIDADE_PAGAMENTO = QStringLiteral("11");
    i.PAGAMENTO_FGTS = 1;
    i.CODIGO_BARRA_BOLETO = QStringLiteral("85800000003000000000000000000000000000000000");
    i.NOSSO_NUMERO = QStringLiteral("NN-1");
    i.CODIGO_RECEITA_TRIBUTO = QStringLiteral("0181");
    i.TIPO_CONTRIBUINTE = QStringLiteral("1");
    i.ID_CONTRIBUINTE = QStringLiteral("12.345.678/0001-95");
    i.ID_FGTS = QStringLiteral("FGTS0001");
    i.NUMERO_LACRE_CONECT_SOCIAL = QStringLiteral("123");
    i.DIGITO_LACRE_CONECT_SOCIAL = QStringLiteral("4");
    // A copy with its own number and the FGTS flag off. It yields a lone O, which shows that the
    // flag and not the modality brings the W.
    TItemRemessa sem = i;
    sem.SEQUENCIAL_ITEM_PAGAMENTO = 502;
    sem.PAGAMENTO_FGTS = 0;
    const TArquivoGerado a = ConfereGolden(ComLotes({i, sem}), "brasil_fgts.rem");
    ASSERT_EQ(TiposCnab240(a.Linhas), QStringLiteral("0 1 O W O 5 9"));
    EXPECT_EQ(a.Linhas[2].mid(8, 5), QStringLiteral("00001"));
    EXPECT_EQ(a.Linhas[3].mid(8, 5), QStringLiteral("00002"));
    // The W used number 2, so the next item's O is 3. The trailer's 5 is those three details with
    // the lote's header and trailer.
    EXPECT_EQ(a.Linhas[4].mid(8, 5), QStringLiteral("00003"));
    EXPECT_EQ(a.Linhas[5].mid(17, 6), QStringLiteral("000005"));
    EXPECT_EQ(a.Contadores.Contador_Registros, 3);
    ConfereRegistro(a.Linhas[2], 240, {
        {1, 3, "001"}, {4, 4, "0001"}, {8, 1, "3"}, {9, 5, "00001"}, {14, 1, "O"}, {15, 1, "0"}, {16, 2, "00"},
        {18, 44, "85800000003000000000000000000000000000000000"}, {62, 30, Com("AcOUGUE SaO JORGE", 30)},
        {92, 8, "20122026"}, {100, 8, "18122026"}, {108, 15, "000000000150000"}, {123, 20, Com("501", 20)},
        {143, 20, Com("NN-1", 20)}, {163, 78, Br(78)},
    }, "segment O");
    // The registration loses its punctuation to fit 14 positions. The seal 123 is filled to nine
    // digits and its check digit 4 to two.
    ConfereRegistro(a.Linhas[3], 240, {
        {1, 3, "001"}, {4, 4, "0001"}, {8, 1, "3"}, {9, 5, "00002"}, {14, 1, "W"}, {15, 1, "1"}, {16, 1, "1"},
        {17, 160, Br(160)}, {177, 2, "01"}, {179, 6, Com("0181", 6)}, {185, 2, "1 "},
        {187, 14, "12345678000195"}, {201, 16, Com("FGTS0001", 16)}, {217, 9, "000000123"}, {226, 2, "04"},
        {228, 13, Br(13)},
    }, "segment W");
}

TEST(Cnab240Brasil, DiscountsOfATitleAndNoneForATransfer)
{
    TItemRemessa titulo = Credito();
    titulo.VALOR_BRUTO = Valor("200.00");
    titulo.DESCONTO_DIARIO = Currency();
    TItemRemessa transferencia = Transferencia();
    transferencia.FINALIDADE_DOC = QStringLiteral("20");
    // Whatever the row holds, a transfer carries no charges.
    transferencia.ABATIMENTO = Valor("3.00");
    transferencia.VALOR_MORA = Valor("4.00");
    transferencia.MULTA = Valor("1.00");
    const TArquivoGerado a = ConfereGolden(ComLotes({titulo, transferencia}), "brasil_descontos.rem");
    ASSERT_EQ(TiposCnab240(a.Linhas), QStringLiteral("0 1 A B A B 5 9"));
    EXPECT_EQ(a.Linhas[3].mid(150, 15), QStringLiteral("000000000000500"));
    // Ten percent of 200.00 is 20.00, and the 5.00 rebate is added to make 25.00. The daily
    // discount was cleared, so it adds nothing. The rebate also stands alone in the field before.
    EXPECT_EQ(a.Linhas[3].mid(165, 15), QStringLiteral("000000000002500"));
    // Sixty zeros are the four 15-digit fields from position 151 to 210, although the row holds a
    // rebate, interest and a fine.
    EXPECT_EQ(a.Linhas[5].mid(150, 60), Zs(60));
}

TEST(Cnab240Brasil, ALoteWithoutItemsGivesItsHeaderAndATrailerCountingTwo)
{
    TRemessa r = ComLotes({Credito()});
    // No item has modality 04 with service 30, so this lote stays empty. The loop that follows
    // corrects the count in the first lote as well, since adding a lote changes it for both.
    r.Lotes.push_back({QStringLiteral("30"), QStringLiteral("04"), 2, 2});
    for (TLoteRemessa &l : r.Lotes) l.QTDE_LOTES = 2;
    const TArquivoGerado a = ConfereGolden(r, "brasil_lote_vazio.rem");
    ASSERT_EQ(TiposCnab240(a.Linhas), QStringLiteral("0 1 A B 5 1 5 9"));
    EXPECT_EQ(a.Linhas[6].mid(17, 24), QStringLiteral("000002") + Zs(18));
}

TEST(Cnab240Brasil, OneSegmentNPerTaxModality)
{
    std::vector<TItemRemessa> itens;
    for (const char *m : {"16", "17", "18", "21", "22", "23", "24"}) {
        TItemRemessa i = Credito("22");
        i.SEQUENCIAL_ITEM_PAGAMENTO = 900 + qint64(itens.size());
        i.MODALIDADE_PAGAMENTO = QString::fromLatin1(m);
        i.NUMERO_TITULO = QStringLiteral("DARJ-2026/77");
        i.VALOR_BRUTO = Valor("600.00");
        i.MULTA = Valor("6.00");
        i.VALOR_MORA = Valor("1.50");
        i.VALOR_OUTRAS_ENTIDADES = Valor("0.90");
        i.VALOR_RECEITA_BRUTA_ACUMULADA = Valor("10000.00");
        i.NOME_CONTRIBUINTE = QStringLiteral("Frigorífico Três Irmãos");
        i.CODIGO_RECEITA_TRIBUTO = QStringLiteral("2100");
        i.TIPO_CONTRIBUINTE = QStringLiteral("01");
        i.ID_CONTRIBUINTE = QStringLiteral("12.345.678/0001-95");
        i.EXERCICIO = QStringLiteral("2026");
        i.NUMERO_REFERENCIA_TRIBUTO = QStringLiteral("77");
        i.INSCRICAO_ESTADUAL_TRIBUTO = QStringLiteral("110.042.490.114");
        i.CODIGO_DIVIDA_ATIVA = QStringLiteral("DA-123");
        i.NUMERO_PARCELA_NOTIFICACAO = QStringLiteral("N/45");
        itens.push_back(i);
    }
    const TArquivoGerado a = ConfereGolden(ComLotes(itens), "brasil_tributos.rem");
    ASSERT_EQ(a.Linhas.size(), 2 + 7 * 3);
    // Each modality gives a lote of three records, header, N and trailer, so the N of lote 0 is at
    // index 2 and that of lote 6 at index 20.
    const auto n = [&](int lote) { return a.Linhas[1 + 3 * lote + 1]; };
    EXPECT_EQ(n(0).mid(110, 22), QStringLiteral("00210001") + QStringLiteral("12345678000195"));
    // After the type and period come the reference, the principal of 600.00 and the fine of 6.00.
    // The 240 is interest of 1.50 and other entities of 0.90 written as one sum of 2.40.
    EXPECT_EQ(n(0).mid(132, 80), QStringLiteral("16") + QStringLiteral("00002026") + QStringLiteral("00000000000000077")
                                     + QStringLiteral("000000000060000") + QStringLiteral("000000000000600")
                                     + QStringLiteral("000000000000240") + QStringLiteral("20122026"));
    // Modality 17 keeps the other entities' 0.90 in a field of its own and does not add the
    // interest to it.
    EXPECT_EQ(n(1).mid(132, 53), QStringLiteral("17002026") + QStringLiteral("000000000060000")
                                     + QStringLiteral("000000000000090") + Zs(15));
    // 600.00 over a gross revenue of 10,000.00: 6 %, in hundredths of a percent.
    EXPECT_EQ(n(2).mid(142, 22), QStringLiteral("000000001000000") + QStringLiteral("0000600"));
    EXPECT_EQ(n(3).mid(132, 98), QStringLiteral("11004249") + QStringLiteral("0000000000202677")
                                     + QStringLiteral("000000000060000") + Zs(15) + QStringLiteral("000000000000150")
                                     + QStringLiteral("000000000000600") + QStringLiteral("20122026")
                                     + QStringLiteral("002026"));
    // Lotes 4, 5 and 6 hold modalities 22, 23 and 24, which lote minus 2 supplies as the second
    // digit. Their layout is otherwise identical. DA-123 and N/45 come down to their digits, and
    // interest with other entities is again 2.40.
    for (int lote : {4, 5, 6})
        EXPECT_EQ(n(lote).mid(132, 98), QStringLiteral("2%1").arg(lote - 2) + QStringLiteral("20122026")
                                            + QStringLiteral("110042490114") + QStringLiteral("0000000000123")
                                            + QStringLiteral("002026") + QStringLiteral("0000000000045")
                                            + QStringLiteral("000000000060000") + QStringLiteral("00000000000240")
                                            + QStringLiteral("00000000000600") + QStringLiteral(" "))
            << lote;
}

TEST(Cnab240Brasil, DarfSimplesRateRoundsHalfToEven)
{
    struct Caso { const char *valor; const char *receita; const char *esperado; };
    // The rate is value over revenue in hundredths of a percent. 0.25 over 1000.00 is 2.5 and goes
    // down to 2, while 0.35 over 1000.00 is 3.5 and goes up to 4, so a tie takes the even
    // neighbour. 1.00 over 3.00 is 3333.33 and gives 3333.
    for (const Caso &c : {Caso{"600.00", "10000.00", "600"}, Caso{"0.05", "10000.00", "0"}, Caso{"0.15", "10000.00", "0"},
                          Caso{"0.25", "1000.00", "2"}, Caso{"0.35", "1000.00", "4"}, Caso{"1.00", "3.00", "3333"}})
        EXPECT_EQ(PercentualDarfSimplesBrasil(Valor(c.valor), Valor(c.receita)), QString::fromLatin1(c.esperado))
            << c.valor << " / " << c.receita;
    // Zero revenue would be a division by zero. The function throws instead, and the plan turns
    // such an item away with a message.
    EXPECT_THROW(PercentualDarfSimplesBrasil(Valor("1.00"), Currency()), ECampoRemessa);
}

// The item checks run through the plan, as the run does.
std::vector<TRejeicaoItem> Rejeicoes(const TRemessa &r, const TDocumentoValido &documento = {})
{
    return PlanejaRemessa(r, GeradorRemessaBrasil(), documento).Rejeicoes;
}

TEST(Cnab240Brasil, ItemChecksOfTheBankWithTheirMessages)
{
    struct Caso { const char *modalidade; const char *servico; const char *campoLivre; const char *mensagem; };
    // The cases pair a modality with a service: 04 needs 30, 05 may not go with 20, and 31 needs
    // 98. Modality 30 also needs the free field of the bill. The last three cases are the accepted
    // counterparts, marked by having no message.
    const Caso casos[] = {
        {"04", "20", "", "Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!"},
        {"05", "20", "", "Modalidade (credito em conta poupança) não deve ser utilizada com o seviço (pagamento de fornecedor)!"},
        {"31", "20", "123", "Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!"},
        {"30", "98", "", "Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo Livre)!"},
        {"04", "30", "", nullptr},
        {"05", "98", "", nullptr},
        {"31", "98", "123", nullptr},
    };
    for (const Caso &c : casos) {
        TItemRemessa i = Credito(c.servico);
        i.MODALIDADE_PAGAMENTO = QString::fromLatin1(c.modalidade);
        i.CAMPO_LIVRE = QString::fromLatin1(c.campoLivre);
        const auto r = Rejeicoes(ComLotes({i}));
        if (!c.mensagem) {
            // Calling front() on an empty list would be undefined, but gtest evaluates the
            // streamed text only when the check fails, and then the list holds something.
            EXPECT_TRUE(r.empty()) << c.modalidade << "/" << c.servico << ": " << r.front().Mensagem.toStdString();
            continue;
        }
        ASSERT_EQ(r.size(), 1u) << c.modalidade << "/" << c.servico;
        EXPECT_EQ(r[0], (TRejeicaoItem{QString::fromUtf8(c.mensagem), 9001, 77}));
        // A transfer is not held to a title's modality rules.
        TItemRemessa t = i;
        // The same refused item passes once its type is T, so the type alone switches these checks
        // off.
        t.TIPO = QStringLiteral("T");
        EXPECT_TRUE(Rejeicoes(ComLotes({t})).empty()) << c.modalidade;
    }
}

TEST(Cnab240Brasil, ItemsTheFileCannotCarryAreRejectedBeforeAFileIsBegun)
{
    TItemRemessa semServico = Credito("");
    TItemRemessa outra = Credito();
    // Modality 41 has no record in this layout, so the plan refuses it by its code. The same
    // modality is used again below against the engine itself.
    outra.MODALIDADE_PAGAMENTO = QStringLiteral("41");
    TItemRemessa simples = Credito("22");
    simples.MODALIDADE_PAGAMENTO = QStringLiteral("18");
    simples.VALOR_RECEITA_BRUTA_ACUMULADA = Currency();
    struct Caso { const char *nome; TRemessa remessa; const char *trecho; };
    TRemessa numero = ComLotes({Credito()});
    numero.Pagamento.NUMERO_PAGAMENTO = QStringLiteral("1234567");
    const Caso casos[] = {
        {"no service type", ComLotes({semServico}), "tipo de serviço"},
        {"a modality of no record", ComLotes({outra}), "modalidade de pagamento 41"},
        {"a DARF Simples without revenue", ComLotes({simples}), "receita bruta acumulada"},
        {"a seven-digit payment number", numero, "NUMERO_PAGAMENTO"},
    };
    for (const Caso &c : casos) {
        const TPlanoRemessa plano = PlanejaRemessa(c.remessa, GeradorRemessaBrasil(), {});
        EXPECT_FALSE(plano.Enviavel()) << c.nome;
        // A refused batch leaves no partial output: the plan cannot be sent and its line list is
        // empty, even when just one item is at fault.
        EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty()) << c.nome;
        ASSERT_FALSE(plano.Rejeicoes.empty()) << c.nome;
        EXPECT_TRUE(plano.Rejeicoes.front().Mensagem.contains(QString::fromUtf8(c.trecho))) << c.nome << ": "
            << plano.Rejeicoes.front().Mensagem.toStdString();
    }
    // The engine itself never counts a record it did not write.
    Log log;
    // The plan is bypassed here, so the refusal has to come from the engine, with the flag set and
    // no lines returned.
    const TArquivoGerado a = Gera(ComLotes({outra}), log);
    EXPECT_TRUE(a.Rejeitado);
    EXPECT_TRUE(a.Linhas.isEmpty());
}

TEST(Cnab240Brasil, SupplierDocumentIsCheckedWhenTheSettingAsksForIt)
{
    const TRemessa r = ComLotes({Credito()});
    EXPECT_TRUE(GeradorRemessaBrasil().VerificaCpfCnpj);
    // The validator given here answers false for whatever it is asked, so the one rejection comes
    // from the document. The reply of true at the end clears the same batch.
    const auto r1 = Rejeicoes(r, [](bool, const QString &) { return false; });
    ASSERT_EQ(r1.size(), 1u);
    EXPECT_EQ(r1[0].Mensagem, QStringLiteral("CNPJ 11.222.333/0001-81 está inválido!"));
    EXPECT_TRUE(Rejeicoes(r, [](bool, const QString &) { return true; }).empty());
}

TEST(Cnab240Brasil, TrailerRecountFindsATrailerThatDisagrees)
{
    Log log;
    QStringList linhas = Gera(DoisLotes(), log).Linhas;
    // The untouched file must agree first; otherwise the differences counted at the end could not
    // be put down to the two changes made in between.
    ASSERT_TRUE(RecontaTrailersCnab240(linhas).Diferencas.isEmpty());
    const Recontagem certa = RecontaTrailersCnab240(linhas);
    EXPECT_EQ(certa.RegistrosPorLote, (std::vector<int>{6, 4}));
    EXPECT_EQ(certa.CentavosPorLote, (std::vector<qint64>{175050, 10000}));
    // One cent more in the first credit makes lote 1 add up to 1750.51 against a trailer that says
    // 1750.50.
    linhas[2].replace(119, 15, QStringLiteral("000000000150001"));
    // Removes the J-52 of lote 2, which carries no amount. The lote now has 3 records against the
    // 4 in its trailer and the file 11 against 12. With the changed amount that makes the three
    // differences expected.
    linhas.removeAt(9);
    const Recontagem errada = RecontaTrailersCnab240(linhas);
    EXPECT_EQ(errada.Diferencas.size(), 3) << errada.Diferencas.join(QLatin1Char('\n')).toStdString();
}

} // namespace
