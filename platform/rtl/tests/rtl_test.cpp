/*
 * Checks the number, currency, date and bank-file routines against worked values and real files.
 * Tables of cases cover rounding, formatting and parsing. The BankFileTest tests write through
 * TBankFileWriter or TAtomicFile in a temporary folder, then compare raw bytes or list the folder,
 * hidden files included, to see what was left behind. Failures are provoked for real, with a
 * file-size limit, a name taken during the write and a child process killed half-way.
 * SplitBankLines is the reference for ReadBankFile, so its own results are spelled out in separate
 * tests.
 */
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/BankFile.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TDateTime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QDir>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <sys/resource.h>

namespace {

struct FloatCase {
    const char *format;
    double value;
    const char *expected;
};

TEST(FormatFloat, RoundsHalfAwayFromZeroOnTheExactValue)
{
    // "0" sets a minimum of digits and never cuts a number, while "#" drops digits that are not
    // needed, so 0.5 under "#.##" is ",5". A second section formats negatives without adding a
    // minus of its own, and a third takes zero. A value that rounds to zero loses its sign: -0.4
    // gives "0".
    const FloatCase cases[] = {
        {"0", 0.5, "1"},
        {"0", 2.5, "3"},
        {"0", -0.5, "-1"},
        {"0.00", 10.004, "10,00"},
        {"0.00", 1.25, "1,25"},
        {"0.0", 0.25, "0,3"},
        {"#,##0.00", 1234.5, "1.234,50"},
        {"000000000000000", 12.34 * 100, "000000000001234"},
        // 1.005 is stored just below the half, so it does not round up.
        {"0.00", 1.005, "1,00"},
        {"0.00", 10.001, "10,00"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 0.0, "0,00"},
        {"#,##0.00", 999.999, "1.000,00"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2.0, "2"},
        {"#.##", 0.5, ",5"},
        {"00000", 42, "00042"},
        {"0", 123456, "123456"},
        {"00", 12345, "12345"},
        {"0", -0.4, "0"},
        {"#,##0.00;(#,##0.00)", -5.5, "(5,50)"},
        {"0.00;-0.00;zero", 0.0, "zero"},
        {"R$ #,##0.00", 1500, "R$ 1.500,00"},
        {"00\".\"000", 12345, "12.345"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " of " << c.value;
}

TEST(FormatFloat, FormatCurrIsExact)
{
    // A Currency holds 10.005 exactly, so it is a true half and rounds up, unlike the double 1.005
    // above.
    EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromString("10.005")), "10,01");
    EXPECT_EQ(FormatCurr("0.0000", Currency::FromString("10.005")), "10,0050");
    EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromString("-0.004")), "0,00");
}

TEST(Round, RoundsHalfToEven)
{
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2; 2.4999 and 2.5001 are no ties and
    // go to the nearer integer.
    const std::pair<double, std::int64_t> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {3.5, 4}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}};
    for (auto [value, expected] : cases) EXPECT_EQ(Round(value), expected) << value;
}

TEST(Currency, ExactTextAndConversions)
{
    // Raw counts ten-thousandths: 10.005 is 100050.
    EXPECT_EQ(Currency::FromString("10.005").Raw(), 100050);
    EXPECT_EQ(Currency::FromString("10.005").ToString(), "10.0050");
    EXPECT_EQ(Currency::FromString("-3").Raw(), -30000);
    // FromString takes a comma as well as a point.
    EXPECT_EQ(Currency::FromString("1234,5").Raw(), 12345000);
    EXPECT_EQ(Currency::FromString("0.00005").Raw(), 1);      // half away from zero
    EXPECT_EQ(Currency::FromString("-0.00005").Raw(), -1);
    EXPECT_EQ(Currency::FromString(".5").Raw(), 5000);
    EXPECT_THROW(Currency::FromString("abc"), EConvertError);
    EXPECT_THROW(Currency::FromString(""), EConvertError);
    // The double 0.1 is not exact, yet it lands on the nearest ten-thousandth, 1000.
    EXPECT_EQ(Currency::FromDouble(0.1).Raw(), 1000);
    EXPECT_EQ(Currency::FromDouble(12.345).Raw(), 123450);
    // 0.03125 and 0.09375 are exact halves of a ten-thousandth: ties go to even.
    EXPECT_EQ(Currency::FromDouble(0.03125).Raw(), 312);
    EXPECT_EQ(Currency::FromDouble(0.09375).Raw(), 938);
    // 0.00005 is stored just above the half.
    EXPECT_EQ(Currency::FromDouble(0.00005).Raw(), 1);
    // 10.005 is 1000.5 cents, and the half moves away from zero whatever the sign.
    EXPECT_EQ(Currency::FromString("10.005").CentsHalfAwayFromZero(), 1001);
    EXPECT_EQ(Currency::FromString("-10.005").CentsHalfAwayFromZero(), -1001);
    EXPECT_EQ(Currency::FromString("10.004").CentsHalfAwayFromZero(), 1000);
    EXPECT_EQ((Currency::FromCents(150) + Currency::FromInt(2)).ToString(), "3.5000");
    EXPECT_LT(Currency::FromCents(1), Currency::FromCents(2));
}

