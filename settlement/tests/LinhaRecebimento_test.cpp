// The values of a cashier work line as a table: which addition and discount
// take the fine, the interest, the percentage discount and the rebate, when
// a title is late or within its discount date, and the integral return.

#include "settlement/LinhaRecebimento.h"

#include <gtest/gtest.h>

namespace {

Currency C(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

// Amounts are kept as text and become Currency only inside the test, so no expected value passes
// through a binary fraction. The label becomes part of the test's name.
struct Caso {
    const char *rotulo;
    TRegrasRecebimento regras;
    int diasAtraso;
    bool dentroDoDesconto;
    bool zerado;
    const char *bruto, *acrescimo1, *acrescimo2, *desconto1, *desconto2, *liquido;
};

// Open 1 000,00, fine 20,00, interest 12,00, 2 % up to the discount date,
// rebate 10,00.
TTituloAberto Titulo(int diasAtraso, bool dentroDoDesconto)
{
    // Fine, interest and rebate are amounts, while Desconto is a percentage: 2 of 1000 gives 20.
    // Lateness and the discount date are set independently, so a row can be late and still within
    // the discount.
    TTituloAberto t;
    t.ValorAberto = C("1000");
    t.ValorMulta = C("20");
    t.ValorMora = C("12");
    t.Abatimento = C("10");
    t.Desconto = C("2");
    t.DiasAtraso = diasAtraso;
    t.DentroDoDesconto = dentroDoDesconto;
    return t;
}

// The switches are positional: the first four place fine and interest, the last four the
// percentage and the rebate. Reordering the fields of TRegrasRecebimento would silently change
// what these sets mean.
constexpr TRegrasRecebimento kMultaMora1Abatimento1{true, true, false, false, false, true, false, false};
constexpr TRegrasRecebimento kComPercentual1{true, true, false, false, true, true, false, false};
constexpr TRegrasRecebimento kTudoNo2{false, false, true, true, false, false, true, true};
constexpr TRegrasRecebimento kMultaNo1MoraNo2{true, false, false, true, false, false, false, false};
// Empty braces leave every switch false, so even a late title owes just its open value.
constexpr TRegrasRecebimento kNenhuma{};

class LinhaRecebimento : public ::testing::TestWithParam<Caso> {};

TEST_P(LinhaRecebimento, SplitsWhatTheTitleOwes)
{
    const Caso &c = GetParam();
    const TValoresLinha v = CalculaLinhaRecebimento(Titulo(c.diasAtraso, c.dentroDoDesconto), c.regras, c.zerado);
    EXPECT_EQ(v.ValorBruto, C(c.bruto));
    EXPECT_EQ(v.Acrescimo1, C(c.acrescimo1));
    EXPECT_EQ(v.Acrescimo2, C(c.acrescimo2));
    EXPECT_EQ(v.Desconto1, C(c.desconto1));
    EXPECT_EQ(v.Desconto2, C(c.desconto2));
    EXPECT_EQ(v.ValorLiquido, C(c.liquido));
    // Checks the row against itself as well: for percentage_on_discount_date, 1000 + 32 - 30 gives
    // 1002.
    EXPECT_EQ(v.ValorLiquido, v.ValorBruto + v.Acrescimo1 + v.Acrescimo2 - v.Desconto1 - v.Desconto2);
}

// Fine and interest need at least one day late, and the percentage needs the discount date, but
// the rebate of 10 applies regardless of both. The integral return zeroes everything, gross value
// included, though its switches are on. Labels must be unique and use only letters, digits and
// underscores, as gtest requires of test names.
INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaRecebimento,
    ::testing::Values(
        Caso{"late_fine_interest_rebate", kMultaMora1Abatimento1, 5, false, false, "1000", "32", "0", "10", "0", "1022"},
        Caso{"on_time_no_addition", kMultaMora1Abatimento1, 0, false, false, "1000", "0", "0", "10", "0", "990"},
        Caso{"percentage_on_discount_date", kComPercentual1, 5, true, false, "1000", "32", "0", "30", "0", "1002"},
        Caso{"percentage_after_discount_date", kComPercentual1, 5, false, false, "1000", "32", "0", "10", "0", "1022"},
        Caso{"everything_on_the_second", kTudoNo2, 3, true, false, "1000", "0", "32", "0", "30", "1002"},
        Caso{"fine_first_interest_second", kMultaNo1MoraNo2, 1, true, false, "1000", "20", "12", "0", "0", "1032"},
        Caso{"no_switch", kNenhuma, 9, true, false, "1000", "0", "0", "0", "0", "1000"},
        Caso{"integral_return", kComPercentual1, 5, true, true, "0", "0", "0", "0", "0", "0"}),
    [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.rotulo); });

// The percentage is a whole number of percent, so 1 of 0.50 is 0.005 and goes up to 0.01; the
// negative base mirrors it to -0.01. Cutting instead of rounding would turn 4.99995 into 4.99. The
// last row, 12.34567891, pairs a large base with a tiny percentage and gives 12.35.
TEST(PercentualEmCentavos, RoundsOnceToCentsHalfAwayFromZero)
{
    struct {
        const char *base, *percentual, *esperado;
    } casos[] = {
        {"1000", "2", "20"},           {"333.33", "1.5", "5"},       // 4,99995 -> 5,00
        {"100.01", "2.5", "2.5"},      // 2,50025 -> 2,50
        {"0.50", "1", "0.01"},         // 0,005 -> 0,01
        {"0.49", "1", "0"},            // 0,0049 -> 0,00
        {"-0.50", "1", "-0.01"},       {"12345678.91", "0.0001", "12.35"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PercentualEmCentavos(C(c.base), C(c.percentual)), C(c.esperado)) << c.base << " x " << c.percentual;
}

} // namespace
