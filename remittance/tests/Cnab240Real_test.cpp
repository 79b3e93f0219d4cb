// Banco Real's CNAB 240 payment file: whole files against goldens typed
// position by position from the bank's tables (gera_golden_real_hsbc.py), the
// amounts of an item, and the items the file cannot carry.

#include "remittance/Cnab240Real.h"
#include "remittance/PlanoRemessa.h"

#include "remittance/tests/GoldenCnab240.h"

#include <gtest/gtest.h>

namespace {

using namespace remessatest;

// A title without reductions, so each golden shows only what its case needs.
TItemRemessa Simples(TItemRemessa i)
{
    // Works on its own copy of the item, so the fixtures can be passed straight in, and sets the
    // service type because an item without it is rejected.
    i = SemReducoes(i);
    i.FINALIDADE_DOC = QStringLiteral("01");
    return i;
}

// A late title of 100.00 at bank 341: fine 5.00 and interest 2.00.
TItemRemessa TituloAtrasado()
{
    TItemRemessa i = Simples(TituloCredito());
    i.VALOR_BRUTO = Valor("100.00");
    i.DIAS_ATRASO = 3;
    i.MULTA = Valor("5.00");
    i.VALOR_MORA = Valor("2.00");
    return i;
}

// Leaves the document value as the fixture has it. That value decides the bar code's route: with
// one the item's own factor and digit are used, without one the code is built from the gross value
// and the due date.
TItemRemessa BoletoReal(int sequencial, const char *banco, const char *valorBruto)
{
    TItemRemessa i = Simples(Boleto());
    i.SEQUENCIAL_ITEM_PAGAMENTO = sequencial;
    i.CODIGO_BANCO_FORNECEDOR = QString::fromLatin1(banco);
    i.VALOR_BRUTO = Valor(valorBruto);
    i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2026, 12, 20);
    return i;
}

// Holds the fields of several tax segments together, so that the modality decides what is written.
// A fine and interest are set but no days late, and unlike the title number, the sequence is given
// by the caller.
TItemRemessa TributoReal(const char *modalidade, int sequencial, const char *valor)
{
    TItemRemessa i = Simples(TituloCredito());
    i.MODALIDADE_PAGAMENTO = QString::fromLatin1(modalidade);
    i.SEQUENCIAL_ITEM_PAGAMENTO = sequencial;
    i.VALOR_BRUTO = Valor(valor);
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Distribuidora Sul");
    i.NOME_CONTRIBUINTE = QStringLiteral("Frigorífico Três Irmãos");
    i.TIPO_CONTRIBUINTE = QStringLiteral("1");
    i.ID_CONTRIBUINTE = QStringLiteral("12.345.678/0001-95");
    i.EXERCICIO = QStringLiteral("202611");
    i.VALOR_RECEITA_BRUTA_ACUMULADA = Valor("10000.00");
    i.MULTA = Valor("1.00");
    i.VALOR_MORA = Valor("2.00");
    i.CODIGO_BARRA_BOLETO = QStringLiteral("85890000006000000123456789012345678901234567");
    i.NOSSO_NUMERO = QStringLiteral("NN1");
    i.ID_FGTS = QStringLiteral("FGTS0001");
    i.NUMERO_LACRE_CONECT_SOCIAL = QStringLiteral("123");
    i.DIGITO_LACRE_CONECT_SOCIAL = QStringLiteral("4");
    return i;
}

TRemessa RemessaReal(std::vector<TItemRemessa> itens)
{
    return ComLotesCnab240(RemessaBase("356", "CNAB 240"), std::move(itens));
}

