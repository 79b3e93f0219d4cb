/*
 * Multiplies, divides and rounds money in 128-bit integers, so nothing is lost before the single
 * rounding. The public functions share one path: factor or divisor text becomes a mantissa and a
 * power of ten, DivideRounded yields a whole count of units of the asked precision, and FromWide
 * turns that count back into ten-thousandths. The range is checked there, before the value is
 * narrowed to 64 bits.
 */
#include "platform/rtl/CurrencyArithmetic.h"

#include "platform/rtl/Exceptions.h"

#include <limits>

namespace {

using Wide = __int128;

struct ExactDecimal {
    Wide Mantissa = 0;   // signed
    int Scale = 0;       // value = Mantissa / 10^Scale
};

Wide Power10(int n)
{
    Wide p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

ExactDecimal ParseDecimal(const QString &text)
{
    const QStringView s = QStringView(text).trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) negative = s[i++] == QLatin1Char('-');
    ExactDecimal d;
    int significant = 0;
    bool point = false;
    bool digits = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (point) break;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        digits = true;
        // Leading zeros do not count: "0,033" becomes mantissa 33 and scale 3, with two
        // significant digits.
        if (d.Mantissa != 0 || c != QLatin1Char('0')) ++significant;
        d.Mantissa = d.Mantissa * 10 + (c.unicode() - u'0');
        if (point) ++d.Scale;
        // These limits keep the later products inside 128 bits: a raw amount under 10^19 times
        // 10^18 stays below 10^37.
        if (significant > 18 || d.Scale > 18)
            throw EConvertError(QStringLiteral("'%1' has too many digits for an exact factor").arg(text));
    }
    // Stopping before the end means a second separator or a foreign character.
    if (!digits || i != s.size()) throw EConvertError(QStringLiteral("'%1' is not a valid decimal number").arg(text));
    if (negative) d.Mantissa = -d.Mantissa;
    return d;
}

// Numerator / Denominator (Denominator > 0), rounded to a whole number.
Wide DivideRounded(Wide numerator, Wide denominator, RoundingMode mode)
{
    const bool negative = numerator < 0;
    const Wide n = negative ? -numerator : numerator;
    Wide q = n / denominator;
    const Wide r = n % denominator;
    const Wide twice = r * 2;
    // Doubling the remainder compares it with half without fractions. For 10.005 to two decimals,
    // 100050 / 100 gives 1000 and remainder 50, a tie: away from zero makes it 1001, to even
    // leaves 1000.
    if (twice > denominator || (twice == denominator && (mode == RoundingMode::HalfAwayFromZero || (q & 1))))
        ++q;
    return negative ? -q : q;
}

Wide Unit(int decimals)
{
    if (decimals < 0 || decimals > 4) throw EConvertError(QStringLiteral("%1 decimals is outside the currency scale").arg(decimals));
    return Power10(4 - decimals);
}

Currency FromWide(Wide units, Wide unit, const QString &what)
{
    const Wide raw = units * unit;
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
        throw EConvertError(QStringLiteral("%1 is out of the currency range").arg(what));
    return Currency::FromRaw(std::int64_t(raw));
}

} // namespace

Currency RoundCurrency(Currency Value, int Decimals, RoundingMode Mode)
{
    const Wide unit = Unit(Decimals);
    return FromWide(DivideRounded(Value.Raw(), unit, Mode), unit, Value.ToString());
}

Currency MultiplyCurrency(Currency Value, const QString &Factor, int Decimals, RoundingMode Mode)
{
    const Wide unit = Unit(Decimals);
    const ExactDecimal f = ParseDecimal(Factor);
    // 10.00 x "5.25" to two decimals is 100000 * 525 / (100 * 100) = 5250 units of 100, so 52.50.
    const Wide units = DivideRounded(Wide(Value.Raw()) * f.Mantissa, Power10(f.Scale) * unit, Mode);
    return FromWide(units, unit, Value.ToString() + QStringLiteral(" x ") + Factor);
}

Currency DivideCurrency(Currency Value, const QString &Divisor, int Decimals, RoundingMode Mode)
{
    const Wide unit = Unit(Decimals);
    const ExactDecimal d = ParseDecimal(Divisor);
    if (d.Mantissa == 0) throw Exception(QStringLiteral("Divisão por zero: %1 / %2").arg(Value.ToString(), Divisor));
    Wide numerator = Wide(Value.Raw()) * Power10(d.Scale);
    Wide denominator = d.Mantissa;
    // DivideRounded takes the sign from the numerator and needs a positive denominator.
    if (denominator < 0) { denominator = -denominator; numerator = -numerator; }
    const Wide units = DivideRounded(numerator, denominator * unit, Mode);
    return FromWide(units, unit, Value.ToString() + QStringLiteral(" / ") + Divisor);
}
