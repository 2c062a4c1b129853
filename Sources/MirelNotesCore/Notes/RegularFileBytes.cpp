#include "RegularFileBytes.h"

#include "MirelNotesCore/Platform/PathGuard.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFileBytes {

namespace {

// Takes an open descriptor into `file` when it is a regular file, else closes
// it. The type is checked on the open descriptor, so the entry cannot change
// in between.
bool takeRegular(int descriptor, QFile& file)
{
    if (descriptor < 0)
        return false;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

// Opens the path for reading when it is a regular file. O_NONBLOCK: a pipe at
// the path must not wait for a writer.
bool openRegular(const QString& path, QFile& file)
{
    return takeRegular(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), file);
}

std::optional<QByteArray> readFrom(QFile& file, qint64 limit)
{
    QByteArray bytes = limit < 0 ? file.readAll() : file.read(limit);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> read(const QString& path, qint64 limit)
{
    QFile file;
    if (!openRegular(path, file))
        return std::nullopt;
    return readFrom(file, limit);
}

std::optional<QByteArray> readInside(const QStringList& bases, const QString& path, qint64 limit)
{
    QFile file;
    if (!takeRegular(PathGuard::openInside(bases, path), file))
        return std::nullopt;
    return readFrom(file, limit);
}

std::optional<QString> sha256(const QString& path)
{
    QFile file;
    if (!openRegular(path, file))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace RegularFileBytes
