/*
 * Converts between the text PostgreSQL exchanges and the platform's values. The Parse functions
 * read a pointer and a length; the Text and Chars functions write the form sent to the server, and
 * the User functions first interpret what a person typed. CellVariant and VariantText sit on top
 * and choose the conversion, the first by field type, the second by the type held in the variant
 * and then by field type. An empty QByteArray stands for no value.
 */
#include "platform/db/Values.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <limits>

namespace korvadb {

// Succeeds only if the whole text is an integer in range. "12.0" returns false although out may
// already hold 12, so callers must go by the result; CellVariant then falls back to ParseDouble.
bool ParseInt64(const char *p, int len, qint64 &out)
{
    // std::from_chars does not accept a leading plus sign.
    if (len > 0 && *p == '+') { ++p; --len; }
    const auto r = std::from_chars(p, p + len, out);
    return r.ec == std::errc() && r.ptr == p + len;
}

// More lenient than ParseInt64: text after the number is ignored, and text that is no number gives
// 0 instead of raising.
double ParseDouble(const char *p, int len)
{
    if (len > 0 && *p == '+') { ++p; --len; }
    double v = 0;
    const auto r = std::from_chars(p, p + len, v);
    if (r.ec != std::errc()) {
        if (len == 3 && std::memcmp(p, "NaN", 3) == 0) return std::nan("");
        if (len >= 8 && std::memcmp(p, "Infinity", 8) == 0) return HUGE_VAL;
        if (len >= 9 && std::memcmp(p, "-Infinity", 9) == 0) return -HUGE_VAL;
        return 0.0;
    }
    return v;
}

// Works in integers so that decimal amounts do not pass through a double. "12.34567" gives whole
// 12 and fraction 3456; the fifth decimal, 7, rounds up and the result is 12.3457.
Currency ParseCurrency(const char *p, int len)
{
    const char *start = p;
    const char *e = p + len;
    bool neg = false;
    if (p < e && (*p == '-' || *p == '+')) { neg = *p == '-'; ++p; }
    qint64 whole = 0;
    const char *q = p;
    while (q < e && *q >= '0' && *q <= '9') { whole = whole * 10 + (*q - '0'); ++q; }
    qint64 frac = 0;
    int digits = 0;
    bool roundUp = false;
    if (q < e && *q == '.') {
        ++q;
        while (q < e && *q >= '0' && *q <= '9') {
            // Four decimals are kept, the fifth decides the rounding and later ones are skipped.
            if (digits < 4) { frac = frac * 10 + (*q - '0'); ++digits; }
            else if (digits == 4) { roundUp = *q >= '5'; ++digits; }
            ++q;
        }
    }
    if (q != e) return Currency::FromDouble(ParseDouble(start, len));   // exponent form of a float column
    // Pads short fractions: for "12.5" the 5 becomes 5000 ten-thousandths.
    while (digits < 4) { frac *= 10; ++digits; }
    const qint64 raw = whole * Currency::Scale + frac + (roundUp ? 1 : 0);
    // The sign is applied last, so it covers the fraction too: "-0.5" has a whole part of 0 and
    // still comes out negative. Halves therefore round away from zero.
    return Currency::FromRaw(neg ? -raw : raw);
}

namespace {
// Reads at most count digits and leaves p at the first character not taken; no digits gives 0.
int Digits(const char *&p, const char *e, int count)
{
    int v = 0;
    for (int i = 0; i < count && p < e && *p >= '0' && *p <= '9'; ++i, ++p) v = v * 10 + (*p - '0');
    return v;
}
double Seconds(const char *&t, const char *e)
{
    double sec = Digits(t, e, 2);
    if (t < e && *t == '.') {
        const char *s = t;
        ++t;
        while (t < e && *t >= '0' && *t <= '9') ++t;
        // The slice starts at the point, so "07.25" adds .25 to 7.
        sec += ParseDouble(s, int(t - s));
    }
    return sec;
}
constexpr qint64 kEpochJulian = 2415019;   // 1899-12-30

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
// algorithm); a result row holds thousands of dates, so no calendar object.
constexpr qint64 DaysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // January and February count as the end of the previous year, which puts the leap day last.
    // For 2000-03-01 the era is 5 and the day within it 0, giving 5 * 146097 - 719468 = 11017.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}
// Subtracting this makes 1899-12-30 day 0 of a TDateTime, and 1970-01-01 day 25569.
constexpr qint64 kEpochDays = DaysFromCivil(1899, 12, 30);
static_assert(DaysFromCivil(1970, 1, 1) == 0 && DaysFromCivil(2000, 3, 1) == 11017);
} // namespace

// Expects the year-first form or a time of day; separators are stepped over without being
// compared. Whatever follows the seconds is not read.
TDateTime ParseDateTime(const char *p, int len)
{
    const char *e = p + len;
    const char *q = p;
    while (q < e && *q >= '0' && *q <= '9') ++q;
    if (q < e && *q == ':') {   // a time of day alone
        const char *t = p;
        const int h = Digits(t, e, 2); ++t;
        const int mi = Digits(t, e, 2); ++t;
        const double sec = Seconds(t, e);
        return TDateTime((h * 3600.0 + mi * 60.0 + sec) / 86400.0);
    }
    const char *t = p;
    const int y = Digits(t, e, 6); ++t;
    const int m = Digits(t, e, 2); ++t;
    const int d = Digits(t, e, 2);
    const double days = double(DaysFromCivil(y, m, d) - kEpochDays);
    double frac = 0;
    if (t < e && (*t == ' ' || *t == 'T')) {
        ++t;
        const int h = Digits(t, e, 2); ++t;
        const int mi = Digits(t, e, 2); ++t;
        const double sec = Seconds(t, e);
        frac = (h * 3600.0 + mi * 60.0 + sec) / 86400.0;
    }
    // The fraction of a TDateTime is a magnitude even before day 0: 1899-12-29 06:00 is -1.25, not
    // -0.75. DateTimeChars takes it apart the same way.
    return TDateTime(days >= 0 ? days + frac : days - frac);
}

bool ParseBool(const char *p, int len)
{
    return len > 0 && (*p == 't' || *p == 'T' || *p == '1' || *p == 'y' || *p == 'Y' || *p == 'S' || *p == 's');
}

QByteArray IntText(qint64 v) { return QByteArray::number(v); }

// Fixed notation keeps exponents out of the text, with digits enough to read back the same double.
// The largest doubles need 309 digits, hence the big buffer.
QByteArray FloatText(double v)
{
    if (std::isnan(v)) return QByteArrayLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc()) r = std::to_chars(buf, buf + sizeof buf, v);
    return QByteArray(buf, int(r.ptr - buf));
}

