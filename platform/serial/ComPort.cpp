/*
 * Wraps QSerialPort in a component that turns raw port activity into calls on registered links,
 * and adds two such links and a settings dialog. Opening maps the stored settings to Qt values,
 * then tells the links, then the owner's handler. Arriving bytes become Latin-1 text handed to the
 * links; the packet link cuts framed text out of it, and the LED link follows the connection
 * state. Errors on an open port lead to a dispatched Close, which notifies the links in turn. The
 * dialog edits only the stored settings, so its choice reaches the device at the next Open.
 */
#include "platform/serial/ComPort.h"

#include "platform/ui/Dispatch.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSerialPort>
#include <algorithm>

// The COM number must start at 1 without leading zeros, in any letter case: "com3" gives
// "/dev/ttyS2", "ttyUSB0" gives "/dev/ttyUSB0", and "COM0" fails the pattern and becomes
// "/dev/COM0".
QString SerialDevicePath(const QString &portName)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString name = portName.trimmed();
    if (const auto m = com.match(name); m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return QStringLiteral("/dev/") + name;
}

namespace {

// The last enumerator breaks out to the final return, so a value outside the enum also yields 8
// data bits. The other converters below have the same shape, each falling back to its last
// enumerator. With no default label, a compiler can warn when a new enumerator is left unhandled.
QSerialPort::DataBits QtDataBits(TDataBits bits)
{
    switch (bits) {
    case dbFive: return QSerialPort::Data5;
    case dbSix: return QSerialPort::Data6;
    case dbSeven: return QSerialPort::Data7;
    case dbEight: break;
    }
    return QSerialPort::Data8;
}

QSerialPort::StopBits QtStopBits(TStopBits bits)
{
    switch (bits) {
    case sbOneStopBit: return QSerialPort::OneStop;
    case sbOne5StopBits: return QSerialPort::OneAndHalfStop;
    case sbTwoStopBits: break;
    }
    return QSerialPort::TwoStop;
}

QSerialPort::Parity QtParity(TParityBits parity)
{
    switch (parity) {
    case prNone: return QSerialPort::NoParity;
    case prOdd: return QSerialPort::OddParity;
    case prEven: return QSerialPort::EvenParity;
    case prMark: return QSerialPort::MarkParity;
    case prSpace: break;
    }
    return QSerialPort::SpaceParity;
}

QSerialPort::FlowControl QtFlow(TFlowControl flow)
{
    switch (flow) {
    case fcNone: return QSerialPort::NoFlowControl;
    case fcHardware: return QSerialPort::HardwareControl;
    case fcSoftware: break;
    }
    return QSerialPort::SoftwareControl;
}

} // namespace

// ------------------------------------------------------------------- port

TComPort::TComPort(TComponent *AOwner) : TComponent(AOwner), m_port(std::make_unique<QSerialPort>())
{
    // The QSerialPort is also the context object of both connections, so they end with it and the
    // lambdas cannot run after it is destroyed.
    QObject::connect(m_port.get(), &QSerialPort::readyRead, m_port.get(), [this] { DataArrived(); });
    QObject::connect(m_port.get(), &QSerialPort::errorOccurred, m_port.get(),
                     [this](QSerialPort::SerialPortError e) { ErrorOccurred(int(e)); });
}

// Closes the QSerialPort directly rather than through Close(), so no link and no OnAfterClose
// handler is called on an object being destroyed.
TComPort::~TComPort()
{
    // The links may already be gone; a port freed open closes quietly.
    m_links.clear();
    OnAfterClose = nullptr;
    if (m_port->isOpen())
        m_port->close();
}

bool TComPort::Connected() const
{
    return m_port->isOpen();
}

void TComPort::Open()
{
    if (Connected())
        return;
    const QString path = SerialDevicePath(m_settings.Port);
    m_port->setPortName(path);
    // Stored now, applied by the open itself.
    m_port->setBaudRate(m_settings.BaudRate);
    m_port->setDataBits(QtDataBits(m_settings.DataBits));
    m_port->setStopBits(QtStopBits(m_settings.StopBits));
    m_port->setParity(QtParity(m_settings.Parity));
    m_port->setFlowControl(QtFlow(m_settings.FlowControl));
    // While this flag is set, ErrorOccurred ignores what the open attempt signals; the failure is
    // reported by the exception below instead.
    m_opening = true;
    const bool ok = m_port->open(QIODevice::ReadWrite);
    m_opening = false;
    if (!ok) {
        // The text must be read before clearError, which resets it.
        const QString reason = m_port->errorString();
        m_port->clearError();
        throw EComPort(QStringLiteral("Não foi possível abrir a porta %1: %2").arg(path, reason));
    }
    // Only a successful open ends the failing state, so data and errors are handled again from
    // here on.
    m_failing = false;
    // Links hear first, so a linked LED is already lit when OnAfterOpen runs.
    Notify([](TComLink *l) { l->PortOpened(); });
    if (OnAfterOpen)
        OnAfterOpen(this);
}

