#pragma once

#include "MirelNotesCore/Platform/DirectoryWatcher.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>

class NoteStore;

// Keeps the note store's trees in step with the vault on disk: every batch of
// changes anywhere below the vault folder (by other programs, by the file
// manager, by the store's own saves, which move a note in date order) has the
// store list again only the folders that hold the changed paths, in the
// background. A batch that lost events (a full kernel queue) has the store
// walk the whole vault instead, on the thread pool, asked for on a later turn
// than the watcher's delivery. The coalescing delay folds a burst into one batch. Hidden files
// count; a watch limit or a vault folder that goes away is logged by the
// watcher and leaves watched what can be, and the store's own operations still
// refresh. The watcher never keeps the store alive; after the store is gone,
// batches are ignored.
class VaultWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDelay{1500};

    explicit VaultWatcher(NoteStore* store, std::chrono::milliseconds delay = defaultDelay,
                          QObject* parent = nullptr);

    // Stops any earlier watch, then watches the folder and everything below
    // it. False when the folder cannot be watched at all; nothing is watched then.
    bool start(const QUrl& folder);
    bool isWatching() const;
    // A batch is being gathered and its refresh not yet queued.
    bool hasPendingBatch() const;
    // Lets tests hand the watcher records the kernel cannot be made to send.
    DirectoryWatcher& watcherForTesting() { return m_watcher; }

private:
    void batchArrived(const QStringList& paths, bool everything);

    QPointer<NoteStore> m_store;
    DirectoryWatcher m_watcher;
};
