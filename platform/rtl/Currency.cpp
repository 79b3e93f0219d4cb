/*
 * Converts money between doubles, decimal text, whole cents and the raw count of ten-thousandths
 * that FromRaw wraps. Text is turned into that integer through whole numbers, so it never passes
 * through a double.
 */
#include "platform/rtl/Currency.h"

#include "platform/rtl/Exceptions.h"

#include <QRegularExpression>
#include <cmath>

Currency Currency::FromDouble(double value)
{
    // The platform multiplies in extended precision and stores with the
    // processor's default rounding (ties to even).
    const long double scaled = static_cast<long double>(value) * 10000.0L;
    return FromRaw(std::llrintl(scaled));
}

Currency Currency::FromString(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:[.,](\\d*))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(text));
    const bool negative = m.captured(1) == QLatin1String("-");
    QString whole = m.captured(2);
    QString frac = m.captured(3);
    bool roundUp = false;
    if (frac.size() > 4) {
        roundUp = frac.at(4) >= QLatin1Char('5');   // half away from zero
        frac.truncate(4);
    }
    frac = frac.leftJustified(4, QLatin1Char('0'));
    if (whole.isEmpty()) whole = QStringLiteral("0");
    bool ok = false;
    const qint64 units = whole.toLongLong(&ok);
    // The bound keeps raw inside 64 bits: 922337203685476 with .9999 and a round-up gives
    // 9223372036854770000, under the limit of 9223372036854775807.
    if (!ok || units > 922337203685476LL)
        throw EConvertError(QStringLiteral("'%1' is out of the currency range").arg(text));
    qint64 raw = units * Scale + frac.toLongLong();
    // The carry may reach the units: "1.99995" gives 19999 here, then 20000, which is 2.0000.
    if (roundUp) ++raw;
    return FromRaw(negative ? -raw : raw);
}

std::int64_t Currency::CentsHalfAwayFromZero() const
{
    const std::int64_t a = m_raw < 0 ? -m_raw : m_raw;
    // 10.005 is raw 100050; plus 50 it divides to 1001 cents, and -10.005 mirrors it to -1001.
    const std::int64_t cents = (a + 50) / 100;
    return m_raw < 0 ? -cents : cents;
}

QString Currency::ToString() const
{
    // The sign is written apart because the whole part of -0.5 is 0 and would lose it.
    const std::int64_t a = m_raw < 0 ? -m_raw : m_raw;
    return QStringLiteral("%1%2.%3")
        .arg(m_raw < 0 ? QStringLiteral("-") : QString())
        .arg(a / Scale)
        .arg(a % Scale, 4, 10, QLatin1Char('0'));
}
