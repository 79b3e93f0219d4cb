// Citibank's payment file (bank 745): "PAY" records against golden files, the
// payee at Citibank or at another bank, the amounts the records and the
// "TRL" carry, the branch check of administrative cheques and what the file
// check makes of it.

#include "remittance/Citibank600.h"
#include "remittance/PlanoRemessa.h"
#include "remittance/ValidaArquivoRemessa.h"

#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/GoldenRemessa.h"

#include <gtest/gtest.h>

namespace {

using namespace remessatest;

// Positions count from 1 and both ends are included, as in the layout: 41 to 48 is eight
// characters from index 40. A line that is too short gives a shorter text, so the comparison
// fails.
QString Pos(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

TRemessa RemessaCitibank(std::vector<TItemRemessa> itens)
{
    TRemessa r = RemessaBase("745", "CNAB 600");
    r.Parametro.BANCO = QStringLiteral("Banco Citibank S.A.");
    r.Itens = std::move(itens);
    // Comes after the items are moved in, so that the total is closed over them.
    FechaTotal(r);
    return r;
}

// A payee whose account is at Citibank itself.
TItemRemessa NoCitibank()
{
    // The values are unformatted, and the record shows them cleaned: "sc" becomes "SC", the CEP
    // loses its hyphen and document type "1" becomes "01". OutroBanco and Transferencia745 start
    // from this item, so a change here reaches the other items too.
    TItemRemessa i;
    i.TIPO = QStringLiteral("D");
    i.SEQUENCIAL_ITEM_PAGAMENTO = 1101;
    i.SEQUENCIAL_TITULO_PAGAR = 10001;
    i.CODIGO_FORNECEDOR = 660;
    i.MODALIDADE_PAGAMENTO = QStringLiteral("072");
    i.CODIGO_COMPENSACAO = QStringLiteral("000");
    i.TIPO_DOCUMENTO = QStringLiteral("1");
    i.CNPJ_FAVORECIDO = QStringLiteral("11.444.777/0001-61");
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Granja São João Ltda");
    i.ENDERECO_FORNECEDOR = QStringLiteral("Estrada Geral, km 5");
    i.CIDADE_FORNECEDOR = QStringLiteral("Seara");
    i.UF_FORNECEDOR = QStringLiteral("sc");
    i.CEP_FORNECEDOR = QStringLiteral("89770-000");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("745");
    i.CODIGO_AGENCIA_FORNECEDOR = QStringLiteral("0501");
    i.CONTA_CORRENTE = QStringLiteral("123456789");
    i.VALOR_BRUTO = Valor("1500.00");
    return i;
}

// A TED to a person's account at another bank.
TItemRemessa OutroBanco()
{
    // Base of the bill and the cheque below. It sets payee, bank and amount anew but keeps TIPO
    // "D" from NoCitibank.
    TItemRemessa i = NoCitibank();
    i.SEQUENCIAL_ITEM_PAGAMENTO = 1102;
    i.SEQUENCIAL_TITULO_PAGAR = 10002;
    i.CODIGO_FORNECEDOR = 661;
    i.MODALIDADE_PAGAMENTO = QStringLiteral("083");
    i.CODIGO_COMPENSACAO = QStringLiteral("018");
    i.TIPO_DOCUMENTO = QStringLiteral("03");
    i.CNPJ_FAVORECIDO = QStringLiteral("529.982.247-25");
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("José da Conceição");
    i.ENDERECO_FORNECEDOR = QStringLiteral("Rua A, 1");
    i.CIDADE_FORNECEDOR = QStringLiteral("Xaxim");
    i.UF_FORNECEDOR = QStringLiteral("SC");
    i.CEP_FORNECEDOR = QStringLiteral("89825000");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("341");
    i.CODIGO_AGENCIA_FORNECEDOR = QStringLiteral("0733");
    i.CONTA_CORRENTE = QStringLiteral("10020");
    i.VALOR_BRUTO = Valor("250.00");
    return i;
}

// A late bill: fine 10.00 and interest 2.50 on a gross value of 112.50.
TItemRemessa BoletoAtrasado()
{
    TItemRemessa i = OutroBanco();
    i.SEQUENCIAL_ITEM_PAGAMENTO = 1103;
    i.SEQUENCIAL_TITULO_PAGAR = 10003;
    i.MODALIDADE_PAGAMENTO = QStringLiteral("081");
    i.CODIGO_COMPENSACAO = QStringLiteral("000");
    i.TIPO_DOCUMENTO = QStringLiteral("02");
    i.CNPJ_FAVORECIDO = QStringLiteral("04.252.011/0001-10");
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Embalagens Oeste S.A.");
    i.ENDERECO_FORNECEDOR = QStringLiteral("Av. Brasil, 2000");
    i.CIDADE_FORNECEDOR = QStringLiteral("Chapecó");
    i.CEP_FORNECEDOR = QStringLiteral("89809-000");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("001");
    i.CODIGO_AGENCIA_FORNECEDOR = QStringLiteral("3456");
    i.CONTA_CORRENTE = QStringLiteral("778899");
    i.LINHA_DIGITAVEL_BOLETO = QStringLiteral("23791234560000000000300000000000113000000010000");
    i.VALOR_BRUTO = Valor("112.50");
    // With DIAS_ATRASO above 0 the fine and interest count: 112.50 - 10.00 - 2.50 pays 100.00.
    // With 0 the gross value is paid.
    i.DIAS_ATRASO = 3;
    i.MULTA = Valor("10.00");
    i.VALOR_MORA = Valor("2.50");
    return i;
}

// An administrative cheque to branch 12.
TItemRemessa ChequeAdministrativo()
{
    // Title 10002 and supplier 661 stay those of OutroBanco; the rejection test expects these two
    // numbers.
    TItemRemessa i = OutroBanco();
    i.SEQUENCIAL_ITEM_PAGAMENTO = 1104;
    i.MODALIDADE_PAGAMENTO = QStringLiteral("073");
    i.CODIGO_FILIAL = QStringLiteral("12");
    i.VALOR_BRUTO = Valor("80.00");
    return i;
}

// A transfer between the company's accounts: its row may look late, it still
// pays its gross value.
TItemRemessa Transferencia745()
{
    TItemRemessa i = NoCitibank();
    i.TIPO = QStringLiteral("T");
    i.SEQUENCIAL_ITEM_PAGAMENTO = 1105;
    i.CONTA_CORRENTE = QStringLiteral("555666");
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Filial Concórdia");
    i.VALOR_BRUTO = Valor("300.00");
    // Late charges that must have no effect on a transfer: 300.00 is paid, not 291.00.
    i.DIAS_ATRASO = 5;
    i.MULTA = Valor("9.00");
    return i;
}

TArquivoGerado Golden(const TRemessa &r, const char *golden)
{
    // The generator itself is handed over, not its result, so the helper supplies the rejection
    // callback and the line writer. r is held by reference and must outlive the call.
    const auto gera = [&](const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoCitibank(LeiauteCitibank600(), r, rejeita, grava);
    };
    return ConfereGolden(gera, 745, QStringLiteral("CNAB 600"), golden, RecontaCitibank);
}

TEST(Citibank600, TwoItemsGiveTwoPayRecordsNumberedFromTwoAndATrailer)
{
    const TArquivoGerado a = Golden(RemessaCitibank({NoCitibank(), OutroBanco()}), "citibank_dois_itens.rem");
    // ASSERT ends the test here on a wrong count, since the lines below index the list directly.
    ASSERT_EQ(a.Linhas.size(), 3);
    EXPECT_EQ(a.Linhas[0].size(), 600);
    EXPECT_EQ(a.Linhas[1].size(), 600);
    EXPECT_EQ(a.Linhas[2].size(), 100);
    // Numbering starts at 2 although there is no header record: this PAY record is the first line
    // of the file.
    EXPECT_EQ(Pos(a.Linhas[0], 41, 48), QStringLiteral("00000002"));
    EXPECT_EQ(Pos(a.Linhas[1], 41, 48), QStringLiteral("00000003"));
    EXPECT_EQ(Pos(a.Linhas[2], 4, 18), QStringLiteral("000000000000002"));
    EXPECT_EQ(Pos(a.Linhas[2], 49, 63), QStringLiteral("000000000000002"));
    EXPECT_EQ(a.Contadores.Qtde_Registros_Arquivo, 2);
    EXPECT_EQ(a.Contadores.Contador_Registros, 3);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Controle, 1);
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("1750.00"));
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Valor("1750.00"));

    // The payee at Citibank: no bank, agency or account of another bank,
    // its account and "01" further on.
    ConfereRegistro(a.Linhas[0], 600, {
        {1, 3, "PAY"}, {4, 3, "076"}, {7, 10, "0000098765"}, {17, 6, "261218"}, {23, 3, "000"},
        {26, 15, "000000000001101"}, {41, 8, "00000002"}, {49, 14, "11444777000161"}, {63, 3, "BRL"},
        {66, 10, Br(10)}, {76, 15, "000000000150000"}, {91, 6, Zs(6)}, {97, 60, Br(60)}, {157, 6, Zs(6)},
        {163, 2, "01"}, {165, 2, "01"}, {167, 80, Com("GRANJA SaO JOaO LTDA", 80)},
        {247, 30, Com("ESTRADA GERAL, KM 5", 30)}, {277, 15, Com("SEARA", 15)}, {292, 2, "SC"},
        {294, 8, "89770000"}, {302, 11, Zs(11)}, {313, 3, "000"}, {316, 4, "0000"}, {320, 4, Br(4)},
        {324, 15, Zs(15)}, {339, 1, " "}, {340, 2, "01"}, {342, 47, Br(47)}, {389, 45, Zs(45)},
        {434, 10, "0123456789"}, {444, 2, "01"}, {446, 3, "000"}, {449, 50, Zs(50)}, {499, 102, Br(102)},
    }, "payee at 745");
    // The payee at another bank: bank, agency, blanks and account.
    EXPECT_EQ(Pos(a.Linhas[1], 313, 338), QStringLiteral("3410733    000000000010020"));
    // For another bank the account stands at 324 to 338, so the positions for an account at
    // Citibank stay zero.
    EXPECT_EQ(Pos(a.Linhas[1], 434, 445), Zs(12));
    // An 11-digit CPF is zero-filled on the left to the 14 digits of a CNPJ.
    EXPECT_EQ(Pos(a.Linhas[1], 49, 62), QStringLiteral("00052998224725"));
    EXPECT_EQ(Pos(a.Linhas[1], 23, 25), QStringLiteral("018"));
    // 1500.00 + 250.00 gives 175000 cents at 19 to 33; the number of PAY records stands twice, at
    // 4 to 18 and at 49 to 63.
    ConfereRegistro(a.Linhas[2], 100, {
        {1, 3, "TRL"}, {4, 15, "000000000000002"}, {19, 15, "000000000175000"}, {34, 15, Zs(15)},
        {49, 15, "000000000000002"}, {64, 37, Br(37)},
    }, "TRL");
}

