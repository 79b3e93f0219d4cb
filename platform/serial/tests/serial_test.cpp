// The serial stand-in against a pseudo-terminal pair: port names, line
// settings applied at open, packet framing, the quiet interval, a hung-up far
// end and the set-up dialog.

#include "platform/serial/ComPort.h"
#include "platform/serial/tests/PtyPair.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

using korvatest::FormDriver;
using korvatest::PtyPair;
using korvatest::RunEvents;
using korvatest::WaitUntil;

namespace {

// A frame opens and closes on two characters at a time, so a lone '<' or ':' in the payload is
// plain data.
const QString Inicio = QStringLiteral("\x02<");
const QString Fim = QStringLiteral(":\x03");

// A packet cutter that records what it delivers.
struct Coletor {
    // The callback holds this object's address: the collector has to stay alive and in place for
    // as long as the packet may deliver.
    explicit Coletor(TComDataPacket &p)
    {
        p.StartString = Inicio;
        p.StopString = Fim;
        p.OnPacket = [this](TObject *, const QString &s) { pacotes << s; };
    }
    QStringList pacotes;
};

} // namespace

// COM names count from 1 and ttyS devices from 0, so COM1 becomes ttyS0; letter case does not
// matter. A full path is kept, and other names, "COM" without a number and "COM0" among them, just
// get "/dev/" in front.
TEST(SerialDevicePath, NamesAsTheSettingsStoreThem)
{
    const struct {
        const char *nome;
        const char *caminho;
    } casos[] = {
        {"COM1", "/dev/ttyS0"},     {"COM2", "/dev/ttyS1"},       {"com10", "/dev/ttyS9"},
        {"/dev/pts/7", "/dev/pts/7"}, {"ttyUSB0", "/dev/ttyUSB0"}, {"COM", "/dev/COM"},
        {"COM0", "/dev/COM0"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(SerialDevicePath(QString::fromLatin1(c.nome)), QString::fromLatin1(c.caminho)) << c.nome;
}

TEST(ComDataPacket, CutsFramesOutOfTheStream)
{
    const struct {
        const char *caso;
        // Each piece goes to the cutter in a Received call of its own, so the splits stand for
        // reads that end in mid-frame, even between the two characters of a start or stop string.
        QStringList pedacos;
        QStringList pacotes;
    } casos[] = {
        {"whole", {"\x02<123:\x03"}, {"123"}},
        {"torn anywhere", {"\x02", "<1", "23:", "\x03"}, {"123"}},
        {"garbage around and between", {"xx\x02<1:\x03yy\x02<2:\x03zz"}, {"1", "2"}},
        {"start inside a frame restarts it", {"\x02<12\x02<34:\x03"}, {"34"}},
        {"stop without start", {"12:\x03", "\x02<5:\x03"}, {"5"}},
        {"half a start before a real one", {"\x02\x02<6:\x03"}, {"6"}},
        {"empty packet", {"\x02<:\x03"}, {""}},
    };
    for (const auto &c : casos) {
        // A new cutter for each row keeps a half frame of one case out of the next.
        TComDataPacket p(nullptr);
        Coletor col(p);
        for (const QString &s : c.pedacos)
            p.Received(s);
        EXPECT_EQ(col.pacotes, c.pacotes) << c.caso;
        // Trailing garbage or a stop without a start must not leave a frame open either.
        EXPECT_FALSE(p.FrameOpen()) << c.caso;
    }
}

TEST(ComDataPacket, QuietIntervalDropsAnUnfinishedFrame)
{
    TComDataPacket p(nullptr);
    Coletor col(p);
    p.QuietInterval = 150;
    p.Received(QStringLiteral("\x02<341123"));
    EXPECT_TRUE(p.FrameOpen());
    // No stop string came, so the frame can close only through the interval, while WaitUntil runs
    // the event loop. The steps below assume it is closed, hence ASSERT.
    ASSERT_TRUE(WaitUntil([&] { return !p.FrameOpen(); }, 1000));
    // The tail of the abandoned frame is never glued to its head.
    p.Received(QStringLiteral("456:\x03"));
    // If the head had been kept, this would hold "341123456". With the head dropped, "456:\x03" is
    // a stop without a start.
    EXPECT_TRUE(col.pacotes.isEmpty());
    p.Received(QStringLiteral("\x02<789:\x03"));
    EXPECT_EQ(col.pacotes, QStringList{"789"});
}

// The members are built in order and destroyed in reverse: the pseudo-terminal exists before the
// port and outlives it.
class Porta : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with a missing
        // pseudo-terminal.
        ASSERT_TRUE(pty.Ok());
        port.Settings().Port = pty.SlavePath();
        port.Settings().BaudRate = 2400;
        port.Settings().DataBits = dbSeven;
        port.Settings().Parity = prNone;
        port.Settings().StopBits = sbOneStopBit;
        // From here on, what the port reads reaches the cutter, and its packets end up in col.
        packet.SetComPort(&port);
        // The three handlers write to one list, so a test can check the order of the events as
        // well as their number.
        port.OnAfterOpen = [this](TObject *) { eventos << "aberta"; };
        port.OnAfterClose = [this](TObject *) { eventos << "fechada"; };
        port.OnError = [this](TObject *, const QString &) { eventos << "erro"; };
    }
    PtyPair pty;
    TComPort port{nullptr};
    TComDataPacket packet{nullptr};
    Coletor col{packet};
    TComLed led{nullptr, nullptr};
    QStringList eventos;
};

