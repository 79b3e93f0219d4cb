// Unibanco's 320-character payment file (bank 409): the bank's edge cases as
// whole files, the control number, the item checks and the items the file
// cannot carry.

#include "remittance/Unibanco320.h"
#include "remittance/ValidaArquivoRemessa.h"

#include "platform/rtl/BankFile.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/RecontagemUnibanco.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace remessatest;

// An item without charges or reductions.
TItemRemessa SemValores(TItemRemessa i)
{
    // Every amount that could shift the payment is cleared, so the value a builder later puts in
    // VALOR_BRUTO is the value the tests can expect in the file, such as 150.00 as 0000000015000.
    i.DESPESAS = Currency();
    i.DIAS_ATRASO = 0;
    i.MULTA = Currency();
    i.VALOR_MORA = Currency();
    i.MORA_DIARIA = Currency();
    i.ABATIMENTO = Currency();
    i.DESCONTO = Currency();
    i.DESCONTO_DIARIO = Currency();
    i.TIPO_DESCONTO.clear();
    i.DATA_DESCONTO1.reset();
    return i;
}

// Modality 01 to bank 409, agency 1234, account 12345-6, 150.00 by DOC.
TItemRemessa Credito01()
{
    // Charges are stripped first and the account fields set after, so many tests can start from
    // this item and change only what they are about. It passes all the checks as it stands, and
    // the rejection tests rely on that when they use it as the good item of a batch.
    TItemRemessa i = SemValores(TituloCredito());
    i.DESCRICAO_MODALIDADE = QStringLiteral("Crédito em Conta Corrente de Outros Bancos (DOC / TED)");
    i.FINALIDADE_DOC = QStringLiteral("3");
    i.CODIGO_COMPENSACAO = QStringLiteral("5");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("409");
    i.CODIGO_AGENCIA_FORNECEDOR = QStringLiteral("1234");
    i.CONTA_CORRENTE = QStringLiteral("12345");
    i.DIGITO_CONTA_CORRENTE = QStringLiteral("6");
    i.NOME_BANCO_FORNECEDOR = QStringLiteral("Unibanco");
    i.VALOR_BRUTO = Valor("150.00");
    return i;
}

// The bank's own bill, late, with a rebate and a discount.
TItemRemessa Titulo30()
{
    // Unlike the other builders this one does not go through SemValores, because its purpose is to
    // exercise charges and reductions together.
    TItemRemessa i = TituloCredito();
    i.SEQUENCIAL_ITEM_PAGAMENTO = 502;
    i.SEQUENCIAL_TITULO_PAGAR = 9002;
    i.CODIGO_FORNECEDOR = 78;
    i.MODALIDADE_PAGAMENTO = QStringLiteral("30");
    i.DESCRICAO_MODALIDADE = QStringLiteral("Liquidação de Títulos do Próprio Banco");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("409");
    i.NOSSO_NUMERO = QStringLiteral("12345678");
    // The free field has 25 characters and begins with 1. The first character matters: the same
    // field beginning with 5 is refused as an unregistered collection, as
    // ItemChecksWithTheirMessages shows.
    i.CAMPO_LIVRE = QStringLiteral("1090012345678901234567890");
    i.VALOR_DOCUMENTO = Valor("980.40");
    i.VALOR_BRUTO = Valor("1000.00");
    i.DESPESAS = Currency();
    i.DIAS_ATRASO = 2;
    i.MULTA = Valor("20.00");
    // Keep this in step with the days and the daily rate: 2 days at 1.55 make 3.10.
    i.VALOR_MORA = Valor("3.10");
    i.MORA_DIARIA = Valor("1.55");
    i.ABATIMENTO = Valor("5.00");
    i.TIPO_DESCONTO.clear();
    i.DESCONTO = Valor("2.50");
    i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18);
    return i;
}

// Common base of the tax items 05, 06 and 07. It carries no charges or reductions, so the item is
// worth exactly valor, and each caller adds the revenue code, the period and the clearing code its
// own modality needs.
TItemRemessa Tributo(const char *modalidade, int sequencial, const char *valor)
{
    TItemRemessa i = SemValores(TituloCredito());
    i.SEQUENCIAL_ITEM_PAGAMENTO = sequencial;
    i.MODALIDADE_PAGAMENTO = QString::fromLatin1(modalidade);
    i.FINALIDADE_DOC.clear();
    i.ID_CONTRIBUINTE = QStringLiteral("11.222.333/0001-81");
    i.NOME_CONTRIBUINTE = QStringLiteral("Frigorífico Três Irmãos");
    i.VALOR_BRUTO = Valor(valor);
    return i;
}

// The social security payment. Its period is month and year in six digits, where the two DARF
// items give a full date in eight. Its control number has no payee part: D is all zeros, so only
// the value and the clearing code count, 123456 * 7 = 864192.
TItemRemessa Gps07()
{
    TItemRemessa i = Tributo("07", 503, "1234.56");
    i.SEQUENCIAL_TITULO_PAGAR = 9003;
    i.CODIGO_FORNECEDOR = 79;
    i.TIPO_DOCUMENTO = QStringLiteral("1");
    i.CODIGO_RECEITA_TRIBUTO = QStringLiteral("2100");
    i.EXERCICIO = QStringLiteral("122026");
    i.CODIGO_COMPENSACAO = QStringLiteral("7");
    return i;
}