// The record and its trailer carry what is paid (gross less charges plus
// reductions); the file check's total still adds the gross values.
TEST(Citibank600, ChargesLowerTheAmountTheRecordsAndTheTrailerCarry)
{
    // The items pay 100.00, 80.00 and 300.00, so the trailer holds 48000 cents, while the gross
    // values 112.50, 80.00 and 300.00 give both counters 492.50. If one counter held the paid
    // amounts instead, a late bill would make the file check's value total fail.
    const TArquivoGerado a = Golden(RemessaCitibank({BoletoAtrasado(), ChequeAdministrativo(), Transferencia745()}),
                                    "citibank_encargos.rem");
    ASSERT_EQ(a.Linhas.size(), 4);
    EXPECT_EQ(Pos(a.Linhas[0], 76, 90), QStringLiteral("000000000010000"));
    // The 47 digits of the bill's line are zero-filled on the left to the field's 50.
    EXPECT_EQ(Pos(a.Linhas[0], 449, 498), QStringLiteral("000") + QStringLiteral("23791234560000000000300000000000113000000010000"));
    EXPECT_EQ(Pos(a.Linhas[1], 446, 448), QStringLiteral("012"));
    EXPECT_EQ(Pos(a.Linhas[2], 76, 90), QStringLiteral("000000000030000"));   // the transfer's gross value
    EXPECT_EQ(Pos(a.Linhas[3], 19, 33), QStringLiteral("000000000048000"));
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("492.50"));
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Valor("492.50"));
}

