#pragma once
// The module's format settings. They are fixed and never read from the
// system's locale: every date and number the module writes to a file or the
// screen depends on them.

#include <QChar>
#include <QString>
#include <cstdint>

struct TFormatSettings {
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
    QString CurrencyString = QStringLiteral("R$");
};

TFormatSettings &FormatSettings();

// Number formatting with the original's pattern ("0", "#", ".", ",", and up to
// three ";" sections). Rounds half away from zero on the exact value of the double.
QString FormatFloat(const QString &format, double value);
// The same pattern over an exact fixed-point amount.
QString FormatCurr(const QString &format, class Currency value);
// Rounds half to even, as the platform's Round.
std::int64_t Round(double value);
// Rounds half away from zero to the given number of decimals, on the exact value.
double RoundHalfAwayFromZero(double value, int decimals);

QString FloatToStr(double value);            // shortest text, "," as separator
QString IntToStr(std::int64_t value);
std::int64_t StrToInt(const QString &text);  // raises EConvertError
bool TryStrToInt(const QString &text, std::int64_t &value);
std::int64_t StrToIntDef(const QString &text, std::int64_t fallback);
double StrToFloat(const QString &text);      // "," as decimal separator; raises EConvertError
bool TryStrToFloat(const QString &text, double &value);
