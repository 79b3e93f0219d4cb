#include "platform/rtl/BankFile.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kHigh[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

namespace {

// The Windows-1252 bytes of `size` characters into `out`, which has room for
// them: a character the code page lacks goes out as '?'.
void EncodeWindows1252(const QChar *text, qsizetype size, char *out)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out[i] = char(u);
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] == u && u != 0xFFFD) mapped = char(0x80 + k);
        out[i] = mapped;
    }
}

} // namespace

QByteArray ToWindows1252(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    EncodeWindows1252(text.constData(), text.size(), out.data());
    return out;
}

namespace {

// Every byte's character, so a line decodes in one pass with no branch.
struct Windows1252Table {
    char16_t Unit[256];
    constexpr Windows1252Table() : Unit()
    {
        for (int b = 0; b < 256; ++b) Unit[b] = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
    }
};
constexpr Windows1252Table kWindows1252;

QString DecodeWindows1252(const char *bytes, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    const unsigned char *from = reinterpret_cast<const unsigned char *>(bytes);
    for (qsizetype i = 0; i < size; ++i) to[i] = kWindows1252.Unit[from[i]];
    return out;
}

} // namespace

QString FromWindows1252(const QByteArray &bytes)
{
    return DecodeWindows1252(bytes.constData(), bytes.size());
}

TBankFileWriter::TBankFileWriter(const QString &path) : m_path(path), m_target(std::make_unique<TAtomicFile>(path))
{
    const int fd = m_target->TakeDescriptor();
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        const QString error = SystemError();
        ::close(fd);
        m_target->Discard();
        m_finished = true;
        throw EInOutError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(path, error));
    }
    // Files of tens of megabytes: written in large blocks, not page by page.
    constexpr size_t kBuffer = size_t(1) << 18;
    m_buffer.reset(new char[kBuffer]);
    std::setvbuf(m_file, m_buffer.get(), _IOFBF, kBuffer);
}

TBankFileWriter::~TBankFileWriter()
{
    if (!m_finished) Discard();
}

void TBankFileWriter::WriteLine(const QString &line)
{
    if (!m_file) throw EInOutError(QStringLiteral("O arquivo %1 já foi fechado").arg(m_path));
    // A remittance writes hundreds of thousands of lines of a few hundred
    // characters: such a line is encoded on the stack, a longer one on the heap.
    constexpr qsizetype kOnStack = 1024;
    char onStack[kOnStack + 2];
    QByteArray onHeap;
    char *bytes = onStack;
    if (line.size() > kOnStack) {
        onHeap.resize(line.size() + 2);
        bytes = onHeap.data();
    }
    EncodeWindows1252(line.constData(), line.size(), bytes);
    bytes[line.size()] = '\r';
    bytes[line.size() + 1] = '\n';
    const size_t size = size_t(line.size()) + 2;
    if (std::fwrite(bytes, 1, size, m_file) != size)
        throw EInOutError(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(m_path, SystemError()));
    ++m_lines;
}

void TBankFileWriter::Finish()
{
    if (!m_file) return;
    const bool ok = std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
    const QString error = ok ? QString() : SystemError();
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    m_finished = true;
    if (!ok || !closed) {
        m_target->Discard();
        throw EInOutError(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(m_path, error));
    }
    m_target->Commit();
}

void TBankFileWriter::Discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (m_target) m_target->Discard();
    m_finished = true;
}

namespace {

// Turns a file's bytes into its lines, a piece of the file at a time. A file
// has hundreds of thousands of lines: they are decoded straight from the
// bytes into blocks of about 64 KB that the lines of a block share (one
// allocation per block, not per line). Each line keeps its block by
// reference and ends in a NUL like any string; a line that is changed gets a
// buffer of its own as any shared string does, and a line kept after the
// list keeps only its own block alive.
class TBankLineSplitter {
public:
    // `expectedBytes`: the file's size, to size the list once.
    TBankLineSplitter(QStringList &lines, qsizetype expectedBytes) : m_lines(lines), m_expected(expectedBytes) {}

