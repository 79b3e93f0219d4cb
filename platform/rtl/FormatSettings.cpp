/*
 * Formats doubles and Currency amounts by a pattern of digit placeholders, and converts plain
 * numbers to and from text. Both kinds of amount first become a Decimal, a sign with digit
 * strings, so rounding is done on decimal digits and not in floating point. FormatDecimal then
 * splits the pattern at its semicolons, rounds once, picks the section for a positive, negative or
 * zero value and hands it to Render. The separators come from the one shared settings object and
 * are read at each call.
 */
#include "platform/rtl/FormatSettings.h"

#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>

TFormatSettings &FormatSettings()
{
    // Created on the first call and shared: a separator changed through the returned reference
    // affects each later conversion that uses it.
    static TFormatSettings settings;
    return settings;
}

namespace {

// A number as exact decimal digits: the sign, the integer digits without
// leading zeros ("" for zero) and every fraction digit there is.
struct Decimal {
    bool negative = false;
    QString whole;
    QString fraction;
};

Decimal ExactDigits(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    // glibc prints the exact binary value when asked for enough digits.
    char buf[512];
    // The largest double has 309 integer digits, so with 60 decimals the text fits the buffer. A
    // double's own error stays visible: 1.005 is held as 1.00499..., so two decimals give 1.00,
    // while the Currency 1.005 gives 1.01.
    std::snprintf(buf, sizeof buf, "%.60f", std::fabs(value));
    const QString text = QString::fromLatin1(buf);
    const int dot = text.indexOf(QLatin1Char('.'));
    d.whole = text.left(dot);
    d.fraction = text.mid(dot + 1);
    while (d.whole.startsWith(QLatin1Char('0'))) d.whole.remove(0, 1);
    return d;
}

Decimal ExactDigits(Currency value)
{
    Decimal d;
    d.negative = value.Raw() < 0;
    const std::int64_t a = d.negative ? -value.Raw() : value.Raw();
    // Zero units become "", as Decimal requires; raw 100050 gives "10" and "0050".
    d.whole = a / Currency::Scale ? QString::number(a / Currency::Scale) : QString();
    d.fraction = QStringLiteral("%1").arg(a % Currency::Scale, 4, 10, QLatin1Char('0'));
    return d;
}

// Keeps `decimals` fraction digits, rounding half away from zero.
void RoundDigits(Decimal &d, int decimals)
{
    // One digit more than is kept, so the digit that decides the rounding exists.
    QString frac = d.fraction.leftJustified(decimals + 1, QLatin1Char('0'));
    const bool up = frac.at(decimals) >= QLatin1Char('5');
    QString digits = d.whole + frac.left(decimals);
    // The carry runs through fraction and integer digits alike: 9.995 to two decimals is "999",
    // turns to "000", gets a leading 1 and splits into "10" and "00".
    if (up) {
        int i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) digits.prepend(QLatin1Char('1'));
    }
    d.whole = digits.left(digits.size() - decimals);
    d.fraction = digits.right(decimals);
    while (d.whole.startsWith(QLatin1Char('0'))) d.whole.remove(0, 1);
}

struct Item {
    enum Kind { Literal, Zero, Hash, Point } kind;
    QString text;
};

struct Section {
    QList<Item> items;
    bool thousands = false;
    int intPlaceholders = 0;
    // Counted from the first 0 to the last integer placeholder: "#,##0" gives 1, "0##" gives 3.
    int intZeros = 0;        // integer digits always shown
    int decimals = 0;        // fraction placeholders
    // Set by the last 0 after the point: "0.0#" shows one digit at least and two at most.
    int minDecimals = 0;     // fraction digits always shown
};