TEST_F(Porta, OpensWithItsSettingsAndDeliversPackets)
{
    // Nothing sets the led by hand: it has to follow the port's opening and closing by itself.
    led.SetComPort(&port);
    port.Open();
    ASSERT_TRUE(port.Connected());
    EXPECT_TRUE(led.Lit());
    termios t{};
    ASSERT_TRUE(pty.Termios(t));
    // A pseudo-terminal keeps the rate, stop bits and handshake it is given;
    // it forces eight data bits without parity, whatever was asked.
    EXPECT_EQ(cfgetispeed(&t), speed_t(B2400));
    // SetUp leaves FlowControl alone, so this also checks that the default asks for no hardware
    // handshake.
    EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), tcflag_t(0));

    // The counter has to exist before the write, or the events that bring the data could go
    // uncounted.
    korvatest::SocketActivity atividade;
    // "lixo" and "mais" lie outside the frame and must vanish. A hex escape swallows every hex
    // digit after it, so the text right after \x03 must not begin with 0-9 or a-f.
    ASSERT_TRUE(pty.Write("lixo\x02<34112345<0180001235>300001234567:\x03mais"));
    ASSERT_TRUE(WaitUntil([&] { return !col.pacotes.isEmpty(); }, 2000));
    // What the idle checks count: an open line's notifier at work.
    EXPECT_GT(atividade.Count(), 0);
    EXPECT_EQ(col.pacotes, QStringList{"34112345<0180001235>300001234567"});

    // Torn in two writes some time apart: still one packet.
    ASSERT_TRUE(pty.Write("\x02<00112345<01800"));
    // Long enough for the first half to be read alone. This test sets no QuietInterval, and the
    // open frame is expected to survive the pause.
    RunEvents(300);
    ASSERT_TRUE(pty.Write("01235>600123456789:\x03"));
    ASSERT_TRUE(WaitUntil([&] { return col.pacotes.size() == 2; }, 2000));
    EXPECT_EQ(col.pacotes.at(1), QStringLiteral("00112345<0180001235>600123456789"));

    port.Close();
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(led.Lit());

    // Changed settings take effect at the next open.
    port.Settings().BaudRate = 9600;
    port.Settings().StopBits = sbTwoStopBits;
    port.Settings().FlowControl = fcHardware;
    port.Open();
    ASSERT_TRUE(pty.Termios(t));
    EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), tcflag_t(CSTOPB | CRTSCTS));
    port.Close();
    // The exact list also proves that no error was reported on the way.
    EXPECT_EQ(eventos, (QStringList{"aberta", "fechada", "aberta", "fechada"}));
}

