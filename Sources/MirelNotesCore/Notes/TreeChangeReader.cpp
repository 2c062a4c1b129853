#include "TreeChangeReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThreadPool>

#include <mutex>

// Shared with the reads in flight: a read hands its result back only while
// the reader lives; the lock keeps it from posting while the reader goes.
// The reader's end also stops the reads still listing: the quit waits on the
// thread pool, and many changed folders are a long read.
struct TreeChangeReader::Lifetime {
    std::mutex mutex;
    TreeChangeReader* owner = nullptr;
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
};

TreeChangeReader::TreeChangeReader(SourceOf sourceOf, Arrived arrived, QObject* parent)
    : QObject(parent)
    , m_sourceOf(std::move(sourceOf))
    , m_arrived(std::move(arrived))
    , m_lifetime(std::make_shared<Lifetime>())
{
    m_lifetime->owner = this;
}

TreeChangeReader::~TreeChangeReader()
{
    stop();
}

void TreeChangeReader::stop()
{
    m_lifetime->stopped->store(true);
    std::lock_guard lock(m_lifetime->mutex);
    m_lifetime->owner = nullptr;
}

void TreeChangeReader::read(const QString& root, const QStringList& paths)
{
    const QString cleaned = QDir::cleanPath(root);
    if (m_reading.contains(cleaned)) {
        m_waiting[cleaned].append(paths);
        return;
    }
    start(cleaned, paths);
}

void TreeChangeReader::start(const QString& root, const QStringList& paths)
{
    std::optional<Source> source = m_sourceOf(root);
    if (!source)
        return;
    m_reading.insert(root);
    QThreadPool::globalInstance()->start([root, paths, source = std::move(*source), lifetime = m_lifetime] {
        QElapsedTimer timer;
        timer.start();
        const DirectoryScanner scanner(source.settings, lifetime->stopped);
        Read read{root, paths, TreeChanges::read(root, paths, source.nodes, scanner), 0, source.wholeWalks};
        read.nanoseconds = timer.nsecsElapsed();
        std::lock_guard lock(lifetime->mutex);
        if (TreeChangeReader* owner = lifetime->owner) {
            QMetaObject::invokeMethod(
                owner, [owner, read = std::move(read)] { owner->finish(read); }, Qt::QueuedConnection);
        }
    });
}

void TreeChangeReader::finish(const Read& read)
{
    m_reading.remove(read.root);
    m_arrived(read);
    if (const QStringList waiting = m_waiting.take(read.root); !waiting.isEmpty())
        this->read(read.root, waiting);
}