// The DARF Simples. Its tax rate is not stored in the item but derived from VALOR_BRUTO over the
// accumulated gross revenue, so changing either amount changes both the rate field and the control
// number.
TItemRemessa Darf05()
{
    TItemRemessa i = Tributo("05", 541, "612.50");
    i.VALOR_RECEITA_BRUTA_ACUMULADA = Valor("10000.00");
    i.CODIGO_RECEITA_TRIBUTO = QStringLiteral("6106");
    i.EXERCICIO = QStringLiteral("30112026");
    i.CODIGO_COMPENSACAO = QStringLiteral("5");
    return i;
}

TItemRemessa Darf06()
{
    TItemRemessa i = Tributo("06", 562, "700.00");
    // Seventeen digits on purpose: the control number appends a 0 to the reference, which fills
    // all 18 digits of D and makes the product with clearing code 9 overflow to 19 digits.
    i.NUMERO_REFERENCIA_TRIBUTO = QStringLiteral("12345678901234567");
    i.TIPO_CONTRIBUINTE = QStringLiteral("1");
    i.CODIGO_RECEITA_TRIBUTO = QStringLiteral("0220");
    i.EXERCICIO = QStringLiteral("31122026");
    i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2027, 1, 20);
    i.CODIGO_COMPENSACAO = QStringLiteral("9");
    return i;
}

// Adds the payee to a copy of the item it is given. Callers overwrite some of these fields
// afterwards, so it has to run before their own assignments; Oct03, for one, replaces the payee's
// name.
TItemRemessa Favorecido(TItemRemessa i, const char *modalidade, int sequencial, const char *banco, const char *agencia)
{
    i.MODALIDADE_PAGAMENTO = QString::fromLatin1(modalidade);
    i.SEQUENCIAL_ITEM_PAGAMENTO = sequencial;
    i.CODIGO_BANCO_FORNECEDOR = QString::fromLatin1(banco);
    i.CODIGO_AGENCIA_FORNECEDOR = QString::fromLatin1(agencia);
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Granja São João Ltda");
    i.TIPO_PESSOA_FAVORECIDO = QStringLiteral("J");
    i.CNPJ_FAVORECIDO = QStringLiteral("11.444.777/0001-61");
    return i;
}

// The bank, the clearing code and the OC number in NUMERO_TITULO_BANCO are what the checks of
// modality 03 look at. A bank other than 409 builds an item that the planner refuses but the
// writer alone still writes.
TItemRemessa Oct03(int sequencial, const char *banco, const char *agencia, const char *conta, const char *digito,
                   const char *compensacao, const char *favorecido, const char *valor)
{
    TItemRemessa i = Favorecido(Credito01(), "03", sequencial, banco, agencia);
    i.DESCRICAO_MODALIDADE = QStringLiteral("OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial");
    i.CONTA_CORRENTE = QString::fromLatin1(conta);
    i.DIGITO_CONTA_CORRENTE = QString::fromLatin1(digito);
    i.CODIGO_COMPENSACAO = QString::fromLatin1(compensacao);
    // The name may hold accented letters, so it is read as UTF-8; fromLatin1 would turn the two
    // bytes of "ã" into two characters and shift the text in a fixed-width line. The other
    // arguments are plain ASCII.
    i.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8(favorecido);
    i.NUMERO_TITULO_BANCO = QStringLiteral("OC-77.123");
    i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 20);
    i.FINALIDADE_DOC = QStringLiteral("2");
    i.VALOR_BRUTO = Valor(valor);
    return i;
}

// Credit inside the bank. Clearing code 7 is TED, which the checks accept for this modality as
// they do 5, DOC. The purpose is a parameter because it selects the code written at 307-311.
TItemRemessa Credito02(int sequencial, const char *finalidade, const char *valor)
{
    TItemRemessa i = Favorecido(Credito01(), "02", sequencial, "409", "1234");
    i.DESCRICAO_MODALIDADE = QStringLiteral("Crédito em Conta Corrente do Unibanco");
    i.CONTA_CORRENTE = QStringLiteral("778899");
    i.DIGITO_CONTA_CORRENTE = QStringLiteral("0");
    i.CODIGO_COMPENSACAO = QStringLiteral("7");
    i.NUMERO_TITULO = QStringLiteral("nf-52x");
    i.FINALIDADE_DOC = QString::fromLatin1(finalidade);
    i.VALOR_BRUTO = Valor(valor);
    return i;
}

// A transfer between the company's own accounts, marked by TIPO "T" and with no title behind it.
// It starts from Credito02 and then sets a late charge, a rebate and a percentage discount, so a
// writer that applied any of them would miss the expected 250.50.
TItemRemessa Transferencia02()
{
    TItemRemessa i = Credito02(531, "", "250.50");
    i.TIPO = QStringLiteral("T");
    i.SEQUENCIAL_TITULO_PAGAR = 0;
    i.CONTA_CORRENTE = QStringLiteral("55555");
    i.DIGITO_CONTA_CORRENTE = QStringLiteral("1");
    i.CODIGO_COMPENSACAO = QStringLiteral("5");
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Filial Concórdia");
    i.CNPJ_FAVORECIDO = QStringLiteral("11.222.333/0002-62");
    i.NUMERO_TITULO.clear();
    // None of these count for a transfer.
    i.DIAS_ATRASO = 3;
    i.MULTA = Valor("9.99");
    i.ABATIMENTO = Valor("5.00");
    i.TIPO_DESCONTO = QStringLiteral("P");
    i.DESCONTO = Valor("10");
    i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18);
    return i;
}