TEST(TDateTime, RoundTripsThroughTheEpochAndTheFactorDates)
{
    // The later dates lie 1000, 9999 and 10000 days after 1997-10-07, the count on which due-date
    // factors are based. The one before the epoch checks negative values.
    const struct { QDate date; double days; } cases[] = {
        {QDate(1899, 12, 30), 0},
        {QDate(1899, 12, 31), 1},
        {QDate(1899, 12, 29), -1},
        {QDate(1900, 1, 1), 2},
        {QDate(1997, 10, 7), 35710},
        {QDate(2000, 7, 3), 36710},
        {QDate(2025, 2, 21), 45709},
        {QDate(2025, 2, 22), 45710},
    };
    for (const auto &c : cases) {
        const TDateTime t = TDateTime::FromDate(c.date);
        EXPECT_EQ(t.Value(), c.days) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(t.ToDate(), c.date);
        EXPECT_EQ(TDateTime(c.days).ToDate(), c.date);
    }
    // 45710 - 35710 = 10000; the order of the two dates does not matter.
    EXPECT_EQ(DaysBetween(EncodeDate(2025, 2, 22), EncodeDate(1997, 10, 7)), 9999 + 1);
}

TEST(TDateTime, AFixedClockIsTodayWhileItLivesAndNestsBack)
{
    const QDateTime momento(QDate(2024, 1, 10), QTime(9, 30, 15));
    {
        TFixedClock relogio(momento);
        EXPECT_EQ(DateToStr(Date()), QStringLiteral("10/01/2024"));
        EXPECT_EQ(Now().ToDateTime(), momento);
        {
            // The inner guard hides the outer one and gives its moment back when the block ends.
            TFixedClock outro(QDate(2030, 12, 31));
            EXPECT_EQ(DateToStr(Date()), QStringLiteral("31/12/2030"));
        }
        EXPECT_EQ(Now().ToDateTime(), momento);
    }
    // the real clock again (a day apart at most, should midnight pass)
    EXPECT_LE(std::abs(Date().ToDate().daysTo(QDate::currentDate())), 1);
}

TEST(TDateTime, TimeOfDaySurvivesConversions)
{
    const QDateTime when(QDate(2025, 2, 22), QTime(13, 45, 30, 250));
    const TDateTime t = TDateTime::FromDateTime(when);
    // At this size a double resolves better than a microsecond of the day, so the 250 ms come back
    // whole.
    EXPECT_EQ(t.ToDateTime(), when);
    EXPECT_EQ(t.DateOnly().ToDate(), QDate(2025, 2, 22));
    EXPECT_EQ(t.DateOnly().ToTime(), QTime(0, 0));
    // Before the epoch the fraction is still the time of day.
    const TDateTime before = TDateTime::FromDateTime(QDate(1899, 12, 29), QTime(6, 0));
    EXPECT_DOUBLE_EQ(before.Value(), -1.25);
    EXPECT_EQ(before.ToTime(), QTime(6, 0));
    EXPECT_EQ(before.ToDate(), QDate(1899, 12, 29));
}