TEST_F(Porta, HungUpFarEndIsReportedOnceAndClosesThePort)
{
    port.Open();
    ASSERT_TRUE(port.Connected());
    pty.CloseMaster();
    // Nobody calls Close here: the port must notice the hang-up from the event loop and close
    // itself.
    ASSERT_TRUE(WaitUntil([&] { return !port.Connected(); }, 2000));
    // The loop stays idle afterwards: nothing more is reported and no
    // notifier of the dead line fires.
    korvatest::SocketActivity atividade;
    RunEvents(300);
    // A hung-up descriptor stays ready for reading, so a notifier left enabled on it would fire on
    // every pass of the loop.
    EXPECT_EQ(atividade.Count(), 0);
    // The order counts: the port is already closed when OnError runs.
    EXPECT_EQ(eventos, (QStringList{"aberta", "fechada", "erro"}));
}

TEST_F(Porta, MissingDeviceRaisesAndStaysClosed)
{
    port.Settings().Port = QStringLiteral("/dev/korva-sem-leitor");
    try {
        port.Open();
        // Reached only when Open returns without raising.
        ADD_FAILURE() << "a missing device opened";
    } catch (const EComPort &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/dev/korva-sem-leitor"))) << e.what();
    }
    EXPECT_FALSE(port.Connected());
    // A failed open is told by the exception alone; OnError stays silent.
    EXPECT_TRUE(eventos.isEmpty());
}

TEST_F(Porta, SetUpDialogChangesTheSettingsOnlyOnOk)
{
    FormDriver driver;
    // A copy, not a reference: it must keep the old values while the dialog works on the port.
    const TComSettings antes = port.Settings();
    driver.ExpectModal(QStringLiteral("Configuração da Porta"), [](TForm *f) {
        // The speed is changed before cancelling, so equal settings afterwards prove that the edit
        // was thrown away.
        f->findChild<TComboBox *>(QStringLiteral("CB_Velocidade"))->SetItemIndex(6);
        FormDriver::Click(f->findChild<TButton *>(QStringLiteral("B_Cancela")));
    });
    EXPECT_FALSE(ShowSetupDialog(&port));
    EXPECT_EQ(port.Settings(), antes);

    // The indices are positions in the dialog's lists and tie this test to their order: speed 6 is
    // 9600, data bits 3 is eight, stop bits 2 is two, parity 2 is even and flow control 1 is
    // hardware.
    driver.ExpectModal(QStringLiteral("Configuração da Porta"), [](TForm *f) {
        f->findChild<TComboBox *>(QStringLiteral("CB_Porta"))->SetText(QStringLiteral("COM3"));
        f->findChild<TComboBox *>(QStringLiteral("CB_Velocidade"))->SetItemIndex(6);
        f->findChild<TComboBox *>(QStringLiteral("CB_BitsDados"))->SetItemIndex(3);
        f->findChild<TComboBox *>(QStringLiteral("CB_BitsParada"))->SetItemIndex(2);
        f->findChild<TComboBox *>(QStringLiteral("CB_Paridade"))->SetItemIndex(2);
        f->findChild<TComboBox *>(QStringLiteral("CB_ControleFluxo"))->SetItemIndex(1);
        FormDriver::Click(f->findChild<TButton *>(QStringLiteral("B_Ok")));
    });
    EXPECT_TRUE(ShowSetupDialog(&port));
    const TComSettings &s = port.Settings();
    // The name is stored as typed, not turned into a device path.
    EXPECT_EQ(s.Port, QStringLiteral("COM3"));
    EXPECT_EQ(s.BaudRate, 9600);
    EXPECT_EQ(s.DataBits, dbEight);
    EXPECT_EQ(s.StopBits, sbTwoStopBits);
    EXPECT_EQ(s.Parity, prEven);
    EXPECT_EQ(s.FlowControl, fcHardware);
    EXPECT_TRUE(driver.Done());
}