// Holds each part the bar code is built from: bank, check digit, due-date factor, document value
// and free field. The item checks refuse the bill if any one of them is missing, so a case can
// blank a single field and expect a single message.
TItemRemessa Boleto31()
{
    TItemRemessa i = SemValores(TituloCredito());
    i.SEQUENCIAL_ITEM_PAGAMENTO = 551;
    i.MODALIDADE_PAGAMENTO = QStringLiteral("31");
    i.DESCRICAO_MODALIDADE = QStringLiteral("Pagamento de Títulos de Outros Bancos");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("341");
    i.CODIGO_AGENCIA_FORNECEDOR = QStringLiteral("0733");
    i.CONTA_CORRENTE = QStringLiteral("10020");
    i.DIGITO_CODIGO_BARRA = QStringLiteral("4");
    i.FATOR_VENCIMENTO = QStringLiteral("1300");
    i.VALOR_DOCUMENTO = Valor("990.10");
    i.CAMPO_LIVRE = QStringLiteral("1090012345678901234567890");
    i.NOSSO_NUMERO = QStringLiteral("12345678");
    i.NUMERO_TITULO = QStringLiteral("99001-á");
    i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2027, 1, 15);
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Distribuidora Sul");
    i.CODIGO_COMPENSACAO = QStringLiteral("5");
    i.FINALIDADE_DOC.clear();
    i.VALOR_BRUTO = Valor("990.10");
    return i;
}

// A payment order is collected at an agency, so the payee's address is filled in and no account is
// set here. The file and the control number both show ten zeros where the account would stand.
TItemRemessa Ordem04()
{
    TItemRemessa i = Favorecido(SemValores(TituloCredito()), "04", 561, "409", "0350");
    i.DESCRICAO_MODALIDADE = QStringLiteral("Ordem Pagamento/Cheque Administrativo");
    i.CODIGO_COMPENSACAO = QStringLiteral("5");
    i.FINALIDADE_DOC.clear();
    i.ENDERECO_FORNECEDOR = QStringLiteral("Estrada Geral, km 5");
    i.CIDADE_FORNECEDOR = QStringLiteral("Seara");
    i.UF_FORNECEDOR = QStringLiteral("SC");
    i.CEP_FORNECEDOR = QStringLiteral("89770-000");
    i.NUMERO_TITULO = QStringLiteral("1500-1");
    i.VALOR_BRUTO = Valor("1000.00");
    return i;
}

// Makes a batch for bank 409 from the given items. The items must be in place before the loop and
// FechaTotal, since the loop gives every item the size of the whole batch. An empty list is
// allowed and serves the empty batch test.
TRemessa Remessa(std::vector<TItemRemessa> itens)
{
    TRemessa r = RemessaBase("409", "");
    r.Itens = std::move(itens);
    for (TItemRemessa &i : r.Itens) i.QTD_PAGAMENTOS = int(r.Itens.size());
    FechaTotal(r);
    return r;
}

// The file as the run writes it (all checks passed) or, for a batch whose
// items the checks would refuse, as the writer alone writes it; compared byte
// for byte with its golden file, passing the file check of bank 409 and the
// trailer recount.
TArquivoGerado ConfereGolden(const TRemessa &r, const char *golden, bool semVerificacoes = false)
{
    // Names the golden file in each failure below. The helper returns a value, so it can use only
    // EXPECT_ macros; callers must therefore ASSERT the number of lines before they index them.
    SCOPED_TRACE(golden);
    TArquivoGerado a;
    if (semVerificacoes) {
        Log log;
        // This path skips the planner and with it the item checks. The writer reports problems
        // through the log callback, so an empty log stands in for the empty rejection list of the
        // other path.
        a = GeraArquivoUnibanco(LeiauteUnibanco320(), r, log.callback());
        EXPECT_TRUE(log.rows.empty()) << (log.rows.empty() ? std::string() : log.rows.front().mensagem.toStdString());
    } else {
        const TPlanoRemessa plano = PlanejaRemessa(r, GeradorRemessaUnibanco(), {});
        EXPECT_TRUE(plano.Rejeicoes.empty())
            << (plano.Rejeicoes.empty() ? std::string() : plano.Rejeicoes.front().Mensagem.toStdString());
        a = plano.Arquivo;
    }
    EXPECT_FALSE(a.Rejeitado);
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("PG171200.REM"));
    {
        // The inner scope destroys the writer before the file is read back, so the comparison sees
        // the finished file and not a handle still open.
        TBankFileWriter w(nome);
        for (const QString &l : a.Linhas) w.WriteLine(l);
        w.Finish();
    }
    const QByteArray bytes = LeArquivo(nome);
    const QByteArray esperado = LeArquivo(Golden(golden));
    // Without this, an empty golden file would match an empty output and the test would pass on
    // nothing.
    EXPECT_FALSE(esperado.isEmpty());
    EXPECT_EQ(bytes, esperado) << "golden file differs; written file kept at " << nome.toStdString();
    // QTemporaryDir deletes its directory when it goes out of scope, which would remove the file
    // named in the failure message above.
    if (bytes != esperado) dir.setAutoRemove(false);
    QStringList mensagens;
    // The counters of the generation go into the file check, so it compares the file with what the
    // writer claims to have written. A result of 0 is a pass; otherwise the collected messages
    // explain the failure.
    EXPECT_EQ(ValidaArquivoRemessa(nome, 409, QString(), a.Contadores, [&](const QString &m) { mensagens << m; }), 0)
        << mensagens.join(QLatin1Char('|')).toStdString();
    // A second opinion on the trailer, recounted from the lines and not from the writer's
    // counters, so a wrong counter cannot confirm itself.
    const QStringList diferencas = RecontaTrailerUnibanco(a.Linhas);
    EXPECT_TRUE(diferencas.isEmpty()) << diferencas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, a.Contadores.Valor_Total_Pagar);
    return a;
}

