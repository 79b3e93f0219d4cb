/*
 * Converts between the text form in which the server exchanges values and the typed getters and
 * setters of TField and TParam. A field read takes the raw cell from the dataset and hands it,
 * with the field's type, to one of the As...Of helpers; a write goes through a From... helper, or
 * a direct formatter, to the dataset's WriteCell. A TParam holds its own bytes and reads them with
 * the same helpers, until Bind packs them for a statement. Throughout, a null QByteArray stands
 * for SQL NULL, which is why empty input is turned into one explicitly.
 */
#include "platform/db/Fields.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Values.h"
#include "platform/rtl/FormatSettings.h"

#include <QFile>
#include <QVarLengthArray>
#include <charconv>

using namespace korvadb;

const char *FieldClassName(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: return "TStringField";
    case ftSmallint: return "TSmallintField";
    case ftInteger: return "TIntegerField";
    case ftWord: return "TWordField";
    case ftBoolean: return "TBooleanField";
    case ftFloat: return "TFloatField";
    case ftCurrency: return "TCurrencyField";
    case ftBCD: return "TBCDField";
    case ftDate: return "TDateField";
    case ftTime: return "TTimeField";
    case ftDateTime: return "TDateTimeField";
    case ftBytes: return "TBytesField";
    case ftVarBytes: return "TVarBytesField";
    case ftAutoInc: return "TAutoIncField";
    case ftBlob: return "TBlobField";
    case ftMemo: case ftFmtMemo: return "TMemoField";
    case ftGraphic: return "TGraphicField";
    case ftLargeint: return "TLargeintField";
    default: return "TField";
    }
}

// Memo types count as blobs here but as text in IsTextType, so they are converted as text and not
// as raw bytes.
bool IsBlobType(TFieldType t) { return t == ftBlob || t == ftMemo || t == ftGraphic || t == ftFmtMemo; }
bool IsIntegerType(TFieldType t) { return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint; }
bool IsNumericType(TFieldType t) { return IsIntegerType(t) || t == ftFloat || t == ftCurrency || t == ftBCD; }
bool IsDateType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

