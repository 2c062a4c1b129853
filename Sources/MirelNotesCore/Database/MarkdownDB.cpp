#include "MarkdownDB.h"

#include "MarkdownFileIndexer.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/DirectoryWatcher.h"
#include "MirelNotesCore/Platform/FolderWatchHub.h"
#include "MirelNotesCore/Platform/HeapTrim.h"
#include "MirelNotesCore/Platform/PathGuard.h"
#include "MirelNotesCore/Platform/SerialExecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {
bool isAtOrBelow(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

bool isHiddenBelow(const QString& path, const QString& root)
{
    const QStringList parts = path.sliced(root.size()).split(u'/', Qt::SkipEmptyParts);
    return std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) { return part.startsWith(u'.'); });
}

bool liesBelowAny(const QString& path, const QSet<QString>& folders)
{
    for (qsizetype slash = path.lastIndexOf(u'/'); slash > 0; slash = path.lastIndexOf(u'/', slash - 1)) {
        if (folders.contains(path.left(slash)))
            return true;
    }
    return false;
}

// The folder with every link on its way resolved; the path itself when it
// cannot be resolved (a missing folder).
QString realFolder(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

} // namespace

// A root as walked: the path its files are listed under, and its real folder.
struct MarkdownDB::WalkedRoot {
    QString path;
    QString real;

    // The other root's folder lies inside this one's and is reached through
    // another path, so this walk lists its files already.
    bool covers(const WalkedRoot& other) const
    {
        return isAtOrBelow(other.real, real) && !isAtOrBelow(other.path, path);
    }
    // The file (at `real` on disk) lies in this root's folder but would be
    // listed under another path than this root lists it.
    bool holdsUnderAnotherPath(const QString& file, const QString& realFile) const
    {
        return isAtOrBelow(realFile, real) && !isAtOrBelow(file, path);
    }
};

MarkdownDB::MarkdownDB(const QList<QUrl>& roots, DocumentRegistry& openDocuments, FolderWatchHub& watches,
                       FirstIndex firstIndex, QObject* parent)
    : MarkdownDB(roots, openDocuments, nullptr, &watches, firstIndex, parent)
{
}

MarkdownDB::MarkdownDB(const QList<QUrl>& roots, DocumentRegistry& openDocuments, FirstIndex firstIndex,
                       QObject* parent)
    : MarkdownDB(roots, openDocuments, std::make_unique<FolderWatchHub>(), nullptr, firstIndex, parent)
{
}

MarkdownDB::MarkdownDB(const QList<QUrl>& roots, DocumentRegistry& openDocuments,
                       std::unique_ptr<FolderWatchHub> ownWatches, FolderWatchHub* sharedWatches,
                       FirstIndex firstIndex, QObject* parent)
    : QObject(parent)
    , m_openDocuments(openDocuments)
    , m_ownWatches(std::move(ownWatches))
    , m_watches(sharedWatches ? *sharedWatches : *m_ownWatches)
    , m_pageWrites(std::make_unique<SerialExecutor>(QStringLiteral("markdowndb.pagewrites")))
    , m_rescans(std::make_unique<SerialExecutor>(QStringLiteral("markdowndb.rescan")))
{
    m_rescanTimer.setSingleShot(true);
    m_rescanTimer.setInterval(defaultRescanDelay);
    connect(&m_rescanTimer, &QTimer::timeout, this, &MarkdownDB::startRescan);
    m_writesQuiet.setSingleShot(true);
    m_writesQuiet.setInterval(writesQuietDelay);
    connect(&m_writesQuiet, &QTimer::timeout, this, &MarkdownDB::giveBackAfterWrites);
    m_roots = cleanedRoots(roots);
    m_rootSet = QSet<QUrl>(m_roots.cbegin(), m_roots.cend());
    if (firstIndex == FirstIndex::inBackground) {
        startFirstIndex();
    } else {
        MarkdownFileIndexer::RootIndex index = buildIndex(m_roots, {}, nullptr);
        m_documents = std::move(index.documents);
        m_readFiles = std::move(index.readFiles);
    }
    watchRoots();
}

MarkdownDB::~MarkdownDB()
{
    m_rescanTimer.stop();
    m_stopping->store(true);
    for (const int follow : m_follows)
        m_watches.unfollow(follow);
    m_rescans.reset(); // a running rescan stops at its next file
    m_pageWrites.reset(); // the writes asked for are made; their results are dropped
}