// A semicolon inside quotes does not split. The quotes stay in the text because ParseSection still
// needs them, and there is at least one section, even for a pattern without semicolons.
QStringList SplitSections(const QString &format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

Section ParseSection(const QString &text)
{
    Section s;
    bool afterPoint = false;
    int firstZero = -1;
    int intIndex = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A quote left open takes the rest of the section as literal text.
            const int end = text.indexOf(c, i + 1);
            const int stop = end < 0 ? text.size() : end;
            s.items.append({Item::Literal, text.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            const bool zero = c == QLatin1Char('0');
            s.items.append({zero ? Item::Zero : Item::Hash, QString()});
            if (afterPoint) {
                ++s.decimals;
                if (zero) s.minDecimals = s.decimals;
            } else {
                if (zero && firstZero < 0) firstZero = intIndex;
                ++intIndex;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            s.items.append({Item::Point, QString()});
        } else if (c == QLatin1Char(',')) {
            s.thousands = true;
        } else {
            s.items.append({Item::Literal, QString(c)});
        }
    }
    s.intPlaceholders = intIndex;
    s.intZeros = firstZero < 0 ? 0 : intIndex - firstZero;
    return s;
}

QString Render(const Section &s, const Decimal &value, bool minus)
{
    const TFormatSettings &fs = FormatSettings();
    QString whole = value.whole.rightJustified(s.intZeros, QLatin1Char('0'));
    QString frac = value.fraction.left(s.decimals);
    while (frac.size() > s.minDecimals && frac.endsWith(QLatin1Char('0'))) frac.chop(1);

    QString out;
    if (minus) out += QLatin1Char('-');
    // Negative when the number has more digits than placeholders; the first placeholder then emits
    // the surplus. 1234567 in "#,##0" gives 4 - 7 = -3, so digits 0 to 2 come out first and the
    // four placeholders take digits 3 to 6. For 5 the skip is 3, and only the last placeholder
    // prints.
    const int skip = s.intPlaceholders - whole.size();   // leading placeholders left empty
    int placeholder = 0;
    int fracIndex = 0;
    bool afterPoint = false;
    auto emitDigit = [&](int index) {
        out += whole.at(index);
        const int remaining = whole.size() - index - 1;
        if (s.thousands && remaining > 0 && remaining % 3 == 0) out += fs.ThousandSeparator;
    };
    for (const Item &item : s.items) {
        switch (item.kind) {
        case Item::Literal:
            out += item.text;
            break;
        case Item::Point:
            afterPoint = true;
            // Without remaining fraction digits the separator goes too: 5 in "0.##" is "5".
            if (!frac.isEmpty()) out += fs.DecimalSeparator;
            break;
        case Item::Zero:
        case Item::Hash:
            if (afterPoint) {
                if (fracIndex < frac.size()) out += frac.at(fracIndex);
                ++fracIndex;
            } else {
                if (placeholder == 0 && skip < 0)
                    for (int i = 0; i < -skip; ++i) emitDigit(i);
                const int index = placeholder - skip;
                if (index >= 0) emitDigit(index);
                ++placeholder;
            }
            break;
        }
    }
    // With a comma as separator, 12.5 in ".00" is ",50" so far and becomes "12,50".
    if (s.intPlaceholders == 0 && !whole.isEmpty()) {
        // A pattern without integer placeholders still shows the integer part.
        const int point = out.indexOf(fs.DecimalSeparator);
        out.insert(point < 0 ? out.size() : point, whole);
    }
    return out;
}

bool IsZero(const Decimal &d)
{
    for (QChar c : d.whole + d.fraction)
        if (c != QLatin1Char('0')) return false;
    return true;
}

QString FormatDecimal(const QString &format, Decimal value)
{
    if (format.isEmpty()) {
        RoundDigits(value, 15);
        Decimal plain = value;
        QString frac = plain.fraction;
        while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
        QString out = (value.negative && !IsZero(value) ? QStringLiteral("-") : QString())
                      + (plain.whole.isEmpty() ? QStringLiteral("0") : plain.whole);
        if (!frac.isEmpty()) out += FormatSettings().DecimalSeparator + frac;
        return out;
    }
    const QStringList sections = SplitSections(format);
    Section s = ParseSection(sections.at(0));
    // The first section's decimals decide the rounding, and with it whether the value counts as
    // zero: -0.004 in "0.00" prints without a minus.
    RoundDigits(value, s.decimals);
    const bool zero = IsZero(value);
    // An empty zero or negative section falls back to the first one.
    if (zero && sections.size() >= 3 && !sections.at(2).isEmpty()) {
        s = ParseSection(sections.at(2));
        return Render(s, value, false);
    }
    if (value.negative && !zero && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        Decimal again = value;
        s = ParseSection(sections.at(1));
        // No minus is added, so the section must show the sign itself, as "(0.00)" does in
        // "0.00;(0.00)".
        return Render(s, again, false);
    }
    return Render(s, value, value.negative && !zero);
}

} // namespace

QString FormatFloat(const QString &format, double value)
{
    // NaN and infinity have no digits for ExactDigits to split.
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return FormatDecimal(format, ExactDigits(value));
}

QString FormatCurr(const QString &format, Currency value) { return FormatDecimal(format, ExactDigits(value)); }

// Follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives 4.
std::int64_t Round(double value) { return std::llrint(value); }

// Rounds the decimal digits instead of scaling by a power of ten, which could add an error of its
// own. 0.125 to two decimals is a true tie and gives 0.13; 2.675 is held slightly below its tie
// and gives 2.67.
double RoundHalfAwayFromZero(double value, int decimals)
{
    Decimal d = ExactDigits(value);
    RoundDigits(d, decimals);
    const QString text = (d.negative ? QStringLiteral("-") : QString())
                         + (d.whole.isEmpty() ? QStringLiteral("0") : d.whole) + QLatin1Char('.') + d.fraction;
    return text.toDouble();
}

QString FloatToStr(double value)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    return s;
}

QString IntToStr(std::int64_t value) { return QString::number(value); }

bool TryStrToInt(const QString &text, std::int64_t &value)
{
    bool ok = false;
    const QString t = text.trimmed();
    // A leading $ marks hexadecimal: "$1F" is 31. A failed conversion sets value to 0, so
    // StrToIntDef keeps its fallback apart.
    if (t.startsWith(QLatin1Char('$'))) value = t.mid(1).toLongLong(&ok, 16);
    else value = t.toLongLong(&ok, 10);
    return ok;
}

std::int64_t StrToInt(const QString &text)
{
    std::int64_t v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

std::int64_t StrToIntDef(const QString &text, std::int64_t fallback)
{
    std::int64_t v = 0;
    return TryStrToInt(text, v) ? v : fallback;
}

bool TryStrToFloat(const QString &text, double &value)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?\\s*$"));
    QString t = text;
    if (FormatSettings().DecimalSeparator != QLatin1Char(','))
        t.replace(FormatSettings().DecimalSeparator, QLatin1Char(','));
    if (!re.match(t).hasMatch()) return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.trimmed().toDouble(&ok);
    return ok;
}

double StrToFloat(const QString &text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}
