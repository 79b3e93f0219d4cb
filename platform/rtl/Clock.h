#pragma once
// The workstation's clock that Date() and Now() read. A test that depends on
// "today" fixes the moment for as long as a TFixedClock lives; nothing else
// ever sets it, so the module always reads the real clock.

#include <QDateTime>

class TFixedClock {
public:
    explicit TFixedClock(const QDateTime &moment);
    explicit TFixedClock(const QDate &day) : TFixedClock(QDateTime(day, QTime(12, 0))) {}
    ~TFixedClock();   // back to the moment fixed before, or the real clock
    TFixedClock(const TFixedClock &) = delete;
    TFixedClock &operator=(const TFixedClock &) = delete;

private:
    bool m_hadPrevious = false;
    QDateTime m_previous;
};