TEST(TDateTime, FormatsAndParsesWithTheModuleSettings)
{
    const TDateTime t = TDateTime::FromDateTime(QDate(2024, 5, 10), QTime(8, 5, 9));
    EXPECT_EQ(DateToStr(t), "10/05/2024");
    // No separators here: a change of letter alone ends each field.
    EXPECT_EQ(FormatDateTime("ddmmyyyy", t), "10052024");
    EXPECT_EQ(FormatDateTime("ddmmyy", t), "100524");
    EXPECT_EQ(FormatDateTime("yyyymmdd", t), "20240510");
    EXPECT_EQ(FormatDateTime("hhnnss", t), "080509");
    EXPECT_EQ(FormatDateTime("hh:mm", t), "08:05");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", t), "10/05/2024 08:05:09");
    // The quotes keep the d of "de" from being read as the day.
    EXPECT_EQ(FormatDateTime("d 'de' mmmm 'de' yyyy", t), "10 de maio de 2024");
    EXPECT_EQ(DateTimeToStr(t.DateOnly()), "10/05/2024");
    EXPECT_EQ(StrToDate("10/05/2024").ToDate(), QDate(2024, 5, 10));
    // Exact equality holds because both values are built from the same date and time by the same
    // arithmetic.
    EXPECT_EQ(StrToDateTime("10/05/2024 08:05:09"), t);
    // This text has the right shape but no such day exists; the next one fails on its shape, the
    // year coming first.
    EXPECT_THROW(StrToDate("31/02/2020"), EConvertError);
    EXPECT_THROW(StrToDate("2020-01-01"), EConvertError);
}

TEST(Numbers, TextConversionsUseTheModuleSeparator)
{
    EXPECT_EQ(StrToFloat("12,5"), 12.5);
    // The point is refused as a decimal mark; it is not skipped as a thousands separator.
    EXPECT_THROW(StrToFloat("12.5"), EConvertError);
    EXPECT_THROW(StrToFloat("abc"), EConvertError);
    EXPECT_EQ(StrToInt(" 42 "), 42);
    EXPECT_THROW(StrToInt("4x"), EConvertError);
    EXPECT_EQ(StrToIntDef("x", 7), 7);
    EXPECT_EQ(FloatToStr(0.1), "0,1");
    EXPECT_EQ(FloatToStr(1234.5), "1234,5");
}

