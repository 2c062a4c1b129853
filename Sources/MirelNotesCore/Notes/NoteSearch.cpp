#include "NoteSearch.h"

#include "FolderWalker.h"
#include "NoteTextMatcher.h"

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QFile>
#include <QThread>
#include <QThreadPool>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace {

bool isNote(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= 0 && fileName.sliced(dot + 1).toLower() == u"md";
}

bool isCancelled(const std::atomic<bool>* cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

struct Candidate {
    QString path;
    QString name; // without the extension
};

// The notes below the folder in walk order. Only names are needed here: a
// plain file's kind comes from the listing, so nothing is stat'ed.
QList<Candidate> notesBelow(const QString& folderPath, const std::atomic<bool>* cancelled)
{
    QList<Candidate> notes;
    FolderWalker::forEach(folderPath, FolderWalker::Dates::skip, [&](const FolderWalker::Entry& entry) {
        if (isCancelled(cancelled))
            return false;
        if (!entry.isDirectory && isNote(entry.name))
            notes.append({entry.path, entry.name.left(entry.name.lastIndexOf(u'.'))});
        return true;
    });
    return notes;
}

// Runs `work` for every index below `count`, on the calling thread and on
// helper threads of a pool of its own (the global pool may be busy, even with
// the search itself), until the flag is set.
void forEachInParallel(qsizetype count, const std::atomic<bool>* cancelled, const std::function<void(qsizetype)>& work)
{
    std::atomic<qsizetype> next{0};
    const auto drain = [&] {
        for (qsizetype i = next++; i < count && !isCancelled(cancelled); i = next++)
            work(i);
    };
    // Below a few dozen files, starting threads costs more than it saves.
    const int helpers = int(std::min<qsizetype>(QThread::idealThreadCount() - 1, count / 32));
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, helpers));
    for (int i = 0; i < helpers; ++i)
        pool.start(drain);
    drain();
    pool.waitForDone();
}

QDateTime modificationDate(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QDateTime::currentDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000);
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
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    QThreadPool::globalInstance()->start([guard, query = m_query, folders = m_folders, cancel = m_cancel] {
        QList<FileNode> results = searchFolders(query, folders, cancel.get());
        // Queued to the application object, so the guard is read on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, cancel, results = std::move(results)] {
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
    return joined;
}

QList<FileNode> NoteSearch::performSearch(const QString& query, const QString& folderPath,
                                          const std::atomic<bool>* cancelled)
{
    const NoteTextMatcher matcher(query);
    const QList<Candidate> notes = notesBelow(folderPath, cancelled);
    // One flag per note, written by whichever thread tests it.
    std::vector<char> matched(std::size_t(notes.size()), 0);
    forEachInParallel(notes.size(), cancelled, [&](qsizetype i) {
        const Candidate& note = notes[i];
        matched[std::size_t(i)] = matcher.matchesName(note.name) || matcher.matchesFile(note.path);
    });
    if (isCancelled(cancelled))
        return {};
    QList<FileNode> found;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (matched[std::size_t(i)])
            found.append(FileNode{fileUrl(notes[i].path), notes[i].name, false, {}, modificationDate(notes[i].path)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const FileNode& a, const FileNode& b) { return a.modifiedAt > b.modifiedAt; });
    return found;
}