QUrl MarkdownDB::primaryRoot() const
{
    return m_roots.isEmpty() ? fileUrl(QDir::homePath()) : m_roots.first();
}

QString MarkdownDB::noRootReason()
{
    return QStringLiteral("There is no notes folder to write into: add a file tree in Preferences → Vault");
}

QUrl MarkdownDB::standardized(const QUrl& url)
{
    return fileUrl(url.toLocalFile());
}

void MarkdownDB::addRoot(const QUrl& root)
{
    const QUrl url = standardized(root);
    if (m_rootSet.contains(url))
        return;
    m_rootSet.insert(url);
    m_roots.append(url);
    if (m_indexing) { // taken in after the first index
        startWatching(url);
        return;
    }
    MarkdownFileIndexer::RootIndex index = buildIndex({url}, indexed(), nullptr);
    m_readFiles.insert(index.readFiles);
    QHash<QUrl, MarkdownDocument> documents = m_documents;
    documents.insert(index.documents);
    publish(std::move(documents));
    startWatching(url);
}

QList<QUrl> MarkdownDB::cleanedRoots(const QList<QUrl>& roots)
{
    QList<QUrl> cleaned;
    for (const QUrl& root : roots) {
        const QUrl url = standardized(root);
        if (!cleaned.contains(url))
            cleaned.append(url);
    }
    return cleaned;
}

void MarkdownDB::setRoots(const QList<QUrl>& roots)
{
    QList<QUrl> cleaned = cleanedRoots(roots);
    if (cleaned == m_roots)
        return;
    m_roots = std::move(cleaned);
    m_rootSet = QSet<QUrl>(m_roots.cbegin(), m_roots.cend());
    watchRoots();
    m_pending.everything = true;
    if (m_indexing)
        return; // the end of the first index sees the roots changed and rescans
    // A rescan already running walks the old roots: a new generation makes
    // its result stale, so it cannot publish them back.
    ++m_generation;
    startRescan();
}

void MarkdownDB::indexAll()
{
    MarkdownFileIndexer::RootIndex index = buildIndex(m_roots, indexed(), nullptr);
    m_readFiles = std::move(index.readFiles);
    publish(std::move(index.documents));
}

QStringList MarkdownDB::rootPaths() const
{
    QStringList paths;
    for (const QUrl& root : m_roots)
        paths.append(root.toLocalFile());
    return paths;
}

bool MarkdownDB::isIndexable(const QUrl& url) const
{
    if (!url.isLocalFile() || !url.fileName().endsWith(QLatin1String(".md"), Qt::CaseInsensitive))
        return false;
    const QString path = url.toLocalFile();
    return std::any_of(m_roots.begin(), m_roots.end(),
                       [&path](const QUrl& root) { return PathGuard::isInside(root.toLocalFile(), path); });
}

// Changes the index in place, record by record: a copy of the whole index to
// compare against would hold the window for every note of a large vault.
QList<QUrl> MarkdownDB::reindex(const QList<QUrl>& urls)
{
    Q_ASSERT(QThread::currentThread() == thread());
    QList<QUrl> refused;
    QSet<QUrl> reread;
    bool differs = false;
    for (const QUrl& url : urls) {
        if (!isIndexable(url)) {
            AppLogger::log(QStringLiteral("Not re-read: %1 is no Markdown file inside a root").arg(url.toString()),
                           QStringLiteral("markdowndb"), LogEntry::Level::warning);
            refused.append(url);
        } else if (!QFileInfo(url.toLocalFile()).exists() && !QFileInfo(url.toLocalFile()).isSymLink()) {
            if (dropRecord(url)) {
                reread.insert(url);
                differs = true;
            }
        } else if (std::optional<MarkdownDocument> document = MarkdownFileIndexer::parseFile(url, rootPaths())) {
            reread.insert(url);
            differs |= replaceRecord(url, std::move(*document));
        }
    }
    for (const QUrl& url : std::as_const(reread))
        m_readFiles.remove(url); // the next walk reads them again
    ++m_generation;
    if (differs)
        Q_EMIT documentsChanged();
    if (!reread.isEmpty())
        Q_EMIT documentChanged(reread);
    return refused;
}

