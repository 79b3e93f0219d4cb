#include "platform/rtl/AtomicFile.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kPrefix(".~");
const QLatin1String kSuffix(".tmp");

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QByteArray Native(const QString &path) { return QFile::encodeName(path); }

EInOutError CreateError(const QString &path, int code)
{
    return EInOutError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(path, SystemError(code)));
}

// The folder's entry for the new name reaches the disk too, or a crash right
// after the link could lose the name of a file the run reported as written.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString TAtomicFile::TempNameFor(const QString &finalPath, qint64 pid)
{
    const QFileInfo info(finalPath);
    return info.dir().filePath(kPrefix + info.fileName() + QLatin1Char('.') + QString::number(pid) + kSuffix);
}

qint64 TAtomicFile::OwnerOf(const QString &fileName)
{
    if (!fileName.startsWith(kPrefix) || !fileName.endsWith(kSuffix)) return 0;
    const QString core = fileName.chopped(kSuffix.size());
    const qsizetype dot = core.lastIndexOf(QLatin1Char('.'));
    if (dot <= kPrefix.size()) return 0;
    bool ok = false;
    const qint64 pid = core.mid(dot + 1).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

void TAtomicFile::RemoveDeadLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const qint64 pid = OwnerOf(name);
        if (pid == 0 || pid == qint64(::getpid())) continue;
        // A live process (even one that only reused the pid) keeps its file:
        // removing a file being written would be worse than keeping a stale one.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlink(Native(dir.filePath(name)).constData());
    }
}

TAtomicFile::TAtomicFile(const QString &finalPath, TMode mode) : m_final(finalPath), m_mode(mode)
{
    const QFileInfo info(finalPath);
    RemoveDeadLeftovers(info.absolutePath());
    struct stat st;
    if (m_mode == TMode::Exclusive && ::lstat(Native(finalPath).constData(), &st) == 0)
        throw CreateError(finalPath, EEXIST);
    m_temp = TempNameFor(finalPath, qint64(::getpid()));
    // O_EXCL: a second writer of the same name in this process is refused
    // instead of writing into the first one's file.
    m_fd = ::open(Native(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        const int code = errno;
        m_done = true;
        throw CreateError(finalPath, code);
    }
}

TAtomicFile::~TAtomicFile()
{
    if (!m_done) Discard();
}

int TAtomicFile::TakeDescriptor()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void TAtomicFile::Commit()
{
    if (m_done) throw EInOutError(QStringLiteral("O arquivo %1 já foi fechado").arg(m_final));
    // A writer that wrote by name (or handed its descriptor over and closed
    // it) is synced through a descriptor of our own.
    int fd = m_fd;
    if (fd < 0) fd = ::open(Native(m_temp).constData(), O_RDONLY | O_CLOEXEC);
    int code = fd < 0 ? errno : 0;
    if (fd >= 0 && ::fsync(fd) != 0) code = errno;
    if (fd >= 0 && ::close(fd) != 0 && code == 0) code = errno;
    m_fd = -1;
    if (code == 0) {
        const bool placed = m_mode == TMode::ReplaceExisting
                                ? ::rename(Native(m_temp).constData(), Native(m_final).constData()) == 0
                                : ::link(Native(m_temp).constData(), Native(m_final).constData()) == 0;
        if (!placed) code = errno;
    }
    // After a rename the temporary name is gone already; this only matters
    // after a link or a failure.
    ::unlink(Native(m_temp).constData());
    m_done = true;
    if (code == EEXIST) throw CreateError(m_final, code);
    if (code != 0)
        throw EInOutError(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(m_final, SystemError(code)));
    SyncFolder(QFileInfo(m_final).absolutePath());
}

void TAtomicFile::Discard()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_done && !m_temp.isEmpty()) ::unlink(Native(m_temp).constData());
    m_done = true;
}
