// Bradesco's CNAB 240 payment file: the bank's edge cases as whole files,
// the positions its layout names, its item checks and the items it refuses.

#include "remittance/Cnab240Bradesco.h"
#include "remittance/ValidaArquivoRemessa.h"

#include "platform/rtl/BankFile.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/GoldenCnab240.h"
#include "remittance/tests/RecontagemCnab240.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace remessatest;

// The text is 28 characters long and is filled to 30, the width of positions 73 to 102 in the file
// header. The lower-case i, e and a stand where the name has accented letters. They belong to the
// compared bytes, so upper-casing them here would make the header check fail.
const QString RazaoEmpresa = Com("FRIGORiFICO TReS IRMaOS LTDA", 30);

// Starts from the shared credit title and sets the fields these tests vary. The default bank 237
// is the paying bank itself, so a plain call gives a credit within the bank; 341 makes the payee a
// customer elsewhere.
TItemRemessa Credito(const char *modalidade = "01", const char *banco = "237")
{
    TItemRemessa i = TituloCredito();
    i.MODALIDADE_PAGAMENTO = QString::fromLatin1(modalidade);
    i.FINALIDADE_DOC = QStringLiteral("01");
    i.CODIGO_BANCO_FORNECEDOR = QString::fromLatin1(banco);
    return i;
}

// The payee's bank is set to 341, yet the PIX test expects segment A to leave bank and account
// blank. INFORMACAO_PIX has 26 characters, which segment A fills to 40 and segment B to 65. The
// caller gives the sequence number, so two PIX items can share a batch and stay distinct.
TItemRemessa Pix(const char *modalidade, int sequencial)
{
    TItemRemessa i = Credito(modalidade, "341");
    i.SEQUENCIAL_ITEM_PAGAMENTO = sequencial;
    i.TIPO_CHAVE = QStringLiteral("03");
    i.CHAVE_PIX = QStringLiteral("11222333000181");
    i.INFORMACAO_PIX = QStringLiteral("00011222333000181604008461");
    i.TIPO_PESSOA_PAGADOR = QStringLiteral("J");
    i.CNPJ_CPF_PAGADOR = QStringLiteral("12.345.678/0001-95");
    i.RAZAO_SOCIAL_PAGADOR = QStringLiteral("Frigorífico Três Irmãos");
    return i;
}

// One item holds the data of segments N, O and W together, so the same fields can be tried under
// several modalities and the modality decides which of them reach the file.
TItemRemessa Tributo(const char *modalidade, int sequencial)
{
    TItemRemessa i = Credito(modalidade, "");
    i.SEQUENCIAL_ITEM_PAGAMENTO = sequencial;
    i.VALOR_BRUTO = Valor("600.00");
    // The rebate and discounts of the underlying credit are cleared so that 600.00 is plainly the
    // amount owed; the N segments show it as 000000000060000 from position 96.
    i.ABATIMENTO = Currency();
    i.DESCONTO = Currency();
    i.DESCONTO_DIARIO = Currency();
    i.DATA_DESCONTO1.reset();
    i.NOME_CONTRIBUINTE = QStringLiteral("Frigorífico Três Irmãos");
    i.TIPO_CONTRIBUINTE = QStringLiteral("1");
    i.ID_CONTRIBUINTE = QStringLiteral("12.345.678/0001-95");
    i.CODIGO_RECEITA_TRIBUTO = QStringLiteral("2089");
    i.EXERCICIO = QStringLiteral("202611");
    i.NUMERO_REFERENCIA_TRIBUTO = QStringLiteral("REF77");
    i.INSCRICAO_ESTADUAL_TRIBUTO = QStringLiteral("255.123.456");
    i.CODIGO_DIVIDA_ATIVA = QStringLiteral("DA-99");
    i.NUMERO_PARCELA_NOTIFICACAO = QStringLiteral("7");
    // Letters and dots are here on purpose. Under modality 21 the digits 12345678901234567 are
    // kept and cut to the field's 16, giving 1234567890123456.
    i.NUMERO_TITULO = QStringLiteral("AB12.345.678.901.234.567");
    // Modality 18 divides the item's value by this revenue: 600.00 over 10000.00 is 6.00 %,
    // written 0000600. With zero revenue the item is refused, so a DARF Simples needs it filled.
    i.VALOR_RECEITA_BRUTA_ACUMULADA = Valor("10000.00");
    i.VALOR_OUTRAS_ENTIDADES = Valor("3.00");
    i.VALOR_MORA = Valor("2.00");
    i.MULTA = Valor("1.00");
    i.CODIGO_BARRA_BOLETO = QStringLiteral("85890000006000000123456789012345678901234567");
    i.DATA_VENCIMENTO_BOLETO.reset();
    i.DATA_PAGAMENTO_BOLETO.reset();
    i.NOSSO_NUMERO = QStringLiteral("NN1");
    i.ID_FGTS = QStringLiteral("FGTS0001");
    i.NUMERO_LACRE_CONECT_SOCIAL = QStringLiteral("123");
    i.DIGITO_LACRE_CONECT_SOCIAL = QStringLiteral("4");
    return i;
}