namespace {

bool IsFloatType(TFieldType t) { return t == ftFloat || t == ftCurrency || t == ftBCD; }
// ftUnknown counts as text, so a value without a type takes the plain text route.
bool IsTextType(TFieldType t) { return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftFmtMemo || t == ftUnknown; }
bool IsBinaryType(TFieldType t) { return t == ftBlob || t == ftGraphic || t == ftBytes || t == ftVarBytes; }

QByteArray Bytes(const char *p, int len, bool fromResult, TFieldType t)
{
    // Only a binary cell straight from a query result is in bytea's text form. Values held by a
    // parameter or changed locally are raw already, and unescaping those would corrupt them.
    if (fromResult && IsBinaryType(t)) return UnescapeBytea(p, len);
    return QByteArray(p, len);
}

QString AsStringOf(TFieldType t, const char *p, int len, bool null, bool fromResult)
{
    if (null) return QString();
    // Stays in decimal text from end to end, so digits beyond the precision of a double are not
    // lost.
    if (IsFloatType(t)) return QString::fromLatin1(TrimDecimal(p, len));
    if (IsIntegerType(t)) return QString::fromLatin1(p, len);
    if (t == ftDate) return DateToStr(ParseDateTime(p, len));
    if (t == ftTime) return TimeToStr(ParseDateTime(p, len));
    if (t == ftDateTime) return DateTimeToStr(ParseDateTime(p, len));
    if (t == ftBoolean) return ParseBool(p, len) ? QStringLiteral("True") : QStringLiteral("False");
    // Latin-1 maps each byte to one character, so FromString can turn the text back into the same
    // bytes.
    if (IsBinaryType(t)) return QString::fromLatin1(Bytes(p, len, fromResult, t));
    return QString::fromUtf8(p, len);
}

qint64 AsInt64Of(TFieldType t, const char *p, int len, bool null)
{
    if (null) return 0;
    qint64 v = 0;
    // The integer parse comes first because a double is exact only up to 2^53. Text it rejects
    // falls through to the rounding line below.
    if (IsIntegerType(t) && ParseInt64(p, len, v)) return v;
    if (IsNumericType(t)) return Round(ParseDouble(p, len));
    if (t == ftBoolean) return ParseBool(p, len) ? 1 : 0;
    // A date yields its whole day number; the cast cuts the time of day off, so 45000.75 gives
    // 45000.
    if (IsDateType(t)) return qint64(ParseDateTime(p, len).Value());
    return StrToInt(QString::fromUtf8(p, len).trimmed());
}

double AsFloatOf(TFieldType t, const char *p, int len, bool null)
{
    if (null) return 0.0;
    if (IsNumericType(t)) return ParseDouble(p, len);
    if (IsDateType(t)) return ParseDateTime(p, len).Value();
    if (t == ftBoolean) return ParseBool(p, len) ? 1.0 : 0.0;
    return StrToFloat(QString::fromUtf8(p, len).trimmed());
}

Currency AsCurrencyOf(TFieldType t, const char *p, int len, bool null)
{
    if (null) return Currency();
    // Parsed from the decimal text directly, which avoids the binary rounding of a double; only
    // dates take that detour.
    if (IsNumericType(t)) return ParseCurrency(p, len);
    if (IsDateType(t)) return Currency::FromDouble(ParseDateTime(p, len).Value());
    return Currency::FromString(QString::fromUtf8(p, len).trimmed());
}

TDateTime AsDateTimeOf(TFieldType t, const char *p, int len, bool null)
{
    if (null) return TDateTime();
    if (IsDateType(t)) return ParseDateTime(p, len);
    // A number is taken as a day count with the time as its fraction, so 1.5 is day 1 at noon.
    if (IsNumericType(t)) return TDateTime(ParseDouble(p, len));
    const QString s = QString::fromUtf8(p, len).trimmed();
    // A dash at index 4 marks the server's year-first form, as in "2024-03-15"; other text is read
    // by StrToDateTime. The length test comes first so that index 4 exists.
    if (s.size() >= 10 && s[4] == QLatin1Char('-')) return ParseDateTime(p, len);
    return StrToDateTime(s);
}

bool AsBooleanOf(TFieldType t, const char *p, int len, bool null)
{
    if (null) return false;
    if (t == ftBoolean) return ParseBool(p, len);
    if (IsNumericType(t)) return ParseDouble(p, len) != 0.0;
    const QString s = QString::fromUtf8(p, len).trimmed().toUpper();
    // Only the listed words are accepted, in any case: "s" is true, while "yes" or an empty
    // non-null text ends in EConvertError.
    if (s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("S") || s == QLatin1String("Y") || s == QLatin1String("1"))
        return true;
    if (s == QLatin1String("FALSE") || s == QLatin1String("F") || s == QLatin1String("N") || s == QLatin1String("0"))
        return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(s));
}

// Text typed by the user or code for a value of type t, in the server's form.
QByteArray FromString(TFieldType t, const QString &s)
{
    // Empty text means NULL for every type, so emptying a number or date entry clears the field
    // and raises no conversion error.
    if (s.isEmpty()) return QByteArray();
    if (IsNumericType(t)) return UserNumberText(s, IsIntegerType(t));
    if (IsDateType(t)) return UserDateTimeText(s, t);
    if (t == ftBoolean) {
        const QByteArray u = s.toUtf8();
        // Borrows the text rules of AsBooleanOf by passing ftString, so " s " becomes "t" and an
        // unknown word throws before anything is written.
        return AsBooleanOf(ftString, u.constData(), int(u.size()), false) ? QByteArray("t") : QByteArray("f");
    }
    if (IsBinaryType(t)) return s.toLatin1();
    return s.toUtf8();
}

QByteArray FromInt(TFieldType t, qint64 v)
{
    if (IsDateType(t)) return DateTimeText(TDateTime(double(v)));
    if (t == ftBoolean) return v ? "t" : "f";
    if (IsTextType(t)) return IntText(v);
    return IntText(v);
}

QByteArray FromFloat(TFieldType t, double v)
{
    // An integer target gets a rounded value: 2.7 is stored as 3, not cut to 2.
    if (IsIntegerType(t)) return IntText(Round(v));
    if (IsDateType(t)) return DateTimeText(TDateTime(v));
    if (t == ftBoolean) return v != 0.0 ? "t" : "f";
    // A text field receives the user-facing form from FloatToStr; numeric fields receive the
    // server's form from FloatText below.
    if (IsTextType(t)) return FloatToStr(v).toUtf8();
    return FloatText(v);
}

QByteArray FromCurrency(TFieldType t, Currency v)
{
    if (IsIntegerType(t)) return IntText(Round(v.ToDouble()));
    if (IsDateType(t)) return DateTimeText(TDateTime(v.ToDouble()));
    if (IsTextType(t)) return FloatToStr(v.ToDouble()).toUtf8();
    return CurrencyText(v);
}

