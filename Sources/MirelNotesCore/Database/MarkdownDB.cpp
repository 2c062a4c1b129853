#include "MarkdownDB.h"

#include "MarkdownFileIndexer.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/DirectoryWatcher.h"
#include "MirelNotesCore/Platform/PathGuard.h"
#include "MirelNotesCore/Platform/SerialExecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QPointer>

#include <algorithm>

namespace {
// Gathers the events of one save (temporary file, rename) into one batch.
constexpr std::chrono::milliseconds watchCoalescing{50};
} // namespace

MarkdownDB::MarkdownDB(const QList<QUrl>& roots, QObject* parent)
    : MarkdownDB(roots, FirstIndex::now, parent)
{
}

MarkdownDB::MarkdownDB(const QList<QUrl>& roots, FirstIndex firstIndex, QObject* parent)
    : QObject(parent)
    , m_rescans(std::make_unique<SerialExecutor>(QStringLiteral("markdowndb.rescan")))
{
    m_rescanTimer.setSingleShot(true);
    m_rescanTimer.setInterval(defaultRescanDelay);
    connect(&m_rescanTimer, &QTimer::timeout, this, &MarkdownDB::startRescan);
    for (const QUrl& root : roots) {
        const QUrl url = standardized(root);
        m_roots.append(url);
        m_rootSet.insert(url);
    }
    if (firstIndex == FirstIndex::inBackground) {
        startFirstIndex();
    } else {
        MarkdownFileIndexer::RootIndex index = buildIndex(m_roots, {}, nullptr);
        m_documents = std::move(index.documents);
        m_readFiles = std::move(index.readFiles);
    }
    for (const QUrl& root : std::as_const(m_roots))
        startWatching(root);
}

MarkdownDB::~MarkdownDB()
{
    m_rescanTimer.stop();
    m_stopping->store(true);
    m_watchers.clear();
    m_rescans.reset(); // a running rescan stops at its next file
}

QUrl MarkdownDB::primaryRoot() const
{
    return m_roots.isEmpty() ? fileUrl(QDir::homePath()) : m_roots.first();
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
    MarkdownFileIndexer::RootIndex index = buildIndex({url}, m_readFiles, nullptr);
    m_readFiles.insert(index.readFiles);
    QHash<QUrl, MarkdownDocument> documents = m_documents;
    documents.insert(index.documents);
    publish(std::move(documents));
    startWatching(url);
}

void MarkdownDB::indexAll()
{
    MarkdownFileIndexer::RootIndex index = buildIndex(m_roots, m_readFiles, nullptr);
    m_readFiles = std::move(index.readFiles);
    publish(std::move(index.documents));
}

bool MarkdownDB::isIndexable(const QUrl& url) const
{
    if (!url.isLocalFile() || !url.fileName().endsWith(QLatin1String(".md"), Qt::CaseInsensitive))
        return false;
    const QString path = url.toLocalFile();
    return std::any_of(m_roots.begin(), m_roots.end(),
                       [&path](const QUrl& root) { return PathGuard::isInside(root.toLocalFile(), path); });
}

QList<QUrl> MarkdownDB::reindex(const QList<QUrl>& urls)
{
    Q_ASSERT(QThread::currentThread() == thread());
    QList<QUrl> refused;
    QSet<QUrl> changed;
    QHash<QUrl, MarkdownDocument> documents = m_documents;
    for (const QUrl& url : urls) {
        if (!isIndexable(url)) {
            AppLogger::log(QStringLiteral("Not re-read: %1 is no Markdown file inside a root").arg(url.toString()),
                           QStringLiteral("markdowndb"), LogEntry::Level::warning);
            refused.append(url);
        } else if (!QFileInfo(url.toLocalFile()).exists() && !QFileInfo(url.toLocalFile()).isSymLink()) {
            if (documents.remove(url) > 0)
                changed.insert(url);
        } else if (std::optional<MarkdownDocument> document = MarkdownFileIndexer::parseFile(url)) {
            documents.insert(url, std::move(*document));
            changed.insert(url);
        }
    }
    publish(std::move(documents));
    if (!changed.isEmpty())
        Q_EMIT documentChanged(changed);
    return refused;
}

// A later root's record of a file replaces an earlier root's.
MarkdownFileIndexer::RootIndex MarkdownDB::buildIndex(const QList<QUrl>& roots,
                                                      const MarkdownFileIndexer::ReadFiles& previous,
                                                      const std::atomic_bool* stop)
{
    MarkdownFileIndexer::RootIndex result;
    for (const QUrl& root : roots) {
        MarkdownFileIndexer::RootIndex index =
            MarkdownFileIndexer::indexRoot(root.toLocalFile(), m_parsePool, previous, stop);
        result.documents.insert(index.documents);
        result.readFiles.insert(index.readFiles);
        result.filesRead += index.filesRead;
    }
    return result;
}

void MarkdownDB::publish(QHash<QUrl, MarkdownDocument> documents)
{
    ++m_generation;
    if (documents == m_documents)
        return;
    m_documents = std::move(documents);
    Q_EMIT documentsChanged();
}

void MarkdownDB::startWatching(const QUrl& root)
{
    auto watcher = std::make_unique<DirectoryWatcher>(watchCoalescing);
    if (!watcher->startSingleFolder(root.toLocalFile()))
        return; // the root stays, unwatched
    connect(watcher.get(), &DirectoryWatcher::changed, this, &MarkdownDB::scheduleRescan);
    m_watchers.push_back(std::move(watcher));
}

void MarkdownDB::scheduleRescan()
{
    m_rescanTimer.start();
}

void MarkdownDB::startRescan()
{
    const quint64 generation = m_generation;
    const QList<QUrl> roots = m_roots;
    const MarkdownFileIndexer::ReadFiles previous = m_readFiles;
    const std::shared_ptr<std::atomic_bool> stopping = m_stopping;
    QPointer<MarkdownDB> guard(this);
    m_rescans->post([this, guard, generation, roots, previous, stopping] {
        MarkdownFileIndexer::RootIndex index = buildIndex(roots, previous, stopping.get());
        if (stopping->load())
            return;
        // `this` lives until this job ends (the destructor waits for it); the
        // queued call is dropped with it if it goes before the call runs.
        QMetaObject::invokeMethod(
            this,
            [guard, generation, index = std::move(index)]() mutable {
                if (guard)
                    guard->finishRescan(generation, std::move(index));
            },
            Qt::QueuedConnection);
    });
    emit rescanStarted();
}

void MarkdownDB::finishRescan(quint64 generation, MarkdownFileIndexer::RootIndex index)
{
    if (generation != m_generation) {
        scheduleRescan(); // the index changed meanwhile: this result may undo that
    } else {
        m_readFiles = std::move(index.readFiles);
        if (index.documents != m_documents) {
            m_documents = std::move(index.documents);
            ++m_generation;
            Q_EMIT documentsChanged();
        }
    }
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
    if (roots != m_roots)
        startRescan();
    Q_EMIT documentsChanged();
    Q_EMIT indexingFinished();
}

void MarkdownDB::waitForRescanForTesting()
{
    m_rescans->waitUntilIdle();
}