// One lote per item's modality and service type, in the items' order.
TRemessa ComLotes(std::vector<TItemRemessa> itens)
{
    TRemessa r = RemessaBase("237", "CNAB 240");
    r.Itens = std::move(itens);
    for (const TItemRemessa &i : r.Itens) {
        // A lote is reused when both modality and service type match, and one differing part opens
        // a new one. The search runs over the whole list, so items of the same lote need not stand
        // side by side.
        bool existe = false;
        for (const TLoteRemessa &l : r.Lotes)
            existe = existe || (l.MODALIDADE_PAGAMENTO == i.MODALIDADE_PAGAMENTO && l.FINALIDADE_DOC == i.FINALIDADE_DOC);
        // The number is the list's size before the push plus one, so lotes count 1, 2, 3 in order
        // of first appearance. The final 0 is a count that cannot be known until the items have
        // been gone through; the next loop sets it.
        if (!existe) r.Lotes.push_back({i.FINALIDADE_DOC, i.MODALIDADE_PAGAMENTO, int(r.Lotes.size()) + 1, 0});
    }
    for (TLoteRemessa &l : r.Lotes) l.QTDE_LOTES = int(r.Lotes.size());
    FechaTotal(r);
    return r;
}

// A PIX item's A and J carry the same amount: the lote adds it once (the J
// of a PIX has no bar code).
std::vector<ValorDetalhe> ValoresBradesco()
{
    // An entry gives the segment letter, the position counted from 1, the width and an optional
    // filter. The J filter drops two kinds of record: J-52, known by 52 at positions 18 and 19,
    // and the PIX J with 44 zeros as its bar code. Without the second test a PIX lote of 1500.00
    // would recount as 3000.00 and disagree with its trailer.
    return {
        {QLatin1Char('A'), 120, 15, {}},
        {QLatin1Char('J'), 153, 15,
         [](const QString &l) { return l.mid(17, 2) != QLatin1String("52") && l.mid(17, 44) != Zs(44); }},
        {QLatin1Char('O'), 108, 15, {}},
        {QLatin1Char('N'), 96, 15, {}},
    };
}

// Writes the batch as the run does and compares it byte for byte with its
// golden file; the file passes the file check and the trailer recount.
TArquivoGerado ConfereGolden(const TRemessa &r, const char *golden)
{
    SCOPED_TRACE(golden);
    Log log;
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("PG171200.REM"));
    TArquivoGerado a;
    {
        // The writer lives in its own block, so it is finished and destroyed before the file is
        // read back for the comparisons below.
        TBankFileWriter w(nome);
        a = GeraArquivoCnab240(LeiauteCnab240Bradesco(), r, log.callback(), [&](const QString &l) { w.WriteLine(l); });
        w.Finish();
    }
    EXPECT_TRUE(log.rows.empty()) << (log.rows.empty() ? std::string() : log.rows.front().mensagem.toStdString());
    EXPECT_FALSE(a.Rejeitado);
    const QByteArray bytes = LeArquivo(nome);
    const QByteArray esperado = LeArquivo(Golden(golden));
    EXPECT_EQ(bytes, esperado) << "golden file differs; written file kept at " << nome.toStdString();
    // QTemporaryDir deletes its directory when it goes out of scope. Turning that off after a
    // mismatch leaves the written file on disk at the path the failure message prints, ready to be
    // compared with the golden one. The checks are EXPECT and not ASSERT because gtest allows
    // ASSERT only in functions that return void.
    if (bytes != esperado) dir.setAutoRemove(false);
    QStringList mensagens;
    // The file check gets the engine's own counters along with the file, so a count that disagrees
    // with the written records shows up here. Zero means it passed, and the messages are gathered
    // only to explain a failure.
    EXPECT_EQ(ValidaArquivoRemessa(nome, 237, QStringLiteral("CNAB 240"), a.Contadores,
                                   [&](const QString &m) { mensagens << m; }),
              0)
        << mensagens.join(QLatin1Char('|')).toStdString();
    const Recontagem recontagem = RecontaTrailersCnab240(LinhasArquivoRemessa(bytes), ValoresBradesco());
    EXPECT_TRUE(recontagem.Diferencas.isEmpty()) << recontagem.Diferencas.join(QLatin1Char('\n')).toStdString();
    // The batch total is read from the first item, so the batch must hold at least one item and
    // must have gone through FechaTotal.
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, r.Itens.front().VALOR_TOTAL);
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, r.Itens.front().VALOR_TOTAL);
    // The lines went to the writer through the callback, so Linhas is filled from the bytes on
    // disk. What the tests then examine is the file as written, not the engine's view of it.
    a.Linhas = LinhasArquivoRemessa(bytes);
    return a;
}

