/*
 * Parses a text file into language sections and answers look-ups from the selected one, falling
 * back to the caller's built-in text. Loading replaces all sections at once and then fits the
 * stored index to the new list.
 */
#include "frame/cxLocalizer.h"

#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QStringDecoder>

void TcxLocalizer::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(fileName, file.errorString()));
    // Localizer files are written in UTF-8 or, by older tools, in Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QStringDecoder("windows-1252").decode(bytes);

    // Filled locally, so a read error raised above leaves the previously loaded sections in place.
    QList<Section> sections;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines with no equals sign (-1) or an empty name (0), and entries ahead of the
        // first section header.
        if (eq <= 0 || sections.isEmpty())
            continue;
        // Only the name is trimmed again: "Ok = Sim" stores " Sim" under "Ok". A repeated name
        // keeps its last text.
        sections.last().Texts.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    m_sections = std::move(sections);
    // The new file may have fewer sections, so the old index is clamped again.
    SetLanguageIndex(m_index);
}

QString TcxLocalizer::LanguageName(int index) const
{
    return index >= 0 && index < m_sections.size() ? m_sections.at(index).Name : QString();
}

void TcxLocalizer::SetLanguageIndex(int index)
{
    // With no sections last is -1, so index 0 becomes -1 and is then raised to 0; Translate's
    // bounds check covers that case.
    const int last = int(m_sections.size()) - 1;
    m_index = index > last ? last : index;
    if (m_index < 0)
        m_index = 0;
}

QString TcxLocalizer::Translate(const QString &resource, const QString &builtIn) const
{
    if (!m_active || m_index >= m_sections.size())
        return builtIn;
    return m_sections.at(m_index).Texts.value(resource, builtIn);
}
