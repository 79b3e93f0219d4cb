#pragma once
// The grid-text localizer: replaces the built-in texts of grids and editors
// by those of a localizer file (INI format, one section per language, each
// line "resource name=text"). Sections keep the order of the file.

#include "platform/ui/Classes.h"

#include <QHash>
#include <QList>
#include <QString>

class TcxLocalizer : public TComponent {
    KORVA_CLASS(TcxLocalizer, TComponent)
public:
    explicit TcxLocalizer(TComponent *AOwner) : TComponent(AOwner) {}

    // Reads the file; raises EInOutError when it cannot be read.
    void LoadFromFile(const QString &fileName);
    int LanguageCount() const { return int(m_sections.size()); }
    QString LanguageName(int index) const;
    // The selected section; an index beyond the sections present is clamped
    // to the last one (and below zero to the first).
    int LanguageIndex() const { return m_index; }
    void SetLanguageIndex(int index);
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    // The text of a resource in the selected language while active, else
    // the built-in text given.
    QString Translate(const QString &resource, const QString &builtIn) const;

private:
    struct Section {
        QString Name;
        QHash<QString, QString> Texts;
    };
    QList<Section> m_sections;
    int m_index = 0;
    bool m_active = false;
};
