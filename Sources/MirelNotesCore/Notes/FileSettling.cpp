#include "FileSettling.h"

#include "SaveCycle.h"

#include "MirelNotesCore/Platform/OtherWriters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <chrono>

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

// Whether the file changed so lately that another write within the same tick
// of the kernel's clock could leave its stamp as it is. The change date is the
// kernel's own (a program may set the modification date to anything); one
// ahead of the clock counts as late.
bool changedLately(const struct stat& status)
{
    const auto changed = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_ctim.tv_sec) + std::chrono::nanoseconds(status.st_ctim.tv_nsec)));
    return std::chrono::system_clock::now() - changed < FileSettling::freshWindow;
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
    // Before the stamp: a write between the two leaves a watch stamp older
    // than the read, which only costs a later check one more read.
    made.taken.watchStamp = FileSettling::watchStamp(path);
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

// Keeps less than two thirds of the base's bytes or lines: a writer caught
// between its truncate and its last piece leaves such a file more often than
// anyone deletes that much at once.
bool dropsMuch(const NoteFileReadResult& read, const QString& base)
{
    if (!read.note || base.isEmpty())
        return false;
    const QString& text = read.note->text;
    return text.size() * 3 < base.size() * 2 || text.count(u'\n') * 3 < base.count(u'\n') * 2;
}

// What an open writer (a logger) left once an append of its is done: a text
// we knew with whole lines added at its end.
bool extendsByLines(const NoteFileReadResult& read, const QStringList& known)
{
    if (!read.note)
        return false;
    const QString& text = read.note->text;
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        return false;
    return std::any_of(known.begin(), known.end(), [&text](const QString& earlier) {
        return text.startsWith(earlier) && (earlier.isEmpty() || earlier.endsWith(u'\n'));
    });
}

// How long a confirmed read must have stayed as it is before it counts; none
// while it cannot count at all (another process is in the middle of a write).
std::optional<qint64> quietNeeded(const QString& path, const NoteFileReadResult& read, const QStringList& known,
                                  const QString& base, std::chrono::milliseconds settleDelay)
{
    if (!read.note)
        return 0; // a failed read is no text of anyone's, and nothing is decided on it
    if (OtherWriters::find(path)) {
        if (!extendsByLines(read, known + QStringList{base}))
            return std::nullopt;
        return qint64(SaveCycle::writerQuiet.count());
    }
    return dropsMuch(read, base) ? qint64(settleDelay.count()) * FileSettling::dropQuietDelays : 0;
}

} // namespace

namespace FileSettling {

QByteArray fileStamp(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return stampOf(status);
}

QByteArray watchStamp(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || changedLately(status))
        return {};
    return stampOf(status);
}

QByteArray descriptorStamp(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {};
    return stampOf(status);
}

SettledRead readSettled(const QString& path, const std::function<NoteFileReadResult(const QString&)>& read,
                        const QStringList& known, const QString& base, std::chrono::milliseconds settleDelay,
                        int waits)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 gap = std::max<qint64>(1, settleDelay.count() / stableGapsPerDelay);
    Sample first = sample(path, read, clock);
    // The wait starts once the first read is done: a big note on a busy
    // machine, read slower than the whole wait, still gets the read that
    // confirms it, though nobody writes it. Only the first read counts, so a
    // big note another program keeps rewriting is read a few times, not
    // without end.
    const qint64 patience = clock.elapsed() + qint64(settleDelay.count()) * std::max(waits, 0);
    // The quiet the first sample's text needs, asked of the kernel once per
    // text while it can count; a text mid-write is asked about again.
    // Not yet asked; a plain number, as GCC's flow analysis at -O2 takes an
    // optional here for one that may be read unset.
    constexpr qint64 notAsked = -1;
    qint64 quiet = notAsked;
    for (;;) {
        const NoteFileReadResult& now = first.taken.read;
        if (first.undisturbed() && now.note && known.contains(now.note->text))
            break;
        if (clock.elapsed() >= patience)
            return first.taken; // unstable: nothing may be decided on it
        const qint64 stillToWait = quiet != notAsked ? quiet - (clock.elapsed() - first.at) : 0;
        QThread::msleep(quint64(std::max(gap, stillToWait)));
        const Sample next = sample(path, read, clock);
        if (!confirms(first, next)) {
            first = next;
            quiet = notAsked;
            continue;
        }
        if (quiet == notAsked)
            quiet = quietNeeded(path, now, known, base, settleDelay).value_or(notAsked);
        if (quiet == notAsked) {
            // Mid-write: nothing is confirmed until the writer lets go, which
            // is asked again a settle delay later rather than at every gap.
            first = next;
            QThread::msleep(quint64(settleDelay.count()));
            continue;
        }
        if (first.at + quiet > patience)
            return first.taken; // cannot stay quiet long enough within this wait
        if (next.at - first.at >= quiet) {
            first = next;
            break;
        }
    }
    first.taken.stable = true;
    return first.taken;
}

} // namespace FileSettling
