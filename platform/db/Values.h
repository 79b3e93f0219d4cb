#pragma once
// Conversions between the server's text form of a value and the module's
// types. Internal to the dataset layer.

#include "platform/db/Fields.h"

#include <QByteArray>
#include <QString>

namespace korvadb {

bool ParseInt64(const char *p, int len, qint64 &out);
double ParseDouble(const char *p, int len);
// Exact for decimal text; more than four decimals round half away from zero.
Currency ParseCurrency(const char *p, int len);
TDateTime ParseDateTime(const char *p, int len);
bool ParseBool(const char *p, int len);

QByteArray IntText(qint64 v);
QByteArray FloatText(double v);              // shortest text that reads back the same double
QByteArray CurrencyText(Currency v);         // "10.005", "-3", "0.5"
QByteArray DateTimeText(TDateTime v);        // "2024-01-31 10:20:30[.123]"
// The same written to `out` (room for DateTimeChars bytes); returns the size.
constexpr int DateTimeCharsMax = 64;
int DateTimeChars(TDateTime v, char *out);
// Currency text written to `out` (room for CurrencyCharsMax bytes); returns
// the size, or -1 for the one value without a text of its own (the lowest).
constexpr int CurrencyCharsMax = 32;
int CurrencyChars(Currency v, char *out);
QByteArray TimeText(TDateTime v);
// "10.0050" -> "10.005", "7.000" -> "7", "-0.50" -> "-0.5"
QByteArray TrimDecimal(const char *p, int len);
// The user's number text (with "," or "." as decimal separator) in the
// server's form; raises EConvertError. Empty text gives a null array.
QByteArray UserNumberText(const QString &text, bool integer);
QByteArray UserDateTimeText(const QString &text, TFieldType type);

QByteArray UnescapeBytea(const char *p, int len);
unsigned int TypeOid(TFieldType type);
// The value of a cell as a variant, by field type.
QVariant CellVariant(TFieldType type, const char *p, int len, bool null, bool fromResult);
// A variant in the server's text form for a value of `type` (null array = NULL).
QByteArray VariantText(TFieldType type, const QVariant &v);

} // namespace korvadb