void TComPort::Close()
{
    if (!Connected())
        return;
    // The device is closed before anyone is told, so Connected() is already false inside
    // PortClosed and OnAfterClose.
    m_port->close();
    m_port->clearError();
    Notify([](TComLink *l) { l->PortClosed(); });
    if (OnAfterClose)
        OnAfterClose(this);
}

void TComPort::AddLink(TComLink *link)
{
    // A link is held once however often it is added; a second entry would deliver every packet
    // twice. The pointers are not owned, so a link must be removed before it is destroyed.
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
        m_links.push_back(link);
}

void TComPort::RemoveLink(TComLink *link)
{
    std::erase(m_links, link);
}

// Walks a copy of the list but checks each link against the live one before calling it. A link
// removed by an earlier callback is therefore skipped, and one added during the round waits for
// the next notification.
void TComPort::Notify(const std::function<void(TComLink *)> &fn)
{
    // A link may remove itself while notified.
    const auto links = m_links;
    for (TComLink *l : links)
        if (std::find(m_links.begin(), m_links.end(), l) != m_links.end())
            fn(l);
}

void TComPort::DataArrived()
{
    // Once an error has been seen, late input is left unread until the port has been reopened.
    if (m_failing)
        return;
    // Latin-1 maps each byte to one character, so a read that ends anywhere in the stream cannot
    // split a character.
    const QString text = QString::fromLatin1(m_port->readAll());
    if (!text.isEmpty())
        Notify([&text](TComLink *l) { l->Received(text); });
}

void TComPort::ErrorOccurred(int error)
{
    const auto e = QSerialPort::SerialPortError(error);
    // Open reports its own failure; a timeout is no fault of the line.
    if (m_opening || e == QSerialPort::NoError || e == QSerialPort::TimeoutError || m_failing || !Connected())
        return;
    // Set before anything is dispatched, so further errors from the same fault return early and
    // the report is made once.
    m_failing = true;
    // Built before Close is dispatched, because Close clears the port's error and its text with
    // it.
    const QString message = QStringLiteral("Erro na porta %1: %2").arg(m_port->portName(), m_port->errorString());
    // Closed before anyone hears of it: the notifier of a hung-up line would
    // otherwise fire again on every pass of the loop.
    ui::Dispatch([this] { Close(); }, this);
    if (OnError)
        ui::Dispatch([this, message] { OnError(this, message); }, this);
}

// ----------------------------------------------------------------- packets

TComDataPacket::TComDataPacket(TComponent *AOwner) : TComponent(AOwner)
{
    // Single-shot, and restarted by Received on each arrival: the interval counts from the last
    // text received, not from the start of the frame.
    m_quiet.setSingleShot(true);
    QObject::connect(&m_quiet, &QTimer::timeout, &m_quiet, [this] { ResetFrame(); });
}

TComDataPacket::~TComDataPacket()
{
    SetComPort(nullptr);
}

// Detaches from the old port before attaching to the new one, and drops any partial frame so that
// text from two ports is never joined. Passing null only detaches.
void TComDataPacket::SetComPort(TComPort *port)
{
    if (m_port)
        m_port->RemoveLink(this);
    m_port = port;
    if (m_port)
        m_port->AddLink(this);
    ResetFrame();
}

void TComDataPacket::ResetFrame()
{
    m_buffer.clear();
    m_inFrame = false;
    m_quiet.stop();
}