// Keeps the detail records, those with 3 at position 8, and joins their five-digit sequence
// numbers from positions 9 to 13. Headers and trailers are skipped, so a whole file or a slice can
// be passed. A line must have at least eight characters, since at() does not accept an index past
// the end.
QString Sequencias(const QStringList &linhas)
{
    QStringList s;
    for (const QString &l : linhas)
        if (l.at(7) == QLatin1Char('3')) s << l.mid(8, 5);
    return s.join(QLatin1Char(' '));
}

TEST(Cnab240Bradesco, OneCreditWithinTheBankGivesSixRecords)
{
    const TArquivoGerado a = ConfereGolden(ComLotes({Credito()}), "bradesco_credito.rem");
    ASSERT_EQ(a.Linhas.size(), 6);
    EXPECT_EQ(TiposCnab240(a.Linhas), QStringLiteral("0 1 A B 5 9"));
    // The six records split into two details, A and B, and four control records: both headers and
    // both trailers.
    EXPECT_EQ(a.Contadores.Contador_Registros, 2);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Arquivo, 6);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Controle, 4);

    // Positions in these tables count from 1, while mid() counts from 0, so position 53 is
    // mid(52). The fields touch one another and the last ends at 240, which pins down the whole
    // record; a field moved or resized must keep that chain unbroken.
    ConfereRegistro(a.Linhas[0], 240, {
        {1, 3, "237"}, {4, 4, "0000"}, {8, 1, "0"}, {9, 9, Br(9)}, {18, 1, "2"}, {19, 14, "12345678000195"},
        {33, 20, Com("CONV123", 20)}, {53, 5, "01234"}, {58, 1, "5"}, {59, 12, "000000098765"},
        {71, 1, "7"}, {72, 1, " "}, {73, 30, RazaoEmpresa}, {103, 30, Com("BANCO BRADESCO", 30)},
        {133, 10, Br(10)}, {143, 1, "1"}, {144, 8, "17122026"}, {152, 6, "103015"}, {158, 6, "000042"},
        {164, 3, "089"}, {167, 5, "01600"}, {172, 20, Br(20)}, {192, 49, Br(49)},
    }, "file header");
    // Positions 53 to 102, the account and the company name, are taken from the file header, so
    // the two records are held to the same text.
    ConfereRegistro(a.Linhas[1], 240, {
        {1, 3, "237"}, {4, 4, "0001"}, {8, 1, "1"}, {9, 1, "C"}, {10, 2, "01"}, {12, 2, "01"}, {14, 3, "045"},
        {17, 1, " "}, {18, 15, "212345678000195"}, {33, 20, Com("CONV123", 20)}, {53, 50, a.Linhas[0].mid(52, 50)},
        {103, 40, Br(40)}, {143, 30, Com("RUA DAS FLORES, 100", 30)}, {173, 20, Br(20)},
        {193, 20, Com("CHAPECo", 20)}, {213, 5, "89800"}, {218, 3, "000"}, {221, 2, "SC"}, {223, 2, "01"},
        {225, 16, Br(16)},
    }, "lote header");
    // 10 % of 1500.00 from the discount, 5.00 of rebate, 3 days of 1.50.
    ConfereRegistro(a.Linhas[2], 240, {
        {1, 3, "237"}, {4, 4, "0001"}, {8, 1, "3"}, {9, 5, "00001"}, {14, 1, "A"}, {15, 1, "0"}, {16, 2, "00"},
        {18, 3, "000"}, {21, 3, "237"}, {24, 5, "00123"}, {29, 1, "4"}, {30, 12, "000000123456"}, {42, 2, "7 "},
        {44, 30, Com("AcOUGUE SaO JORGE", 30)}, {74, 20, Com("D501", 20)}, {94, 8, "18122026"}, {102, 3, "BRL"},
        {105, 15, Zs(15)}, {120, 15, "000000000150000"}, {135, 20, Br(20)}, {155, 8, Zs(8)}, {163, 15, Zs(15)},
        {178, 40, Br(40)}, {218, 2, "  "}, {220, 5, Br(5)}, {225, 2, "  "}, {227, 3, Br(3)}, {230, 1, "0"},
        {231, 10, Br(10)},
    }, "segment A");
    // The rebate shows up twice: alone as 5.00 at position 151, and inside the 159.50 at position
    // 166, which is 150.00 plus 5.00 plus 4.50. The amount at position 136 stays 1500.00, with
    // nothing taken off.
    ConfereRegistro(a.Linhas[3], 240, {
        {1, 3, "237"}, {4, 4, "0001"}, {8, 1, "3"}, {9, 5, "00002"}, {14, 1, "B"}, {15, 3, Br(3)}, {18, 1, "2"},
        {19, 14, "11222333000181"}, {33, 30, Com("AV. BRASIL, 500", 30)}, {63, 20, Br(20)},
        {83, 15, Com("CENTRO", 15)}, {98, 20, Com("SAO PAULO", 20)}, {118, 5, "01310"}, {123, 3, "100"},
        {126, 2, "SP"}, {128, 8, "20122026"}, {136, 15, "000000000150000"}, {151, 15, "000000000000500"},
        {166, 15, "000000000015950"}, {181, 15, Zs(15)}, {196, 15, Zs(15)}, {211, 15, Br(15)}, {226, 1, "0"},
        {227, 14, Br(14)},
    }, "segment B");
    // The count of 4 includes the lote's own header and trailer around A and B. The file trailer
    // below counts one lote and six records in the same inclusive way.
    ConfereRegistro(a.Linhas[4], 240, {
        {1, 3, "237"}, {4, 4, "0001"}, {8, 1, "5"}, {9, 9, Br(9)}, {18, 6, "000004"},
        {24, 18, "000000000000150000"}, {42, 18, Zs(18)}, {60, 6, "000000"}, {66, 175, Br(175)},
    }, "lote trailer");
    ConfereRegistro(a.Linhas[5], 240, {
        {1, 3, "237"}, {4, 4, "9999"}, {8, 1, "9"}, {9, 9, Br(9)}, {18, 6, "000001"}, {24, 6, "000006"},
        {30, 6, "000000"}, {36, 205, Br(205)},
    }, "file trailer");
}

