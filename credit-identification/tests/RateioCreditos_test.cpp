// How the additions and discounts of one title are shared among the credits
// that pay it: one table of cases, each row also checked for the rules every
// split keeps.

#include "credit-identification/RateioCreditos.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using credito::TLinhaRateio;
using credito::TTotaisRateio;

// Reads a case amount written with a decimal point, such as "1.05" or "0.0149". Digits beyond the
// cent are passed on as they are, because the rounding belongs to the split under test and not to
// the helper.
Currency C(const char *texto)
{
    return Currency::FromString(QString::fromLatin1(texto));
}

// Works on whole cents and puts the sign on by itself: for -0,05 the integer division by 100 gives
// 0, which would lose the minus. The last two digits are padded, so 5 cents print as "0,05".
QString Texto(Currency v)
{
    // Anything below the cent is rounded away here, so the text comparison alone would miss it.
    // The exact comparisons on the Currency fields further down catch such a remainder.
    const std::int64_t c = v.CentsHalfAwayFromZero();
    return QStringLiteral("%1%2,%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(std::abs(c) / 100)
        .arg(std::abs(c) % 100, 2, 10, QLatin1Char('0'));
}

// "gross +a1 +a2 -d1 -d2 =net" of one receipt.
QString Texto(const TLinhaRateio &l)
{
    return QStringLiteral("%1 +%2 +%3 -%4 -%5 =%6")
        .arg(Texto(l.Bruto), Texto(l.Acrescimo1), Texto(l.Acrescimo2), Texto(l.Desconto1), Texto(l.Desconto2),
             Texto(l.Liquido));
}

// One row: the credits in the order they are handed in, the title's four totals, and one expected
// text per credit in that same order.
struct Caso {
    const char *Nome;
    std::vector<const char *> Creditos;
    const char *A1, *A2, *D1, *D2;
    QStringList Esperado;
};

TEST(RateioCreditos, SharesEveryAdditionAndDiscountExactlyAmongTheCredits)
{
    // An equal share is cut to what the credit covers, and the rest passes to the others. With 5,
    // 100 and 195 sharing 30, the share is 10, the first credit covers 5, and the other 25 become
    // 12,50 each. Discounts add to that cover: with 2 and 98, a discount of 4 gives each 2,00, so
    // the first can carry 2 + 2 = 4 of the addition of 10. Rounded shares run until the total is
    // used up: five cents over seven credits give one cent to each of the first five.
    const std::vector<Caso> casos = {
        {"two credits, equal shares", {"100", "200"}, "10", "0", "0", "0",
         {"95,00 +5,00 +0,00 -0,00 -0,00 =100,00", "195,00 +5,00 +0,00 -0,00 -0,00 =200,00"}},
        {"a small first credit covers what it can", {"10", "290"}, "30", "0", "0", "0",
         {"0,00 +10,00 +0,00 -0,00 -0,00 =10,00", "270,00 +20,00 +0,00 -0,00 -0,00 =290,00"}},
        {"what one credit cannot cover is spread evenly after it", {"5", "100", "195"}, "30", "0", "0", "0",
         {"0,00 +5,00 +0,00 -0,00 -0,00 =5,00", "87,50 +12,50 +0,00 -0,00 -0,00 =100,00",
          "182,50 +12,50 +0,00 -0,00 -0,00 =195,00"}},
        {"both additions, the small credit fills addition 1 first", {"8", "292"}, "10", "10", "0", "0",
         {"0,00 +5,00 +3,00 -0,00 -0,00 =8,00", "280,00 +5,00 +7,00 -0,00 -0,00 =292,00"}},
        {"five cents over seven credits", {"1", "1", "1", "1", "1", "1", "1.05"}, "0.05", "0", "0", "0",
         {"0,99 +0,01 +0,00 -0,00 -0,00 =1,00", "0,99 +0,01 +0,00 -0,00 -0,00 =1,00",
          "0,99 +0,01 +0,00 -0,00 -0,00 =1,00", "0,99 +0,01 +0,00 -0,00 -0,00 =1,00",
          "0,99 +0,01 +0,00 -0,00 -0,00 =1,00", "1,00 +0,00 +0,00 -0,00 -0,00 =1,00",
          "1,05 +0,00 +0,00 -0,00 -0,00 =1,05"}},
        {"one credit takes everything", {"250"}, "12.34", "1.66", "3.21", "0.79",
         {"240,00 +12,34 +1,66 -3,21 -0,79 =250,00"}},
        {"the small credit sorted last", {"290", "10"}, "30", "0", "0", "0",
         {"270,00 +20,00 +0,00 -0,00 -0,00 =290,00", "0,00 +10,00 +0,00 -0,00 -0,00 =10,00"}},
        {"two discounts, the last credit takes the odd cents", {"100", "100", "100"}, "0", "0", "10", "0.05",
         {"103,35 +0,00 +0,00 -3,33 -0,02 =100,00", "103,35 +0,00 +0,00 -3,33 -0,02 =100,00",
          "103,35 +0,00 +0,00 -3,34 -0,01 =100,00"}},
        {"an addition not divisible into equal cents", {"100", "100", "100"}, "10", "0", "0", "0",
         {"96,67 +3,33 +0,00 -0,00 -0,00 =100,00", "96,67 +3,33 +0,00 -0,00 -0,00 =100,00",
          "96,66 +3,34 +0,00 -0,00 -0,00 =100,00"}},
        {"a discount lets a small credit carry its addition", {"2", "98"}, "10", "0", "4", "0",
         {"0,00 +4,00 +0,00 -2,00 -0,00 =2,00", "94,00 +6,00 +0,00 -2,00 -0,00 =98,00"}},
        {"totals rounded to cents, halves away from zero", {"50", "50"}, "0.005", "0", "0.0149", "0",
         {"50,00 +0,01 +0,00 -0,01 -0,00 =50,00", "50,00 +0,00 +0,00 -0,00 -0,00 =50,00"}},
        {"additions equal to what the credits cover", {"3", "7"}, "6", "4", "0", "0",
         {"0,00 +3,00 +0,00 -0,00 -0,00 =3,00", "0,00 +3,00 +4,00 -0,00 -0,00 =7,00"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        std::vector<Currency> valores;
        for (const char *v : c.Creditos)
            valores.push_back(C(v));
        // The order is addition 1, addition 2, discount 1, discount 2, the same as in the texts;
        // swapping two would still compile.
        const TTotaisRateio totais{C(c.A1), C(c.A2), C(c.D1), C(c.D2)};
        const std::vector<TLinhaRateio> linhas = credito::RateiaCreditos(valores, totais);
        QStringList obtido;
        for (const TLinhaRateio &l : linhas)
            obtido << Texto(l);
        EXPECT_EQ(obtido, c.Esperado);

        // Must stop the test when it fails, since the loop below indexes both lists with the same
        // k.
        ASSERT_EQ(linhas.size(), valores.size());
        TTotaisRateio soma;
        for (std::size_t k = 0; k < linhas.size(); ++k) {
            const TLinhaRateio &l = linhas[k];
            soma.Acrescimo1 += l.Acrescimo1;
            soma.Acrescimo2 += l.Acrescimo2;
            soma.Desconto1 += l.Desconto1;
            soma.Desconto2 += l.Desconto2;
            // A receipt's net is its own credit rounded to cents; additions and discounts move
            // only the gross.
            EXPECT_EQ(l.Liquido, credito::ArredondaCentavos(valores[k]));
            // Compared without going through text, so a fraction of a cent left in a share fails
            // here even where the printed row looks right.
            EXPECT_EQ(l.Bruto + l.Acrescimo1 + l.Acrescimo2 - l.Desconto1 - l.Desconto2, l.Liquido);
            for (Currency v : {l.Bruto, l.Acrescimo1, l.Acrescimo2, l.Desconto1, l.Desconto2})
                EXPECT_GE(v, Currency());
        }
        // The shares must add up to the rounded total, not the raw one: 0,005 must come back as
        // 0,01 and 0,0149 as 0,01.
        EXPECT_EQ(soma.Acrescimo1, credito::ArredondaCentavos(totais.Acrescimo1));
        EXPECT_EQ(soma.Acrescimo2, credito::ArredondaCentavos(totais.Acrescimo2));
        EXPECT_EQ(soma.Desconto1, credito::ArredondaCentavos(totais.Desconto1));
        EXPECT_EQ(soma.Desconto2, credito::ArredondaCentavos(totais.Desconto2));
    }
}

TEST(RateioCreditos, RefusesWhatCannotBeSharedWithoutANegativeValue)
{
    // The first row misses by one: additions of 25 + 6 = 31 against credits of 30 and no
    // discounts. The table above holds the accepted limit, 6 + 4 = 10 against credits of 3 + 7.
    const struct {
        const char *Nome;
        std::vector<const char *> Creditos;
        TTotaisRateio Totais;
        QString Mensagem;
    } casos[] = {
        {"additions above credits and discounts", {"10", "20"}, {C("25"), C("6"), C("0"), C("0")},
         credito::MsgRateioAcrescimos},
        {"a negative discount", {"10"}, {C("0"), C("0"), C("-1"), C("0")}, credito::MsgRateioNegativo},
        {"a negative amount", {"10", "-1"}, {}, credito::MsgRateioNegativo},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Nome);
        std::vector<Currency> valores;
        for (const char *v : c.Creditos)
            valores.push_back(C(v));
        try {
            credito::RateiaCreditos(valores, c.Totais);
            // Reached only when nothing was thrown; without it a split that accepts the row would
            // pass unnoticed.
            ADD_FAILURE() << "not refused";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.Mensagem);
        }
    }
    // No credits and zero totals are not an error: the result is just empty.
    EXPECT_TRUE(credito::RateiaCreditos({}, {}).empty());
}

} // namespace