TEST(Citibank600, AmountOfAnItem)
{
    const TRemessa r = RemessaCitibank({});
    struct Caso {
        const char *nome;
        std::function<void(TItemRemessa &)> muda;
        const char *valor;
    };
    // From the gross 112.50, the fine 10.00 and interest 2.50 leave 100.00. Expenses of 1.00 push
    // the interest out, so 112.50 - 1.00 - 10.00 is 101.50, not 99.00. A rebate is added back:
    // 100.00 + 5.00. Clearing VALOR_DOCUMENTO changes nothing.
    const Caso casos[] = {
        {"fine and interest", [](TItemRemessa &) {}, "100.00"},
        {"on time", [](TItemRemessa &i) { i.DIAS_ATRASO = 0; }, "112.50"},
        {"a transfer", [](TItemRemessa &i) { i.TIPO = QStringLiteral("T"); }, "112.50"},
        {"expenses and the fine", [](TItemRemessa &i) { i.DESPESAS = Valor("1.00"); }, "101.50"},
        {"a rebate", [](TItemRemessa &i) { i.ABATIMENTO = Valor("5.00"); }, "105.00"},
        {"a bill read without its value still has them", [](TItemRemessa &i) { i.VALOR_DOCUMENTO = Currency(); }, "100.00"},
    };
    for (const Caso &c : casos) {
        // A fresh item for each case, so that no change carries over to the next.
        TItemRemessa i = BoletoAtrasado();
        c.muda(i);
        EXPECT_EQ(ValorPagamentoCitibank(r, i), Valor(c.valor)) << c.nome;
    }
}