// Each test gets a fresh folder that is deleted with the fixture, so file names may repeat between
// tests.
class BankFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString PathOf(const char *name) { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray Read(const QString &path)
    {
        // A file that cannot be opened records a failure and reads as empty, and the test goes on.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_F(BankFileTest, WritesWindows1252WithCrLf)
{
    TBankFileWriter w(PathOf("PG1705.REM"));
    w.WriteLine(QStringLiteral("AÇÃO€"));
    w.WriteLine(QStringLiteral("ok"));
    w.Finish();
    // In Windows-1252 "Ç" is C7, "Ã" is C3 and the euro sign is 80, one byte each; the last line
    // ends in CR LF too.
    EXPECT_EQ(Read(PathOf("PG1705.REM")), QByteArray("A\xC7\xC3O\x80\r\nok\r\n"));
    EXPECT_EQ(ReadBankFile(PathOf("PG1705.REM")), (QStringList{QStringLiteral("AÇÃO€"), QStringLiteral("ok")}));
}

// Lines of any length, empty ones and lines holding every character the
// code page has (and some it lacks) are written byte for byte: each line's
// Windows-1252 bytes and CR LF, in order.
TEST_F(BankFileTest, LinesOfAnyLengthAndEveryCharacterAreWrittenByteForByte)
{
    QString todos;
    // This also puts a CR and an LF inside the text, which is why the test compares the file's
    // bytes and does not read it back as lines.
    for (int b = 0; b < 256; ++b) todos += FromWindows1252(QByteArray(1, char(b)));
    todos += QStringLiteral("中Ω\u2028");
    QStringList linhas{QString(), QStringLiteral("x"), todos};
    // Lengths on both sides of 240 and 1024, and one beyond 65536.
    for (const int tamanho : {239, 240, 1023, 1024, 1025, 4000, 70000}) {
        QString l;
        for (int i = 0; l.size() < tamanho; ++i) l += todos.at(i % todos.size());
        linhas << l;
    }
    QByteArray esperado;
    {
        TBankFileWriter w(PathOf("PG0201.REM"));
        for (const QString &l : linhas) {
            w.WriteLine(l);
            esperado += ToWindows1252(l) + "\r\n";
        }
        // LineCount follows the calls to WriteLine, not the line ends inside the text.
        EXPECT_EQ(w.LineCount(), linhas.size());
        w.Finish();
    }
    EXPECT_EQ(Read(PathOf("PG0201.REM")), esperado);
    // Every byte value once, in order (the five the code page leaves unused
    // read as U+FFFD and go back as '?'), then the three characters it lacks.
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D ? '?' : char(b);
    EXPECT_EQ(ToWindows1252(todos), bytes + "???");
}

// A file is read a piece at a time: its lines are those of all its bytes
// split at once, wherever a line or a line end falls against the pieces
// (a CR as the last byte read, its LF the first of the next piece), and a
// line longer than a piece comes whole.
TEST_F(BankFileTest, AFileReadsAsItsWholeBytesWhereverItsLinesFall)
{
    // The last two are each two line ends: "\n\r" is LF then CR, and "\r\r\n" is CR then CR LF.
    const QByteArray ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
    // The edge cases: no bytes, a lone CR, and one line of 600000 bytes.
    std::vector<QByteArray> files{QByteArray(), QByteArray("\r"), QByteArray(600000, 'L') + "\r\nfim"};
    for (const qsizetype piece : {qsizetype(1) << 18, qsizetype(1) << 19})
        for (qsizetype at = piece - 3; at <= piece + 2; ++at)
            for (const QByteArray &end : ends)
                for (const QByteArray &tail : {QByteArray(), QByteArray("\x80 fim"), end}) {
                    QByteArray bytes(at, 'a');
                    // A first byte outside ASCII checks that long lines are decoded, not just
                    // copied.
                    bytes[0] = '\xC3';
                    files.push_back(bytes + end + "b" + end + tail);
                }
    for (size_t i = 0; i < files.size(); ++i) {
        QFile f(PathOf("RET.RET"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(files[i]), files[i].size());
        f.close();
        const QStringList lines = ReadBankFile(PathOf("RET.RET"));
        // The whole content split in one call is the expected answer for the file read in pieces.
        EXPECT_EQ(lines, SplitBankLines(files[i])) << "file " << i << ", " << files[i].size() << " bytes";
    }
}

// A file that fails part way is an error, not a shorter file.
TEST_F(BankFileTest, AReadErrorIsReportedNotTakenForTheFilesEnd)
{
    try {
        // On Linux this file is the process's own memory; its start, address 0, is not mapped, so
        // the read fails after a successful open.
        ReadBankFile(QStringLiteral("/proc/self/mem"));   // opens, then its first bytes fail to read
        ADD_FAILURE() << "no error";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro ao ler o arquivo /proc/self/mem: "))) << e.Message().toStdString();
    }
}

TEST_F(BankFileTest, NeverReplacesAnExistingFile)
{
    {
        QFile f(PathOf("x.rem"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // The constructor itself refuses, before a line is written.
    EXPECT_THROW(TBankFileWriter(PathOf("x.rem")), EInOutError);
    EXPECT_EQ(Read(PathOf("x.rem")), QByteArray("keep"));
}

TEST_F(BankFileTest, AnUnfinishedFileIsRemoved)
{
    {
        TBankFileWriter w(PathOf("partial.rem"));
        w.WriteLine("half");
    }
    // The writer went out of scope without Finish, so its destructor had to discard the data.
    EXPECT_FALSE(QFile::exists(PathOf("partial.rem")));
}

TEST_F(BankFileTest, AWriteErrorIsRaisedAndThePartialFileRemoved)
{
    // A file-size limit makes the disk refuse the data, as a full disk would.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process; with it ignored, the write returns an error that the
    // writer can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. An ordinary process could not raise the hard limit again
    // afterwards.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        TBankFileWriter w(PathOf("big.rem"));
        // Each line takes 242 bytes with its CR LF, so the fifth already passes the 1000-byte
        // limit.
        for (int i = 0; i < 100; ++i) w.WriteLine(QString(240, QLatin1Char('0')));
        w.Finish();
    } catch (const EInOutError &) {
        // The outcome is only noted here. The limit covers every file the process writes, so it is
        // lifted before anything is checked or reported.
        raised = true;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(raised);
    EXPECT_FALSE(QFile::exists(PathOf("big.rem")));
}

TEST_F(BankFileTest, TheFileAppearsUnderItsNameOnlyWhenWhole)
{
    TBankFileWriter w(PathOf("PG0101.REM"));
    w.WriteLine(QStringLiteral("first"));
    // Until Finish the line lives under another name, so a reader of the folder cannot pick up a
    // half-written PG0101.REM.
    EXPECT_FALSE(QFile::exists(PathOf("PG0101.REM")));
    w.Finish();
    EXPECT_EQ(Read(PathOf("PG0101.REM")), QByteArray("first\r\n"));
    // Nothing but the finished file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("PG0101.REM")});
}

TEST_F(BankFileTest, ANameTakenWhileWritingIsKeptAndTheRunFails)
{
    TBankFileWriter w(PathOf("PG0102.REM"));
    w.WriteLine(QStringLiteral("mine"));
    {
        // The name was free when the writer was built, so the check has to hold again at the
        // moment of Finish.
        QFile other(PathOf("PG0102.REM"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("theirs");
    }
    EXPECT_THROW(w.Finish(), EInOutError);
    EXPECT_EQ(Read(PathOf("PG0102.REM")), QByteArray("theirs"));
    // The writer is still alive here, so the failed Finish has already removed its own temporary
    // file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("PG0102.REM")});
}

TEST_F(BankFileTest, AWriterKilledHalfWayLeavesNoFileAndTheNextRunCleansUp)
{
    const QString path = PathOf("PG0103.REM");
    // SIGKILL cannot be caught and runs no destructor, so a separate process is needed to leave a
    // temporary file behind as a crash would.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TBankFileWriter w(path);
        for (int i = 0; i < 5000; ++i) {
            if (i == 3000) ::raise(SIGKILL);   // killed at a chosen record
            w.WriteLine(QString(240, QLatin1Char('1')));
        }
        w.Finish();
        ::_exit(0);
    }
    int status = 0;
    // Waiting also reaps the child. Until then its process id would still exist, and its file
    // could pass for that of a running writer.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(QFile::exists(path));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    // The temporary name carries the id of the process that wrote it, and OwnerOf reads it back.
    EXPECT_EQ(TAtomicFile::OwnerOf(left.front()), qint64(child));

    // A new writer for the same path clears away the dead process's file; the folder listing below
    // shows it.
    TBankFileWriter next(path);
    next.WriteLine(QStringLiteral("whole"));
    next.Finish();
    EXPECT_EQ(Read(path), QByteArray("whole\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("PG0103.REM")});
}

TEST_F(BankFileTest, ALiveWritersTemporaryFileIsLeftAlone)
{
    // The parent of this test runs: its file may still be being written.
    const QString live = TAtomicFile::TempNameFor(PathOf("PG0104.REM"), qint64(::getppid()));
    {
        QFile f(live);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The writer works in the same folder under another name, so it meets the file and has to
    // judge whether its owner still runs.
    TBankFileWriter w(PathOf("PG0105.REM"));
    w.Finish();
    EXPECT_TRUE(QFile::exists(live));
    // An ordinary name has no owner, shown as 0.
    EXPECT_EQ(TAtomicFile::OwnerOf(QStringLiteral("PG0105.REM")), 0);
}

TEST_F(BankFileTest, AReplacingFileSwapsTheOldOneOnlyWhenWhole)
{
    const QString path = PathOf("relatorio.pdf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        // Given up half-way: the old file stays as it was.
        TAtomicFile file(path, TAtomicFile::TMode::ReplaceExisting);
        // The block ends without Commit, so the two bytes must vanish with the object.
        ASSERT_EQ(::write(file.Descriptor(), "ne", 2), 2);
    }
    EXPECT_EQ(Read(path), QByteArray("old"));
    TAtomicFile file(path, TAtomicFile::TMode::ReplaceExisting);
    ASSERT_EQ(::write(file.Descriptor(), "new", 3), 3);
    // The new bytes are already written, but readers see the old content until Commit.
    EXPECT_EQ(Read(path), QByteArray("old"));
    file.Commit();
    EXPECT_EQ(Read(path), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("relatorio.pdf")});
}

TEST(BankLines, SplitsAnyLineEnd)
{
    EXPECT_EQ(SplitBankLines("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    // A line end closes a line and opens no new one, so there is no empty line after the last;
    // empty input has no lines at all.
    EXPECT_EQ(SplitBankLines("a\r\n"), QStringList{"a"});
    EXPECT_EQ(SplitBankLines(""), QStringList{});
    EXPECT_EQ(SplitBankLines("\r\n\r\n"), (QStringList{"", ""}));
    EXPECT_EQ(FromWindows1252("\x80\x9C"), QStringLiteral("€œ"));
    // "Œ" has the Windows-1252 byte 8C, while a character the code page lacks becomes "?".
    EXPECT_EQ(ToWindows1252(QStringLiteral("Œ中")), QByteArray("\x8C?"));
}

TEST(BankLines, EveryByteAndLineEndReadsBackTheSame)
{
    // In the first case the CR ends one empty line and the CR LF after it another, leaving "x" as
    // the third.
    const struct {
        QByteArray Bytes;
        QStringList Lines;
    } cases[] = {
        {"\r\r\nx", {"", "", "x"}},
        {"a\n\rb\r", {"a", "", "b"}},
        {"\n", {""}},
        {"sem fim", {"sem fim"}},
        {"S\xC3O \x80\r\nJO\xC3O\x9F", {QStringLiteral("SÃO €"), QStringLiteral("JOÃOŸ")}},
    };
    for (const auto &c : cases) EXPECT_EQ(SplitBankLines(c.Bytes), c.Lines) << c.Bytes.toStdString();

    // Lines share their storage: changing one, or one kept after the
    // others, changes nothing else.
    QString kept;
    {
        QStringList l = SplitBankLines("um\r\ndois\r\ntres");
        l[0] += QStringLiteral("-mais");
        l[1].replace(0, 1, QStringLiteral("D"));
        EXPECT_EQ(l, (QStringList{"um-mais", "Dois", "tres"}));
        // fromUtf16 is given no length and reads up to a null, so a line that did not end in one
        // would run on into other text.
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(l[2].utf16())), QStringLiteral("tres"));   // ends where it should
        // The copy outlives the list, so its text must stay valid once the other lines are gone.
        kept = l[1];
    }
    kept.append(QStringLiteral(" e tres"));
    kept.prepend(QLatin1Char('<'));
    EXPECT_EQ(kept, QStringLiteral("<Dois e tres"));
    // Two lines longer than 65536 characters, then a short one, show that long lengths and later
    // offsets are kept whole.
    QStringList big = SplitBankLines(QByteArray(100000, 'x') + "\n" + QByteArray(70000, 'y') + "\ny");
    ASSERT_EQ(big.size(), 3);
    EXPECT_EQ(big[0], QString(100000, QLatin1Char('x')));
    EXPECT_EQ(big[1], QString(70000, QLatin1Char('y')));
    EXPECT_EQ(big[2], QStringLiteral("y"));

    // Every byte but the line ends, in one line: Latin-1 but for 0x80..0x9F.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') all.append(char(b));
    const QStringList lines = SplitBankLines(all);
    ASSERT_EQ(lines.size(), 1);
    // One character for each byte, so the two can be compared by index.
    ASSERT_EQ(lines[0].size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const uchar b = uchar(all[i]);
        const QString one = FromWindows1252(QByteArray(1, char(b)));
        // Decoding a byte within a long line and decoding it alone must agree.
        EXPECT_EQ(lines[0][i], one[0]) << int(b);
        // Outside 0x80..0x9F the character code equals the byte; inside, the byte must survive the
        // way back, or become "?" where it decoded to U+FFFD.
        if (b < 0x80 || b >= 0xA0) EXPECT_EQ(one[0].unicode(), b) << int(b);
        else EXPECT_EQ(ToWindows1252(one), one[0] == QChar(0xFFFD) ? QByteArray("?") : QByteArray(1, char(b))) << int(b);
    }
}

} // namespace
