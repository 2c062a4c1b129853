#include "DiffCountScanner.h"

#include "MirelNotesCore/History/NoteHistoryDiff.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>

#include <mutex>

struct DiffCountScanner::Generation {
    std::mutex lock; // held only for one increment or one read
    qint64 value = 0;

    qint64 raise()
    {
        std::lock_guard guard(lock);
        return ++value;
    }
    qint64 current()
    {
        std::lock_guard guard(lock);
        return value;
    }
};

struct DiffCountScanner::Job {
    QPointer<DiffCountScanner> scanner;
    std::shared_ptr<Generation> generation;
    qint64 number = 0;
    QList<QUrl> files;
    std::shared_ptr<NoteHistoryBackend> backend;
    QList<FileTreeConfig> fileTrees;
};

namespace {

const QString navigatorCategory = QStringLiteral("navigator");

void onGuiThread(std::function<void()> call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

} // namespace

DiffCountScanner::DiffCountScanner(Callbacks callbacks)
    : m_callbacks(std::move(callbacks))
    , m_generation(std::make_shared<Generation>())
{
}

DiffCountScanner::~DiffCountScanner()
{
    m_generation->raise();
}

void DiffCountScanner::scan(const QList<QUrl>& files, std::shared_ptr<NoteHistoryBackend> backend,
                            const QList<FileTreeConfig>& fileTrees)
{
    const qint64 number = m_generation->raise();
    if (files.isEmpty())
        return;
    m_callbacks.setActive(true);
    AppLogger::log(QStringLiteral("scanDiffCounts: scanning %1 files (gen=%2)").arg(files.size()).arg(number),
                   navigatorCategory, LogEntry::Level::info);
    Job job{this, m_generation, number, files, std::move(backend), fileTrees};
    QThreadPool::globalInstance()->start([job = std::move(job)] { run(job); });
}

void DiffCountScanner::cancel()
{
    m_generation->raise();
    m_callbacks.setActive(false);
    AppLogger::log(QStringLiteral("scanDiffCounts: cancelled"), navigatorCategory, LogEntry::Level::cancelled);
}

// The changed lines the preview pane would mark for the file; none for a file
// without history (or without a back end to ask).
std::optional<int> DiffCountScanner::changedLines(const Job& job, const QUrl& file)
{
    if (!job.backend || !job.backend->isAvailable())
        return std::nullopt;
    const QString key = NoteHistoryStore::fileKey(file.toLocalFile(), job.fileTrees);
    const QList<NoteRevision> revisions = job.backend->revisions(key);
    if (revisions.isEmpty())
        return std::nullopt;
    const std::atomic<bool> running{false};
    const std::vector<DiffEntry> rows = NoteHistoryDiff::rows(
        NoteFileCodec::readFileText(file.toLocalFile()), revisions,
        [&](const NoteRevision& revision) { return job.backend->content(key, revision); }, running);
    return NoteHistoryDiff::changedLines(rows);
}

void DiffCountScanner::run(const Job& job)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QHash<QUrl, int> counts;
    for (const QUrl& file : job.files) {
        if (job.generation->current() != job.number) {
            AppLogger::log(QStringLiteral("scanDiffCounts: gen=%1 superseded, aborting").arg(job.number),
                           navigatorCategory, LogEntry::Level::cancelled);
            onGuiThread([scanner = job.scanner] {
                if (scanner)
                    scanner->m_callbacks.setActive(false);
            });
            return;
        }
        if (const std::optional<int> count = changedLines(job, file))
            counts.insert(file, *count);
    }
    if (job.generation->current() != job.number)
        return;
    const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
    AppLogger::log(QStringLiteral("scanDiffCounts: done gen=%1 — %2 counts (%3ms)")
                       .arg(job.number)
                       .arg(counts.size())
                       .arg(qint64(seconds * 1000)),
                   navigatorCategory, LogEntry::Level::info, std::nullopt, seconds);
    onGuiThread([scanner = job.scanner, counts = std::move(counts)] {
        if (!scanner)
            return;
        scanner->m_callbacks.mergeCounts(counts);
        scanner->m_callbacks.setActive(false);
    });
}
