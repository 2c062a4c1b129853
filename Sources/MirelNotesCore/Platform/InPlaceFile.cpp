#include "InPlaceFile.h"

#include "WholeWrite.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/falloc.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QString inPlaceReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<off_t> sizeOf(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return status.st_size;
}

// The file's bytes from `offset` to its end, or up to `limit` bytes.
std::optional<QByteArray> readFrom(int fd, off_t offset, std::optional<off_t> limit = std::nullopt)
{
    const std::optional<off_t> size = limit ? std::optional<off_t>(offset + *limit) : sizeOf(fd);
    if (!size)
        return std::nullopt;
    QByteArray bytes(qsizetype(std::max<off_t>(*size - offset, 0)), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t read = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), offset + off_t(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        done += read;
    }
    bytes.truncate(done);
    return bytes;
}

struct Landing {
    off_t at = 0;          // where the first byte went
    qsizetype written = 0; // all of them, unless the write failed
};

// Writes at the file's end, wherever that is by the time the bytes go, as an
// appending program does: the kernel puts each such write past every other,
// so nothing another program appended meanwhile is written over.
std::optional<Landing> appendAtEnd(int fd, QByteArrayView bytes)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0)
        return std::nullopt;
    const qsizetype written = WholeWrite::write(fd, bytes);
    const int error = errno;
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    // A positioned write on a descriptor opened to append appends as well.
    const bool restored = ::fcntl(fd, F_SETFL, flags) == 0;
    errno = error;
    if (end < 0 || !restored)
        return std::nullopt;
    return Landing{end - off_t(written), written};
}

// Takes the bytes in [from, to) out of the file and moves what follows them
// up, lines another program appends meanwhile included. The kernel has no
// cut of a file's end that holds only while the file keeps its size, so the
// size is asked again right before the cut, and whatever arrived since is
// moved first: an append in the instant between the two is lost. Only for a
// file system that cannot take a range out (collapseOut).
bool cutOut(int fd, off_t from, off_t to)
{
    while (from < to) {
        const std::optional<QByteArray> following = readFrom(fd, to);
        if (!following || WholeWrite::write(fd, *following, from) != following->size())
            return false;
        const off_t keptEnd = from + off_t(following->size());
        const std::optional<off_t> size = sizeOf(fd);
        if (!size)
            return false;
        if (*size == to + off_t(following->size()))
            return ::ftruncate(fd, keptEnd) == 0;
        from = keptEnd;
        to += off_t(following->size());
    }
    return true;
}

enum class Replaced {
    yes,
    putBack,    // failed, and the file holds its earlier text again
    notPutBack, // failed halfway, and the earlier text could not be put back
};

Replaced putBack(bool restored)
{
    return restored ? Replaced::putBack : Replaced::notPutBack;
}

struct Extended {
    Replaced failure = Replaced::yes; // yes: extended
    QByteArray appended;              // the others' appends before ours
    off_t end = 0;                    // the end of what we sent
};

// Makes the file `size` bytes longer as an appending program does, and reads
// the appends of others that came before ours, past the first `oldSize`
// bytes: afterwards the file up to the end of what we added, the others'
// appends among it, is ours to write over in place, as no later append
// lands there.
Extended extend(int fd, off_t oldSize, qsizetype size)
{
    const std::optional<Landing> landing = appendAtEnd(fd, QByteArray(size, '\n'));
    if (!landing)
        return {Replaced::putBack, {}, 0};
    const off_t end = landing->at + off_t(landing->written);
    if (landing->written != size)
        return {putBack(cutOut(fd, landing->at, end)), {}, 0};
    std::optional<QByteArray> appended = readFrom(fd, oldSize, landing->at - oldSize);
    if (!appended || appended->size() != landing->at - oldSize)
        return {putBack(cutOut(fd, landing->at, end)), {}, 0};
    return {Replaced::yes, std::move(*appended), end};
}