// Appends the text and cuts out every complete packet, keeping the rest for the next call. With
// "<" and ">" as the strings, "x<A<B>C" first drops "x<", then finds a new start before the stop
// and drops "A<", then yields "B"; the trailing "C" is discarded as it cannot begin a start
// string.
void TComDataPacket::Received(const QString &text)
{
    // Both strings are needed: an empty one would match at position 0 every time, so frames would
    // have no real bounds.
    if (StartString.isEmpty() || StopString.isEmpty())
        return;
    m_buffer += text;
    QStringList packets;
    for (;;) {
        if (!m_inFrame) {
            const qsizetype start = m_buffer.indexOf(StartString);
            if (start < 0) {
                // Keep only a tail that may be the first part of a start string.
                qsizetype keep = std::min(m_buffer.size(), StartString.size() - 1);
                // Tries the longest possible prefix first. With start string "<STX>" and buffer
                // "ab<S", lengths 4 and 3 fail and 2 matches, so "<S" is kept to be completed by
                // the next read.
                while (keep > 0 && !m_buffer.endsWith(QStringView(StartString).left(keep)))
                    --keep;
                m_buffer = m_buffer.right(keep);
                break;
            }
            m_buffer.remove(0, start + StartString.size());
            m_inFrame = true;
        }
        const qsizetype stop = m_buffer.indexOf(StopString);
        const qsizetype restart = m_buffer.indexOf(StartString);
        // The strict comparison lets the start and stop strings be equal: both are then found at
        // the same position and it counts as the stop. A start string after the stop belongs to
        // the next frame and is left for the next pass.
        if (restart >= 0 && (stop < 0 || restart < stop)) {
            m_buffer.remove(0, restart + StartString.size());
            continue;
        }
        if (stop < 0)
            break;
        // A stop string directly after the start string gives an empty packet, which is delivered
        // like any other.
        packets << m_buffer.left(stop);
        m_buffer.remove(0, stop + StopString.size());
        m_inFrame = false;
    }
    // The timer runs while a frame is open or part of a start string is held; both are dropped if
    // nothing follows in time.
    if (m_buffer.isEmpty() && !m_inFrame)
        m_quiet.stop();
    else
        m_quiet.start(QuietInterval);
    // Delivered once the buffer is consistent: a handler that runs a nested
    // loop (a message box) may receive more data meanwhile.
    for (const QString &p : packets)
        if (OnPacket)
            ui::Dispatch([this, p] { OnPacket(this, p); }, this);
}

// --------------------------------------------------------------------- LED

TComLed::TComLed(TComponent *AOwner, TWinControl *parent)
    : QWidget(ParentWidget(parent)), TGraphicControl(AOwner, this)
{
    resize(16, 16);
}

TComLed::~TComLed()
{
    SetComPort(nullptr);
}

void TComLed::SetComPort(TComPort *port)
{
    if (m_port)
        m_port->RemoveLink(this);
    m_port = port;
    if (m_port)
        m_port->AddLink(this);
    // Takes the state now, since a port that is already open will send no PortOpened to a link
    // added later.
    m_lit = m_port && m_port->Connected();
    update();
}

void TComLed::PortOpened()
{
    m_lit = true;
    update();
}

void TComLed::PortClosed()
{
    m_lit = false;
    update();
}

void TComLed::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor on = ColorToQColor(LitColor);
    p.setPen(Qt::darkGray);
    // Unlit is the same hue at a quarter of the brightness, so a change of LitColor affects both
    // states at the next paint.
    p.setBrush(m_lit ? on : on.darker(400));
    // Leaves a one-pixel margin for the outline: a 16 by 16 widget gets a circle 14 across.
    const int d = std::min(width(), height()) - 2;
    p.drawEllipse(1, 1, d, d);
}

// ------------------------------------------------------------ set-up dialog

namespace {

// One entry of a drop-down: the text shown and the setting it stands for, held as an int so that
// one pair of helpers serves the rate and all the enums.
struct TEscolha {
    QString texto;
    int valor;
};

const QList<TEscolha> &Velocidades()
{
    static const QList<TEscolha> v = {{"110", 110},     {"300", 300},     {"600", 600},     {"1200", 1200},
                                      {"2400", 2400},   {"4800", 4800},   {"9600", 9600},   {"14400", 14400},
                                      {"19200", 19200}, {"38400", 38400}, {"57600", 57600}, {"115200", 115200}};
    return v;
}
const QList<TEscolha> &BitsDados()
{
    static const QList<TEscolha> v = {{"5", dbFive}, {"6", dbSix}, {"7", dbSeven}, {"8", dbEight}};
    return v;
}
const QList<TEscolha> &BitsParada()
{
    static const QList<TEscolha> v = {{"1", sbOneStopBit}, {"1,5", sbOne5StopBits}, {"2", sbTwoStopBits}};
    return v;
}
const QList<TEscolha> &Paridades()
{
    static const QList<TEscolha> v = {{"Nenhuma", prNone}, {"Ímpar", prOdd}, {"Par", prEven},
                                      {"Marca", prMark},   {"Espaço", prSpace}};
    return v;
}
const QList<TEscolha> &Fluxos()
{
    static const QList<TEscolha> v = {{"Nenhum", fcNone}, {"Hardware", fcHardware}, {"Software", fcSoftware}};
    return v;
}

// Adds the items in list order, so a combo index is also an index into the list; Valor relies on
// this and must be given the same list. A current value that is not in the list leaves the
// selection untouched.
TComboBox *Escolha(TForm *form, const QString &name, const QString &caption, int top, const QList<TEscolha> &items,
                   int current)
{
    auto *label = new TLabel(form, form);
    label->SetCaption(caption);
    label->SetBounds(10, top + 3, 110, 18);
    auto *combo = new TComboBox(form, form);
    combo->SetName(name);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(125, top, 150, 22);
    for (const auto &e : items)
        combo->AddItem(e.texto);
    for (int i = 0; i < items.size(); ++i)
        if (items[i].valor == current)
            combo->SetItemIndex(i);
    return combo;
}

// Turns the selection back into a setting, falling back to atual when the index lies outside the
// list.
int Valor(const TComboBox *combo, const QList<TEscolha> &items, int atual)
{
    const int i = combo->ItemIndex();
    return i >= 0 && i < items.size() ? items[i].valor : atual;
}

} // namespace

