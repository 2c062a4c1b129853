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

// The paths are not looked at: whatever a batch holds, the store rescans once.
// A request, so the refresh runs on a turn of its own, after the watcher's
// delivery, and merges with other requests made before it runs.
void VaultWatcher::batchArrived()
{
    if (m_store)
        m_store->requestRescan();
}