// Cuts a field by its positions as the layout gives them, counted from 1 with both ends included,
// where QString counts from 0. Campo(l, 315, 320) becomes mid(314, 6). On a line that is too short
// it returns fewer characters, so the comparison fails instead of crashing.
QString Campo(const QString &linha, int inicio, int fim) { return linha.mid(inicio - 1, fim - inicio + 1); }

// One file that mixes the two detail types: the bank's own bill is a type 1 line, while the credit
// and the GPS are type 2. The sequence in 315-320 runs over header, items and trailer without a
// gap.
TEST(Unibanco320, ThreeItemsOfCreditBankBillAndGps)
{
    const TArquivoGerado a = ConfereGolden(Remessa({Credito01(), Titulo30(), Gps07()}), "unibanco_tres_itens.rem");
    ASSERT_EQ(a.Linhas.size(), 5);
    QStringList tipos, sequencias;
    for (const QString &l : a.Linhas) {
        tipos << l.left(1);
        sequencias << Campo(l, 315, 320);
    }
    EXPECT_EQ(tipos.join(QLatin1Char(' ')), QStringLiteral("0 2 1 2 9"));
    EXPECT_EQ(sequencias.join(QLatin1Char(' ')), QStringLiteral("000001 000002 000003 000004 000005"));
    const QString &trailer = a.Linhas[4];
    // The trailer counts twice: 3 items in 2-7 and all 5 lines, header and trailer included, in
    // 21-26.
    EXPECT_EQ(Campo(trailer, 2, 7), QStringLiteral("000003"));
    EXPECT_EQ(Campo(trailer, 21, 26), QStringLiteral("000005"));
    // The bank's own bill: face 1000.00 - (20.00 + 3.10) + (5.00 + 2.50).
    EXPECT_EQ(Campo(a.Linhas[2], 142, 154), QStringLiteral("0000000098440"));
    // The control number of the first item: (040912340000012345 + 15000) * 5. The test
    // ControlNumber goes through the parts.
    EXPECT_EQ(Campo(a.Linhas[1], 263, 280), QStringLiteral("204561700000136725"));
    EXPECT_EQ(a.Contadores.Contador_Registros, 5);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Controle, 2);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Arquivo, 3);
    // 150.00 + 984.40 + 1234.56. The bill enters the total with the 984.40 written in its line,
    // not with its gross 1000.00.
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("2368.96"));
}

// A digit of two characters does not fit in one position, so it is split. The ten positions 41-50
// end with its first character, 1, in the place of the account's final 0, and its second, 2, goes
// to position 314.
TEST(Unibanco320, TwoCharacterAccountDigit)
{
    TItemRemessa i = Credito01();
    i.CONTA_CORRENTE = QStringLiteral("9876543210");
    i.DIGITO_CONTA_CORRENTE = QStringLiteral("12");
    const TArquivoGerado a = ConfereGolden(Remessa({i}), "unibanco_digito_duplo.rem");
    ASSERT_EQ(a.Linhas.size(), 3);
    EXPECT_EQ(Campo(a.Linhas[1], 41, 50), QStringLiteral("9876543211"));
    EXPECT_EQ(Campo(a.Linhas[1], 314, 314), QStringLiteral("2"));
}

// Two items that differ in the bank of the payee: 409 gets 77445 in positions 237-241 and 341 gets
// 77500. The same batch then goes through the planner, where one refused item is enough to leave
// the whole file unwritten.
TEST(Unibanco320, OctCarteiraByTheFavouredBank)
{
    const TRemessa r = Remessa({Oct03(511, "409", "0350", "445566", "X", "5", "Granja São João Ltda", "300.00"),
                                Oct03(512, "341", "0733", "10020", "5", "7", "Embalagens Oeste S.A.", "45.67")});
    // The check refuses the other bank; the writer alone shows its carteira.
    const TArquivoGerado a = ConfereGolden(r, "unibanco_oct.rem", true);
    ASSERT_EQ(a.Linhas.size(), 4);
    EXPECT_EQ(Campo(a.Linhas[1], 237, 241), QStringLiteral("77445"));
    EXPECT_EQ(Campo(a.Linhas[2], 237, 241), QStringLiteral("77500"));
    const TPlanoRemessa plano = PlanejaRemessa(r, GeradorRemessaUnibanco(), {});
    ASSERT_EQ(plano.Rejeicoes.size(), 1u);
    EXPECT_EQ(plano.Rejeicoes[0].Mensagem,
              QStringLiteral("Para esta modalidade OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial o banco "
                             "do favorecido deve ser 409-Unibanco!"));
    EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty());
}