TEST(Citibank600, AnAdministrativeChequeNeedsItsBranch)
{
    TItemRemessa semFilial = ChequeAdministrativo();
    // A blank counts as no branch, just as an empty text would.
    semFilial.CODIGO_FILIAL = QStringLiteral(" ");
    TItemRemessa transferencia = semFilial;
    // A transfer skips the branch check, so this cheque without a branch raises no rejection.
    transferencia.TIPO = QStringLiteral("T");
    transferencia.SEQUENCIAL_TITULO_PAGAR = 0;
    TItemRemessa semModalidade = OutroBanco();
    semModalidade.MODALIDADE_PAGAMENTO.clear();
    // Of the four items the first and the last are refused; the transfer and the cheque with its
    // branch are not. The rejections hold back the whole file: no line is kept, even for the good
    // items.
    const TPlanoRemessa plano = PlanejaRemessa(RemessaCitibank({semFilial, transferencia, ChequeAdministrativo(), semModalidade}),
                                               GeradorRemessaCitibank(), {});
    EXPECT_FALSE(plano.Enviavel());
    EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty());
    ASSERT_EQ(plano.Rejeicoes.size(), 2u);
    EXPECT_EQ(plano.Rejeicoes[0],
              (TRejeicaoItem{QStringLiteral("Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"),
                             10002, 661}));
    EXPECT_EQ(plano.Rejeicoes[1].Mensagem, QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
    // The branch check comes after the frame's settled and CPF/CNPJ checks and
    // before its modality check.
    TItemRemessa tudo = semFilial;
    // One item with three faults shows that the checks do not stop at the first one but report
    // each fault in turn.
    tudo.DATA_BAIXA = EncodeDate(2026, 12, 1);
    tudo.CGC_FORNECEDOR = QStringLiteral("11.444.777/0001-61");
    // The callback answers false for whatever document it is given, so the CNPJ is refused whether
    // or not its check digits are right.
    const TPlanoRemessa ordem = PlanejaRemessa(RemessaCitibank({tudo}), GeradorRemessaCitibank(),
                                               [](bool, const QString &) { return false; });
    std::vector<QString> mensagens;
    for (const TRejeicaoItem &r : ordem.Rejeicoes) mensagens.push_back(r.Mensagem);
    EXPECT_EQ(mensagens, (std::vector<QString>{
                             QStringLiteral("Título já está liquidado!"), QStringLiteral("CNPJ 11.444.777/0001-61 está inválido!"),
                             QStringLiteral("Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!")}));
}

