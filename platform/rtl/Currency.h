#pragma once
// Fixed-point money as the original platform keeps it: a 64-bit integer of
// ten-thousandths. Amounts never pass through an unnamed double.

#include <QString>
#include <compare>
#include <cstdint>

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromRaw(std::int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency FromInt(std::int64_t units) { return FromRaw(units * Scale); }
    static constexpr Currency FromCents(std::int64_t cents) { return FromRaw(cents * 100); }
    // As the platform converts a double: nearest ten-thousandth, ties to even.
    static Currency FromDouble(double value);
    // Exact decimal text ("10.005", "-3", "1234,5"); more than four decimals
    // round half away from zero. Raises EConvertError on anything else.
    static Currency FromString(const QString &text);

    constexpr std::int64_t Raw() const { return m_raw; }
    double ToDouble() const { return double(m_raw) / Scale; }
    // Whole cents, rounding half away from zero (the banks' rule for files).
    std::int64_t CentsHalfAwayFromZero() const;
    // Plain decimal text with "." and four decimals ("10.0050"), for the server.
    QString ToString() const;

    constexpr Currency operator+(Currency o) const { return FromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return FromRaw(m_raw - o.m_raw); }
    constexpr Currency operator-() const { return FromRaw(-m_raw); }
    constexpr Currency operator*(std::int64_t k) const { return FromRaw(m_raw * k); }
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_raw = 0;
};
