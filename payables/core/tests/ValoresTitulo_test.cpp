// A payable title's money: the net value on a given day, the charges that
// follow each field, the insert values, the roundings and the checks.

#include "payables/core/MensagensPagar.h"
#include "payables/core/ValoresTitulo.h"

#include <gtest/gtest.h>

namespace {

// Amounts come from text with a decimal point, so fractions such as 10.1251 or 0.033 reach
// Currency without passing through a double.
Currency R(const char *valor) { return Currency::FromString(QString::fromLatin1(valor)); }
TDateTime D(int ano, int mes, int dia) { return EncodeDate(ano, mes, dia); }

// 2026-01-10 is a Saturday.
TValoresTitulo TituloComEncargos()
{
    // Both due dates start equal. The tests below move only DataVencimentoOriginal, and the
    // charges of ValorLiquidoCalculado follow that one.
    TValoresTitulo t;
    t.Valor = R("1000.00");
    t.Multa = R("20.00");
    t.MoraDiaria = R("1.00");
    t.DataVencimentoOriginal = D(2026, 1, 10);
    t.DataVencimento = D(2026, 1, 10);
    return t;
}

} // namespace

TEST(ValorLiquido, WeekendDueDatesAreNotLateOnMonday)
{
    // The cases below rest on this day being a Saturday, which DayOfWeek numbers 7 because it
    // counts from Sunday = 1.
    ASSERT_EQ(DayOfWeek(D(2026, 1, 10)), 7);
    const TValoresTitulo t = TituloComEncargos();
    EXPECT_EQ(ValorLiquidoCalculado(t, D(2026, 1, 10)), R("1000.00"));
    EXPECT_EQ(ValorLiquidoCalculado(t, D(2026, 1, 12) + 0.75), R("1000.00"));   // Monday, any hour
    // The Monday tolerance does not move the start of the count: Saturday to Tuesday is 3 days, so
    // 1000.00 + 20.00 + 3 x 1.00.
    EXPECT_EQ(ValorLiquidoCalculado(t, D(2026, 1, 13)), R("1023.00"));          // Tuesday: fine and 3 days
    EXPECT_EQ(ValorLiquidoCalculado(t, D(2026, 1, 11)), R("1021.00"));          // Sunday: not a Monday
    TValoresTitulo domingo = t;
    domingo.DataVencimentoOriginal = D(2026, 1, 11);
    EXPECT_EQ(ValorLiquidoCalculado(domingo, D(2026, 1, 12)), R("1000.00"));
    EXPECT_EQ(ValorLiquidoCalculado(domingo, D(2026, 1, 13)), R("1022.00"));
    TValoresTitulo semVencimento = t;
    // Without an original due date there is no lateness, although DataVencimento still holds 10
    // January.
    semVencimento.DataVencimentoOriginal = TDateTime();
    EXPECT_EQ(ValorLiquidoCalculado(semVencimento, D(2026, 2, 1)), R("1000.00"));
}

TEST(ValorLiquido, DiscountsRebateFeeAndSettlement)
{
    TValoresTitulo t;
    t.Valor = R("500.00");
    // DescTipoDesconto decides how this 10 is read: "%" takes 10% of 500.00, which is 50.00, and
    // "$" takes 10.00. The discount date itself still earns the discount.
    t.Desconto = R("10");
    t.DescTipoDesconto = "%";
    t.DataDesconto = D(2026, 3, 2);
    t.DataVencimentoOriginal = D(2026, 3, 2);
    EXPECT_EQ(ValorLiquidoCalculado(t, D(2026, 3, 2)), R("450.00"));
    EXPECT_EQ(ValorLiquidoCalculado(t, D(2026, 3, 3)), R("500.00"));   // discount date was yesterday
    t.DescTipoDesconto = "$";
    EXPECT_EQ(ValorLiquidoCalculado(t, D(2026, 3, 2)), R("490.00"));
    t.DescTipoDesconto = "%";
    t.Desconto = R("0.033");
    t.Valor = R("1234.56");   // 0.40740... of discount, rounded once
    EXPECT_EQ(ValorLiquidoCalculado(t, D(2026, 3, 2)), R("1234.15"));

    TValoresTitulo d;
    d.Valor = R("1000.00");
    // Earned for each day paid early: 2 to 12 March is 10 days, so 10.00 comes off, and nothing on
    // the due date.
    d.DescontoDiario = R("1.00");
    d.DataVencimentoOriginal = D(2026, 3, 12);
    EXPECT_EQ(ValorLiquidoCalculado(d, D(2026, 3, 2)), R("990.00"));
    EXPECT_EQ(ValorLiquidoCalculado(d, D(2026, 3, 12)), R("1000.00"));

    // With a rebate only one of the two discounts counts: the discount.
    TValoresTitulo a = d;
    // 1000.00 - 50.00 - 30.00 gives 920.00; the 10.00 for ten early days is left out.
    a.Abatimento = R("50.00");
    a.Desconto = R("30.00");
    a.DescTipoDesconto = "$";
    a.DataDesconto = D(2026, 3, 5);
    EXPECT_EQ(ValorLiquidoCalculado(a, D(2026, 3, 2)), R("920.00"));
    // At zero the daily discount counts again: 1000.00 - 50.00 - 10.00. DataDesconto is still
    // filled, so the amount decides, not the date.
    a.Desconto = Currency();
    EXPECT_EQ(ValorLiquidoCalculado(a, D(2026, 3, 2)), R("940.00"));

    TValoresTitulo f = TituloComEncargos();
    f.TaxaBoleto = R("2.50");
    // This interest and the slip fee are added even before the due date, 1000.00 + 2.50 + 7.00,
    // while the fine and the daily charge wait for lateness.
    f.ValorJuros = R("7.00");
    EXPECT_EQ(ValorLiquidoCalculado(f, D(2026, 1, 9)), R("1009.50"));
    // A settlement date brings the net value to zero, even on a day when the late charges would
    // apply.
    f.DataBaixa = D(2026, 1, 9);
    EXPECT_EQ(ValorLiquidoCalculado(f, D(2026, 1, 20)), Currency());
}

