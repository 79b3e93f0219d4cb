#pragma once
// Text routines of the registration client's JSON.

#include <QString>

class TFMXUtils {
public:
    // The hexadecimal code of each character, at least two digits each.
    static QString StringToHex(const QString &s);
    // Each pair of hexadecimal digits as the character of that code; the
    // first character is dropped and at most 100 are kept.
    static QString HexToString(const QString &h);
    // Every \uXXXX escape as its character, until none is left.
    static QString ReplaceHexToString(const QString &s);
    // Removes every double quote.
    static QString ReplaceCommaText(const QString &s);
    // Plain ASCII: accented letters lose their accent, characters without
    // an ASCII likeness become '?'.
    static QString RemoveAcento(const QString &s);
};