bool MarkdownDB::replaceRecord(const QUrl& url, MarkdownDocument record)
{
    const auto held = m_documents.constFind(url);
    if (held != m_documents.constEnd() && *held == record)
        return false;
    m_documents.insert(url, std::move(record));
    return true;
}

bool MarkdownDB::dropRecord(const QUrl& url)
{
    if (!m_documents.contains(url))
        return false; // remove() would copy a shared index even for a key it lacks
    m_documents.remove(url);
    return true;
}

// A later root's record of a file replaces an earlier root's. A folder reached
// again under another path (a link to a root or into one) lists each file
// once, under the path of the root that reached it first: a later root inside
// an earlier one's folder is left to that root's walk, and of a later root
// around one only what lies outside it is taken.
MarkdownFileIndexer::RootIndex MarkdownDB::buildIndex(const QList<QUrl>& roots,
                                                      const MarkdownFileIndexer::RootIndex& previous,
                                                      const std::atomic_bool* stop)
{
    MarkdownFileIndexer::RootIndex result;
    QList<WalkedRoot> walked;
    for (const QUrl& root : roots) {
        const WalkedRoot current{root.toLocalFile(), realFolder(root.toLocalFile())};
        if (std::any_of(walked.cbegin(), walked.cend(),
                        [&current](const WalkedRoot& earlier) { return earlier.covers(current); }))
            continue;
        MarkdownFileIndexer::RootIndex index = MarkdownFileIndexer::indexRoot(current.path, m_parsePool, previous, stop);
        index.documents.removeIf([&](const QHash<QUrl, MarkdownDocument>::iterator& entry) {
            const QString file = entry.key().toLocalFile();
            const QString real = current.real + file.sliced(std::min(current.path.size(), file.size()));
            return std::any_of(walked.cbegin(), walked.cend(), [&](const WalkedRoot& earlier) {
                return earlier.holdsUnderAnotherPath(file, real);
            });
        });
        walked.append(current);
        result.documents.insert(index.documents);
        result.readFiles.insert(index.readFiles);
        result.filesRead += index.filesRead;
    }
    return result;
}

// The roots' records as buildIndex would give them, read again only at the
// changed paths: whatever is at a path now is read (a file whose stamp stayed
// keeps its record, a folder is walked whole) and what the index held at or
// below it and is not there any more goes. A path is read under the first
// root that holds it, as buildIndex lists it. `previous` need hold only the
// records at and below the paths; it is copied (off the GUI thread) only when
// a record changes, and `changed` says whether one did, so that no two whole
// indexes are compared.
std::optional<MarkdownDB::Patched> MarkdownDB::patchIndex(const QList<QUrl>& roots, const QSet<QString>& paths,
                                                          const MarkdownFileIndexer::RootIndex& previous,
                                                          const std::atomic_bool* stop)
{
    QList<WalkedRoot> walked;
    for (const QUrl& root : roots) {
        const WalkedRoot current{root.toLocalFile(), realFolder(root.toLocalFile())};
        if (std::none_of(walked.cbegin(), walked.cend(),
                         [&current](const WalkedRoot& earlier) { return earlier.covers(current); }))
            walked.append(current);
    }
    Patched patched{previous, false};
    QList<std::pair<qsizetype, QString>> toRead; // the root's place in `walked`, the path
    QStringList goneFolders; // paths that may have been folders: what lay below them goes
    // A folder made or moved in is walked whole: what the watcher reported
    // inside it is read with it, not once more.
    QSet<QString> folders;
    for (const QString& changed : paths) {
        const QFileInfo info(changed);
        if (info.isDir() && !info.isSymLink())
            folders.insert(QDir::cleanPath(changed));
    }
    for (const QString& changed : paths) {
        const QString path = QDir::cleanPath(changed);
        if (liesBelowAny(path, folders))
            continue;
        const auto owner = std::find_if(walked.cbegin(), walked.cend(),
                                        [&path](const WalkedRoot& root) { return isAtOrBelow(path, root.path); });
        if (owner == walked.cend())
            continue;
        if (path == owner->path)
            return std::nullopt;
        if (isHiddenBelow(path, owner->path))
            continue; // never indexed: a walk enters no hidden folder and takes no hidden file
        if (!previous.documents.contains(fileUrl(path)) && !QFileInfo(path).isFile())
            goneFolders.append(path + u'/');
        toRead.append({owner - walked.cbegin(), path});
    }
    patched.changed = dropBelow(patched.index, goneFolders);
    for (const auto& [readRoot, path] : std::as_const(toRead)) {
        const qsizetype rootIndex = readRoot; // a lambda below captures it, which a binding may not be
        const WalkedRoot& owner = walked.at(rootIndex);
        MarkdownFileIndexer::RootIndex found =
            MarkdownFileIndexer::indexBelow(owner.path, path, m_parsePool, previous, stop);
        found.documents.removeIf([&](const QHash<QUrl, MarkdownDocument>::iterator& entry) {
            const QString file = entry.key().toLocalFile();
            const QString real = owner.real + file.sliced(std::min(owner.path.size(), file.size()));
            return std::any_of(walked.cbegin(), walked.cbegin() + rootIndex, [&](const WalkedRoot& earlier) {
                return earlier.holdsUnderAnotherPath(file, real);
            });
        });
        patched.changed |= take(patched.index, fileUrl(path), found);
    }
    return patched;
}

