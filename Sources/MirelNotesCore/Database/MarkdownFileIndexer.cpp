#include "MarkdownFileIndexer.h"

#include "SharedTexts.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/FolderWalker.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

struct FoundFile {
    QString path;
    std::optional<QDateTime> modifiedAt;
};

using MarkdownFileIndexer::FileStamp;

struct Parsed {
    std::optional<MarkdownDocument> document;
    std::optional<FileStamp> stamp; // set when the record may be reused
    bool read = false;
};

qint64 nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool isMarkdownName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && QStringView(name).sliced(dot + 1).compare(u"md", Qt::CaseInsensitive) == 0;
}

bool stopped(const std::atomic_bool* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// A linked note counts only where it leads inside the root: a link to a file
// elsewhere would hand that file to every reader of the index.
bool isIndexedFile(const QString& rootPath, const QString& name, const QString& path, bool isLink)
{
    return isMarkdownName(name) && (!isLink || PathGuard::isInside(rootPath, path));
}

// The files below `top`, a folder at or below the root.
std::vector<FoundFile> findMarkdownFiles(const QString& rootPath, const QString& top, const std::atomic_bool* stop)
{
    std::vector<FoundFile> found;
    FolderWalker::forEach(top, FolderWalker::Dates::read, [&](const FolderWalker::Entry& entry) {
        if (stopped(stop))
            return false;
        if (entry.isDirectory)
            return !entry.isLink;
        if (isIndexedFile(rootPath, entry.name, entry.path, entry.isLink))
            found.push_back({entry.path, entry.modifiedMSecs ? std::optional(QDateTime::fromMSecsSinceEpoch(*entry.modifiedMSecs))
                                                             : std::nullopt});
        return false;
    });
    return found;
}

// The files at `path` as a walk of the root would list them; `path` lies
// below the root, in real folders (the only ones a watcher reports).
std::vector<FoundFile> findAt(const QString& rootPath, const QString& path, const std::atomic_bool* stop)
{
    const QStringList parts = path.sliced(rootPath.size()).split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) {
            return part.startsWith(u'.');
        }))
        return {};
    const QFileInfo info(path);
    if (info.isSymLink())
        return info.isFile() && isIndexedFile(rootPath, info.fileName(), path, true)
            ? std::vector<FoundFile>{{path, std::nullopt}}
            : std::vector<FoundFile>{};
    if (info.isDir())
        return findMarkdownFiles(rootPath, path, stop);
    if (info.isFile() && isIndexedFile(rootPath, info.fileName(), path, false))
        return {{path, std::nullopt}};
    return {};
}

void warnTooLarge(const QString& path, qint64 size)
{
    AppLogger::logOnce(QStringLiteral("Left out of the Markdown index, %1 bytes is too large: %2").arg(size).arg(path),
                       QStringLiteral("markdowndb"), LogEntry::Level::warning);
}

// The record of the file open at `descriptor` (closed here; -1: the open
// failed, with errno set), whose size is known (a file too large is left out)
// and whose date is known when given.
std::optional<MarkdownDocument> parseOpened(const QUrl& url, const QString& path, int descriptor, qint64 size,
                                            std::optional<QDateTime> modifiedAt)
{
    if (size > MarkdownFileIndexer::maxFileSize) {
        if (descriptor >= 0)
            ::close(descriptor);
        warnTooLarge(path, size);
        return std::nullopt;
    }
    const NoteFileReadResult read = NoteFileCodec::readOpened(descriptor);
    if (!read.note) {
        // Logged once: every rescan meets the file again.
        if (read.failure != NoteFileFailure::missing)
            AppLogger::logOnce(QStringLiteral("Left out of the Markdown index, %1: %2")
                                   .arg(NoteFileCodec::failureDescription(read), path),
                               QStringLiteral("markdowndb"), LogEntry::Level::warning);
        return std::nullopt;
    }
    if (!modifiedAt)
        modifiedAt = QFileInfo(path).lastModified();
    const QDateTime date = modifiedAt->isValid() ? *modifiedAt : QDateTime::currentDateTime();
    return MarkdownDocument::fromText(url, read.note->text, date);
}