TEST(Cnab240Bradesco, DocAndTedToAnotherBankCarryPurposeAndAccountType)
{
    struct Caso { const char *modalidade; const char *tipoConta; const char *compensacao; const char *doc;
                  const char *ted; const char *conta; };
    // The purpose 7 is the same for the six items, and the modality decides where it goes: 03
    // writes 07 in the DOC field, 41, 43 and 44 write 00007 in the TED field, and 01 and 02 leave
    // both blank. Account types 02 and 12 give PP, while 01 or an empty type gives CC, except that
    // 01 and 02 write no account type at all.
    const Caso casos[] = {
        {"03", "02", "700", "07", "     ", "PP"}, {"41", "01", "018", "  ", "00007", "CC"},
        {"43", "12", "018", "  ", "00007", "PP"}, {"44", "", "018", "  ", "00007", "CC"},
        {"01", "02", "000", "  ", "     ", "  "}, {"02", "02", "000", "  ", "     ", "  "},
    };
    std::vector<TItemRemessa> itens;
    for (const Caso &c : casos) {
        TItemRemessa i = Credito(c.modalidade, "341");
        i.SEQUENCIAL_ITEM_PAGAMENTO = 600 + int(itens.size());
        i.FINALIDADE_DOC = QStringLiteral("7");
        i.TIPO_CONTA_TITULO_PAGAR = QString::fromLatin1(c.tipoConta);
        itens.push_back(i);
    }
    const TArquivoGerado a = ConfereGolden(ComLotes(itens), "bradesco_doc_ted.rem");
    ASSERT_EQ(a.Linhas.size(), 2 + 4 * 6);
    for (size_t n = 0; n < std::size(casos); ++n) {
        // The six modalities differ, so each case has its own lote of four records: header, A, B
        // and trailer. Case 0 has its A at index 2 and case 5 at index 22. Two cases with one
        // modality would share a lote and break this arithmetic.
        const QString &l = a.Linhas[2 + 4 * int(n)];
        SCOPED_TRACE(casos[n].modalidade);
        EXPECT_EQ(l.mid(13, 1), QStringLiteral("A"));
        EXPECT_EQ(l.mid(17, 3), QLatin1String(casos[n].compensacao));
        EXPECT_EQ(l.mid(217, 2), QLatin1String(casos[n].doc));
        EXPECT_EQ(l.mid(219, 5), QLatin1String(casos[n].ted));
        EXPECT_EQ(l.mid(224, 2), QLatin1String(casos[n].conta));
        EXPECT_EQ(a.Linhas[1 + 4 * int(n)].mid(13, 3), QStringLiteral("045"));
    }
}

