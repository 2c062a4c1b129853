#include "OtherWriters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <dirent.h>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
};

// A writer opening the file while the lease is held breaks it, and the
// kernel tells the lease holder with SIGIO, whose default action ends the
// process; nothing here waits for it, so it is ignored unless someone
// already handles it.
void ignoreLeaseBreaks()
{
    static const bool done = [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGIO, SIG_IGN);
        return true;
    }();
    (void)done;
}

enum class Lease { granted, refused, unavailable };

// Taken and let go at once: only whether the kernel grants it matters.
Lease tryReadLease(int fd)
{
    ignoreLeaseBreaks();
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return Lease::granted;
    }
    return errno == EAGAIN ? Lease::refused : Lease::unavailable;
}

bool opensForWriting(const QString& fdInfoPath)
{
    QFile info(fdInfoPath);
    if (!info.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (!line.startsWith("flags:"))
            continue;
        bool ok = false;
        const int flags = line.mid(6).trimmed().toInt(&ok, 8);
        const int access = flags & O_ACCMODE;
        return ok && (access == O_WRONLY || access == O_RDWR);
    }
    return false;
}

// The link of each descriptor names its file; only one naming ours is
// looked at further (a stat of every descriptor would reach into sockets,
// pipes and other file systems).
bool holdsForWriting(const QByteArray& processDir, const QByteArray& filePath, const FileId& file)
{
    const QByteArray fdDir = processDir + "/fd";
    DIR* fds = ::opendir(fdDir.constData());
    if (!fds)
        return false;
    bool holds = false;
    char target[PATH_MAX];
    while (const dirent* entry = ::readdir(fds)) {
        const ssize_t length = ::readlinkat(::dirfd(fds), entry->d_name, target, sizeof target);
        if (length <= 0 || QByteArray(target, length) != filePath)
            continue;
        struct stat status {};
        const QByteArray fd = fdDir + '/' + entry->d_name;
        if (::stat(fd.constData(), &status) == 0 && status.st_dev == file.device && status.st_ino == file.inode
            && opensForWriting(QString::fromLocal8Bit(processDir + "/fdinfo/" + entry->d_name))) {
            holds = true;
            break;
        }
    }
    ::closedir(fds);
    return holds;
}

QString commandName(const QString& processDir)
{
    QFile comm(processDir + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

// The first other process with the file open for writing; processes of
// other users are not readable and are passed over.
std::optional<OtherWriters::Writer> scanProcesses(const QByteArray& filePath, const FileId& file)
{
    const qint64 self = ::getpid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QByteArray processDir = "/proc/" + entry.toLatin1();
        if (holdsForWriting(processDir, filePath, file))
            return OtherWriters::Writer{pid, commandName(QString::fromLatin1(processDir))};
    }
    return std::nullopt;
}

} // namespace

namespace OtherWriters {

std::optional<Writer> find(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    const Lease lease = known ? tryReadLease(fd) : Lease::unavailable;
    ::close(fd);
    if (!known || lease == Lease::granted)
        return std::nullopt;
    const FileId file{status.st_dev, status.st_ino};
    const QByteArray filePath = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    if (std::optional<Writer> other = scanProcesses(filePath, file))
        return other;
    // Refused, yet no other process seen: this one is the writer, unless the
    // writer is one we may not look at.
    if (lease == Lease::refused && !holdsForWriting("/proc/self", filePath, file))
        return Writer{};
    return std::nullopt;
}

QString describe(const Writer& writer)
{
    if (writer.pid == 0)
        return QStringLiteral("another program");
    const QString program = writer.program.isEmpty() ? QStringLiteral("a program") : writer.program;
    return QStringLiteral("%1 (pid %2)").arg(program).arg(writer.pid);
}

} // namespace OtherWriters