QByteArray FromDateTime(TFieldType t, TDateTime v)
{
    // Must come before the IsDateType test, which is also true for ftTime and would write the date
    // part along with the time.
    if (t == ftTime) return TimeText(v);
    if (IsDateType(t)) return DateTimeText(v);
    if (IsFloatType(t)) return FloatText(v.Value());
    // Drops the time of day, unlike FromFloat, which rounds: day 45000.75 gives 45000 here and
    // 45001 there.
    if (IsIntegerType(t)) return IntText(qint64(v.Value()));
    return DateTimeToStr(v).toUtf8();
}

} // namespace

// ---------------------------------------------------------------- TField

TField::TField(TDataSet *dataSet, const QString &fieldName, TFieldType type, int size, TFieldKind kind)
    : m_dataSet(dataSet), m_name(fieldName.toUpper()), m_type(type), m_size(size), m_kind(kind)
{
    // Numbers align right by default. The name was put in upper case above, so the spelling passed
    // in is not kept.
    Alignment = IsNumericType(type) ? taRightJustify : taLeftJustify;
}

void TField::Bind(int index, int slot, TFieldType type, int size)
{
    m_index = index;
    m_slot = slot;
    // Compared before m_type is overwritten. An alignment chosen by the form survives a rebind as
    // long as the type stays the same.
    if (m_type != type) Alignment = IsNumericType(type) ? taRightJustify : taLeftJustify;
    m_type = type;
    m_size = size;
}

bool TField::IsNull() const { return m_dataSet->ReadCell(this).Null; }

QString TField::AsString() const
{
    const auto c = m_dataSet->ReadCell(this);
    return AsStringOf(m_type, c.Data, c.Length, c.Null, c.FromResult);
}

int TField::AsInteger() const
{
    const auto c = m_dataSet->ReadCell(this);
    // Narrows a 64-bit result to int; values outside the 32-bit range have to be read with
    // AsLargeInt.
    return int(AsInt64Of(m_type, c.Data, c.Length, c.Null));
}

qint64 TField::AsLargeInt() const
{
    const auto c = m_dataSet->ReadCell(this);
    return AsInt64Of(m_type, c.Data, c.Length, c.Null);
}

double TField::AsFloat() const
{
    const auto c = m_dataSet->ReadCell(this);
    return AsFloatOf(m_type, c.Data, c.Length, c.Null);
}

Currency TField::AsCurrency() const
{
    const auto c = m_dataSet->ReadCell(this);
    return AsCurrencyOf(m_type, c.Data, c.Length, c.Null);
}

TDateTime TField::AsDateTime() const
{
    const auto c = m_dataSet->ReadCell(this);
    return AsDateTimeOf(m_type, c.Data, c.Length, c.Null);
}

bool TField::AsBoolean() const
{
    const auto c = m_dataSet->ReadCell(this);
    return AsBooleanOf(m_type, c.Data, c.Length, c.Null);
}

QVariant TField::Value() const
{
    const auto c = m_dataSet->ReadCell(this);
    return CellVariant(m_type, c.Data, c.Length, c.Null, c.FromResult);
}

QVariant TField::OldValue() const
{
    // Same conversion as Value, but from the cell that ReadOldCell supplies.
    const auto c = m_dataSet->ReadOldCell(this);
    return CellVariant(m_type, c.Data, c.Length, c.Null, c.FromResult);
}

QByteArray TField::AsBytes() const
{
    const auto c = m_dataSet->ReadCell(this);
    if (c.Null) return QByteArray();
    return Bytes(c.Data, c.Length, c.FromResult, m_type);
}

void TField::Write(const QByteArray &text) { m_dataSet->WriteCell(this, text); }

// The setters the module calls row after row write the server's text from
// the stack; every other type and value takes the general conversion above.
void TField::SetAsString(const QString &value)
{
    // Empty text is left to the general route, where FromString turns it into NULL.
    if (IsTextType(m_type) && !value.isEmpty()) {
        // ASCII text is its own UTF-8.
        QVarLengthArray<char, 256> bytes(value.size());
        const char16_t *units = reinterpret_cast<const char16_t *>(value.constData());
        bool ascii = true;
        // Checks and copies in one pass and stops at the first unit of 0x80 or more. For "São"
        // that is the second unit: the half-filled buffer is abandoned and the general route
        // encodes the whole text as four UTF-8 bytes.
        for (qsizetype i = 0; i < value.size() && ascii; ++i) {
            ascii = units[i] < 0x80;
            bytes[i] = char(units[i]);
        }
        if (ascii) {
            m_dataSet->WriteCell(this, bytes.constData(), bytes.size(), false);
            return;
        }
    }
    Write(FromString(m_type, value));
}

