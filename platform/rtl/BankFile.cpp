#include "platform/rtl/BankFile.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
const char16_t kHigh[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

QByteArray ToWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u && u != 0xFFFD) mapped = char(0x80 + i);
        out.append(mapped);
    }
    return out;
}

QString FromWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const unsigned char u = static_cast<unsigned char>(b);
        out.append(u >= 0x80 && u < 0xA0 ? QChar(kHigh[u - 0x80]) : QChar(u));
    }
    return out;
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
}

TBankFileWriter::~TBankFileWriter()
{
    if (!m_finished) Discard();
}

void TBankFileWriter::WriteLine(const QString &line)
{
    if (!m_file) throw EInOutError(QStringLiteral("O arquivo %1 já foi fechado").arg(m_path));
    QByteArray bytes = ToWindows1252(line);
    bytes.append("\r\n", 2);
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_file) != size_t(bytes.size()))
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

QStringList SplitBankLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            lines << FromWindows1252(bytes.mid(start, i - start));
            if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < bytes.size()) lines << FromWindows1252(bytes.mid(start));
    return lines;
}

QStringList ReadBankFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, f.errorString()));
    return SplitBankLines(f.readAll());
}
