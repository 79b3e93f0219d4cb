#pragma once
// Translation dispatcher: one active language number (1 Portuguese, 2 Spanish,
// 3 English) that every translated form bound to it follows. A minimal
// stand-in until the interface-translation layer is built: it keeps the
// number and tells the forms that listen.

#include "platform/ui/Classes.h"

#include <QStringList>
#include <functional>
#include <vector>

class TsiLangDispatcher : public TComponent {
    KORVA_CLASS(TsiLangDispatcher, TComponent)
public:
    explicit TsiLangDispatcher(TComponent *AOwner) : TComponent(AOwner) {}

    QStringList LangNames{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    int ActiveLanguage() const { return m_active; }
    void SetActiveLanguage(int language)
    {
        m_active = language;
        for (const auto &listener : m_listeners)
            listener(language);
    }
    void OnChangeLanguage(std::function<void(int)> listener) { m_listeners.push_back(std::move(listener)); }

private:
    int m_active = 1;
    std::vector<std::function<void(int)>> m_listeners;
};