TEST(Citibank600, ValuesTooLongForTheirFieldsAreRejectedThroughTheLog)
{
    TItemRemessa tipo = OutroBanco();
    // Three characters for two positions here, and below an item number of 16 digits for 15.
    // Neither is cut to fit, as a shortened number could stand for another item.
    tipo.TIPO_DOCUMENTO = QStringLiteral("123");
    TItemRemessa item = NoCitibank();
    item.SEQUENCIAL_ITEM_PAGAMENTO = 1234567890123456;
    const TPlanoRemessa plano = PlanejaRemessa(RemessaCitibank({tipo, item}), GeradorRemessaCitibank(), {});
    EXPECT_FALSE(plano.Enviavel());
    EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty());
    ASSERT_EQ(plano.Rejeicoes.size(), 2u);
    EXPECT_EQ(plano.Rejeicoes[0].Mensagem,
              QStringLiteral("O campo TIPO_DOCUMENTO do registro PAY Citibank (posições 163 a 164) não comporta o valor "
                             "\"123\": 3 caracteres para 2 posições!"));
    EXPECT_EQ(plano.Rejeicoes[0].SequencialTitulo, 10002);
    EXPECT_EQ(plano.Rejeicoes[1].Mensagem,
              QStringLiteral("O campo SEQUENCIAL_ITEM_PAGAMENTO do registro PAY Citibank (posições 26 a 40) não comporta o "
                             "valor \"1234567890123456\": 16 caracteres para 15 posições!"));
}

TEST(Citibank600, TheFileCheckCountsThePayRecords)
{
    // The temporary Log lives until the end of this statement, which covers the generator's run.
    // The empty-batch test names its Log because it reads the rows afterwards.
    const TArquivoGerado a = GeraArquivoCitibank(LeiauteCitibank600(), RemessaCitibank({NoCitibank(), OutroBanco(), BoletoAtrasado()}),
                                                 Log().callback());
    ASSERT_EQ(a.Linhas.size(), 4);
    QStringList mensagens;
    // An empty layout is enough, as bank 745 is recognised by number alone. Of the four lines the
    // check takes three as PAY records and compares that number with positions 4 to 18 of the
    // "TRL".
    EXPECT_EQ(ValidaLinhasRemessa(a.Linhas, 745, QString(), a.Contadores, [&](const QString &m) { mensagens << m; }), 0)
        << mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(RecontaCitibank(a.Linhas).isEmpty());
    // The "TRL" total is what the records carry, not the gross values.
    EXPECT_EQ(Pos(a.Linhas[3], 19, 33), QStringLiteral("000000000185000"));
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("1862.50"));
}

TEST(Citibank600, AnEmptyBatchGivesNoLine)
{
    Log log;
    // Without items there is neither a PAY record nor a trailer, and this is not a rejection. The
    // file check would fail such an empty list, as it finds no "TRL" line.
    const TArquivoGerado a = GeraArquivoCitibank(LeiauteCitibank600(), RemessaCitibank({}), log.callback());
    EXPECT_TRUE(a.Linhas.isEmpty());
    EXPECT_FALSE(a.Rejeitado);
    EXPECT_TRUE(log.rows.empty());
}

} // namespace