FileStamp stampOf(const struct stat& status)
{
    return FileStamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                     nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

// The stamp of an open file; none for no descriptor.
std::optional<FileStamp> openedStamp(int descriptor)
{
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return stampOf(status);
}

// The record the previous walk read from the file, while the file keeps the
// stamp it had then.
std::optional<Parsed> reused(const QUrl& url, const QString& path, const MarkdownFileIndexer::RootIndex& previous)
{
    const auto readAt = previous.readFiles.constFind(url);
    if (readAt == previous.readFiles.cend())
        return std::nullopt;
    const auto known = previous.documents.constFind(url);
    const std::optional<FileStamp> stamp = MarkdownFileIndexer::fileStamp(path);
    if (known == previous.documents.cend() || stamp != *readAt)
        return std::nullopt;
    return Parsed{*known, stamp, false};
}

// The stamp is taken on the opened file before the read, so a change during
// the read shows as a new stamp at the next walk; it also gives the file's
// size and date, which save looking at the file again.
Parsed readOrReuse(const PathGuard::RealBases& roots, const FoundFile& file,
                   const MarkdownFileIndexer::RootIndex& previous, qint64 settledBefore)
{
    const QUrl url = fileUrl(file.path);
    if (std::optional<Parsed> known = reused(url, file.path, previous))
        return std::move(*known);
    const int descriptor = PathGuard::openInside(roots, file.path);
    const std::optional<FileStamp> stamp = openedStamp(descriptor);
    if (!stamp) // the read says why (or nothing, when the file is gone)
        return {parseOpened(url, file.path, descriptor, 0, file.modifiedAt), std::nullopt, true};
    const std::optional<QDateTime> modifiedAt =
        file.modifiedAt ? file.modifiedAt : QDateTime::fromMSecsSinceEpoch(stamp->modifiedNs / 1'000'000);
    Parsed parsed{parseOpened(url, file.path, descriptor, stamp->size, modifiedAt), stamp, true};
    if (std::max(stamp->modifiedNs, stamp->changedNs) >= settledBefore)
        parsed.stamp.reset();
    return parsed;
}

MarkdownFileIndexer::RootIndex collect(std::vector<Parsed>& parsed)
{
    MarkdownFileIndexer::RootIndex index;
    index.documents.reserve(qsizetype(parsed.size()));
    SharedTexts texts;
    for (Parsed& each : parsed) {
        index.filesRead += each.read;
        if (!each.document)
            continue;
        const QUrl url = each.document->id;
        if (each.stamp)
            index.readFiles.insert(url, *each.stamp);
        if (each.read)
            each.document->frontMatter = texts.shared(each.document->frontMatter);
        index.documents.insert(url, std::move(*each.document));
    }
    return index;
}

} // namespace

std::optional<MarkdownDocument> MarkdownFileIndexer::parseFile(const QUrl& url, const QStringList& roots,
                                                               std::optional<QDateTime> modifiedAt)
{
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!modifiedAt)
        modifiedAt = info.lastModified();
    return parseOpened(url, path, PathGuard::openInside(roots, path), info.isFile() ? info.size() : 0, modifiedAt);
}

std::optional<MarkdownFileIndexer::FileStamp> MarkdownFileIndexer::fileStamp(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return stampOf(status);
}

namespace {

MarkdownFileIndexer::RootIndex readFiles(const QString& rootPath, const std::vector<FoundFile>& files, QThreadPool& pool,
                                         const MarkdownFileIndexer::RootIndex& previous, const std::atomic_bool* stop,
                                         std::chrono::nanoseconds settleTime)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now); // the clock file times come from, in nanoseconds
    const qint64 settledBefore = nanoseconds(now) - qint64(settleTime.count());
    const PathGuard::RealBases roots = PathGuard::realBases({rootPath});
    std::vector<Parsed> parsed(files.size());
    const int chunks = std::max(1, pool.maxThreadCount()) * 4;
    const size_t chunkSize = std::max<size_t>(1, (files.size() + size_t(chunks) - 1) / size_t(chunks));
    // Waits for this call's own tasks only: the pool may serve another walk.
    QSemaphore finished;
    int started = 0;
    for (size_t first = 0; first < files.size(); first += chunkSize, ++started) {
        const size_t last = std::min(files.size(), first + chunkSize);
        pool.start([&, first, last] {
            const NoteBody::PackingScope packing;
            for (size_t i = first; i < last && !stopped(stop); ++i)
                parsed[i] = readOrReuse(roots, files[i], previous, settledBefore);
            finished.release();
        });
    }
    finished.acquire(started);
    return collect(parsed);
}

} // namespace

MarkdownFileIndexer::RootIndex MarkdownFileIndexer::indexRoot(const QString& rootPath, QThreadPool& pool,
                                                              const RootIndex& previous, const std::atomic_bool* stop,
                                                              std::chrono::nanoseconds settleTime)
{
    const QString root = QDir::cleanPath(rootPath);
    return readFiles(root, findMarkdownFiles(root, root, stop), pool, previous, stop, settleTime);
}

MarkdownFileIndexer::RootIndex MarkdownFileIndexer::indexBelow(const QString& rootPath, const QString& path,
                                                               QThreadPool& pool, const RootIndex& previous,
                                                               const std::atomic_bool* stop,
                                                               std::chrono::nanoseconds settleTime)
{
    const QString root = QDir::cleanPath(rootPath);
    return readFiles(root, findAt(root, QDir::cleanPath(path), stop), pool, previous, stop, settleTime);
}
