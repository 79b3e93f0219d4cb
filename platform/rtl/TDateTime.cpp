/*
 * Converts between Qt dates and a double that counts days, and builds the clock, date arithmetic,
 * formatting and parsing on that value. The whole part carries the date and the absolute fraction
 * the time of day, so the routines split a value through ToDate and ToTime. Date and Now both read
 * ClockNow, which gives system time unless a TFixedClock has stored a moment in the shared
 * globals. The text functions run their patterns through FormatDateTime, and StrToDateTime leaves
 * the date part to TryStrToDate.
 */
#include "platform/rtl/TDateTime.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <QRegularExpression>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

// The time of day of a value, in whole milliseconds. Negative values keep
// the original's rule: the fraction is the time of day, whatever the sign.
qint64 MillisOfDay(double value)
{
    // Truncation goes toward zero, so -1.25 splits into -1 and 0.25, which is 21600000 ms or
    // 06:00.
    const double frac = std::fabs(value - std::trunc(value));
    // Most times have no exact binary fraction; rounding to the nearest millisecond recovers the
    // one that was stored, where truncating could lose one.
    qint64 ms = qint64(std::llround(frac * kMsPerDay));
    // A fraction within half a millisecond of midnight rounds to 86400000, which is no valid
    // QTime. It is held at 23:59:59.999 because the date part does not move on.
    if (ms >= qint64(kMsPerDay)) ms = qint64(kMsPerDay) - 1;
    return ms;
}

} // namespace

TDateTime TDateTime::FromDate(const QDate &date)
{
    // An invalid date becomes 0, the same value as 1899-12-30, so a caller that must tell them
    // apart checks first.
    if (!date.isValid()) return TDateTime(0.0);
    return TDateTime(double(kEpoch.daysTo(date)));
}

TDateTime TDateTime::FromDateTime(const QDate &date, const QTime &time)
{
    const double days = double(kEpoch.daysTo(date));
    const double frac = time.isValid() ? time.msecsSinceStartOfDay() / kMsPerDay : 0.0;
    // Before the epoch the fraction is subtracted, to keep the whole part on the right day:
    // 29/12/1899 06:00 is -1 - 0.25 = -1.25.
    return TDateTime(days >= 0 ? days + frac : days - frac);
}

TDateTime TDateTime::FromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid()) return TDateTime(0.0);
    // The value has no room for a zone, so the moment is turned into local wall time before it is
    // split.
    const QDateTime local = dateTime.toLocalTime();
    return FromDateTime(local.date(), local.time());
}

// Truncation matches the encoding of negative values: -1.25 gives -1, the 29th, where a floor
// would give the 28th.
QDate TDateTime::ToDate() const { return kEpoch.addDays(qint64(std::trunc(m_value))); }

QTime TDateTime::ToTime() const { return QTime::fromMSecsSinceStartOfDay(int(MillisOfDay(m_value))); }

QDateTime TDateTime::ToDateTime() const { return QDateTime(ToDate(), ToTime()); }

TDateTime TDateTime::DateOnly() const { return TDateTime(std::trunc(m_value)); }

TDateTime TDateTime::TimeOnly() const { return TDateTime(std::fabs(m_value - std::trunc(m_value))); }

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate d(year, month, day);
    // Raises here because FromDate would quietly turn an impossible date into 0.
    if (!d.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return TDateTime::FromDate(d);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    // QTime takes hours 0 to 23, so 24:00 is refused and the result stays below one day.
    const QTime t(hour, minute, second, msec);
    if (!t.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return TDateTime(t.msecsSinceStartOfDay() / kMsPerDay);
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    const QDate d = value.ToDate();
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec)
{
    const QTime t = value.ToTime();
    hour = t.hour();
    minute = t.minute();
    second = t.second();
    msec = t.msec();
}

namespace {

// The moment a test fixed; the flag keeps the real clock free of the lock.
std::atomic<bool> g_clockFixed{false};
// Guards g_clockMoment, which is too large to be read or replaced atomically.
std::mutex g_clockMutex;
QDateTime g_clockMoment;

QDateTime ClockNow()
{
    if (!g_clockFixed.load(std::memory_order_acquire))
        return QDateTime::currentDateTime();
    std::lock_guard<std::mutex> lock(g_clockMutex);
    // The flag is read again under the lock, since the fixed clock may have been released between
    // the first check and here.
    return g_clockFixed.load(std::memory_order_relaxed) ? g_clockMoment : QDateTime::currentDateTime();
}

} // namespace

// Keeps the earlier state in the object, so guards can nest; they must be destroyed in the reverse
// order of their creation.
TFixedClock::TFixedClock(const QDateTime &moment)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    m_hadPrevious = g_clockFixed.load(std::memory_order_relaxed);
    m_previous = g_clockMoment;
    g_clockMoment = moment;
    g_clockFixed.store(true, std::memory_order_release);
}

TFixedClock::~TFixedClock()
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clockMoment = m_previous;
    // For the outermost guard m_hadPrevious is false, which sends ClockNow back to the system
    // time.
    g_clockFixed.store(m_hadPrevious, std::memory_order_release);
}

TDateTime Date() { return TDateTime::FromDate(ClockNow().date()); }

TDateTime Now() { return TDateTime::FromDateTime(ClockNow()); }

TDateTime IncDay(TDateTime value, int days) { return TDateTime(value.Value() + days); }

TDateTime IncMonth(TDateTime value, int months)
{
    // addMonths falls back to the last day of a shorter month: 31/01/2024 plus one month is
    // 29/02/2024. The time of day is put back afterwards.
    return TDateTime::FromDateTime(value.ToDate().addMonths(months), value.ToTime());
}

