#include "InPlaceFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString inPlaceReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeWholeAt(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool readWholeAt(int fd, QByteArray& bytes)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    bytes.resize(qsizetype(status.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t read = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        done += read;
    }
    bytes.truncate(done);
    return true;
}

// A shorter text is cut to size first, so that a line appended meanwhile
// lands after it rather than past a cut still to come.
bool replaceBytes(int fd, const QByteArray& bytes, qsizetype oldSize)
{
    if (bytes.size() < oldSize && ::ftruncate(fd, off_t(bytes.size())) != 0)
        return false;
    return writeWholeAt(fd, bytes) && ::fdatasync(fd) == 0;
}

} // namespace

namespace InPlaceFile {

Result overwrite(const QString& path, const QByteArray& bytes, const std::function<bool(int fd)>& unchanged)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {errno == ENOENT ? Status::changed : Status::failed, inPlaceReason(errno)};
    QByteArray old;
    Result result{Status::written, {}};
    if (!unchanged(fd)) {
        result = {Status::changed, {}};
    } else if (!readWholeAt(fd, old)) {
        result = {Status::failed, inPlaceReason(errno)};
    } else if (!replaceBytes(fd, bytes, old.size())) {
        result = {Status::failed, inPlaceReason(errno)};
        const bool restored = writeWholeAt(fd, old) && ::ftruncate(fd, off_t(old.size())) == 0;
        if (!restored)
            result.reason += QStringLiteral("; its earlier text could not be put back");
    }
    ::close(fd);
    return result;
}

} // namespace InPlaceFile