// Purposes 1 to 4 each map to their own five-digit code and 5 leaves the field blank. The first
// item also turns the payee into a person with a CPF, so the batch covers both F and J.
TEST(Unibanco320, DocPurposeOfACreditAtTheBank)
{
    TItemRemessa pessoa = Credito02(521, "1", "10.00");
    pessoa.TIPO_PESSOA_FAVORECIDO = QStringLiteral("F");
    pessoa.CNPJ_FAVORECIDO = QStringLiteral("529.982.247-25");
    const TArquivoGerado a = ConfereGolden(Remessa({pessoa, Credito02(522, "2", "20.00"), Credito02(523, "3", "30.00"),
                                                    Credito02(524, "4", "40.00"), Credito02(525, "5", "50.00")}),
                                           "unibanco_finalidade_doc.rem");
    ASSERT_EQ(a.Linhas.size(), 7);
    const char *esperado[] = {"00610", "00636", "00617", "00606", "     "};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Campo(a.Linhas[k + 1], 307, 311), QLatin1String(esperado[k])) << k;
}

// The item carries a fine of 9.99, a rebate of 5.00 and a discount of 10 percent, yet 250.50 is
// written unchanged.
TEST(Unibanco320, TransferWritesItsGrossValue)
{
    const TArquivoGerado a = ConfereGolden(Remessa({Transferencia02()}), "unibanco_transferencia.rem");
    ASSERT_EQ(a.Linhas.size(), 3);
    EXPECT_EQ(Campo(a.Linhas[1], 55, 67), QStringLiteral("0000000025050"));
}

// Checks the gross revenue in cents and, next to it, the rate in hundredths of a percent. These 13
// and 5 digits together are also the D part of this item's control number.
TEST(Unibanco320, DarfSimplesWithItsRate)
{
    // 612.50 over 10000.00 is 612.5 hundredths of a percent: half to even.
    const TArquivoGerado a = ConfereGolden(Remessa({Darf05()}), "unibanco_darf_simples.rem");
    ASSERT_EQ(a.Linhas.size(), 3);
    EXPECT_EQ(Campo(a.Linhas[1], 33, 45), QStringLiteral("0000001000000"));
    EXPECT_EQ(Campo(a.Linhas[1], 46, 50), QStringLiteral("00612"));
}

// The 44 positions read as bank 341, a 9, the check digit 4, the factor 1300, the value 0000099010
// in ten digits and the 25 characters of the free field. The widths are fixed, so one part of the
// wrong length would move all that follow.
TEST(Unibanco320, OtherBanksBillWithItsBarCode)
{
    const TArquivoGerado a = ConfereGolden(Remessa({Boleto31()}), "unibanco_boleto.rem");
    ASSERT_EQ(a.Linhas.size(), 3);
    EXPECT_EQ(Campo(a.Linhas[1], 125, 168), QStringLiteral("34194130000000990101090012345678901234567890"));
}

// Two items with nothing to put in the account: the order gets ten zeros there. The DARF is chosen
// for its control number: (123456789012345670 + 70000) * 9 = 1111111101111741030, which has one
// digit more than the field.
TEST(Unibanco320, PaymentOrderAndDarfWithAReference)
{
    const TArquivoGerado a = ConfereGolden(Remessa({Ordem04(), Darf06()}), "unibanco_ordem_darf.rem");
    ASSERT_EQ(a.Linhas.size(), 4);
    EXPECT_EQ(Campo(a.Linhas[1], 41, 50), QStringLiteral("0000000000"));
    // A 19-digit product is written without its last digit.
    EXPECT_EQ(Campo(a.Linhas[2], 263, 280), QStringLiteral("111111110111174103"));
}