bool ShowSetupDialog(TComPort *port)
{
    TComSettings &s = port->Settings();
    // The form owns the controls created below and is released through TComponent::Free on every
    // return path; the combo pointers are read before that happens.
    std::unique_ptr<TForm, void (*)(TForm *)> form(new TForm(nullptr), [](TForm *f) { TComponent::Free(f); });
    form->SetName(QStringLiteral("F_ComSetup"));
    form->SetCaption(QStringLiteral("Configuração da Porta"));
    form->SetBounds(0, 0, 290, 240);
    form->SetPosition(poScreenCenter);

    auto *portaRotulo = new TLabel(form.get(), form.get());
    portaRotulo->SetCaption(QStringLiteral("Porta"));
    portaRotulo->SetBounds(10, 13, 110, 18);
    auto *porta = new TComboBox(form.get(), form.get());
    porta->SetName(QStringLiteral("CB_Porta"));
    porta->SetBounds(125, 10, 150, 22);
    for (int n = 1; n <= 8; ++n)
        porta->AddItem(QStringLiteral("COM%1").arg(n));
    // Set as text rather than by index, so a stored name outside COM1 to COM8, such as a device
    // path, can still be shown.
    porta->SetText(s.Port);

    auto *velocidade = Escolha(form.get(), "CB_Velocidade", "Velocidade", 40, Velocidades(), s.BaudRate);
    auto *dados = Escolha(form.get(), "CB_BitsDados", "Bits de dados", 70, BitsDados(), s.DataBits);
    auto *parada = Escolha(form.get(), "CB_BitsParada", "Bits de parada", 100, BitsParada(), s.StopBits);
    auto *paridade = Escolha(form.get(), "CB_Paridade", "Paridade", 130, Paridades(), s.Parity);
    auto *fluxo = Escolha(form.get(), "CB_ControleFluxo", "Controle de fluxo", 160, Fluxos(), s.FlowControl);

    auto *ok = new TButton(form.get(), form.get());
    ok->SetName(QStringLiteral("B_Ok"));
    ok->SetCaption(QStringLiteral("OK"));
    ok->SetModalResult(mrOk);
    ok->SetBounds(115, 200, 75, 25);
    auto *cancela = new TButton(form.get(), form.get());
    cancela->SetName(QStringLiteral("B_Cancela"));
    cancela->SetCaption(QStringLiteral("Cancelar"));
    cancela->SetModalResult(mrCancel);
    cancela->SetBounds(200, 200, 75, 25);

    // Any result other than mrOk leaves here, before the settings are touched.
    if (form->ShowModal() != mrOk)
        return false;
    // Choices are collected in a copy and stored in one assignment, so s still supplies the old
    // values as fallbacks meanwhile. A blank port name keeps the current one.
    TComSettings novo = s;
    if (!porta->Text().trimmed().isEmpty())
        novo.Port = porta->Text().trimmed();
    novo.BaudRate = Valor(velocidade, Velocidades(), s.BaudRate);
    novo.DataBits = TDataBits(Valor(dados, BitsDados(), s.DataBits));
    novo.StopBits = TStopBits(Valor(parada, BitsParada(), s.StopBits));
    novo.Parity = TParityBits(Valor(paridade, Paridades(), s.Parity));
    novo.FlowControl = TFlowControl(Valor(fluxo, Fluxos(), s.FlowControl));
    s = novo;
    return true;
}
