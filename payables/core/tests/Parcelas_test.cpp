// Installments: numbers, due dates by mode, values and the cost copy.

#include "payables/core/Parcelas.h"

#include <gtest/gtest.h>

namespace {

Currency R(const char *valor) { return Currency::FromString(QString::fromLatin1(valor)); }

QStringList Datas(const QList<TDateTime> &datas)
{
    QStringList r;
    for (TDateTime d : datas) r.append(DateToStr(d));
    return r;
}

// Text dates are day first, so 10/01/2027 is 10 January.
TDateTime D(const char *data) { return StrToDate(QString::fromLatin1(data)); }

} // namespace

TEST(Parcelas, NumbersFollowTheTitle)
{
    // Dash and slash both split the number, but the result is joined with a dash and takes a slash
    // before the total: 1234/1/3 gives 1234-2/3. A missing part counts as installment 1, so 1234
    // goes on with 1234-2. A part that is no number starts at 1, or at 2 for a contract. The
    // prefix keeps its trailing blank and the part loses its leading one, hence NF 77 -10.
    const struct { const char *numero; int quantidade; bool contrato; QStringList esperado; } casos[] = {
        {"500-1", 3, false, {"500-2", "500-3", "500-4"}},
        {"1234/1/3", 1, false, {"1234-2/3"}},
        {"1234-1-3", 2, false, {"1234-2/3", "1234-3/3"}},
        {"ABC-X", 2, false, {"ABC-1", "ABC-2"}},
        {"ABC-X", 1, true, {"ABC-2"}},
        {"1234", 2, false, {"1234-2", "1234-3"}},
        {"1234-", 1, false, {"1234-2"}},
        {"NF 77 - 9", 1, false, {"NF 77 -10"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ProximosNumerosTitulo(QString::fromLatin1(c.numero), c.quantidade, c.contrato), c.esperado) << c.numero;
    const TNumeroTitulo n = DivideNumeroTitulo("1234/1/3");
    EXPECT_EQ(n.Prefixo, QStringLiteral("1234"));
    EXPECT_EQ(n.Parte, QStringLiteral("1"));
    EXPECT_EQ(n.Sufixo.value_or("-"), QStringLiteral("3"));
    EXPECT_FALSE(DivideNumeroTitulo("500-1").Sufixo);
}

TEST(Parcelas, DueDatesByMode)
{
    // The days add up from one installment to the next: 10/01 + 30 is 09/02, and 30 more is 11/03.
    EXPECT_EQ(Datas(VencimentosParcelas(TModoVencimento::ProjecaoDias, D("10/01/2027"), 3, 30)),
              (QStringList{"09/02/2027", "11/03/2027", "10/04/2027"}));
    EXPECT_EQ(Datas(VencimentosParcelas(TModoVencimento::DataFixa, D("10/01/2027"), 2, 30)),
              (QStringList{"10/01/2027", "10/01/2027"}));
    EXPECT_EQ(Datas(VencimentosParcelas(TModoVencimento::DiaFixo, D("31/01/2027"), 2, 0)),
              (QStringList{"28/02/2027", "31/03/2027"}));
    EXPECT_EQ(Datas(VencimentosParcelas(TModoVencimento::DiaFixo, D("31/01/2028"), 2, 0)),
              (QStringList{"29/02/2028", "31/03/2028"}));
    // The last day of a month leads to the last day of the next ones, so 28/02/2027 is followed by
    // 31/03 and not 28/03.
    EXPECT_EQ(Datas(VencimentosParcelas(TModoVencimento::DiaFixo, D("28/02/2027"), 2, 0)),
              (QStringList{"31/03/2027", "30/04/2027"}));
    EXPECT_EQ(Datas(VencimentosParcelas(TModoVencimento::DiaFixo, D("15/01/2027"), 3, 0, 10)),
              (QStringList{"10/02/2027", "10/03/2027", "10/04/2027"}));
    // The last argument replaces the day of the start date. Day 31 is cut to the length of each
    // month, and the cut does not carry over: 31/03 follows 28/02.
    EXPECT_EQ(Datas(VencimentosParcelas(TModoVencimento::DiaFixo, D("15/01/2027"), 3, 0, 31)),
              (QStringList{"28/02/2027", "31/03/2027", "30/04/2027"}));
    EXPECT_EQ(Datas(VencimentosParcelas(TModoVencimento::DiaFixo, D("15/11/2027"), 2, 0)),
              (QStringList{"15/12/2027", "15/01/2028"}));
    EXPECT_EQ(DateToStr(AdicionaMeses(D("30/04/2027"), 1)), QStringLiteral("31/05/2027"));
    EXPECT_EQ(DateToStr(AdicionaMeses(D("29/02/2028"), 12)), QStringLiteral("28/02/2029"));
}

TEST(Parcelas, ValuesWithTheEntryNoteAndContractRests)
{
    // The 300 already in the note and two installments of 300 leave 1000 - 300 - 600 = 100 for the
    // last. With 900 nothing is left and the last stays at 300; with Previsao the note total has
    // no effect.
    TBaseValoresParcelas nota;
    nota.Valor = R("300");
    nota.Quantidade = 3;
    nota.TotalNotaEntrada = R("1000");
    nota.SomaTitulosNota = R("300");
    EXPECT_EQ(ValoresParcelas(nota), (QList<Currency>{R("300"), R("300"), R("100")}));
    nota.TotalNotaEntrada = R("900");
    EXPECT_EQ(ValoresParcelas(nota), (QList<Currency>{R("300"), R("300"), R("300")}));
    nota.TotalNotaEntrada = R("1000");
    nota.Previsao = true;
    EXPECT_EQ(ValoresParcelas(nota), (QList<Currency>{R("300"), R("300"), R("300")}));

    // The quotient is rounded to the nearest whole number, with the half going up: 1000 / 400 =
    // 2.5 gives 3.
    EXPECT_EQ(QuantidadeParcelasContrato(R("1000"), R("300")), 3);
    EXPECT_EQ(QuantidadeParcelasContrato(R("1000"), R("400")), 3);
    EXPECT_EQ(QuantidadeParcelasContrato(R("1000"), R("450")), 2);
    TBaseValoresParcelas contrato;
    contrato.Contrato = true;
    contrato.Valor = R("300");
    contrato.ValorContrato = R("1000");
    contrato.Quantidade = QuantidadeParcelasContrato(contrato.ValorContrato, contrato.Valor);
    // Quantidade includes the title itself, so 3 gives two values: 300 and the rest, 1000 - 300 -
    // 300 = 400.
    EXPECT_EQ(ValoresParcelas(contrato), (QList<Currency>{R("300"), R("400")}));
}

TEST(Parcelas, CostCopyAddsUpToTheInstallment)
{
    // The copy is not proportional: the lines keep their amounts and the last takes the
    // difference, 120 - 60 = 60 or 90 - 60 = 30.
    EXPECT_EQ(CopiaRateioParcela({R("60"), R("40")}, R("120")), (QList<Currency>{R("60"), R("60")}));
    EXPECT_EQ(CopiaRateioParcela({R("60"), R("40")}, R("90")), (QList<Currency>{R("60"), R("30")}));
    EXPECT_EQ(CopiaRateioParcela({R("33.33"), R("33.33"), R("33.33")}, R("100")),
              (QList<Currency>{R("33.33"), R("33.33"), R("33.34")}));
    EXPECT_TRUE(CopiaRateioParcela({}, R("100")).isEmpty());
}
