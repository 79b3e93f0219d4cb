/*
 * Builds JSON text piece by piece, placing commas and escapes itself. Each value or name first
 * goes through BeforeValue, which consults a stack holding one "still empty" flag per open object
 * or array. Begin and End calls must therefore pair up, and a Name must be followed by its value.
 */
#include "platform/http/JsonWriter.h"

#include "platform/rtl/BankFile.h"

namespace {

bool CarriedByWindows1252(QChar c)
{
    if (c.unicode() < 0x80)
        return true;
    if (c.isSurrogate())
        return false;
    // The conversion yields "?" for what it cannot carry; a real question mark was already
    // accepted as ASCII above.
    return ToWindows1252(QString(c)) != QByteArrayLiteral("?");
}

} // namespace

QString TJsonWriter::Quote(const QString &value, bool windows1252Safe)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || (windows1252Safe && !CarriedByWindows1252(c)))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

void TJsonWriter::BeforeValue()
{
    // The comma was settled when the name was written, so its value adds none.
    if (m_afterName) {
        m_afterName = false;
        return;
    }
    if (!m_first.empty()) {
        // For [1,2] the flag starts true, 1 clears it, and 2 finds it false and puts the comma
        // first.
        if (!m_first.back())
            m_text += QLatin1Char(',');
        m_first.back() = false;
    }
}

void TJsonWriter::BeginObject()
{
    BeforeValue();
    m_text += QLatin1Char('{');
    m_first.push_back(true);
}

void TJsonWriter::EndObject()
{
    m_text += QLatin1Char('}');
    m_first.pop_back();
}

void TJsonWriter::BeginArray()
{
    BeforeValue();
    m_text += QLatin1Char('[');
    m_first.push_back(true);
}

void TJsonWriter::EndArray()
{
    m_text += QLatin1Char(']');
    m_first.pop_back();
}

void TJsonWriter::Name(const QString &name)
{
    BeforeValue();
    m_text += Quote(name, m_windows1252Safe);
    m_text += QLatin1Char(':');
    m_afterName = true;
}

void TJsonWriter::String(const QString &value)
{
    BeforeValue();
    m_text += Quote(value, m_windows1252Safe);
}

void TJsonWriter::Integer(qint64 value)
{
    BeforeValue();
    m_text += QString::number(value);
}

void TJsonWriter::Boolean(bool value)
{
    BeforeValue();
    m_text += value ? QLatin1String("true") : QLatin1String("false");
}

void TJsonWriter::Null()
{
    BeforeValue();
    m_text += QLatin1String("null");
}

void TJsonWriter::Raw(const QString &json)
{
    BeforeValue();
    // Inserted unchecked and unescaped, so the caller must supply one complete JSON value.
    m_text += json;
}