void TField::SetAsInteger(int value) { SetAsLargeInt(value); }

void TField::SetAsLargeInt(qint64 value)
{
    // Dates need a day number turned into date text and booleans need "t" or "f"; for the other
    // types the plain digits will do.
    if (IsDateType(m_type) || m_type == ftBoolean) {
        Write(FromInt(m_type, value));
        return;
    }
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room. It writes no terminator, hence the explicit length.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    m_dataSet->WriteCell(this, text, end - text, false);
}

void TField::SetAsFloat(double value) { Write(FromFloat(m_type, value)); }

void TField::SetAsCurrency(Currency value)
{
    char text[CurrencyCharsMax];
    // -1 marks a type that needs a real conversion. A negative length returned by CurrencyChars
    // leads to the same fallback.
    const int n = IsIntegerType(m_type) || IsDateType(m_type) || IsTextType(m_type) ? -1 : CurrencyChars(value, text);
    if (n < 0) Write(FromCurrency(m_type, value));
    else m_dataSet->WriteCell(this, text, n, false);
}

void TField::SetAsDateTime(TDateTime value)
{
    // ftTime is left out of the fast path because its text must hold the time alone, which
    // FromDateTime takes care of.
    if (m_type != ftDate && m_type != ftDateTime) {
        Write(FromDateTime(m_type, value));
        return;
    }
    char text[DateTimeCharsMax];
    m_dataSet->WriteCell(this, text, DateTimeChars(value, text), false);
}
// Numeric and text fields store true as 1 and false as 0, both of which AsBooleanOf reads back.
void TField::SetAsBoolean(bool value) { Write(m_type == ftBoolean ? QByteArray(value ? "t" : "f") : FromInt(m_type, value ? 1 : 0)); }
void TField::SetValue(const QVariant &value)
{
    // Strings go through SetAsString to get its parsing of user-typed numbers and dates and its
    // rule that empty means NULL.
    if (value.typeId() == QMetaType::QString) { SetAsString(value.toString()); return; }
    Write(VariantText(m_type, value));
}
void TField::Clear() { Write(QByteArray()); }
// An empty QByteArray need not be a null one, so emptiness is turned into NULL here. An empty file
// given to LoadFromFile therefore stores NULL too.
void TField::SetAsBytes(const QByteArray &bytes) { Write(bytes.isEmpty() ? QByteArray() : bytes); }

void TField::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    SetAsBytes(f.readAll());
}

void TField::SaveToFile(const QString &fileName) const
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
    // A NULL field gives no bytes, and the file is left in place with zero length.
    const QByteArray bytes = AsBytes();
    if (f.write(bytes) != bytes.size()) throw EInOutError(QStringLiteral("Error writing file \"%1\"").arg(fileName));
}

bool TField::Modified() const { return m_dataSet->BlobModified(this); }

QString TField::PlainText(bool display) const
{
    const auto c = m_dataSet->ReadCell(this);
    if (c.Null) return QString();
    // The two formats do not stand in for each other: without an EditFormat the edit text is
    // unformatted even when DisplayFormat is set.
    const QString &fmt = display ? DisplayFormat : (EditFormat.isEmpty() ? QString() : EditFormat);
    if (IsNumericType(m_type)) {
        if (!fmt.isEmpty()) {
            const QByteArray exact = TrimDecimal(c.Data, c.Length);
            // Decimal places are counted from the dot: "12.345" has 6 - 2 - 1 = 3 and goes through
            // Currency, "0.12345" has 5 and goes through double. An exponent or a text of 19
            // characters or more also takes the double route.
            const int dot = exact.indexOf('.');
            // An exact decimal of up to four places formats without a detour
            // through double.
            if (!exact.contains('e') && !exact.contains('E') && (dot < 0 || exact.size() - dot - 1 <= 4) && exact.size() < 19)
                return FormatCurr(fmt, ParseCurrency(c.Data, c.Length));
            return FormatFloat(fmt, ParseDouble(c.Data, c.Length));
        }
        if (IsIntegerType(m_type)) return QString::fromLatin1(c.Data, c.Length);
        // FloatToStr gives the form shown to the user, whereas AsString hands out the server's
        // decimal text.
        return FloatToStr(ParseDouble(c.Data, c.Length));
    }
    if (IsDateType(m_type)) {
        const TDateTime v = ParseDateTime(c.Data, c.Length);
        if (!fmt.isEmpty()) return FormatDateTime(fmt, v);
        if (m_type == ftDate) return DateToStr(v);
        if (m_type == ftTime) return TimeToStr(v);
        return DateTimeToStr(v);
    }
    // Binary content is replaced by a marker for display only; the edit text holds the actual
    // bytes as Latin-1. Memos are not binary and go on to the text conversion.
    if (IsBinaryType(m_type)) return display ? QStringLiteral("(BLOB)") : AsString();
    return AsStringOf(m_type, c.Data, c.Length, c.Null, c.FromResult);
}