// Takes what was found at the path into the index; true when a record changed.
bool MarkdownDB::take(MarkdownFileIndexer::RootIndex& index, const QUrl& path,
                      const MarkdownFileIndexer::RootIndex& found)
{
    bool changed = false;
    if (!found.documents.contains(path) && index.documents.contains(path)) {
        index.documents.remove(path);
        changed = true;
    }
    if (!found.readFiles.contains(path) && index.readFiles.contains(path))
        index.readFiles.remove(path);
    for (auto it = found.documents.cbegin(); it != found.documents.cend(); ++it) {
        const auto held = index.documents.constFind(it.key());
        if (held == index.documents.cend() || !(*held == it.value())) {
            index.documents.insert(it.key(), it.value());
            changed = true;
        }
        const auto stamp = found.readFiles.constFind(it.key());
        const auto heldStamp = index.readFiles.constFind(it.key());
        if (stamp == found.readFiles.cend()) {
            if (heldStamp != index.readFiles.cend())
                index.readFiles.remove(it.key()); // read while it may still change: not to be reused
        } else if (heldStamp == index.readFiles.cend() || *heldStamp != *stamp) {
            index.readFiles.insert(it.key(), *stamp);
        }
    }
    index.filesRead += found.filesRead;
    return changed;
}

// Drops the records below any of the folders (each ending in "/"); true when
// one went. Looks at every record, but only detaches the index when one goes.
bool MarkdownDB::dropBelow(MarkdownFileIndexer::RootIndex& index, const QStringList& folders)
{
    if (folders.isEmpty())
        return false;
    QList<QUrl> gone;
    for (auto it = index.documents.cbegin(); it != index.documents.cend(); ++it) {
        const QString file = it.key().toLocalFile();
        if (std::any_of(folders.cbegin(), folders.cend(),
                        [&file](const QString& folder) { return file.startsWith(folder); }))
            gone.append(it.key());
    }
    for (const QUrl& url : std::as_const(gone)) {
        index.documents.remove(url);
        index.readFiles.remove(url);
    }
    return !gone.isEmpty();
}

MarkdownFileIndexer::RootIndex MarkdownDB::indexed() const
{
    return {m_documents, m_readFiles};
}

void MarkdownDB::publish(QHash<QUrl, MarkdownDocument> documents)
{
    ++m_generation;
    if (documents == m_documents)
        return;
    m_documents = std::move(documents);
    Q_EMIT documentsChanged();
}

// The new roots are followed before the old are let go of, so that a root
// in both keeps its watch.
void MarkdownDB::watchRoots()
{
    const std::vector<int> earlier = std::exchange(m_follows, {});
    for (const QUrl& root : std::as_const(m_roots))
        startWatching(root);
    for (const int follow : earlier)
        m_watches.unfollow(follow);
}

// A root made later is indexed once it is there; one that cannot be watched
// stays, unwatched.
void MarkdownDB::startWatching(const QUrl& root)
{
    m_follows.push_back(m_watches.follow(root.toLocalFile(), this, [this](const QStringList& paths, bool everything) {
        noteChanges(paths, everything);
    }));
}