TEST(Encargos, FineAndInterestFields)
{
    TValoresTitulo t;
    t.Valor = R("1000.00");
    t.JurosMulta = "2";
    SaidaMultaPercentual(t);
    EXPECT_EQ(t.Multa, R("20.00"));
    // A percentage of zero leaves a fine typed as an amount untouched, so leaving the field
    // empty-handed does not erase it.
    t.JurosMulta = "0";
    t.Multa = R("15.00");
    SaidaMultaPercentual(t);
    EXPECT_EQ(t.Multa, R("15.00"));
    t.Valor = R("1234.56");
    // 0.033% of 1234.56 is 0.4074, stored as 0.41: the fine is kept in cents.
    t.JurosMulta = "0.033";
    SaidaMultaPercentual(t);
    EXPECT_EQ(t.Multa, R("0.41"));

    TValoresTitulo j;
    j.Valor = R("1000.00");
    j.JurosMora = "0.1";
    j.MoraDiaria = R("1.00");
    j.ValorJuros = R("30.00");
    // Interest as an amount and interest by the day exclude each other, and the field left last
    // wins. Here the 30.00 stays and the daily charge and its percentage are reset.
    SaidaValorJuros(j);
    EXPECT_EQ(j.MoraDiaria, Currency());
    EXPECT_EQ(j.JurosMora, QStringLiteral("0"));
    EXPECT_EQ(j.ValorJuros, R("30.00"));
    j.JurosMora = "0.1";
    // The other way round: 0.1% of 1000.00 becomes 1.00 a day and the 30.00 is cleared.
    SaidaMoraPercentual(j);
    EXPECT_EQ(j.MoraDiaria, R("1.00"));
    EXPECT_EQ(j.ValorJuros, Currency());
}

TEST(Encargos, DiscountFields)
{
    TValoresTitulo t;
    t.Desconto = R("10");
    t.DataDesconto = D(2026, 3, 1);
    t.DescontoDiario = R("1.00");
    SaidaDesconto(t);
    EXPECT_EQ(t.DescontoDiario, Currency());
    EXPECT_EQ(t.DataDesconto.Value(), D(2026, 3, 1).Value());
    // The limit date has no meaning without a discount, so leaving the field at zero clears it
    // too.
    t.Desconto = Currency();
    SaidaDesconto(t);
    EXPECT_TRUE(t.DataDesconto.IsZero());

    TValoresTitulo d;
    d.Desconto = R("10");
    d.DataDesconto = D(2026, 3, 1);
    d.DescontoDiario = R("1.00");
    // Leaving the daily discount drops the single discount together with its date, the mirror of
    // SaidaDesconto.
    SaidaDescontoDiario(d);
    EXPECT_EQ(d.Desconto, Currency());
    EXPECT_TRUE(d.DataDesconto.IsZero());
    EXPECT_EQ(d.DescontoDiario, R("1.00"));
}

TEST(Encargos, DiscountDateAfterTheDueDate)
{
    TValoresTitulo t;
    t.DataVencimento = D(2026, 3, 10);
    t.DataDesconto = D(2026, 3, 11);
    // The check also changes the title: on refusal it clears DataDesconto. The second argument
    // only names the control that the refusal carries back.
    const auto r = VerificaDataDesconto(t, "DBDateEdit4");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (TRecusa{QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"),
                           TCaixaMensagem::Informacao, QString(), "DBDateEdit4"}));
    EXPECT_TRUE(t.DataDesconto.IsZero());
    EXPECT_FALSE(VerificaDataDesconto(t));   // an empty date never
    t.DataDesconto = D(2026, 3, 10);
    EXPECT_FALSE(VerificaDataDesconto(t));
    EXPECT_EQ(t.DataDesconto.Value(), D(2026, 3, 10).Value());
}