TEST(Cnab240Real, TransferAndBillGiveTwoLotesWithTheFaceValue)
{
    TItemRemessa boleto = BoletoReal(503, "001", "250.00");
    boleto.VALOR_DOCUMENTO = Valor("250.00");
    boleto.FATOR_VENCIMENTO = QStringLiteral("8121");
    boleto.NOSSO_NUMERO = QStringLiteral("NN-77");
    const TRemessa r = RemessaReal({TituloAtrasado(), boleto});
    // No recount functions are passed here, only the layout, the bank, the batch and the golden's
    // name.
    const TArquivoGerado a = ConfereGoldenCnab240(LeiauteCnab240Real(), 356, r, "real_dois_lotes.rem");

    ASSERT_EQ(a.Linhas.size(), 9);
    // Header "030" for both lotes; A then B numbered 1 and 2.
    EXPECT_EQ(a.Linhas[1].mid(13, 3), QStringLiteral("030"));
    // These offsets count from 0, one less than the bank's positions: mid(13, 3) reads 14-16.
    EXPECT_EQ(a.Linhas[5].mid(13, 3), QStringLiteral("030"));
    EXPECT_EQ(a.Linhas[2].mid(8, 6), QStringLiteral("00001A"));
    EXPECT_EQ(a.Linhas[3].mid(8, 6), QStringLiteral("00002B"));
    // The late title: face value 93.00 in A and in its lote's total.
    EXPECT_EQ(a.Linhas[2].mid(119, 15), QStringLiteral("000000000009300"));
    // Lote header, A, B and the trailer itself make 4.
    EXPECT_EQ(a.Linhas[4].mid(17, 6), QStringLiteral("000004"));
    EXPECT_EQ(a.Linhas[4].mid(23, 18), QStringLiteral("000000000000009300"));
    // A one-character account digit at 42, a blank at 43.
    EXPECT_EQ(a.Linhas[2].mid(41, 2), QStringLiteral("7 "));
    // J carries at 153-167 the face value its trailer adds.
    EXPECT_EQ(a.Linhas[6].mid(152, 15), QStringLiteral("000000000025000"));
    EXPECT_EQ(a.Linhas[7].mid(17, 6), QStringLiteral("000003"));
    EXPECT_EQ(a.Linhas[8].mid(17, 12), QStringLiteral("000002000009"));
    // The gross values, as the batch's total counts them.
    EXPECT_EQ(a.Contadores.Valor_Total_Gerado, Valor("350.00"));
    // Gross values, 100.00 + 250.00. The fine and interest that bring the title down to 93.00 in
    // its record do not touch this total.
    EXPECT_EQ(a.Contadores.Valor_Total_Pagar, Valor("350.00"));
    // The three detail records A, B and J. The six control records are the file's header and
    // trailer and those of the two lotes, which together give the nine lines.
    EXPECT_EQ(a.Contadores.Contador_Registros, 3);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Arquivo, 9);
    EXPECT_EQ(a.Contadores.Qtde_Registros_Controle, 6);
}

TEST(Cnab240Real, BillWithoutValueRebuildsItsBarCode)
{
    TItemRemessa antes = BoletoReal(511, "237", "123.45");
    // The factor is the number of days since 7 October 1997, and this date gives 8121.
    antes.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2020, 1, 1);
    antes.CAMPO_LIVRE = QStringLiteral("1234567890123456789012345");
    // The digit can be missing here because the code is rebuilt. On a bill that has a document
    // value the same gap is a rejection.
    antes.DIGITO_CODIGO_BARRA.clear();
    antes.NOSSO_NUMERO.clear();
    TItemRemessa depois = antes;
    depois.SEQUENCIAL_ITEM_PAGAMENTO = 512;
    depois.VALOR_BRUTO = Valor("10.00");
    // One day earlier the factor is 9999. Counting on would give 10000, a fifth digit that the bar
    // code has no room for.
    depois.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2025, 2, 22);
    const TArquivoGerado a =
        ConfereGoldenCnab240(LeiauteCnab240Real(), 356, RemessaReal({antes, depois}), "real_codigo_barras.rem");

    // Both bills share one lote, so their J records stand next to each other at 2 and 3.
    ASSERT_EQ(a.Linhas.size(), 6);
    const QString j1 = a.Linhas[2].mid(17, 44);
    EXPECT_EQ(j1.mid(5, 4), QStringLiteral("8121"));
    // The amount in the rebuilt code is the gross value in cents, ten digits wide.
    EXPECT_EQ(j1.mid(9, 10), QStringLiteral("0000012345"));
    EXPECT_EQ(a.Linhas[2].mid(152, 15), QStringLiteral("000000000012345"));
    // From 22 February 2025 the factor starts again at 1000: four digits.
    EXPECT_EQ(a.Linhas[3].mid(17, 44).mid(5, 4), QStringLiteral("1000"));
    EXPECT_EQ(a.Linhas[3].size(), 240);
}

TEST(Cnab240Real, FgtsAndTaxSegments)
{
    TItemRemessa fgts = TributoReal("11", 601, "600.00");
    fgts.PAGAMENTO_FGTS = 1;
    fgts.CODIGO_RECEITA_TRIBUTO = QStringLiteral("0181");
    TItemRemessa semTributo = TributoReal("19", 602, "80.00");
    TItemRemessa simples = TributoReal("18", 603, "600.00");
    simples.CODIGO_RECEITA_TRIBUTO = QStringLiteral("6106");
    const TArquivoGerado a =
        ConfereGoldenCnab240(LeiauteCnab240Real(), 356, RemessaReal({fgts, semTributo, simples}), "real_tributos.rem");

    // The FGTS lote has two detail records, O and W, and the other two lotes have one N each. That
    // places the lote headers at 1, 5 and 8.
    ASSERT_EQ(a.Linhas.size(), 12);
    // Tax lotes are of version "010".
    for (int n : {1, 5, 8}) EXPECT_EQ(a.Linhas[n].mid(13, 3), QStringLiteral("010")) << n;
    // W follows its O with the next number, "1" and "1" at 15-16.
    EXPECT_EQ(a.Linhas[2].mid(8, 6), QStringLiteral("00001O"));
    EXPECT_EQ(a.Linhas[3].mid(8, 8), QStringLiteral("00002W11"));
    EXPECT_EQ(a.Linhas[4].mid(17, 6), QStringLiteral("000004"));
    // Modality 19: no tax fields at all.
    EXPECT_EQ(a.Linhas[6].mid(110, 120), Br(120));
    // 600.00 of 10,000.00 is 6 %.
    EXPECT_EQ(a.Linhas[9].mid(157, 7), QStringLiteral("0000600"));
}