int DaysBetween(TDateTime a, TDateTime b)
{
    // The small addition, under a tenth of a millisecond, keeps a difference such as 2.9999999999
    // from being cut to 2 days.
    return int(std::trunc(std::fabs(a.Value() - b.Value()) + 1e-9));
}

// Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, so Sunday gives 1 and
// Saturday 7.
int DayOfWeek(TDateTime value) { return value.ToDate().dayOfWeek() % 7 + 1; }

namespace {

const char *const kMonthNames[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                    "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
const char *const kMonthShort[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                    "jul", "ago", "set", "out", "nov", "dez"};
// Indexed from Sunday as 0, unlike Qt's own numbering.
const char *const kDayNames[] = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                  "quinta-feira", "sexta-feira", "sábado"};
const char *const kDayShort[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};

// Length of the run of one letter from i, in either case. The caller must pass c in lower case, or
// nothing matches.
int CountRun(const QString &p, int i, QChar c)
{
    int n = 0;
    while (i + n < p.size() && p.at(i + n).toLower() == c) ++n;
    return n;
}

// The width is a minimum: longer numbers are not cut.
QString Pad(int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

} // namespace

// Walks the pattern one run of equal letters at a time, the run's length choosing the form. An
// empty pattern gives the general date and time text.
QString FormatDateTime(const QString &pattern, TDateTime value)
{
    const TFormatSettings &fs = FormatSettings();
    if (pattern.isEmpty()) return DateTimeToStr(value);
    const QDate d = value.ToDate();
    const QTime t = value.ToTime();
    QString out;
    bool lastWasHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = pattern.indexOf(c, i + 1);
            // Only the same quote character closes the text; without one, the rest of the pattern
            // is literal.
            const int stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('/')) { out += fs.DateSeparator; ++i; continue; }
        if (c == QLatin1Char(':')) { out += fs.TimeSeparator; ++i; continue; }
        const int n = CountRun(pattern, i, lc);
        if (lc == QLatin1Char('d')) {
            const int dow = d.dayOfWeek() % 7;
            // Runs of five or more expand a pattern from the settings by recursion. It ends
            // because those patterns hold no run of d longer than four; a setting that did would
            // call itself forever.
            if (n == 1) out += QString::number(d.day());
            else if (n == 2) out += Pad(d.day(), 2);
            else if (n == 3) out += QString::fromUtf8(kDayShort[dow]);
            else if (n == 4) out += QString::fromUtf8(kDayNames[dow]);
            else if (n == 5) out += FormatDateTime(fs.ShortDateFormat, value);
            else out += FormatDateTime(fs.LongDateFormat, value);
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            // After an hour, m or mm means minutes. Separators and literal text leave the flag
            // set, so it still holds past the ":" in "hh:mm".
            if (lastWasHour && n <= 2) {
                out += n == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
            } else if (n == 1) out += QString::number(d.month());
            else if (n == 2) out += Pad(d.month(), 2);
            else if (n == 3) out += QString::fromUtf8(kMonthShort[d.month() - 1]);
            else out += QString::fromUtf8(kMonthNames[d.month() - 1]);
            lastWasHour = false;
        } else if (lc == QLatin1Char('y')) {
            out += n <= 2 ? Pad(d.year() % 100, 2) : Pad(d.year(), 4);
            lastWasHour = false;
        } else if (lc == QLatin1Char('h')) {
            out += n == 1 ? QString::number(t.hour()) : Pad(t.hour(), 2);
            lastWasHour = true;
        } else if (lc == QLatin1Char('n')) {
            out += n == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
            lastWasHour = false;
        } else if (lc == QLatin1Char('s')) {
            out += n == 1 ? QString::number(t.second()) : Pad(t.second(), 2);
            lastWasHour = false;
        } else if (lc == QLatin1Char('z')) {
            out += n >= 3 ? Pad(t.msec(), 3) : QString::number(t.msec());
        } else {
            // Anything else, such as spaces and commas, is copied as written.
            out += pattern.mid(i, n);
        }
        i += n;
    }
    return out;
}

QString DateToStr(TDateTime value) { return FormatDateTime(FormatSettings().ShortDateFormat, value); }

QString TimeToStr(TDateTime value) { return FormatDateTime(FormatSettings().LongTimeFormat, value); }

QString DateTimeToStr(TDateTime value)
{
    // As the original: the time part is left out at midnight.
    if (value.TimeOnly().Value() == 0.0) return DateToStr(value);
    return DateToStr(value) + QLatin1Char(' ') + TimeToStr(value);
}

bool TryStrToDate(const QString &text, TDateTime &value)
{
    // Day first, with "/", "." or "-" between the parts. A leading four-digit year cannot match.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return false;
    int year = m.captured(3).toInt();
    // The digit count decides, not the value: "49" is 2049 and "50" is 1950, but "0049" stays year
    // 49.
    if (m.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    // The pattern lets 31/02 through and QDate refuses it. On failure the caller's value is left
    // untouched.
    if (!d.isValid()) return false;
    value = TDateTime::FromDate(d);
    return true;
}

TDateTime StrToDate(const QString &text)
{
    TDateTime v;
    if (!TryStrToDate(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return v;
}

TDateTime StrToDateTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\S+)(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const auto m = re.match(text);
    TDateTime date;
    if (!m.hasMatch() || !TryStrToDate(m.captured(1), date))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    // No time in the text: the result is midnight of that date.
    if (m.captured(2).isEmpty()) return date;
    // Missing seconds are an empty capture, which toInt reads as 0.
    const QTime t(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!t.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return TDateTime::FromDateTime(date.ToDate(), t);
}