TEST(ValoresInclusao, ByIndexAndRate)
{
    const TValoresInclusao nacional = ValoresInclusao(R("100"), 1, "1");
    EXPECT_EQ(nacional.ValorTotal, R("100"));
    EXPECT_EQ(nacional.ValorTitulo, R("100"));
    EXPECT_EQ(nacional.ValorAtualizado, R("100"));
    EXPECT_EQ(nacional.ValorAberto, R("100"));
    // Only ValorTitulo and ValorAtualizado are converted, 100 x 5.25; ValorTotal and ValorAberto
    // stay in the title's own currency.
    const TValoresInclusao dolar = ValoresInclusao(R("100"), 2, "5.25");
    EXPECT_EQ(dolar.ValorTotal, R("100"));
    EXPECT_EQ(dolar.ValorTitulo, R("525.00"));
    EXPECT_EQ(dolar.ValorAtualizado, R("525.00"));
    EXPECT_EQ(dolar.ValorAberto, R("100"));
    // Six decimals of rate, rounded once to cents, half away from zero.
    EXPECT_EQ(ValoresInclusao(R("1234.56"), 2, "5.123456").ValorTitulo, R("6325.21"));
    // The product is exactly 0.005 and goes up to 0.01; rounding halves to even would give 0.00.
    EXPECT_EQ(ValoresInclusao(R("0.50"), 2, "0.01").ValorTitulo, R("0.01"));
}

TEST(Arredonda_Valor, HalvesToEven)
{
    // An exact half goes to the even neighbour, 10.12 here and 10.38 below, unlike the rounding in
    // ValoresInclusao. Anything past the half, such as 10.1251, goes up.
    EXPECT_EQ(Arredonda_Valor(2, R("10.125")), R("10.12"));
    EXPECT_EQ(Arredonda_Valor(2, R("10.375")), R("10.38"));
    EXPECT_EQ(Arredonda_Valor(2, R("-10.125")), R("-10.12"));
    EXPECT_EQ(Arredonda_Valor(2, R("10.1251")), R("10.13"));
    EXPECT_EQ(Arredonda_Valor(0, R("2.5")), R("2"));
}

TEST(Calcula_Valor_Baixado, ReversalsCountNegatively)
{
    EXPECT_EQ(Calcula_Valor_Baixado({}), Currency());
    EXPECT_EQ(Calcula_Valor_Baixado({{R("300"), 0}, {R("300"), 1}}), Currency());
    // Marks 1 and 2 both subtract, only 0 adds: 300 + 200.10 - 50.
    EXPECT_EQ(Calcula_Valor_Baixado({{R("300"), 0}, {R("200.10"), 0}, {R("50"), 2}}), R("450.10"));
}

TEST(Verifica_Rateio, ComparesTheCentTexts)
{
    const auto r = Verifica_Rateio(R("1000.00"), {R("600.00"), R("399.99")});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Mensagem, QStringLiteral("O total do rateio custo ( 999,99 ) não confere com o \r\nvalor do título ( 1.000,00 ) !"));
    EXPECT_EQ(r->Caixa, TCaixaMensagem::Erro);
    EXPECT_FALSE(Verifica_Rateio(R("1000.00"), {R("600.00"), R("400.00")}));
    // The sum is 1000.004, but both sides are compared as written with two decimals, so they
    // match.
    EXPECT_FALSE(Verifica_Rateio(R("1000.00"), {R("600.004"), R("400.00")}));   // same cents
    // An empty allocation adds up to zero and is refused, while a title worth zero, on the next
    // line, is not checked at all.
    EXPECT_TRUE(Verifica_Rateio(R("1000.00"), {}));
    EXPECT_FALSE(Verifica_Rateio(Currency(), {R("5")}));
}

TEST(SanitizaNumeroTitulo, EveryCharacterOfTheMap)
{
    const struct { const char16_t *de; char16_t para; } mapa[] = {
        {u"$^`~@\u00AA\u00B4\u00BA", u'.'},
        {u"ÀÁÂÃÄ", u'A'}, {u"ÈÉÊË", u'E'}, {u"ÌÍÎÏ", u'I'}, {u"ÒÓÔÕÖ", u'O'}, {u"ÙÚÛÜ", u'U'},
        {u"àáâãä", u'a'}, {u"èéêë", u'e'}, {u"ìíîï", u'i'}, {u"òóôõö", u'o'}, {u"ùúûü", u'u'},
    };
    // Counts the characters tried, 52 in all, so that an entry lost from the table fails the test
    // instead of passing unnoticed.
    int vistos = 0;
    for (const auto &m : mapa)
        for (QChar c : QStringView(m.de)) {
            EXPECT_EQ(SanitizaNumeroTitulo(QString(c)), QString(QChar(m.para))) << int(c.unicode());
            ++vistos;
        }
    EXPECT_EQ(vistos, 8 + 5 + 4 + 4 + 5 + 4 + 5 + 4 + 4 + 5 + 4);
    // Replacement is one for one: neighbouring dots are not merged and the length stays the same.
    // Characters outside the map, such as the cedilla, pass unchanged.
    EXPECT_EQ(SanitizaNumeroTitulo(QStringLiteral("ã~º$")), QStringLiteral("a..."));
    EXPECT_EQ(SanitizaNumeroTitulo(QStringLiteral("çÇñÑ-1/2 abcZ")), QStringLiteral("çÇñÑ-1/2 abcZ"));
}