TEST(Cnab240Real, SurchargesAndReductions)
{
    const TRemessa r = RemessaBase("356", "CNAB 240");   // paid 18/12/2026, today 17/12/2026
    struct Caso {
        const char *nome;
        std::function<void(TItemRemessa &)> prepara;
        const char *acrescimos;
        const char *reducoes;
    };
    // The cases cover how expenses, fine and interest combine, then which discounts hold. Without
    // expenses a late item owes fine plus interest; with expenses the fine takes precedence over
    // the interest, so 4 + 5 = 9 leaves the 2 out.
    const std::vector<Caso> casos = {
        {"transfer", [](TItemRemessa &i) { i.TIPO = QStringLiteral("T"); i.DESPESAS = Valor("9"); }, "0", "0"},
        {"expenses only", [](TItemRemessa &i) { i.DESPESAS = Valor("4"); }, "4", "0"},
        {"late, no expenses", [](TItemRemessa &i) { i.DIAS_ATRASO = 3; i.MULTA = Valor("5"); i.VALOR_MORA = Valor("2"); },
         "7", "0"},
        {"late with expenses and fine",
         [](TItemRemessa &i) { i.DIAS_ATRASO = 3; i.DESPESAS = Valor("4"); i.MULTA = Valor("5"); i.VALOR_MORA = Valor("2"); },
         "9", "0"},
        {"late with expenses and daily interest",
         [](TItemRemessa &i) {
             // The daily rate only opens the way for the accrued interest, and it is the 3 that is
             // added: 4 + 3 = 7.
             i.DIAS_ATRASO = 3; i.DESPESAS = Valor("4"); i.MORA_DIARIA = Valor("1"); i.VALOR_MORA = Valor("3");
         },
         "7", "0"},
        {"late with expenses, neither fine nor interest",
         [](TItemRemessa &i) { i.DIAS_ATRASO = 3; i.DESPESAS = Valor("4"); i.VALOR_MORA = Valor("3"); }, "4", "0"},
        {"rebate and early discount of 10 %",
         [](TItemRemessa &i) {
             // 10 % of the gross 200.00 is 20, plus the rebate of 5. The discount is dated on the
             // payment day and still holds.
             i.ABATIMENTO = Valor("5"); i.TIPO_DESCONTO = QStringLiteral("P"); i.DESCONTO = Valor("10");
             i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18);
         },
         "0", "25"},
        {"rebate, discount date passed, daily discount for 3 days",
         [](TItemRemessa &i) {
             // The discount date is one day before the payment, so the 10 is lost. The daily
             // discount is independent of it: 5 + 3 x 1.50 = 9.50.
             i.ABATIMENTO = Valor("5"); i.DESCONTO = Valor("10"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 17);
             i.DESCONTO_DIARIO = Valor("1.50"); i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 20);
         },
         "0", "9.50"},
        {"no rebate: early discount and daily discount",
         [](TItemRemessa &i) {
             // Without a rebate the two discounts still add up, 10 + 3 x 1.50 = 14.50.
             i.TIPO_DESCONTO = QStringLiteral("V"); i.DESCONTO = Valor("10"); i.DATA_DESCONTO1 = EncodeDate(2026, 12, 19);
             i.DESCONTO_DIARIO = Valor("1.50"); i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 20);
         },
         "0", "14.50"},
        {"no discount date: none", [](TItemRemessa &i) { i.DESCONTO = Valor("10"); }, "0", "0"},
    };
    for (const Caso &caso : casos) {
        // A new item for each case, so nothing set by one case reaches the next.
        TItemRemessa i = Simples(TituloCredito());
        i.VALOR_BRUTO = Valor("200.00");
        caso.prepara(i);
        const TValoresItemCnab240 v = ValoresItemCnab240Real(r, i);
        EXPECT_EQ(v.Valor, Valor("200.00")) << caso.nome;
        EXPECT_EQ(v.Acrescimos, Valor(caso.acrescimos)) << caso.nome;
        EXPECT_EQ(v.Reducoes, Valor(caso.reducoes)) << caso.nome;
    }
}

