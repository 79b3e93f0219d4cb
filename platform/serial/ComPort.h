#pragma once
// The serial-port stand-in: a named port with its line settings, framed
// packets cut out of what it receives, a connection LED and a port set-up
// dialog, over Qt SerialPort.
//
// - Port names are those the settings store: "COMn" is /dev/ttyS(n-1), a
//   path is used as given, any other name lives under /dev/.
// - The line settings are applied while the port opens, never to an open
//   port (a pseudo-terminal refuses some changes once open); a change to an
//   open port takes effect at the next Open.
// - Everything runs on the thread that owns the port (the user-interface
//   thread): packets, the after-open and after-close events and errors.
// - A read or resource error is reported once through OnError and the port
//   is closed, so a far end that hung up cannot flood the event loop.

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Controls.h"

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QSerialPort;
class TComPort;

// A port that cannot be opened or used.
class EComPort : public Exception {
public:
    using Exception::Exception;
};

// The device path of a port name as the settings store it.
QString SerialDevicePath(const QString &portName);

enum TDataBits { dbFive = 5, dbSix = 6, dbSeven = 7, dbEight = 8 };
enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum TFlowControl { fcNone, fcHardware, fcSoftware };

// The line settings of a port; the defaults are a fresh port's.
struct TComSettings {
    QString Port = QStringLiteral("COM1");
    int BaudRate = 9600;
    TDataBits DataBits = dbEight;
    TStopBits StopBits = sbOneStopBit;
    TParityBits Parity = prNone;
    TFlowControl FlowControl = fcNone;
    bool operator==(const TComSettings &) const = default;
};

// What a packet or a LED learns from its port.
class TComLink {
public:
    virtual ~TComLink() = default;
    virtual void PortOpened() {}
    virtual void PortClosed() {}
    virtual void Received(const QString &) {}
};

class TComPort : public TComponent {
    KORVA_CLASS(TComPort, TCustomComPort)
public:
    explicit TComPort(TComponent *AOwner);
    ~TComPort() override;

    TComSettings &Settings() { return m_settings; }
    const TComSettings &Settings() const { return m_settings; }

    bool Connected() const;
    // Opens the port with its settings; an error raises EComPort with the
    // device's path and the reason. Opening an open port does nothing.
    void Open();
    // Closing a closed port does nothing.
    void Close();

    // Run after the port opened or closed (also when an error closed it).
    TNotifyEvent OnAfterOpen;
    TNotifyEvent OnAfterClose;
    // A read or resource error of an open port, once, just before it closes.
    std::function<void(TObject *Sender, const QString &Error)> OnError;

    void AddLink(TComLink *link);
    void RemoveLink(TComLink *link);

private:
    void DataArrived();
    void ErrorOccurred(int error);
    void Notify(const std::function<void(TComLink *)> &fn);
    TComSettings m_settings;
    std::unique_ptr<QSerialPort> m_port;
    std::vector<TComLink *> m_links;
    bool m_opening = false;
    bool m_failing = false;
};

// Cuts packets out of what a port receives: the text between a start string
// and a stop string (neither included). Bytes outside a frame are dropped; a
// start string inside an open frame starts it again; a frame left unfinished
// for QuietInterval milliseconds is thrown away, so its head is never glued
// to a later tail. The received bytes are read as Latin-1.
class TComDataPacket : public TComponent, public TComLink {
    KORVA_CLASS(TComDataPacket, TComponent)
public:
    explicit TComDataPacket(TComponent *AOwner);
    ~TComDataPacket() override;

    TComPort *ComPort() const { return m_port; }
    void SetComPort(TComPort *port);
    QString StartString;
    QString StopString;
    int QuietInterval = 2000;
    // Runs once per packet, through the dispatcher.
    std::function<void(TObject *Sender, const QString &Str)> OnPacket;

    // What the port hands over; also the entry of tests without a port.
    void Received(const QString &text) override;
    void PortClosed() override { ResetFrame(); }
    // Forgets any frame begun.
    void ResetFrame();
    bool FrameOpen() const { return m_inFrame; }

private:
    TComPort *m_port = nullptr;
    QString m_buffer;
    bool m_inFrame = false;
    QTimer m_quiet;
};

// A LED lit while its port is connected.
class TComLed : public QWidget, public TGraphicControl, public TComLink {
    KORVA_CLASS(TComLed, TGraphicControl)
public:
    TComLed(TComponent *AOwner, TWinControl *parent);
    ~TComLed() override;
    TComPort *ComPort() const { return m_port; }
    void SetComPort(TComPort *port);
    TColor LitColor = clBlue;
    bool Lit() const { return m_lit; }
    void PortOpened() override;
    void PortClosed() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TComPort *m_port = nullptr;
    bool m_lit = false;
};

// The port set-up dialog ("F_ComSetup"): port name, rate, data bits, stop
// bits, parity and flow control. OK gives the choice to the port's settings
// (applied at its next Open) and returns true; Cancel changes nothing.
bool ShowSetupDialog(TComPort *port);