TEST(Cnab240Bradesco, PixByKeyAndByQrCode)
{
    TItemRemessa chave = Pix("45", 701);
    TItemRemessa qr = Pix("47", 702);
    qr.PIX_QRCODE = QStringLiteral("QRPIX0123456789ABCDEFGHIJKLMN");   // 30 characters
    // With the Z the code is exactly 30 characters, the full width of segment B's field at
    // position 33. One character more is refused, as a later test shows.
    qr.PIX_QRCODE += QLatin1Char('Z');
    TRemessa r = ComLotes({chave, qr});
    // This flag puts PIX into positions 172 to 191 of the file header, which the plain credit file
    // leaves blank.
    r.Pagamento.REMESSA_PIX = 1;
    const TArquivoGerado a = ConfereGolden(r, "bradesco_pix.rem");
    EXPECT_EQ(TiposCnab240(a.Linhas), QStringLiteral("0 1 A B J J52 5 1 A B J J52 5 9"));
    EXPECT_EQ(a.Linhas[0].mid(171, 20), Com("PIX", 20));
    const QString info = Com(chave.INFORMACAO_PIX, 40);
    for (int lote : {0, 1}) {
        SCOPED_TRACE(lote);
        // A PIX lote has six records, so the lote headers sit at indexes 1 and 7 and the segments
        // follow at fixed distances from b.
        const int b = 1 + 6 * lote;
        const QString &A = a.Linhas[b + 1], &B = a.Linhas[b + 2], &J = a.Linhas[b + 3], &J52 = a.Linhas[b + 4];
        EXPECT_EQ(a.Linhas[b].mid(13, 3), QStringLiteral("045"));
        EXPECT_EQ(A.mid(17, 3), QStringLiteral("009"));
        EXPECT_EQ(A.mid(20, 23), Br(23));
        EXPECT_EQ(A.mid(177, 40), info);
        EXPECT_EQ(A.mid(217, 13), Br(12) + QStringLiteral("0"));
        EXPECT_EQ(B.mid(14, 3), QStringLiteral("03 "));
        EXPECT_EQ(B.mid(62, 65), Com(chave.INFORMACAO_PIX, 65));
        EXPECT_EQ(B.mid(127, 99), Com(chave.CHAVE_PIX, 99));
        EXPECT_EQ(J.mid(17, 44), Zs(44));
        EXPECT_EQ(J.mid(152, 15), QStringLiteral("000000000150000"));
        EXPECT_EQ(J52.mid(15, 4), QStringLiteral("0152"));
        EXPECT_EQ(Sequencias(a.Linhas.mid(b + 1, 4)), QStringLiteral("00001 00002 00003 00004"));
        // Six records, but 1500.00 and not 3000.00, although both A and J carry the amount.
        EXPECT_EQ(a.Linhas[b + 5].mid(17, 24), QStringLiteral("000006000000000000150000"));
    }
    EXPECT_EQ(a.Linhas[3].mid(32, 30), Com("AV. BRASIL, 500", 30));
    EXPECT_EQ(a.Linhas[5].mid(131, 109), Br(109));
    // The same 30 positions hold the payee's address in a payment by key and the QR code in a
    // payment by QR code. J-52 differs too: blank from position 132 for the key, and the code
    // followed by the key for the QR code.
    EXPECT_EQ(a.Linhas[9].mid(32, 30), qr.PIX_QRCODE);
    EXPECT_EQ(a.Linhas[11].mid(131, 79), Com(qr.PIX_QRCODE, 79));
    EXPECT_EQ(a.Linhas[11].mid(210, 30), Com(qr.CHAVE_PIX, 30));
}

TEST(Cnab240Bradesco, BillsTakeTwoNumbersAndASecondLoteStartsAgain)
{
    TItemRemessa antigo = Boleto();   // read without its value, due 1997-10-10
    antigo.FINALIDADE_DOC = QStringLiteral("01");
    TItemRemessa novo = antigo;       // due after the factor's fold
    novo.SEQUENCIAL_ITEM_PAGAMENTO = 504;
    novo.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2025, 2, 22);
    TItemRemessa comValor = antigo;   // the stored digit and factor as they are
    comValor.SEQUENCIAL_ITEM_PAGAMENTO = 505;
    comValor.VALOR_DOCUMENTO = Valor("100.00");
    TItemRemessa transferencia = Transferencia();
    // Modality 31 and service 01 match the bills, so the transfer joins their lote and is written
    // as J and J-52 like them. The bar code parts set below are what such a record needs.
    transferencia.MODALIDADE_PAGAMENTO = QStringLiteral("31");
    transferencia.FINALIDADE_DOC = QStringLiteral("01");
    transferencia.CODIGO_BANCO_FORNECEDOR = QStringLiteral("001");
    transferencia.CAMPO_LIVRE = antigo.CAMPO_LIVRE;
    transferencia.DATA_VENCIMENTO_ORIGINAL = antigo.DATA_VENCIMENTO_ORIGINAL;
    transferencia.FATOR_VENCIMENTO = QStringLiteral("0003");
    transferencia.CODIGO_INDICE = QStringLiteral("1");
    TRemessa r = ComLotes({Credito(), antigo, novo, comValor, transferencia});
    // A lower-case digit goes in and X comes out, in the file header and in both lote headers.
    r.Parametro.DIGITO_CONTA = QStringLiteral("x");
    const TArquivoGerado a = ConfereGolden(r, "bradesco_boletos.rem");
    EXPECT_EQ(TiposCnab240(a.Linhas), QStringLiteral("0 1 A B 5 1 J J52 J J52 J J52 J J52 5 9"));
    // Numbering starts again at 1 although the first lote used 1 and 2, and a J-52 takes its own
    // number after its J.
    EXPECT_EQ(Sequencias(a.Linhas.mid(6, 8)), QStringLiteral("00001 00002 00003 00004 00005 00006 00007 00008"));
    EXPECT_EQ(a.Linhas[5].mid(13, 3), QStringLiteral("040"));
    for (int n : {0, 1, 5}) EXPECT_EQ(a.Linhas[n].mid(70, 2), QStringLiteral("X ")) << n;
    EXPECT_EQ(a.Linhas[6].mid(17, 4), QStringLiteral("0019"));
    EXPECT_EQ(a.Linhas[6].mid(22, 4), QStringLiteral("0003"));
    // The factor counts days from 1997-10-07, so 1997-10-10 gives 0003. It reached 9999 on
    // 2025-02-21 and started again at 1000 the next day, the date used here.
    EXPECT_EQ(a.Linhas[8].mid(22, 4), QStringLiteral("1000"));
    // Reads as 0019, digit 3, factor 0003 and value 0000010000. With a document value present the
    // stored digit and factor are used unchanged; the bills without one have theirs worked out
    // anew.
    EXPECT_EQ(a.Linhas[10].mid(17, 19), QStringLiteral("0019300030000010000"));
    // A transfer has no surcharges or reductions: its title value is VALOR_BRUTO.
    EXPECT_EQ(a.Linhas[12].mid(99, 45), QStringLiteral("000000000025050") + Zs(30));
    EXPECT_EQ(a.Linhas[7].mid(15, 4), QStringLiteral("0052"));
    EXPECT_EQ(a.Linhas[7].mid(131, 56), QStringLiteral("1000012345678909") + Com(QString::fromUtf8("JOSE MüLLER"), 40))
        << a.Linhas[7].mid(131, 56).toStdString();
    EXPECT_EQ(a.Linhas[14].mid(17, 6), QStringLiteral("000010"));
    EXPECT_EQ(a.Linhas[15].mid(17, 12), QStringLiteral("000002000016"));
}