// "12.500" becomes "12.5" and "3.00" becomes "3". Text without a point is returned unchanged,
// since the zeros of "100" count, and so is an exponent form, whose last zeros may belong to the
// exponent.
QByteArray TrimDecimal(const char *p, int len)
{
    const char *dot = static_cast<const char *>(std::memchr(p, '.', size_t(len)));
    if (!dot) return QByteArray(p, len);
    for (const char *c = p; c < p + len; ++c)
        if (*c == 'e' || *c == 'E') return QByteArray(p, len);
    int end = len;
    while (end > 0 && p[end - 1] == '0') --end;
    if (end > 0 && p[end - 1] == '.') --end;
    QByteArray r(p, end);
    // "-0.00" is cut down to "-0".
    if (r == "-0") r = "0";
    return r;
}

QByteArray CurrencyText(Currency v)
{
    char buf[CurrencyCharsMax];
    const int n = CurrencyChars(v, buf);
    if (n >= 0) return QByteArray(buf, n);
    const QByteArray t = v.ToString().toLatin1();
    return TrimDecimal(t.constData(), int(t.size()));
}

// Writes into a buffer of CurrencyCharsMax and returns the length, with no terminating zero. For
// -12.05 the units are 12 and the fraction 500, spelled "0500" and cut to "05".
int CurrencyChars(Currency v, char *out)
{
    // As ToString then TrimDecimal: sign, units, and the decimals without
    // their trailing zeros.
    const std::int64_t raw = v.Raw();
    // The smallest value has no positive counterpart in 64 bits; -1 sends CurrencyText to its
    // slower path.
    if (raw == std::numeric_limits<std::int64_t>::min()) return -1;
    const std::uint64_t a = std::uint64_t(raw < 0 ? -raw : raw);
    char *p = out;
    if (raw < 0) *p++ = '-';
    p = std::to_chars(p, out + CurrencyCharsMax, a / std::uint64_t(Currency::Scale)).ptr;
    int fraction = int(a % std::uint64_t(Currency::Scale));
    if (fraction) {
        *p++ = '.';
        char digits[4];
        for (int i = 3; i >= 0; --i) {
            digits[i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        int used = 4;
        while (digits[used - 1] == '0') --used;
        std::memcpy(p, digits, size_t(used));
        p += used;
    }
    return int(p - out);
}

// Day and time are split by truncation, so -1.25 gives 1899-12-29 and 06:00.
int DateTimeChars(TDateTime v, char *out)
{
    const double value = v.Value();
    const qint64 day = qint64(std::trunc(value));
    const QDate date = QDate::fromJulianDay(day + kEpochJulian);
    qint64 ms = std::llround(std::fabs(value - std::trunc(value)) * 86400000.0);
    // A fraction that rounds up to a full day is held at 23:59:59.999, because the date is already
    // fixed.
    if (ms >= 86400000) ms = 86399999;
    const int h = int(ms / 3600000), mi = int(ms / 60000 % 60), s = int(ms / 1000 % 60), z = int(ms % 1000);
    int n = std::snprintf(out, DateTimeCharsMax, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(), h, mi, s);
    if (z) n += std::snprintf(out + n, DateTimeCharsMax - size_t(n), ".%03d", z);
    return n;
}

QByteArray DateTimeText(TDateTime v)
{
    char buf[DateTimeCharsMax];
    return QByteArray(buf, DateTimeChars(v, buf));
}

QByteArray TimeText(TDateTime v)
{
    // With the days removed the date is 1899-12-30, so the time starts at position 11, after ten
    // characters and a blank.
    return DateTimeText(TDateTime(std::fabs(v.Value() - std::trunc(v.Value())))).mid(11);
}

// Blank input means no value; input that cannot be read raises EConvertError.
QByteArray UserNumberText(const QString &text, bool integer)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return QByteArray();
    bool ok = false;
    if (integer) {
        const qint64 v = t.toLongLong(&ok);
        if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return IntText(v);
    }
    // A comma counts as the decimal point. "12,50" gives "12.5", but "1.234,56" ends up with two
    // points and is refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    int i = 0, digits = 0, dots = 0;
    bool plain = true;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit()) ++digits;
        else if (t[i] == QLatin1Char('.') && ++dots == 1) continue;
        else { plain = false; break; }
    }
    // Plain decimals stay text throughout, so long numbers keep digits a double would lose.
    // Exponent forms take the route below: "1e3" becomes "1000".
    if (plain && digits > 0) {
        QByteArray b = t.toLatin1();
        if (b.startsWith('+')) b.remove(0, 1);
        if (b.startsWith('.')) b.prepend('0');
        if (b.startsWith("-.")) b.insert(1, '0');
        return TrimDecimal(b.constData(), int(b.size()));
    }
    const double v = t.toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return FloatText(v);
}

