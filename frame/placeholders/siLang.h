#pragma once
// Translation dispatcher: one active language number (1 Portuguese, 2 Spanish,
// 3 English) that every translated form bound to it follows. A minimal
// stand-in until the interface-translation layer is built: it keeps the
// number and tells the forms that listen.

#include "platform/ui/Classes.h"

#include <QStringList>
#include <functional>
#include <map>

class TsiLangDispatcher : public TComponent {
    KORVA_CLASS(TsiLangDispatcher, TComponent)
public:
    explicit TsiLangDispatcher(TComponent *AOwner) : TComponent(AOwner) {}

    QStringList LangNames{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    int ActiveLanguage() const { return m_active; }
    void SetActiveLanguage(int language)
    {
        m_active = language;
        // A copy: a listener may stop listening while the change runs.
        const auto listeners = m_listeners;
        for (const auto &[key, listener] : listeners)
            listener(language);
    }
    // Returns the key that stops the listener; a form that goes stops its own.
    int OnChangeLanguage(std::function<void(int)> listener)
    {
        m_listeners.emplace(++m_lastKey, std::move(listener));
        return m_lastKey;
    }
    void RemoveChangeLanguage(int key) { m_listeners.erase(key); }
    int ListenerCount() const { return int(m_listeners.size()); }

private:
    int m_active = 1;
    int m_lastKey = 0;
    std::map<int, std::function<void(int)>> m_listeners;
};