QString TField::DisplayText() const
{
    // The handler replaces the built-in text completely and is called for NULL as well; if it
    // leaves the text alone, the result is empty. It must not ask the same field for DisplayText,
    // which would call it again without end.
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField *>(this), text, true);
        return text;
    }
    return PlainText(true);
}

QString TField::Text() const
{
    // The false flag tells the handler that text for editing is wanted, not for display.
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField *>(this), text, false);
        return text;
    }
    return PlainText(false);
}

void TField::SetText(const QString &text)
{
    // With a handler set nothing is written here; storing the value is up to the handler.
    if (OnSetText) { OnSetText(this, text); return; }
    // Thousand separators are removed only when a decimal separator is present. With "," as
    // decimal and "." as thousand separator, "1.234,56" becomes "1234,56", while "1234.56" keeps
    // its dot and is not turned into 123456.
    if (IsNumericType(m_type) && text.contains(FormatSettings().DecimalSeparator)) {
        QString t = text;
        t.remove(FormatSettings().ThousandSeparator);
        SetAsString(t);
        return;
    }
    SetAsString(text);
}

// ---------------------------------------------------------------- TParam

void TParam::Set(TFieldType type, QByteArray data)
{
    // ftUnknown leaves the earlier type in place. The untyped mark is reset on each call, so it
    // lasts only until the next value is set.
    if (type != ftUnknown) m_type = type;
    m_data = std::move(data);
    m_bound = true;
    m_untyped = false;
}

void TParam::Clear()
{
    // Only the value is dropped. The type and the untyped mark stay, so Bind describes the NULL as
    // it would have described the value.
    m_data = QByteArray();
    m_bound = true;
}

void TParam::SetServerText(TFieldType type, const QByteArray &text) { Set(type, text); }

QString TParam::AsString() const
{
    // The last argument is false because a parameter holds raw bytes, even for blobs, and must not
    // have them unescaped.
    return AsStringOf(m_type, m_data.constData(), int(m_data.size()), m_data.isNull(), false);
}
int TParam::AsInteger() const { return int(AsInt64Of(m_type, m_data.constData(), int(m_data.size()), m_data.isNull())); }
qint64 TParam::AsLargeInt() const { return AsInt64Of(m_type, m_data.constData(), int(m_data.size()), m_data.isNull()); }
double TParam::AsFloat() const { return AsFloatOf(m_type, m_data.constData(), int(m_data.size()), m_data.isNull()); }
Currency TParam::AsCurrency() const { return AsCurrencyOf(m_type, m_data.constData(), int(m_data.size()), m_data.isNull()); }
TDateTime TParam::AsDateTime() const { return AsDateTimeOf(m_type, m_data.constData(), int(m_data.size()), m_data.isNull()); }
bool TParam::AsBoolean() const { return AsBooleanOf(m_type, m_data.constData(), int(m_data.size()), m_data.isNull()); }
QByteArray TParam::AsBlob() const { return m_data; }
QVariant TParam::Value() const { return CellVariant(m_type, m_data.constData(), int(m_data.size()), m_data.isNull(), false); }