void MarkdownDB::noteChanges(const QStringList& paths, bool everything)
{
    for (const QString& path : paths)
        m_pending.paths.insert(path);
    m_pending.everything |= everything;
    scheduleRescan();
}

void MarkdownDB::scheduleRescan()
{
    m_rescanTimer.start();
}

// Takes what the watchers reported; with nothing reported (a change of roots,
// a stale result of a whole walk) every root is walked. A rescan of changed
// paths holds only the records at and below them, never the whole index: a
// page's writes while it runs change the index in place instead of copying
// every record of it.
void MarkdownDB::startRescan()
{
    const quint64 generation = m_generation;
    const QList<QUrl> roots = m_roots;
    const std::shared_ptr<std::atomic_bool> stopping = m_stopping;
    PendingChanges changes = std::exchange(m_pending, {});
    if (changes.paths.isEmpty() || namesARoot(changes.paths))
        changes.everything = true;
    MarkdownFileIndexer::RootIndex previous = changes.everything ? indexed() : regionOf(changes.paths);
    QPointer<MarkdownDB> guard(this);
    m_rescans->post([this, guard, generation, roots, previous = std::move(previous), stopping, changes]() mutable {
        Rescanned rescanned = rescan(roots, changes, previous, stopping.get());
        if (stopping->load())
            return;
        previous = {}; // this job's share of the index it began from ends here
        // `this` lives until this job ends (the destructor waits for it); the
        // queued call is dropped with it if it goes before the call runs.
        QMetaObject::invokeMethod(
            this,
            [guard, generation, rescanned = std::move(rescanned), changes]() mutable {
                if (guard)
                    guard->finishRescan(generation, std::move(rescanned), changes);
            },
            Qt::QueuedConnection);
    });
    emit rescanStarted();
}

// Compares here, not on the GUI thread: while the generation holds, the index
// there is still the one this rescan began from.
MarkdownDB::Rescanned MarkdownDB::rescan(const QList<QUrl>& roots, const PendingChanges& changes,
                                         const MarkdownFileIndexer::RootIndex& previous, const std::atomic_bool* stop)
{
    if (!changes.everything) {
        if (std::optional<Patched> patched = patchIndex(roots, changes.paths, previous, stop))
            return {std::move(patched->index), previous, patched->changed};
    }
    // A root that changed itself after all (namesARoot missed it) has every
    // root walked: its files outside the region are read again.
    MarkdownFileIndexer::RootIndex index = buildIndex(roots, previous, stop);
    const bool changed = !changes.everything || index.documents != previous.documents;
    return {std::move(index), std::nullopt, changed};
}

MarkdownFileIndexer::RootIndex MarkdownDB::regionOf(const QSet<QString>& paths) const
{
    MarkdownFileIndexer::RootIndex region;
    const auto take = [&](const QUrl& url, const MarkdownDocument& record) {
        region.documents.insert(url, record);
        if (const auto stamp = m_readFiles.constFind(url); stamp != m_readFiles.cend())
            region.readFiles.insert(url, *stamp);
    };
    QSet<QString> folders; // paths that name no record: what lies below them is in the region
    for (const QString& changed : paths) {
        const QString path = QDir::cleanPath(changed);
        if (const auto held = m_documents.constFind(fileUrl(path)); held != m_documents.cend())
            take(held.key(), *held);
        else
            folders.insert(path);
    }
    if (folders.isEmpty())
        return region;
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it) {
        if (liesBelowAny(it.key().toLocalFile(), folders))
            take(it.key(), *it);
    }
    return region;
}

bool MarkdownDB::namesARoot(const QSet<QString>& paths) const
{
    const QStringList roots = rootPaths();
    return std::any_of(paths.cbegin(), paths.cend(),
                       [&roots](const QString& path) { return roots.contains(QDir::cleanPath(path)); });
}

void MarkdownDB::takeRegion(const MarkdownFileIndexer::RootIndex& region, const MarkdownFileIndexer::RootIndex& found)
{
    for (auto it = region.documents.cbegin(); it != region.documents.cend(); ++it) {
        if (!found.documents.contains(it.key()))
            m_documents.remove(it.key());
    }
    for (auto it = region.readFiles.cbegin(); it != region.readFiles.cend(); ++it) {
        if (!found.readFiles.contains(it.key()))
            m_readFiles.remove(it.key());
    }
    for (auto it = found.documents.cbegin(); it != found.documents.cend(); ++it)
        replaceRecord(it.key(), it.value());
    m_readFiles.insert(found.readFiles);
}