QByteArray UserDateTimeText(const QString &text, TFieldType type)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return QByteArray();
    if (type == ftTime) {
        QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (!time.isValid()) time = QTime::fromString(t, QStringLiteral("HH:mm"));
        if (!time.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
        return time.toString(QStringLiteral("HH:mm:ss")).toLatin1();
    }
    if (t.size() >= 10 && t[4] == QLatin1Char('-')) {   // the server's own form
        const QByteArray b = t.toLatin1();
        // Parsing and writing again completes the text: "2024-03-15" becomes "2024-03-15
        // 00:00:00".
        return DateTimeText(ParseDateTime(b.constData(), int(b.size())));
    }
    return DateTimeText(StrToDateTime(t));
}

QByteArray UnescapeBytea(const char *p, int len)
{
    if (len >= 2 && p[0] == '\\' && p[1] == 'x') return QByteArray::fromHex(QByteArray(p + 2, len - 2));
    // PQunescapeBytea needs a zero-terminated string, which p with its length does not promise;
    // QByteArray adds the terminator.
    const QByteArray copy(p, len);
    size_t n = 0;
    unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(copy.constData()), &n);
    QByteArray r(reinterpret_cast<const char *>(raw), qsizetype(n));
    // libpq allocated the buffer and must free it, after r has copied the bytes.
    PQfreemem(raw);
    return r;
}

