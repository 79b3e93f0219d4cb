#pragma once
// Dates and times as the original platform keeps them: days since 1899-12-30
// as a double, the time of day in the fraction. File layouts and due-date
// factors are computed on these values, so the arithmetic must match.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr TDateTime(double days) : m_value(days) {}

    static TDateTime FromDate(const QDate &date);
    static TDateTime FromDateTime(const QDateTime &dateTime);   // local wall time
    static TDateTime FromDateTime(const QDate &date, const QTime &time);

    QDate ToDate() const;
    QTime ToTime() const;
    QDateTime ToDateTime() const;   // local wall time, no zone shift

    constexpr double Value() const { return m_value; }
    constexpr operator double() const { return m_value; }

    // The date part alone (the platform's Trunc on a TDateTime).
    TDateTime DateOnly() const;
    TDateTime TimeOnly() const;
    bool IsZero() const { return m_value == 0.0; }

private:
    double m_value = 0.0;
};

// The original's routines of the same names.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec);
TDateTime Date();
TDateTime Now();
TDateTime IncDay(TDateTime value, int days = 1);
TDateTime IncMonth(TDateTime value, int months = 1);
int DaysBetween(TDateTime a, TDateTime b);   // whole days, absolute
int DayOfWeek(TDateTime value);              // 1 = Sunday .. 7 = Saturday

// Formatting with the original's pattern letters (d dd ddd dddd m mm mmm mmmm
// yy yyyy h hh n nn s ss z zzz "/" ":" and quoted text), through the module's
// settings, never the system locale.
QString FormatDateTime(const QString &pattern, TDateTime value);
QString DateToStr(TDateTime value);
QString DateTimeToStr(TDateTime value);
QString TimeToStr(TDateTime value);
// Parses "dd/mm/yyyy" (two-digit years taken as 20xx below 50, else 19xx);
// raises EConvertError for anything that is not a real date.
TDateTime StrToDate(const QString &text);
bool TryStrToDate(const QString &text, TDateTime &value);
TDateTime StrToDateTime(const QString &text);
