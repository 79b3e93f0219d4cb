#pragma once
// Writes JSON text member by member, in the order written (QJsonObject sorts
// its keys; some peers read members by position). Strings are always escaped:
// quotes, backslashes and control characters, and, with Windows1252Safe,
// every character that Windows-1252 cannot carry, so the text survives being
// sent in that code page unchanged.

#include <QString>
#include <QtGlobal>
#include <vector>

class TJsonWriter {
public:
    explicit TJsonWriter(bool windows1252Safe = false) : m_windows1252Safe(windows1252Safe) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the next member of the open object.
    void Name(const QString &name);
    void String(const QString &value);
    void Integer(qint64 value);
    void Boolean(bool value);
    void Null();
    // A value already written as JSON text (an element kept from elsewhere).
    void Raw(const QString &json);

    const QString &Text() const { return m_text; }

    static QString Quote(const QString &value, bool windows1252Safe = false);

private:
    void BeforeValue();
    QString m_text;
    std::vector<bool> m_first;   // per open container: no member written yet
    bool m_afterName = false;
    bool m_windows1252Safe;
};