TEST(Cnab240Bradesco, TaxSegments)
{
    std::vector<TItemRemessa> itens;
    int n = 800;
    // The pre-increment numbers the items from 801. The first seven modalities give one N lote
    // each; 11 gives segment O and shares its lote with the FGTS item that follows.
    for (const char *m : {"16", "17", "18", "21", "22", "23", "24", "11"}) itens.push_back(Tributo(m, ++n));
    TItemRemessa fgts = Tributo("11", ++n);
    // The flag adds a segment W after the item's O. The item before it has the same modality
    // without the flag and stays with O alone.
    fgts.PAGAMENTO_FGTS = 1;
    itens.push_back(fgts);
    const TArquivoGerado a = ConfereGolden(ComLotes(itens), "bradesco_tributos.rem");
    EXPECT_EQ(TiposCnab240(a.Linhas), QStringLiteral("0 1 N 5 1 N 5 1 N 5 1 N 5 1 N 5 1 N 5 1 N 5 1 O O W 5 9"));
    for (int lote = 0; lote < 7; ++lote) {
        // These lotes have three records each, so N stands at indexes 2, 5, 8 and so on up to 20.
        // The lote of modality 11 begins at index 22.
        const QString &N = a.Linhas[2 + 3 * lote];
        SCOPED_TRACE(lote);
        EXPECT_EQ(a.Linhas[1 + 3 * lote].mid(13, 3), QStringLiteral("012"));
        EXPECT_EQ(N.mid(17, 20), Com(QStringLiteral("D%1").arg(801 + lote), 20));
        EXPECT_EQ(N.mid(95, 15), QStringLiteral("000000000060000"));
        EXPECT_EQ(N.mid(110, 22), QStringLiteral("2089  0112345678000195"));
    }
    EXPECT_EQ(a.Linhas[2].mid(132, 2), QStringLiteral("16"));
    EXPECT_EQ(a.Linhas[2].mid(142, 17), Com("REF77", 17));
    EXPECT_EQ(a.Linhas[2].mid(204, 8), QStringLiteral("20122026"));
    EXPECT_EQ(a.Linhas[8].mid(157, 7), QStringLiteral("0000600"));
    EXPECT_EQ(a.Linhas[11].mid(132, 24), QStringLiteral("25512345") + QStringLiteral("1234567890123456"));
    EXPECT_EQ(a.Linhas[11].mid(171, 15), Zs(15));
    for (int lote : {4, 5, 6}) EXPECT_EQ(a.Linhas[2 + 3 * lote].mid(132, 2), QString::number(18 + lote));
    const QString &O = a.Linhas[23], &O2 = a.Linhas[24], &W = a.Linhas[25];
    EXPECT_EQ(O.mid(91, 16), Zs(16));   // empty dates
    EXPECT_EQ(O.mid(122, 20), Com("D808", 20));
    EXPECT_EQ(Sequencias({O, O2, W}), QStringLiteral("00001 00002 00003"));
    EXPECT_EQ(W.mid(13, 3), QStringLiteral("W11"));
    EXPECT_EQ(W.mid(186, 14), QStringLiteral("12345678000195"));
    // The seal number 123 is filled to nine digits and its check digit 4 to two, which gives
    // 000000123 and 04.
    EXPECT_EQ(W.mid(216, 11), QStringLiteral("00000012304"));
    EXPECT_EQ(a.Linhas[26].mid(17, 6), QStringLiteral("000005"));
}