// ftDate shares its number with ftDateTime, in keeping with VariantText, which writes both with a
// time. In libpq a parameter type of 0 leaves the choice to the server.
unsigned int TypeOid(TFieldType type)
{
    switch (type) {
    case ftString: case ftMemo: case ftFmtMemo: case ftFixedChar: case ftWideString: return 25;
    case ftSmallint: return 21;
    case ftInteger: case ftWord: case ftAutoInc: return 23;
    case ftLargeint: return 20;
    case ftBoolean: return 16;
    case ftFloat: case ftCurrency: case ftBCD: return 1700;
    case ftDate: case ftDateTime: return 1114;
    case ftTime: return 1083;
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes: return 17;
    default: return 0;
    }
}

// fromResult tells how binary data is held: true for the server's escaped text, false for bytes
// that are already raw.
QVariant CellVariant(TFieldType type, const char *p, int len, bool null, bool fromResult)
{
    if (null) return QVariant();
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
        qint64 v = 0;
        // Integer fields may be fed from decimal columns: "3.00" fails the strict parse and is
        // rounded instead.
        if (!ParseInt64(p, len, v)) v = Round(ParseDouble(p, len));
        return QVariant(int(v));
    }
    case ftLargeint: {
        qint64 v = 0;
        if (!ParseInt64(p, len, v)) v = Round(ParseDouble(p, len));
        return QVariant(qlonglong(v));
    }
    case ftFloat: case ftCurrency: case ftBCD: return QVariant(ParseDouble(p, len));
    case ftBoolean: return QVariant(ParseBool(p, len));
    case ftDate: case ftTime: case ftDateTime: return QVariant(ParseDateTime(p, len).ToDateTime());
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes:
        return QVariant(fromResult ? UnescapeBytea(p, len) : QByteArray(p, len));
    default: return QVariant(QString::fromUtf8(p, len));
    }
}

// A number meant for a date field counts days: 1.5 becomes "1899-12-31 12:00:00". Strings for
// numeric and date fields are read as user input and may raise EConvertError.
QByteArray VariantText(TFieldType type, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return QByteArray();
    QByteArray r;
    switch (v.typeId()) {
    case QMetaType::QDateTime: r = DateTimeText(TDateTime::FromDateTime(v.toDateTime().date(), v.toDateTime().time())); break;
    case QMetaType::QDate: r = DateTimeText(TDateTime::FromDate(v.toDate())); break;
    case QMetaType::QTime: r = TimeText(TDateTime(v.toTime().msecsSinceStartOfDay() / 86400000.0)); break;
    case QMetaType::Double: case QMetaType::Float:
        if (IsIntegerType(type)) r = IntText(Round(v.toDouble()));
        else if (IsDateType(type)) r = DateTimeText(TDateTime(v.toDouble()));
        else r = FloatText(v.toDouble());
        break;
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        r = IsDateType(type) ? DateTimeText(TDateTime(double(v.toLongLong()))) : IntText(v.toLongLong());
        break;
    case QMetaType::Bool:
        // Outside boolean or untyped fields a bool is written as a digit, which numeric columns
        // accept.
        r = type == ftBoolean || type == ftUnknown ? QByteArray(v.toBool() ? "t" : "f") : QByteArray(v.toBool() ? "1" : "0");
        break;
    case QMetaType::QByteArray: r = v.toByteArray(); break;
    default: {
        const QString s = v.toString();
        if (IsNumericType(type)) r = UserNumberText(s, IsIntegerType(type));
        else if (IsDateType(type)) r = UserDateTimeText(s, type);
        else r = s.toUtf8();
        break;
    }
    }
    // Turns empty results into the null QByteArray, so an empty string or blob looks the same as
    // no value.
    if (r.isEmpty()) return QByteArray();
    return r;
}

} // namespace korvadb