// Only swaps or takes in a region: the comparison ran with the rescan.
// Whichever records are left over (the index replaced, or a result not taken)
// are freed on the rescan's thread: freeing tens of thousands of records
// would hold the window.
void MarkdownDB::finishRescan(quint64 generation, Rescanned rescanned, const PendingChanges& changes)
{
    const bool stale = generation != m_generation;
    if (stale) {
        // The index changed meanwhile: this result may undo that, so the
        // same paths are read again over the index as it is now.
        m_pending.paths.unite(changes.paths);
        m_pending.everything |= changes.everything;
        scheduleRescan();
    } else if (rescanned.region) {
        takeRegion(*rescanned.region, rescanned.index);
        if (rescanned.changed)
            ++m_generation;
    } else {
        std::swap(m_readFiles, rescanned.index.readFiles);
        if (rescanned.changed) {
            std::swap(m_documents, rescanned.index.documents);
            ++m_generation;
        }
    }
    // Announced while the old index is still held here, so that a page
    // letting go of its own copy of it meanwhile never frees it.
    if (!stale && rescanned.changed)
        Q_EMIT documentsChanged();
    // After a whole walk the index left over is as large as the vault's, and
    // after a walk that found most notes gone, as large as the vault was:
    // its pages go back once it is freed.
    const bool fitted = !stale && fitIndex();
    m_rescans->post([leftOver = std::move(rescanned), trim = changes.everything || fitted]() mutable {
        leftOver = {};
        if (trim)
            HeapTrim::giveBackFreePages();
    });
    Q_EMIT rescanFinished();
}

void MarkdownDB::startFirstIndex()
{
    m_indexing = true;
    const QList<QUrl> roots = m_roots;
    const std::shared_ptr<std::atomic_bool> stopping = m_stopping;
    QPointer<MarkdownDB> guard(this);
    m_rescans->post([this, guard, roots, stopping] {
        MarkdownFileIndexer::RootIndex index = buildIndex(roots, {}, stopping.get());
        if (stopping->load())
            return;
        QMetaObject::invokeMethod(
            this,
            [guard, roots, index = std::move(index)]() mutable {
                if (guard)
                    guard->finishFirstIndex(roots, std::move(index));
            },
            Qt::QueuedConnection);
    });
}

// Nothing was written before (no note was indexed to write to): the result
// stands. Roots added meanwhile come in with the rescan it starts.
void MarkdownDB::finishFirstIndex(const QList<QUrl>& roots, MarkdownFileIndexer::RootIndex index)
{
    m_readFiles = std::move(index.readFiles);
    m_documents = std::move(index.documents);
    ++m_generation;
    m_indexing = false;
    if (roots != m_roots) {
        m_pending.everything = true;
        startRescan();
    }
    Q_EMIT documentsChanged();
    Q_EMIT indexingFinished();
    // The walk's buffers, its shared texts and the tables it grew are freed
    // by now, and so is what the pages built from the index for the moment.
    HeapTrim::giveBackFreePagesInBackground();
}

void MarkdownDB::waitForRescanForTesting()
{
    m_rescans->waitUntilIdle();
}

QList<const DirectoryWatcher*> MarkdownDB::rootWatchers() const
{
    QList<const DirectoryWatcher*> watchers;
    for (const QUrl& root : m_roots) {
        const DirectoryWatcher* watcher = m_watches.watcherFor(root.toLocalFile());
        if (watcher && !watchers.contains(watcher))
            watchers.append(watcher);
    }
    return watchers;
}

qsizetype MarkdownDB::watchedFolderCount() const
{
    qsizetype count = 0;
    for (const DirectoryWatcher* watcher : rootWatchers())
        count += watcher->watchedFolderCount();
    return count;
}

bool MarkdownDB::isWalking() const
{
    const QList<const DirectoryWatcher*> watchers = rootWatchers();
    return std::ranges::any_of(watchers, [](const DirectoryWatcher* watcher) { return watcher->isWalking(); });
}

DirectoryWatcher& MarkdownDB::watcherForTesting(qsizetype index) const
{
    return *m_watches.watcherFor(m_roots.at(index).toLocalFile());
}