// The item checks run through the plan, as the run does.
std::vector<TRejeicaoItem> Rejeicoes(const TRemessa &r, const TDocumentoValido &documento = {})
{
    return PlanejaRemessa(r, GeradorRemessaBradescoCnab240(), documento).Rejeicoes;
}

TEST(Cnab240Bradesco, TitleNumberOfACreditInAccount)
{
    const QString mensagem = QStringLiteral(
        "Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!");
    struct Caso { const char *numero; const char *tipoDocumento; const char *tipo; bool aceito; };
    // The number may hold punctuation but no letters, and may not be empty. The rule applies to
    // type D with document type 01 or 03; changing either one lets 12A4 through, as the last two
    // cases show.
    for (const Caso &c : {Caso{"1234-5/6", "01", "D", true}, Caso{"98765", "03", "D", true},
                          Caso{"12A4", "01", "D", false}, Caso{"", "03", "D", false},
                          Caso{"12A4", "02", "D", true}, Caso{"12A4", "01", "T", true}}) {
        TItemRemessa i = Credito();
        i.NUMERO_TITULO = QString::fromLatin1(c.numero);
        i.TIPO_DOCUMENTO = QString::fromLatin1(c.tipoDocumento);
        i.TIPO = QString::fromLatin1(c.tipo);
        const auto r = Rejeicoes(ComLotes({i}));
        if (c.aceito) {
            EXPECT_TRUE(r.empty()) << c.numero;
        } else {
            ASSERT_EQ(r.size(), 1u) << c.numero;
            EXPECT_EQ(r[0], (TRejeicaoItem{mensagem, 9001, 77})) << c.numero;
        }
    }
}

TEST(Cnab240Bradesco, ItemChecksOfTheBankWithTheirMessages)
{
    struct Caso { const char *nome; const char *modalidade; std::function<void(TItemRemessa &)> muda; const char *mensagem; };
    const auto sem = [](QString TItemRemessa::*campo, const char *banco = "237") {
        return [campo, banco](TItemRemessa &i) {
            // The bank is set before the field is cleared because case 1 clears the bank itself.
            // In the other order the assignment would put 237 back and the case would test
            // nothing.
            i.CODIGO_BANCO_FORNECEDOR = QString::fromLatin1(banco);
            i.*campo = QString();
        };
    };
    const Caso casos[] = {
        {"1", "03", sem(&TItemRemessa::CODIGO_BANCO_FORNECEDOR), "Código banco fornecedor incorreto!"},
        {"2", "31", sem(&TItemRemessa::DIGITO_CONTA_CORRENTE),
         "Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"},
        {"3", "02", sem(&TItemRemessa::DIGITO_AGENCIA_FORNECEDOR), "Verifique a Agencia e dígito da Agência!"},
        {"4", "01", sem(&TItemRemessa::CONTA_CORRENTE),
         "Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"},
        {"5", "41", sem(&TItemRemessa::CODIGO_AGENCIA_FORNECEDOR),
         "Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"},
        {"6", "31", sem(&TItemRemessa::CARTEIRA),
         "O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"},
        {"7", "31", sem(&TItemRemessa::NOSSO_NUMERO, "341"), nullptr},
        {"9", "31", sem(&TItemRemessa::CAMPO_LIVRE, "341"),
         "A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"},
        {"10", "31", sem(&TItemRemessa::FATOR_VENCIMENTO, "341"),
         "O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"},
    };
    for (const Caso &c : casos) {
        TItemRemessa i = Boleto();
        i.MODALIDADE_PAGAMENTO = QString::fromLatin1(c.modalidade);
        i.FINALIDADE_DOC = QStringLiteral("01");
        // The wallet and the bank's own number are filled in first, so the field cleared by the
        // case is what causes the rejection. A case with no message expects the item to be
        // accepted: number 7 shows that a bill of bank 341 may lack that number.
        i.CARTEIRA = QStringLiteral("09");
        i.NOSSO_NUMERO = QStringLiteral("12345678901");
        c.muda(i);
        const auto r = Rejeicoes(ComLotes({i}));
        if (!c.mensagem) {
            EXPECT_TRUE(r.empty()) << c.nome << ": " << (r.empty() ? std::string() : r.front().Mensagem.toStdString());
            continue;
        }
        ASSERT_FALSE(r.empty()) << c.nome;
        // Only the first rejection is compared, because one emptied field can raise more than one.
        // This makes the order of the checks part of what is tested.
        EXPECT_EQ(r[0], (TRejeicaoItem{QString::fromUtf8(c.mensagem), 9003, 79})) << c.nome;
    }
    // Check 7: a Bradesco bill without its own number.
    TItemRemessa i = Boleto();
    i.FINALIDADE_DOC = QStringLiteral("01");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("237");
    i.CARTEIRA = QStringLiteral("09");
    i.NOSSO_NUMERO = QString();
    const auto r = Rejeicoes(ComLotes({i}));
    // One item can collect several rejections, and both are reported in the order of the checks.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Mensagem, QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    EXPECT_EQ(r[1].Mensagem, QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
}

