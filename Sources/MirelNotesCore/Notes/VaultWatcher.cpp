/*
 * Turns the change batches reported for the vault folder into rescans by the store. A batch lands
 * in batchArrived, which adds it to the pending paths and flag and starts the single-shot timer;
 * when that fires, refresh empties both and picks a full or a partial rescan. The number in
 * m_follow ties the object to the hub's watch, and an empty one means nothing is followed.
 */
#include "VaultWatcher.h"

#include "NoteStore.h"

#include "MirelNotesCore/Platform/DirectoryWatcher.h"
#include "MirelNotesCore/Platform/FolderWatchHub.h"

#include <QFileInfo>

#include <utility>

VaultWatcher::VaultWatcher(NoteStore* store, FolderWatchHub& watches, std::chrono::milliseconds delay,
                           QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_watches(watches)
{
    m_gathering.setSingleShot(true);
    m_gathering.setInterval(delay);
    connect(&m_gathering, &QTimer::timeout, this, &VaultWatcher::refresh);
}

VaultWatcher::~VaultWatcher()
{
    stop();
}

bool VaultWatcher::start(const QUrl& folder)
{
    // Emptying m_follow first makes start return false when the new path is not a folder, while
    // the old number is still at hand to give back.
    const std::optional<int> earlier = std::exchange(m_follow, std::nullopt);
    m_folder = folder.toLocalFile();
    if (QFileInfo(m_folder).isDir()) {
        m_follow = m_watches.follow(m_folder, this, [this](const QStringList& paths, bool everything) {
            batchArrived(paths, everything);
        });
    }
    // Let go of only now, so that following the same folder again keeps its watch.
    if (earlier)
        m_watches.unfollow(*earlier);
    // A follow without a watcher behind it is given back, so the result is false.
    if (m_follow && !m_watches.watcherFor(m_folder))
        stop();
    return m_follow.has_value();
}

void VaultWatcher::stop()
{
    if (m_follow)
        m_watches.unfollow(*m_follow);
    m_follow.reset();
    m_gathering.stop();
}

bool VaultWatcher::isWatching() const
{
    const DirectoryWatcher* watcher = m_follow ? m_watches.watcherFor(m_folder) : nullptr;
    return watcher && watcher->isWatching();
}

bool VaultWatcher::hasPendingBatch() const
{
    const DirectoryWatcher* watcher = m_follow ? m_watches.watcherFor(m_folder) : nullptr;
    return m_gathering.isActive() || (watcher && watcher->hasPendingBatch());
}

DirectoryWatcher& VaultWatcher::watcherForTesting() const
{
    return *m_watches.watcherFor(m_folder);
}

void VaultWatcher::batchArrived(const QStringList& paths, bool everything)
{
    m_pendingPaths.unite(QSet<QString>(paths.cbegin(), paths.cend()));
    m_pendingEverything |= everything;
    // A running timer is not restarted: with the default 1500 ms, batches at 0, 1000 and 1400 ms
    // give one refresh at 1500, and a steady stream cannot put it off forever.
    if (!m_gathering.isActive())
        m_gathering.start();
}

// Lost events leave no telling what changed: the store walks the whole vault
// once, in the background, from a turn of its own after the watch's
// delivery, merged with other requests.
void VaultWatcher::refresh()
{
    QStringList paths(m_pendingPaths.cbegin(), m_pendingPaths.cend());
    // A set has no fixed order; sorting gives the store the same list for the same paths.
    paths.sort();
    const bool everything = std::exchange(m_pendingEverything, false);
    m_pendingPaths.clear();
    if (!m_store)
        return;
    if (everything)
        m_store->requestRescan();
    else
        m_store->rescanChanged(paths);
}
