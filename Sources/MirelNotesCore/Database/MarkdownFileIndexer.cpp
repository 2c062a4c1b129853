#include "MarkdownFileIndexer.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/FolderWalker.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>

#include <vector>

namespace {

struct FoundFile {
    QString path;
    std::optional<QDateTime> modifiedAt;
};

bool isMarkdownName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && QStringView(name).sliced(dot + 1).compare(u"md", Qt::CaseInsensitive) == 0;
}

bool stopped(const std::atomic_bool* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

std::vector<FoundFile> findMarkdownFiles(const QString& rootPath, const std::atomic_bool* stop)
{
    std::vector<FoundFile> found;
    FolderWalker::forEach(rootPath, FolderWalker::Dates::read, [&](const FolderWalker::Entry& entry) {
        if (stopped(stop))
            return false;
        if (entry.isDirectory)
            return !QFileInfo(entry.path).isSymLink();
        if (isMarkdownName(entry.name))
            found.push_back({entry.path, entry.modifiedAt});
        return false;
    });
    return found;
}

void warnTooLarge(const QString& path, qint64 size)
{
    AppLogger::log(QStringLiteral("Left out of the Markdown index, %1 bytes is too large: %2").arg(size).arg(path),
                   QStringLiteral("markdowndb"), LogEntry::Level::warning);
}

} // namespace

std::optional<MarkdownDocument> MarkdownFileIndexer::parseFile(const QUrl& url, std::optional<QDateTime> modifiedAt)
{
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (info.isFile() && info.size() > maxFileSize) {
        warnTooLarge(path, info.size());
        return std::nullopt;
    }
    const NoteFileReadResult read = NoteFileCodec::read(path);
    if (!read.note)
        return std::nullopt;
    if (!modifiedAt)
        modifiedAt = info.lastModified();
    const QDateTime date = modifiedAt->isValid() ? *modifiedAt : QDateTime::currentDateTime();
    return MarkdownDocument::fromText(url, read.note->text, date);
}

QHash<QUrl, MarkdownDocument> MarkdownFileIndexer::indexRoot(const QString& rootPath, QThreadPool& pool,
                                                            const std::atomic_bool* stop)
{
    const std::vector<FoundFile> files = findMarkdownFiles(QDir::cleanPath(rootPath), stop);
    std::vector<std::optional<MarkdownDocument>> parsed(files.size());
    const int chunks = std::max(1, pool.maxThreadCount()) * 4;
    const size_t chunkSize = std::max<size_t>(1, (files.size() + size_t(chunks) - 1) / size_t(chunks));
    // Waits for this call's own tasks only: the pool may serve another walk.
    QSemaphore finished;
    int started = 0;
    for (size_t first = 0; first < files.size(); first += chunkSize, ++started) {
        const size_t last = std::min(files.size(), first + chunkSize);
        pool.start([&files, &parsed, &finished, first, last, stop] {
            for (size_t i = first; i < last && !stopped(stop); ++i)
                parsed[i] = parseFile(fileUrl(files[i].path), files[i].modifiedAt);
            finished.release();
        });
    }
    finished.acquire(started);
    QHash<QUrl, MarkdownDocument> result;
    result.reserve(qsizetype(files.size()));
    for (std::optional<MarkdownDocument>& document : parsed) {
        if (document)
            result.insert(document->id, std::move(*document));
    }
    return result;
}