TEST(Cnab240Bradesco, ItemsTheFileCannotCarryAreRejectedBeforeAFileIsBegun)
{
    TItemRemessa semServico = Credito();
    semServico.FINALIDADE_DOC = QString();
    TItemRemessa poupanca = Credito("05");
    TItemRemessa desconhecida = Credito("99");
    TItemRemessa qr = Pix("47", 702);
    qr.PIX_QRCODE = QString(31, QLatin1Char('Q'));
    TItemRemessa simples = Tributo("18", 801);
    simples.VALOR_RECEITA_BRUTA_ACUMULADA = Currency();
    TRemessa convenio = ComLotes({Credito()});
    // One character more than the 20 of the agreement field at position 33. It is a fault of the
    // settings and not of an item, yet it comes back through the same list of rejections.
    convenio.Parametro.CODIGO_CONVENIO_PAGAMENTO = QString(21, QLatin1Char('1'));
    struct Caso { const char *nome; TRemessa remessa; const char *trecho; };
    const Caso casos[] = {
        {"no service type", ComLotes({semServico}), "tipo de serviço"},
        {"modality 05", ComLotes({poupanca}), "modalidade de pagamento 05"},
        {"modality 99", ComLotes({desconhecida}), "modalidade de pagamento 99"},
        {"a QR code of 31 characters", ComLotes({qr}), "QR code"},
        {"a DARF Simples without revenue", ComLotes({simples}), "receita bruta acumulada"},
        {"an agreement code of 21 characters", convenio, "CODIGO_CONVENIO_PAGAMENTO"},
    };
    for (const Caso &c : casos) {
        const TPlanoRemessa plano = PlanejaRemessa(c.remessa, GeradorRemessaBradescoCnab240(), {});
        EXPECT_FALSE(plano.Enviavel()) << c.nome;
        EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty()) << c.nome;
        ASSERT_FALSE(plano.Rejeicoes.empty()) << c.nome;
        EXPECT_TRUE(plano.Rejeicoes.front().Mensagem.contains(QString::fromUtf8(c.trecho))) << c.nome << ": "
            << plano.Rejeicoes.front().Mensagem.toStdString();
    }
    // The engine itself never writes a lote header without a version nor
    // counts a record it did not write.
    Log log;
    // Calls the engine directly, without the plan that would have stopped modality 05. It has to
    // refuse by itself, set Rejeitado and return no lines.
    const TArquivoGerado a = GeraArquivoCnab240(LeiauteCnab240Bradesco(), ComLotes({poupanca}), log.callback());
    EXPECT_TRUE(a.Rejeitado);
    EXPECT_TRUE(a.Linhas.isEmpty());
}

TEST(Cnab240Bradesco, SupplierDocumentIsCheckedWhenTheSettingAsksForIt)
{
    const TRemessa r = ComLotes({Credito()});
    EXPECT_TRUE(GeradorRemessaBradescoCnab240().VerificaCpfCnpj);
    // The function passed in decides whether a document is valid. Answering false for whatever it
    // is asked isolates the message, and answering true at the end shows that nothing else is
    // wrong with the item.
    const auto r1 = Rejeicoes(r, [](bool, const QString &) { return false; });
    ASSERT_EQ(r1.size(), 1u);
    EXPECT_EQ(r1[0].Mensagem, QStringLiteral("CNPJ 11.222.333/0001-81 está inválido!"));
    EXPECT_TRUE(Rejeicoes(r, [](bool, const QString &) { return true; }).empty());
}

TEST(Cnab240Bradesco, AMissingItemFailsTheValueCheck)
{
    TRemessa r = ComLotes({Credito()});
    TItemRemessa outro = Credito();
    outro.SEQUENCIAL_ITEM_PAGAMENTO = 999;
    r.Itens.push_back(outro);
    // The total must be closed while both items are present. Done after the removal it would be
    // 1500.00, and the two totals below would agree.
    FechaTotal(r);
    r.Itens.pop_back();   // the batch's total still counts it
    Log log;
    const TArquivoGerado a = GeraArquivoCnab240(LeiauteCnab240Bradesco(), r, log.callback());
    // The amount to pay follows the batch's stated total, and the amount generated adds up what
    // was written. The gap of 1500.00 is the item that never reached the file.
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Valor("3000.00"));
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("1500.00"));
}

} // namespace