    // Splits off the lines of [begin, end) that are whole and returns where
    // the first one that is not starts. Whether a line is whole can depend
    // on the byte after its end (a CR followed by LF): until `last`, such a
    // line waits for the next piece, so the lines are those of the whole
    // file read at once, wherever the pieces were cut.
    const char *Feed(const char *begin, const char *end, bool last)
    {
        // The next CR and LF are found with memchr and kept until passed, so
        // the bytes are read once, whatever mix of line ends the file has.
        const char *nextCr = nullptr, *nextLf = nullptr;   // null: not looked for yet
        const auto lineEnd = [&](const char *p) {
            const auto next = [&](const char *&found, char c) {
                if (found && found >= p) return;
                found = static_cast<const char *>(std::memchr(p, c, size_t(end - p)));
                if (!found) found = end;
            };
            next(nextCr, '\r');
            next(nextLf, '\n');
            return std::min(nextCr, nextLf);
        };
        const auto nextLine = [end](const char *e) {
            if (e < end && *e == '\r' && e + 1 < end && e[1] == '\n') ++e;
            return e + 1;
        };
        const char *p = begin;
        while (p < end) {
            const char *e = lineEnd(p);
            if (!last && (e == end || (*e == '\r' && e + 1 == end))) break;
            const char *following = nextLine(e);
            if (!m_sized) {
                // Sized for lines as long as the first (64 bytes at least);
                // the list grows if the lines are shorter.
                m_lines.reserve(m_expected / std::max<qsizetype>(following - p, 64) + 1);
                m_sized = true;
            }
            Append(p, e - p);
            p = following;
        }
        return std::min(p, end);
    }

private:
    void Append(const char *p, qsizetype size)
    {
        if (size == 0) {
            m_lines.append(QString(0, Qt::Uninitialized));
            return;
        }
        if (!m_block.d_ptr() || m_used + size + 1 > m_block.constAllocatedCapacity()) {
            auto [header, data] = QTypedArrayData<char16_t>::allocate(std::max(BlockUnits, size + 1));
            if (!header) qBadAlloc();
            m_block = Block(header, data, 0);
            m_used = 0;
        }
        char16_t *to = m_block.data() + m_used;
        const unsigned char *from = reinterpret_cast<const unsigned char *>(p);
        for (qsizetype i = 0; i < size; ++i) to[i] = kWindows1252.Unit[from[i]];
        to[size] = u'\0';
        m_block.d_ptr()->ref();
        m_lines.append(QString(Block(m_block.d_ptr(), to, size)));
        m_used += size + 1;
    }

    static constexpr qsizetype BlockUnits = 32 * 1024;
    using Block = QArrayDataPointer<char16_t>;
    QStringList &m_lines;
    qsizetype m_expected;
    bool m_sized = false;
    Block m_block;   // the block being filled; this reference is the splitter's
    qsizetype m_used = 0;
};

} // namespace

QStringList SplitBankLines(const QByteArray &bytes)
{
    QStringList lines;
    TBankLineSplitter(lines, bytes.size()).Feed(bytes.constData(), bytes.constData() + bytes.size(), true);
    return lines;
}

QStringList ReadBankFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EInOutError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, f.errorString()));
    // Read a piece at a time into one buffer rather than whole: a return
    // file of tens of megabytes would otherwise be held twice, as bytes and
    // as lines, and fresh memory is slow to touch the first time.
    QStringList lines;
    TBankLineSplitter splitter(lines, qsizetype(f.size()));
    std::vector<char> buffer(size_t(1) << 18);
    qsizetype held = 0;   // bytes of a line not yet whole, at the buffer's start
    for (;;) {
        if (held == qsizetype(buffer.size())) buffer.resize(buffer.size() * 2);   // a line longer than the buffer
        const qint64 got = f.read(buffer.data() + held, qint64(buffer.size()) - held);
        // A file that cannot be read to its end is not a shorter file.
        if (got < 0)
            throw EInOutError(QStringLiteral("Erro ao ler o arquivo %1: %2").arg(path, f.errorString()));
        held += qsizetype(got);
        const char *const end = buffer.data() + held;
        const char *rest = splitter.Feed(buffer.data(), end, got == 0);
        if (got == 0) break;
        held = end - rest;
        std::memmove(buffer.data(), rest, size_t(held));
    }
    return lines;
}
