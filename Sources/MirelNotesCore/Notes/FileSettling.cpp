#include "FileSettling.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Nanoseconds: two writes within one second must still differ.
QByteArray stampOf(const struct stat& status)
{
    QByteArray stamp;
    for (const qint64 value : {qint64(status.st_dev), qint64(status.st_ino), qint64(status.st_size),
                               qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec),
                               qint64(status.st_ctim.tv_sec), qint64(status.st_ctim.tv_nsec)})
        stamp.append(QByteArray::number(value)).append(' ');
    return stamp;
}

// One read framed by the file's stamp before and after it.
struct Sample {
    FileSettling::SettledRead taken;
    QByteArray stampAfter;
    qint64 at = 0; // when it was taken, by the caller's clock

    bool undisturbed() const { return taken.stamp == stampAfter; }
};

Sample sample(const QString& path, const std::function<NoteFileReadResult(const QString&)>& read,
              const QElapsedTimer& clock)
{
    Sample made;
    made.at = clock.elapsed();
    made.taken.modDate = FileSettling::fileModDate(path);
    made.taken.stamp = FileSettling::fileStamp(path);
    made.taken.read = read(path);
    made.stampAfter = FileSettling::fileStamp(path);
    return made;
}

bool sameRead(const NoteFileReadResult& one, const NoteFileReadResult& other)
{
    if (one.note.has_value() != other.note.has_value())
        return false;
    if (!one.note)
        return one.failure == other.failure && one.systemError == other.systemError;
    return one.note->text == other.note->text && one.note->format == other.note->format;
}

// The later sample confirms the earlier one: nothing wrote the file from the
// start of the first read to the end of the second.
bool confirms(const Sample& earlier, const Sample& later)
{
    return earlier.undisturbed() && later.undisturbed() && earlier.taken.stamp == later.taken.stamp
        && sameRead(earlier.taken.read, later.taken.read);
}

bool emptiedUnder(const NoteFileReadResult& read, const QString& base)
{
    return read.note && read.note->text.isEmpty() && !base.isEmpty();
}

} // namespace

namespace FileSettling {

std::optional<QDateTime> fileModDate(const QString& path)
{
    const QDateTime date = QFileInfo(path).lastModified();
    return date.isValid() ? std::optional(date) : std::nullopt;
}

QByteArray fileStamp(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return stampOf(status);
}

SettledRead readSettled(const QString& path, const std::function<NoteFileReadResult(const QString&)>& read,
                        const QStringList& known, const QString& base, std::chrono::milliseconds settleDelay,
                        int waits)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 patience = qint64(settleDelay.count()) * std::max(waits, 0);
    const qint64 gap = std::max<qint64>(1, settleDelay.count() / stableGapsPerDelay);
    Sample first = sample(path, read, clock);
    for (;;) {
        const NoteFileReadResult& now = first.taken.read;
        if (first.undisturbed() && now.note && known.contains(now.note->text))
            break;
        if (clock.elapsed() >= patience)
            return first.taken; // unstable: nothing may be decided on it
        QThread::msleep(quint64(gap));
        const Sample next = sample(path, read, clock);
        if (!confirms(first, next)) {
            first = next;
            continue;
        }
        const bool longEnough = !emptiedUnder(now, base) || next.at - first.at >= patience / 2;
        if (longEnough) {
            first = next;
            break;
        }
    }
    first.taken.stable = true;
    return first.taken;
}

} // namespace FileSettling
