// Money times and divided by exact decimals: one rounding, by the rule the
// call names, and no double anywhere on the way.

#include "platform/rtl/CurrencyArithmetic.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {
// Amounts are built from text, so a test value never passes through a double.
Currency C(const char *text) { return Currency::FromString(QString::fromLatin1(text)); }
constexpr auto Away = RoundingMode::HalfAwayFromZero;
constexpr auto Even = RoundingMode::HalfToEven;
}

TEST(CurrencyArithmetic, RoundingByTheNamedRule)
{
    struct Case { const char *value; int decimals; RoundingMode mode; const char *expected; };
    // Only exact halves tell the modes apart: 10.125 goes to 10.12 under Even because 2 is even,
    // 10.375 to 10.38 because 7 is odd. 10.1249 lies below the half, so even Away rounds it down.
    const Case cases[] = {
        {"10.125", 2, Even, "10.12"}, {"10.375", 2, Even, "10.38"}, {"-10.125", 2, Even, "-10.12"},
        {"10.135", 2, Even, "10.14"}, {"10.125", 2, Away, "10.13"}, {"-10.125", 2, Away, "-10.13"},
        {"10.1249", 2, Away, "10.12"}, {"2.5", 0, Even, "2"}, {"2.5", 0, Away, "3"}, {"-0.5", 0, Even, "0"},
        {"1.23456", 4, Even, "1.2346"}, {"7", 2, Even, "7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundCurrency(C(c.value), c.decimals, c.mode), C(c.expected)) << c.value << " " << c.decimals;
}

TEST(CurrencyArithmetic, MultiplyByRatesAndPercentages)
{
    EXPECT_EQ(MultiplyCurrency(C("100"), "1", 2, Away), C("100"));
    EXPECT_EQ(MultiplyCurrency(C("100"), "5.25", 2, Away), C("525.00"));
    // A rate of six decimals, rounded once to cents: 1234.56 x 5.123456 = 6325.2139...
    EXPECT_EQ(MultiplyCurrency(C("1234.56"), "5.123456", 2, Away), C("6325.21"));
    // 0,033 % of 1.234,56 is 0.40740...: the percentage is shifted, not divided after a rounding.
    EXPECT_EQ(MultiplyCurrency(C("1234.56"), "0,00033", 2, Away), C("0.41"));
    // Exact halves follow the named rule.
    EXPECT_EQ(MultiplyCurrency(C("0.25"), "0.5", 2, Away), C("0.13"));
    // The product is exactly 0.125: Away gives 0.13, Even keeps 0.12.
    EXPECT_EQ(MultiplyCurrency(C("0.25"), "0.5", 2, Even), C("0.12"));
    EXPECT_EQ(MultiplyCurrency(C("-0.25"), "0.5", 2, Away), C("-0.13"));
    EXPECT_EQ(MultiplyCurrency(C("0.25"), "-0.5", 2, Away), C("-0.13"));
    // In ten-thousandths the result is 9223372036854760000, just below the limit of a signed
    // 64-bit integer.
    EXPECT_EQ(MultiplyCurrency(C("92233720368.5476"), "10000", 4, Away), C("922337203685476"));
}

TEST(CurrencyArithmetic, DivideByExactDecimals)
{
    EXPECT_EQ(DivideCurrency(C("1000"), "300", 0, Away), C("3"));
    // 1000 / 400 is exactly 2.5, so the mode decides between 3 and 2; 1000 / 300 is no tie.
    EXPECT_EQ(DivideCurrency(C("1000"), "400", 0, Away), C("3"));
    EXPECT_EQ(DivideCurrency(C("1000"), "400", 0, Even), C("2"));
    EXPECT_EQ(DivideCurrency(C("100"), "3", 2, Away), C("33.33"));
    EXPECT_EQ(DivideCurrency(C("200"), "3", 2, Away), C("66.67"));
    // Decimal texts may use a comma as well as a point.
    EXPECT_EQ(DivideCurrency(C("10"), "-0,4", 2, Away), C("-25"));
    EXPECT_EQ(DivideCurrency(C("1"), "0.000003", 4, Away), C("333333.3333"));
}

TEST(CurrencyArithmetic, SumsStayExact)
{
    // The sums rely on a default Currency being zero.
    Currency dez;
    for (int i = 0; i < 10; ++i) dez += C("0.10");
    EXPECT_EQ(dez, C("1.00"));
    Currency total;
    // A million additions would make the error of a binary 0.01 visible.
    for (int i = 0; i < 1000000; ++i) total += C("0.01");
    EXPECT_EQ(total, C("10000.00"));
    EXPECT_EQ(total.ToString(), QStringLiteral("10000.0000"));
}

TEST(CurrencyArithmetic, Refusals)
{
    // Covers empty text, letters, repeated separators, an exponent, a doubled sign, an inner space
    // and a nineteen-digit number.
    for (const char *bad : {"", "abc", "1.2.3", "1,2,3", "1e3", "--1", "1 0", "1234567890123456789"})
        EXPECT_THROW(MultiplyCurrency(C("1"), bad, 2, Away), EConvertError) << bad;
    EXPECT_THROW(MultiplyCurrency(C("1"), "0.0000000000000000001", 2, Away), EConvertError);
    EXPECT_THROW(DivideCurrency(C("1"), "0", 2, Away), Exception);
    // A zero divisor is refused however it is spelled.
    EXPECT_THROW(DivideCurrency(C("1"), "0,000", 2, Away), Exception);
    // The amount itself fits in 64 bits as ten-thousandths; only the product overflows.
    EXPECT_THROW(MultiplyCurrency(C("922337203685477"), "10", 2, Away), EConvertError);
    // Decimals run from 0 to 4, the precision of the amount; both neighbours of that range are
    // refused.
    EXPECT_THROW(RoundCurrency(C("1"), 5, Away), EConvertError);
    EXPECT_THROW(RoundCurrency(C("1"), -1, Away), EConvertError);
}