// A longer text: room for its tail is made at the end as an append, then
// the text and the appends of others that came before that room are
// written, in that order, over what was ours.
Replaced grow(int fd, const QByteArray& bytes, const QByteArray& old)
{
    const Extended extended = extend(fd, off_t(old.size()), bytes.size() - old.size());
    if (extended.failure != Replaced::yes)
        return extended.failure;
    if (WholeWrite::write(fd, bytes + extended.appended, 0) == bytes.size() + extended.appended.size())
        return Replaced::yes;
    const QByteArray earlier = old + extended.appended;
    const bool restored = WholeWrite::write(fd, earlier, 0) == earlier.size();
    return putBack(restored && cutOut(fd, off_t(earlier.size()), extended.end));
}

// A shorter text. The kernel cuts a file's end without a look at what was
// appended an instant before, but ext4 and XFS take a range of whole blocks
// out of a file in one step that no append comes between. So the file is
// first made longer, by enough to leave whole blocks to spare, the text and
// the others' appends before the cut are written around a gap of whole
// blocks, and the gap is taken out. The gap ends before the file does, so
// what is appended meanwhile only moves down. Where the file system cannot,
// the text is written over the start and the rest cut off (cutOut).
Replaced shrink(int fd, const QByteArray& bytes, const QByteArray& old)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return Replaced::putBack;
    const off_t block = std::max<off_t>(status.st_blksize, 1);
    const off_t gap = (off_t(old.size() - bytes.size()) / block + 1) * block;
    const Extended extended = extend(fd, off_t(old.size()), qsizetype(bytes.size() + gap - old.size()));
    if (extended.failure != Replaced::yes)
        return extended.failure;
    const QByteArray text = bytes + extended.appended;
    if (!text.isEmpty()) {
        const off_t gapStart = (off_t(text.size()) - 1) / block * block;
        const QByteArrayView before = QByteArrayView(text).first(gapStart);
        const QByteArrayView after = QByteArrayView(text).sliced(gapStart);
        const bool collapsed = WholeWrite::write(fd, after, gapStart + gap) == after.size()
                               && WholeWrite::write(fd, before, 0) == before.size()
                               && ::fallocate(fd, FALLOC_FL_COLLAPSE_RANGE, gapStart, gap) == 0;
        if (collapsed)
            return Replaced::yes;
    }
    const bool written = WholeWrite::write(fd, text, 0) == text.size() && cutOut(fd, off_t(text.size()), extended.end);
    return written ? Replaced::yes : Replaced::notPutBack;
}

// Puts `bytes` in place of the `old` bytes the file began with when checked,
// keeping every byte another program appends past them before, during or
// after the write: nothing past what is ours is written over or cut off.
Replaced replaceKeepingAppends(int fd, const QByteArray& bytes, const QByteArray& old)
{
    if (bytes.size() > old.size())
        return grow(fd, bytes, old);
    if (bytes.size() < old.size())
        return shrink(fd, bytes, old);
    if (WholeWrite::write(fd, bytes, 0) == bytes.size())
        return Replaced::yes;
    return putBack(WholeWrite::write(fd, old, 0) == old.size());
}

} // namespace

namespace InPlaceFile {

Result overwrite(const QString& path, const QByteArray& bytes, const std::function<bool(int fd)>& unchanged)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {errno == ENOENT ? Status::changed : Status::failed, inPlaceReason(errno)};
    // Read before the check: a line appended after the read changes the
    // stamp the check compares, and one appended after the check lies past
    // what was read, where the write keeps it.
    const std::optional<QByteArray> old = readFrom(fd, 0);
    Result result{Status::written, {}};
    if (!old) {
        result = {Status::failed, inPlaceReason(errno)};
    } else if (!unchanged(fd)) {
        result = {Status::changed, {}};
    } else if (const Replaced replaced = replaceKeepingAppends(fd, bytes, *old); replaced != Replaced::yes) {
        result = {Status::failed, inPlaceReason(errno)};
        if (replaced == Replaced::notPutBack)
            result.reason += QStringLiteral("; its earlier text could not be put back");
    } else if (::fdatasync(fd) != 0) {
        result = {Status::failed, inPlaceReason(errno)};
    }
    ::close(fd);
    return result;
}

} // namespace InPlaceFile