// A payment date already past with a due date between it and today: the
// daily discount would count the days back and turn into a charge.
TEST(Cnab240Real, DailyDiscountNeverTurnsIntoACharge)
{
    TRemessa r = RemessaBase("356", "CNAB 240");
    // The payment lies two days before the due date, so the item looks early, but the days are
    // counted from today, the 17th: -5 x 1.50 = -7.50. The result has to stop at zero.
    r.Pagamento.DATA_PAGAMENTO = EncodeDate(2026, 12, 10);
    TItemRemessa i = Simples(TituloCredito());
    i.DESCONTO_DIARIO = Valor("1.50");
    i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 12);   // five days before today
    EXPECT_EQ(ValoresItemCnab240Real(r, i).Reducoes, Currency());
}

TEST(Cnab240Real, ItemsTheFileCannotCarryAreRejected)
{
    struct Caso {
        const char *nome;
        std::function<void(TItemRemessa &)> prepara;
        QString mensagem;
    };
    // Each case spoils one thing in an item that is otherwise accepted. A modality of blanks
    // counts as not filled in and gets another message than one with letters in it.
    const std::vector<Caso> casos = {
        {"no service type", [](TItemRemessa &i) { i.FINALIDADE_DOC.clear(); },
         QStringLiteral("O tipo de serviço (finalidade) do pagamento não está preenchido: o item não pode ser enviado ao Banco Real!")},
        {"bill without its bar code digit",
         [](TItemRemessa &i) {
             // The document value is what makes the missing digit matter, since a bill without one
             // has its bar code rebuilt.
             i.MODALIDADE_PAGAMENTO = QStringLiteral("31"); i.VALOR_DOCUMENTO = Valor("10"); i.DIGITO_CODIGO_BARRA.clear();
         },
         QStringLiteral("O dígito do código de barras do boleto não está preenchido: o item não pode ser enviado ao Banco Real!")},
        {"DARF Simples without revenue",
         [](TItemRemessa &i) { i.MODALIDADE_PAGAMENTO = QStringLiteral("18"); i.VALOR_RECEITA_BRUTA_ACUMULADA = Currency(); },
         QStringLiteral("A receita bruta acumulada do DARF Simples está zerada: não é possível calcular o percentual do tributo!")},
        {"modality that is not a number", [](TItemRemessa &i) { i.MODALIDADE_PAGAMENTO = QStringLiteral("X1"); },
         QStringLiteral("A modalidade de pagamento X1 não é um número: o item não pode ser enviado ao Banco Real!")},
        {"no modality", [](TItemRemessa &i) { i.MODALIDADE_PAGAMENTO = QStringLiteral("  "); },
         QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!")},
        // A field that is not cut refuses a longer value, naming it.
        {"payee bank of four digits", [](TItemRemessa &i) { i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("3410"); },
         QStringLiteral("CODIGO_BANCO_FORNECEDOR")},
    };
    for (const Caso &caso : casos) {
        TItemRemessa i = TributoReal("01", 501, "100.00");
        caso.prepara(i);
        const TRemessa r = RemessaReal({i});
        const TPlanoRemessa plano = PlanejaRemessa(r, GeradorRemessaReal(), {});
        // Exactly one rejection proves that the spoiled field was the only cause and that the
        // empty document check adds none.
        ASSERT_EQ(plano.Rejeicoes.size(), 1u) << caso.nome;
        EXPECT_TRUE(plano.Rejeicoes[0].Mensagem.contains(caso.mensagem))
            << caso.nome << ": " << plano.Rejeicoes[0].Mensagem.toStdString();
        // TributoReal does not renumber the title, so the fixture's 9001 is expected in each case.
        EXPECT_EQ(plano.Rejeicoes[0].SequencialTitulo, 9001) << caso.nome;
        EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty()) << caso.nome;
        EXPECT_FALSE(plano.Enviavel()) << caso.nome;
    }
}

TEST(Cnab240Real, SupplierDocumentIsCheckedWhenTheSettingAsksForIt)
{
    EXPECT_TRUE(GeradorRemessaReal().VerificaCpfCnpj);
    const TRemessa r = RemessaReal({TituloAtrasado()});
    // The check refuses whatever it is given, so the rejection depends on its answer and not on
    // the number itself. The message shows the document with its punctuation.
    const TPlanoRemessa plano = PlanejaRemessa(r, GeradorRemessaReal(), [](bool, const QString &) { return false; });
    ASSERT_EQ(plano.Rejeicoes.size(), 1u);
    EXPECT_EQ(plano.Rejeicoes[0].Mensagem, QStringLiteral("CNPJ 11.222.333/0001-81 está inválido!"));
}

} // namespace
