#pragma once
// A pseudo-terminal pair standing in for a serial device: the code under
// test opens the slave by its path, the test writes to the master as the
// device would. Bounded waits only: a test never sleeps past its limit.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <functional>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace korvatest {

class PtyPair {
public:
    PtyPair()
    {
        char name[256] = {};
        int slave = -1;
        if (openpty(&m_master, &slave, name, nullptr, nullptr) == 0) {
            m_slavePath = QString::fromLocal8Bit(name);
            // The code under test opens its own descriptor by path.
            ::close(slave);
        }
    }
    ~PtyPair() { CloseMaster(); }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool Ok() const { return m_master >= 0 && !m_slavePath.isEmpty(); }
    QString SlavePath() const { return m_slavePath; }
    int Master() const { return m_master; }

    bool Write(const QByteArray &bytes)
    {
        return m_master >= 0 && ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // The far end hangs up.
    void CloseMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }
    // The line settings in force on the slave (the pair shares them).
    bool Termios(termios &t) const { return m_master >= 0 && tcgetattr(m_master, &t) == 0; }

private:
    int m_master = -1;
    QString m_slavePath;
};

// Runs the event loop until pred holds or ms pass; returns pred's last value.
inline bool WaitUntil(const std::function<bool()> &pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() >= ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Counts the socket-activity events the whole program receives while it
// lives: a line whose notifier still fires shows up here.
class SocketActivity : public QObject {
public:
    SocketActivity() { QCoreApplication::instance()->installEventFilter(this); }
    ~SocketActivity() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Count() const { return m_count; }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::SockAct)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// Runs the event loop for ms, whatever happens.
inline void RunEvents(int ms)
{
    WaitUntil([] { return false; }, ms);
}

} // namespace korvatest