// The number is (D + V) * T, written in 18 digits. D identifies the payee in 18 digits and is made
// differently for each modality, V is the value in cents in 13 digits, and T is the clearing code.
// For the first case, 040912340000012345 + 15000 = 040912340000027345, times 5 gives
// 204561700000136725.
TEST(Unibanco320, ControlNumber)
{
    struct Caso {
        const char *nome;
        TItemRemessa item;
        QString d;
        QString v;
        QString t;
        QString numero;
    };
    TItemRemessa semCodigo = Credito01();
    // An empty clearing code becomes T = 0, and the product is then zero whatever the payee and
    // value are.
    semCodigo.CODIGO_COMPENSACAO.clear();
    TItemRemessa grande = Darf06();
    // The largest reference: (999999999999999990 + 15000) * 9 = 9000000000000134910. That is still
    // within a signed 64-bit integer, and it loses its last digit to fit the 18 positions.
    grande.NUMERO_REFERENCIA_TRIBUTO = QStringLiteral("99999999999999999");
    grande.VALOR_BRUTO = Valor("150.00");
    TItemRemessa curta = Darf06();
    // A short reference takes its final 0 first and is then filled with zeros on the left: 4242
    // becomes 42420.
    curta.NUMERO_REFERENCIA_TRIBUTO = QStringLiteral("4242");
    TItemRemessa doc02 = Credito02(1, "1", "150.00");
    doc02.CONTA_CORRENTE = QStringLiteral("12345");
    // The account part of D stays 0000012345, so this case has to give the same number as the
    // first one, whose digit is a single character.
    doc02.DIGITO_CONTA_CORRENTE = QStringLiteral("12");
    doc02.CODIGO_COMPENSACAO = QStringLiteral("5");
    const std::vector<Caso> casos = {
        {"01, 150.00, code 5", Credito01(), "040912340000012345", "0000000015000", "5", "204561700000136725"},
        {"02 keeps a two-character digit out of the account", doc02, "040912340000012345", "0000000015000", "5",
         "204561700000136725"},
        {"no clearing code", semCodigo, "040912340000012345", "0000000015000", "0", "000000000000000000"},
        {"03", Oct03(1, "409", "0350", "445566", "X", "5", "x", "300.00"), "040903500000445566", "0000000030000",
         "5", "204517500002377830"},
        {"04", Ordem04(), "040903500000000000", "0000000100000", "5", "204517500000500000"},
        {"05: gross revenue and rate", Darf05(), "000000100000000612", "0000000061250", "5", "000000500000309310"},
        {"06: reference and 0", curta, "000000000000042420", "0000000070000", "9", "000000000001011780"},
        {"06: 19-digit product", grande, "999999999999999990", "0000000015000", "9", "900000000000013491"},
        {"07", Gps07(), "000000000000000000", "0000000123456", "7", "000000000000864192"},
        {"31: the bank and fourteen 0", Boleto31(), "034100000000000000", "0000000099010", "5", "170500000000495050"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The parts are checked before the number, so a failure shows whether the D of that
        // modality or the arithmetic is wrong.
        const TPartesControleUnibanco p = PartesControleUnibanco(c.item, c.item.VALOR_BRUTO);
        EXPECT_EQ(p.D, c.d);
        EXPECT_EQ(p.V, c.v);
        EXPECT_EQ(p.T, c.t);
        EXPECT_EQ(NumeroControleUnibanco(p.D, p.V, p.T), c.numero);
    }
    // An empty D is not an error: it gives eighteen zeros. Letters in D or T, as in the two cases
    // below, raise ECampoRemessa instead.
    EXPECT_EQ(NumeroControleUnibanco(QString(), QStringLiteral("0000000015000"), QStringLiteral("5")),
              QStringLiteral("000000000000000000"));
    EXPECT_THROW(NumeroControleUnibanco(QStringLiteral("04091234000001234A"), QStringLiteral("0000000015000"),
                                        QStringLiteral("5")),
                 ECampoRemessa);
    EXPECT_THROW(NumeroControleUnibanco(QStringLiteral("040912340000012345"), QStringLiteral("0000000015000"),
                                        QStringLiteral("D")),
                 ECampoRemessa);
}

// Keeps the order of the rejections, so the tests that compare with it fix the order of the
// messages as well as their text.
std::vector<QString> Mensagens(const TPlanoRemessa &plano)
{
    std::vector<QString> m;
    for (const TRejeicaoItem &r : plano.Rejeicoes) m.push_back(r.Mensagem);
    return m;
}

// Each case changes one valid item and lists every message expected for it, in order. An empty
// list means the item must pass. The cases also show what counts as not filled in: an empty text,
// blanks, and a lone "." in the OC number or in the bank's own number.
TEST(Unibanco320, ItemChecksWithTheirMessages)
{
    const QString msg409 = QStringLiteral(" o banco do favorecido deve ser 409-Unibanco!");
    const QString nosso = QStringLiteral("É necessário informar o \"Nosso Número\" na modalidade de pagamento!");
    struct Caso {
        const char *nome;
        // Applied to a copy of base, so each case starts from a complete item and only the change
        // can cause the messages.
        std::function<void(TItemRemessa &)> muda;
        TItemRemessa base;
        std::vector<QString> mensagens;
    };
    // The messages quote the item's DESCRICAO_MODALIDADE, so these three texts must stay equal to
    // those set in Credito02, Oct03 and Ordem04.
    const QString d02 = QStringLiteral("Crédito em Conta Corrente do Unibanco");
    const QString d03 = QStringLiteral("OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial");
    const QString d04 = QStringLiteral("Ordem Pagamento/Cheque Administrativo");
    // For cases that need no change. A default std::function would throw std::bad_function_call
    // when the loop calls it.
    const auto nada = [](TItemRemessa &) {};
    const std::vector<Caso> casos = {
        {"02 to another bank by another clearing", [](TItemRemessa &i) {
             i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("341");
             i.CODIGO_COMPENSACAO = QStringLiteral("018");
         }, Credito02(1, "1", "10.00"),
         {QStringLiteral("Para esta modalidade ") + d02 + msg409,
          QStringLiteral("Para esta modalidade ") + d02
              + QStringLiteral(" deve ser informado no campo \"Câmaras de Compensação\" a opção DOC ou TED!")}},
        {"02 by DOC", [](TItemRemessa &i) { i.CODIGO_COMPENSACAO = QStringLiteral("5"); }, Credito02(1, "1", "10.00"), {}},
        {"02 by TED", nada, Credito02(1, "1", "10.00"), {}},
        {"03 to another bank without its OC", [](TItemRemessa &i) { i.NUMERO_TITULO_BANCO = QStringLiteral("."); },
         Oct03(1, "341", "0733", "10020", "5", "7", "x", "1.00"),
         {QStringLiteral("Para esta modalidade ") + d03 + msg409,
          QStringLiteral("É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!")}},
        {"03 with a blank OC", [](TItemRemessa &i) { i.NUMERO_TITULO_BANCO = QStringLiteral("  "); },
         Oct03(1, "0409", "0350", "445566", "X", "5", "x", "1.00"),
         {QStringLiteral("É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!")}},
        {"04 to another bank", [](TItemRemessa &i) { i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("237"); }, Ordem04(),
         {QStringLiteral("Para esta modalidade ") + d04 + msg409}},
        {"30 without its own number and free field", [](TItemRemessa &i) {
             i.NOSSO_NUMERO = QStringLiteral(".");
             i.CAMPO_LIVRE.clear();
         }, Titulo30(),
         {nosso, QStringLiteral("É necessário informar o \"Campo Livre\"(25 posições) na modalidade de pagamento!")}},
        {"30 of an unregistered collection", [](TItemRemessa &i) { i.CAMPO_LIVRE = QStringLiteral("5090012345678901234567890"); },
         Titulo30(),
         {QStringLiteral("Este boleto deve ser pago com a modalidade \"OCT / Cobrança Especial\" pois é uma cobrança "
                         "sem registro!")}},
        {"31 without its own number", [](TItemRemessa &i) { i.NOSSO_NUMERO = QStringLiteral(" "); }, Boleto31(), {nosso}},
        {"31 without its bank", [](TItemRemessa &i) { i.CODIGO_BANCO_FORNECEDOR = QStringLiteral(" "); }, Boleto31(),
         {QStringLiteral("É necessário informar o \"Código Banco Favorecido\" na modalidade de pagamento!")}},
        {"31 without its bar code digit", [](TItemRemessa &i) { i.DIGITO_CODIGO_BARRA.clear(); }, Boleto31(),
         {QStringLiteral("É necessário informar o \"Dígito do Código de Barra\" na modalidade de pagamento!")}},
        {"31 without its due-date factor", [](TItemRemessa &i) { i.FATOR_VENCIMENTO = QStringLiteral("    "); }, Boleto31(),
         {QStringLiteral("É necessário informar o \"Fator de Vencimento\" na modalidade de pagamento!")}},
        {"31 without its free field", [](TItemRemessa &i) { i.CAMPO_LIVRE.clear(); }, Boleto31(),
         {QStringLiteral("É necessário informar o \"Campo Livre\" na modalidade de pagamento!")}},
        {"31 without its document value", [](TItemRemessa &i) { i.VALOR_DOCUMENTO = Currency(); }, Boleto31(),
         {QStringLiteral("É necessário informar o \"Valor Documento\" na modalidade de pagamento!")}},
        {"a transfer gets only the modality check", [](TItemRemessa &i) {
             // For an ordinary item of modality 02, another bank and a clearing code that is
             // neither DOC nor TED give two messages. The same faults in a transfer must give
             // none.
             i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("341");
             i.CODIGO_COMPENSACAO = QStringLiteral("0");
         }, Transferencia02(), {}},
        {"blank modality", [](TItemRemessa &i) { i.MODALIDADE_PAGAMENTO = QStringLiteral(" "); }, Credito01(),
         {QStringLiteral("Modalidade de pagamento inválida ou não preenchida!")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TItemRemessa item = c.base;
        c.muda(item);
        EXPECT_EQ(Mensagens(PlanejaRemessa(Remessa({item}), GeradorRemessaUnibanco(), {})), c.mensagens);
    }
}

// These items are refused because their data cannot be written in the layout, not because a
// required field is blank. Each goes in a batch after a valid item: exactly one rejection is
// expected, it must name the title, and no line may be produced for the valid item either.
TEST(Unibanco320, ItemsTheFileCannotCarryAreRejectedBeforeAFileIsBegun)
{
    struct Caso {
        const char *nome;
        TItemRemessa item;
        QString mensagem;   // the whole text, or a part of it
    };
    TItemRemessa modalidade08 = Credito01();
    modalidade08.MODALIDADE_PAGAMENTO = QStringLiteral("08");
    TItemRemessa conta = Credito01();
    conta.CONTA_CORRENTE = QStringLiteral("12A45");
    TItemRemessa referencia = Darf06();
    referencia.NUMERO_REFERENCIA_TRIBUTO = QStringLiteral("ABC");
    TItemRemessa compensacao = Credito01();
    compensacao.CODIGO_COMPENSACAO = QStringLiteral("DOC");
    TItemRemessa receitaZero = Darf05();
    receitaZero.VALOR_RECEITA_BRUTA_ACUMULADA = Currency();
    TItemRemessa percentual = Darf05();
    // 612.50 over 10.00 is 6125 percent, or 612500 in hundredths of a percent, one digit more than
    // the field holds.
    percentual.VALOR_RECEITA_BRUTA_ACUMULADA = Valor("10.00");
    TItemRemessa fator = Boleto31();
    fator.FATOR_VENCIMENTO = QStringLiteral("13000");
    TItemRemessa banco = Boleto31();
    // Four digits fit the bank's place in the control number but not the three positions of the
    // bar code, so the rejection comes from the field at 125-127. The factor above has five digits
    // for a place of four.
    banco.CODIGO_BANCO_FORNECEDOR = QStringLiteral("0341");
    const std::vector<Caso> casos = {
        {"modality 08", modalidade08,
         QStringLiteral("A modalidade de pagamento 08 não existe no arquivo do Unibanco: o item não pode ser enviado!")},
        {"account with a letter", conta,
         QStringLiteral("Não é possível calcular o número de controle do Unibanco: os dados do favorecido "
                        "\"040912340000012A45\" não contêm apenas dígitos!")},
        {"reference with letters", referencia,
         QStringLiteral("Não é possível calcular o número de controle do Unibanco: os dados do favorecido "
                        "\"00000000000000ABC0\" não contêm apenas dígitos!")},
        {"clearing code with letters", compensacao,
         QStringLiteral("Não é possível calcular o número de controle do Unibanco: o código de compensação \"DOC\" "
                        "não é numérico!")},
        {"DARF Simples without gross revenue", receitaZero,
         QStringLiteral("A receita bruta acumulada do DARF Simples está zerada: não é possível calcular o percentual "
                        "do tributo!")},
        {"DARF Simples rate of six digits", percentual,
         QStringLiteral("O percentual do DARF Simples (612500) não cabe nas 5 posições do arquivo do Unibanco: "
                        "verifique a receita bruta acumulada!")},
        {"due-date factor longer than its field", fator, QStringLiteral("FATOR_VENCIMENTO")},
        {"bank code longer than the bar code's three positions", banco, QStringLiteral("(posições 125 a 127)")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const TPlanoRemessa plano = PlanejaRemessa(Remessa({Credito01(), c.item}), GeradorRemessaUnibanco(), {});
        QStringList todas;
        for (const TRejeicaoItem &r : plano.Rejeicoes) todas << r.Mensagem;
        // All messages are printed on a failure, since a second, unexpected rejection is the
        // likely cause and its text tells which check fired.
        ASSERT_EQ(plano.Rejeicoes.size(), 1u) << todas.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(plano.Rejeicoes[0].Mensagem == c.mensagem || plano.Rejeicoes[0].Mensagem.contains(c.mensagem))
            << plano.Rejeicoes[0].Mensagem.toStdString();
        EXPECT_EQ(plano.Rejeicoes[0].SequencialTitulo, double(c.item.SEQUENCIAL_TITULO_PAGAR));
        EXPECT_FALSE(plano.Enviavel());
        EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty());
    }

    // The writer never leaves an item out, even when called without the checks.
    Log log;
    // The valid item comes first, so this also proves that what was prepared for it is dropped:
    // the result holds no lines at all, and the log has a single row for the refused item.
    const TArquivoGerado a = GeraArquivoUnibanco(LeiauteUnibanco320(), Remessa({Credito01(), modalidade08}), log.callback());
    EXPECT_TRUE(a.Rejeitado);
    EXPECT_TRUE(a.Linhas.isEmpty());
    ASSERT_EQ(log.rows.size(), 1u);

    // An empty batch: nothing to write and nothing to refuse.
    const TPlanoRemessa vazio = PlanejaRemessa(Remessa({}), GeradorRemessaUnibanco(), {});
    // An empty plan counts as sendable although it has no lines, so Enviavel() alone does not tell
    // that there is a file to write.
    EXPECT_TRUE(vazio.Enviavel());
    EXPECT_TRUE(vazio.Arquivo.Linhas.isEmpty());
}

// The document check is on by default, but the validation itself is the function passed to the
// planner. This one refuses every number, so the valid item is rejected. The other tests pass an
// empty function, and no document is refused there.
TEST(Unibanco320, SupplierDocumentIsCheckedWhenTheSettingAsksForIt)
{
    EXPECT_TRUE(GeradorRemessaUnibanco().VerificaCpfCnpj);
    const TPlanoRemessa plano = PlanejaRemessa(Remessa({Credito01()}), GeradorRemessaUnibanco(),
                                               [](bool, const QString &) { return false; });
    EXPECT_EQ(Mensagens(plano), std::vector<QString>{QStringLiteral("CNPJ 11.222.333/0001-81 está inválido!")});
}

// Proves that the recount used by ConfereGolden can fail. It first accepts the untouched lines,
// then must report the one altered field and nothing else.
TEST(Unibanco320, TrailerRecountFindsATrailerThatDisagrees)
{
    const TPlanoRemessa plano = PlanejaRemessa(Remessa({Credito01(), Gps07()}), GeradorRemessaUnibanco(), {});
    QStringList linhas = plano.Arquivo.Linhas;
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_TRUE(RecontaTrailerUnibanco(linhas).isEmpty());
    // The index counts from 0, so 7 with a length of 13 covers positions 8-20. The value is in
    // cents: 15000 + 123456 = 138456, against the 1 put here.
    linhas[3].replace(7, 13, QStringLiteral("0000000000001"));
    EXPECT_EQ(RecontaTrailerUnibanco(linhas),
              QStringList{QStringLiteral("trailer value at 8-20: 1, recounted 138456")});
}

} // namespace