void TParam::SetAsString(const QString &value) { Set(ftString, value.isEmpty() ? QByteArray() : value.toUtf8()); }
void TParam::SetAsUntypedText(const QString &value)
{
    Set(ftString, value.isEmpty() ? QByteArray() : value.toUtf8());
    // Has to follow Set, which resets the mark.
    m_untyped = true;
}
void TParam::SetAsInteger(int value) { Set(ftInteger, IntText(value)); }
void TParam::SetAsLargeInt(qint64 value) { Set(ftLargeint, IntText(value)); }
void TParam::SetAsFloat(double value) { Set(ftFloat, FloatText(value)); }
void TParam::SetAsCurrency(Currency value) { Set(ftCurrency, CurrencyText(value)); }
void TParam::SetAsDateTime(TDateTime value) { Set(ftDateTime, DateTimeText(value)); }
// The time of day is dropped first, so a date parameter stands for midnight.
void TParam::SetAsDate(TDateTime value) { Set(ftDate, DateTimeText(value.DateOnly())); }
void TParam::SetAsTime(TDateTime value) { Set(ftTime, TimeText(value)); }
void TParam::SetAsBoolean(bool value) { Set(ftBoolean, value ? "t" : "f"); }
void TParam::SetAsBlob(const QByteArray &bytes) { Set(ftBlob, bytes.isEmpty() ? QByteArray() : bytes); }
void TParam::SetAsMemo(const QString &text) { Set(ftMemo, text.isEmpty() ? QByteArray() : text.toUtf8()); }

void TParam::LoadFromFile(const QString &fileName, TFieldType blobType)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    // ftUnknown is replaced by ftBlob here because Set would otherwise keep whatever type the
    // parameter had before.
    Set(blobType == ftUnknown ? ftBlob : blobType, bytes.isEmpty() ? QByteArray() : bytes);
}

void TParam::SetValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) { Clear(); return; }
    TFieldType t = ftString;
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: t = ftInteger; break;
    // UInt joins the 64-bit group because its upper half, up to 4294967295, does not fit an int.
    case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: t = ftLargeint; break;
    case QMetaType::Double: case QMetaType::Float: t = ftFloat; break;
    case QMetaType::QDateTime: case QMetaType::QDate: t = ftDateTime; break;
    case QMetaType::QTime: t = ftTime; break;
    case QMetaType::Bool: t = ftBoolean; break;
    case QMetaType::QByteArray: t = ftBlob; break;
    default: t = ftString; break;
    }
    // Also serves variant types not listed above, through toString(). An empty string ends up as
    // NULL this way.
    if (t == ftString) { SetAsString(value.toString()); return; }
    Set(t, VariantText(t, value));
}

void TParam::AssignField(const TField *field)
{
    const auto c = field->DataSet()->ReadCell(field);
    // The field's type is taken over even for NULL, so the parameter is still bound with the right
    // type.
    if (c.Null) { Set(field->DataType(), QByteArray()); return; }
    // Copies the bytes out of the dataset and unescapes a bytea result, leaving the parameter with
    // the raw form that Bind sends as binary.
    Set(field->DataType(), Bytes(c.Data, c.Length, c.FromResult, field->DataType()));
}

BoundParam TParam::Bind() const
{
    BoundParam b;
    b.Null = m_data.isNull();
    b.Data = m_data;
    // Type 0 leaves it to the server to infer the parameter's type from the statement, which is
    // how untyped text gets converted there.
    b.Type = m_untyped ? 0 : TypeOid(m_type);
    // Raw bytes travel in binary format and so need no escaping; everything else, NULL included,
    // is marked as text.
    b.Binary = !b.Null && IsBinaryType(m_type);
    return b;
}

// ---------------------------------------------------------------- TParams

TParam *TParams::FindParam(QAnyStringView name)
{
    // If a name occurs twice, in whatever case, the first parameter is the one found.
    for (auto &p : m_items)
        if (QAnyStringView::compare(p.Name(), name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const TParam *TParams::FindParam(QAnyStringView name) const { return const_cast<TParams *>(this)->FindParam(name); }

TParam &TParams::ParamByName(QAnyStringView name)
{
    if (TParam *p = FindParam(name)) return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name.toString()));
}

const TParam &TParams::ParamByName(QAnyStringView name) const { return const_cast<TParams *>(this)->ParamByName(name); }

TParam &TParams::CreateParam(TFieldType type, const QString &name, TParamType paramType)
{
    m_items.emplace_back(name, type, paramType);
    return m_items.back();
}

void TParams::AssignValues(const TParams &source)
{
    // Parameters without a namesake in the source keep their value, and source parameters unknown
    // here are ignored.
    for (auto &p : m_items) {
        const TParam *s = source.FindParam(p.Name());
        if (!s) continue;
        // The assignment below copies the whole parameter: type, value, marks and name. Saving the
        // name keeps this list's own spelling where the two differ in case.
        const QString name = p.Name();
        p = *s;
        p.SetName(name);
    }
}
