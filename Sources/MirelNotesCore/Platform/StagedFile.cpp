#include "StagedFile.h"

#include "WholeWrite.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int createAttempts = 100;
// The longest file name most Linux file systems take, in bytes.
constexpr qsizetype nameMax = 255;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The staged name's copy of the file name, cut (between characters) so that the
// whole staged name still fits the limit of a name.
QString namePart(const QString& fileName)
{
    const qsizetype budget = nameMax - 1 - StagedFile::nameMarker.size() - 6;
    QString part = fileName;
    while (part.toUtf8().size() > budget) {
        part.chop(1);
        if (!part.isEmpty() && part.back().isHighSurrogate())
            part.chop(1);
    }
    return part;
}

QString randomSuffix()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix.append(QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]));
    return suffix;
}

// The file a save replaces: a link's final target, so that the link stays.
QString resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

// The permission bits the staged file takes: the target's, or the umask's
// default for a new file (the mode given to open() is masked by it).
mode_t modeFor(const QString& target)
{
    struct stat status {};
    if (::stat(QFile::encodeName(target).constData(), &status) == 0)
        return status.st_mode & 07777;
    return 0666;
}

} // namespace

StagedFile::StagedFile(const QString& target)
    : m_target(resolvedTarget(target))
{
}

StagedFile::~StagedFile()
{
    discard();
}

bool StagedFile::isStagedName(QStringView fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.mirel-save-[A-Za-z0-9]{6}$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(fileName).hasMatch();
}

std::optional<StagedFile::Failure> StagedFile::write(const QByteArray& bytes)
{
    discard();
    const QFileInfo info(m_target);
    const mode_t mode = modeFor(m_target);
    int fd = -1;
    QString candidate;
    for (int attempt = 0; attempt < createAttempts && fd < 0; ++attempt) {
        candidate = info.absolutePath() + QStringLiteral("/.") + namePart(info.fileName()) + nameMarker + randomSuffix();
        fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return Failure{QFileDevice::OpenError, systemReason(errno)};
    }
    if (fd < 0)
        return Failure{QFileDevice::OpenError, systemReason(EEXIST)};
    m_path = candidate;
    // An existing file's mode is set again past the umask, as the file had it.
    const bool ok = (mode == 0666 || ::fchmod(fd, mode) == 0) && WholeWrite::write(fd, bytes) == bytes.size() && ::fsync(fd) == 0;
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (ok && closed)
        return std::nullopt;
    discard();
    return Failure{QFileDevice::WriteError, systemReason(ok ? errno : error)};
}

StagedFile::Move StagedFile::replaceTarget()
{
    return rename(0);
}

StagedFile::Move StagedFile::createTarget()
{
    return rename(RENAME_NOREPLACE);
}

StagedFile::Move StagedFile::exchangeWithTarget()
{
    return rename(RENAME_EXCHANGE);
}

StagedFile::Move StagedFile::rename(unsigned int flags)
{
    if (m_path.isEmpty())
        return {MoveStatus::failed, systemReason(ENOENT)};
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(m_target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags) != 0) {
        const int error = errno;
        if (flags != 0 && (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP))
            return {MoveStatus::unsupported, {}};
        if (flags == RENAME_NOREPLACE && error == EEXIST)
            return {MoveStatus::targetExists, {}};
        return {MoveStatus::failed, systemReason(error)};
    }
    // After an exchange the staged name holds the replaced file, for the caller
    // to look at; otherwise it is gone.
    if (flags != RENAME_EXCHANGE)
        m_path.clear();
    return {MoveStatus::moved, {}};
}

StagedFile::Move StagedFile::keepAs(const QString& path)
{
    if (m_path.isEmpty())
        return {MoveStatus::failed, systemReason(ENOENT)};
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(path);
    // A hard link never replaces anything and leaves the staged name to remove.
    if (::link(from.constData(), to.constData()) != 0) {
        const int error = errno;
        return {error == EEXIST ? MoveStatus::targetExists : MoveStatus::failed, systemReason(error)};
    }
    discard();
    return {MoveStatus::moved, {}};
}

QString StagedFile::release()
{
    return std::exchange(m_path, QString());
}

void StagedFile::discard()
{
    if (m_path.isEmpty())
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
}
