/*
 * Turns a query into a list of matching notes. search() drops the previous run, announces the new
 * one and restarts the timer; when that fires, runPending() hands copies of the query and folders
 * to a pool thread, where searchFolders() calls performSearch() for each folder. The results
 * return through the event loop to deliver(), which publishes them. followMove() and
 * existingOnly() adjust a finished list without searching again.
 */
#include "NoteSearch.h"

#include "NoteTextMatcher.h"
#include "ParallelFolderWalk.h"
#include "PathRemap.h"

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

bool isNote(const QString& fileName)
{
    // Only the part after the last dot counts: "a.MD" passes, "a.md.txt" and a bare "md" do not.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= 0 && QStringView(fileName).sliced(dot + 1).compare(u"md", Qt::CaseInsensitive) == 0;
}

// A note's name as results show it: the file name without its extension.
QString noteName(const QString& fileName)
{
    return fileName.left(fileName.lastIndexOf(u'.'));
}

bool isCancelled(const std::atomic<bool>* cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

// A matching note with its place in the walk's order.
struct Match {
    ParallelFolderWalk::Place place;
    FileNode node;
};

QDateTime modificationDate(const QString& path)
{
    struct stat status {};
    // A note whose stat fails, for instance because it vanished after the walk met it, is dated
    // now and so sorts among the newest.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QDateTime::currentDateTimeUtc();
    // Whole milliseconds: 5 s and 250,900,000 ns give 5250.
    return fileDate(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000);
}

QStringList foldersToSearch(const std::optional<QString>& rootPath, const QString& vaultPath,
                            const QList<TreeSection>& sections)
{
    if (rootPath)
        return {*rootPath};
    QStringList roots;
    for (const TreeSection& section : sections)
        roots.append(section.config.rootPath);
    return roots.isEmpty() ? QStringList{vaultPath} : roots;
}

} // namespace

NoteSearch::NoteSearch(Publish publish, std::chrono::milliseconds debounce)
    : m_publish(std::move(publish))
{
    // With the default 150 ms, searches asked for at 0, 50 and 100 ms lead to one run, at 250 ms.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounce);
    connect(&m_debounce, &QTimer::timeout, this, &NoteSearch::runPending);
}

QString NoteSearch::trimmedQuery(const QString& query)
{
    const TextClusters clusters(query);
    return clusters.string(clusters.trimmed(TextRange{0, clusters.size()}));
}

void NoteSearch::search(const QString& query, const std::optional<QString>& rootPath, const QString& vaultPath,
                        const QList<TreeSection>& sections)
{
    // The earlier query is undone before the empty-query exit below, so clearing the field also
    // stops a timer still waiting.
    m_debounce.stop();
    m_currentLive = false;
    cancelRunning();
    const QString trimmed = trimmedQuery(query);
    if (trimmed.isEmpty()) {
        m_publish(QList<FileNode>(), false);
        return;
    }
    m_publish(std::nullopt, true);
    m_query = trimmed;
    m_folders = foldersToSearch(rootPath, vaultPath, sections);
    m_currentLive = true;
    m_debounce.start();
}

void NoteSearch::runPending()
{
    QPointer<NoteSearch> guard(this);
    // Each run gets its own flag: setting a shared one back to false would revive a cancelled job
    // that still reads it.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    QThreadPool::globalInstance()->start([guard, query = m_query, folders = m_folders, cancel = m_cancel] {
        QList<FileNode> results = searchFolders(query, folders, cancel.get());
        // Queued to the application object, so the guard is read on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, cancel, results = std::move(results)] {
                // The flag is read again here because search() may have cancelled this run after
                // the pool job queued its results.
                if (guard && !cancel->load())
                    guard->deliver(results);
            },
            Qt::QueuedConnection);
    });
}

void NoteSearch::cancelRunning()
{
    if (m_cancel)
        m_cancel->store(true);
    // The pool job holds its own reference, so the flag outlives this reset.
    m_cancel.reset();
}

void NoteSearch::deliver(const QList<FileNode>& results)
{
    if (m_currentLive)
        m_publish(results, false);
}

QList<FileNode> NoteSearch::searchFolders(const QString& query, const QStringList& folderPaths,
                                         const std::atomic<bool>* cancelled)
{
    QList<FileNode> joined;
    QSet<QUrl> seen;
    for (const QString& folder : folderPaths) {
        for (FileNode& node : performSearch(query, folder, cancelled)) {
            if (!seen.contains(node.url)) {
                seen.insert(node.url);
                joined.append(std::move(node));
            }
        }
    }
    // Lists are appended, not merged by date: a first folder with notes from 9:00 and 7:00 and a
    // second with one from 8:00 give 9:00, 7:00, 8:00.
    return joined;
}

// Each note is tested on the walk thread that meets it; only matches are
// stat'ed for their dates. The places put the matches back into the walk's
// order, which decides between equal dates.
QList<FileNode> NoteSearch::performSearch(const QString& query, const QString& folderPath,
                                          const std::atomic<bool>* cancelled)
{
    const NoteTextMatcher matcher(query);
    std::mutex mutex;
    std::vector<Match> matches;
    ParallelFolderWalk::forEachFile(folderPath, [&](const FolderWalker::Entry& entry, const ParallelFolderWalk::Place& place) {
        if (!isNote(entry.name))
            return;
        const QString name = noteName(entry.name);
        // The name is tested first, so a note that matches by name is not searched for its text.
        if (!matcher.matchesName(name) && !matcher.matchesFile(entry.path))
            return;
        FileNode node{fileUrl(entry.path), name, false, {}, modificationDate(entry.path)};
        // The lock covers just the append; matching and the stat run outside it, in parallel.
        std::lock_guard lock(mutex);
        matches.push_back({place, std::move(node)});
    }, cancelled);
    // A cancelled walk may have stopped partway, so what it gathered is no complete answer.
    if (isCancelled(cancelled))
        return {};
    std::ranges::sort(matches, {}, &Match::place);
    QList<FileNode> found;
    found.reserve(qsizetype(matches.size()));
    for (Match& match : matches)
        found.append(std::move(match.node));
    // Has to be stable: places 1, 2, 3 dated 10:00, 12:00, 10:00 come out as 2, 1, 3.
    std::stable_sort(found.begin(), found.end(),
                     [](const FileNode& a, const FileNode& b) { return a.modifiedAt > b.modifiedAt; });
    return found;
}

QList<FileNode> NoteSearch::followMove(QList<FileNode> results, const QUrl& from, const QUrl& to)
{
    for (FileNode& result : results) {
        if (std::optional<QUrl> moved = PathRemap::moved(result.url, from, to)) {
            result.url = std::move(*moved);
            // Taken from the new address, so renaming "a.md" to "b.md" shows "b", while moving a
            // parent folder leaves the name as it was.
            result.name = noteName(result.url.fileName());
        }
    }
    return results;
}

QList<FileNode> NoteSearch::existingOnly(QList<FileNode> results)
{
    // Asks the file system once per result, on the calling thread.
    results.removeIf([](const FileNode& result) { return !QFileInfo::exists(result.url.toLocalFile()); });
    return results;
}
