#pragma once
// Timers and the further controls of the form layer.

#include "platform/ui/StdCtrls.h"

#include <QTimer>

// A timer whose OnTimer runs through the dispatcher, so an error in it goes
// to the application's handler and never into Qt's loop.
class TTimer : public TComponent {
    KORVA_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent *AOwner);
    ~TTimer() override;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return m_interval; }
    void SetInterval(int ms);
    TNotifyEvent OnTimer;

private:
    void Update();
    QTimer m_timer;
    bool m_enabled = false;
    int m_interval = 1000;
};
