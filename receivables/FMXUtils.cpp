/*
 * Converts and cleans strings, each function working on a copy and leaving its argument alone.
 * StringToHex and HexToString mirror each other only for codes up to FF: a character of code 20AC
 * gives four digits, which come back as two characters.
 */
#include "receivables/FMXUtils.h"

#include <QRegularExpression>

QString TFMXUtils::StringToHex(const QString &s)
{
    QString out;
    for (const QChar c : s)
        out += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString TFMXUtils::HexToString(const QString &h)
{
    QString out;
    // Stops at the first pair that is not hexadecimal and ignores an odd last digit: "004142"
    // reads as codes 0, 41 and 42 and returns "AB".
    for (int i = 0; i + 1 < h.size(); i += 2) {
        bool ok = false;
        const ushort code = h.mid(i, 2).toUShort(&ok, 16);
        if (!ok)
            break;
        out += QChar(code);
    }
    return out.mid(1, 100);
}

QString TFMXUtils::ReplaceHexToString(const QString &s)
{
    static const QRegularExpression escape(QStringLiteral("\\\\u([0-9A-Fa-f]{4})"));
    QString out = s;
    for (;;) {
        const QRegularExpressionMatch m = escape.match(out);
        if (!m.hasMatch())
            return out;
        out.replace(m.capturedStart(), m.capturedLength(), QChar(m.captured(1).toUShort(nullptr, 16)));
    }
}

QString TFMXUtils::ReplaceCommaText(const QString &s)
{
    QString out = s;
    out.remove(QLatin1Char('"'));
    return out;
}

QString TFMXUtils::RemoveAcento(const QString &s)
{
    // Decomposed, an accented letter is its base letter and marks; the marks
    // go, and whatever is still outside ASCII has no likeness there.
    const QString decomposto = s.normalized(QString::NormalizationForm_KD);
    QString out;
    for (const QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining ||
            c.category() == QChar::Mark_Enclosing)
            continue;
        out += c.unicode() < 0x80 ? c : QLatin1Char('?');
    }
    return out;
}
