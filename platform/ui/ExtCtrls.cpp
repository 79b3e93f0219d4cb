#include "platform/ui/ExtCtrls.h"

#include "platform/ui/Dispatch.h"

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (OnTimer)
            ui::Dispatch([this] { OnTimer(this); }, this);
    });
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    Update();
}

void TTimer::SetInterval(int ms)
{
    m_interval = ms;
    Update();
}

void TTimer::Update()
{
    if (m_enabled && m_interval >= 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}
