#include "VaultWatcher.h"

#include "NoteStore.h"

VaultWatcher::VaultWatcher(NoteStore* store, std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_watcher(delay)
{
    connect(&m_watcher, &DirectoryWatcher::changed, this, &VaultWatcher::batchArrived);
}

bool VaultWatcher::start(const QUrl& folder)
{
    return m_watcher.startRecursive(folder.toLocalFile());
}

bool VaultWatcher::isWatching() const
{
    return m_watcher.isWatching();
}

bool VaultWatcher::hasPendingBatch() const
{
    return m_watcher.hasPendingBatch();
}

// Lost events leave no telling what changed: the store walks the whole vault
// once, in the background, from a turn of its own after the watcher's
// delivery, merged with other requests.
void VaultWatcher::batchArrived(const QStringList& paths, bool everything)
{
    if (!m_store)
        return;
    if (everything)
        m_store->requestRescan();
    else
        m_store->rescanChanged(paths);
}
