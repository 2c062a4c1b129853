#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class DirectoryWatcher;
class FolderWatchHub;
class NoteStore;

// Keeps the note store's trees in step with the vault on disk: every batch of
// changes anywhere below the vault folder (by other programs, by the file
// manager, by the store's own saves, which move a note in date order) has the
// store list again only the folders that hold the changed paths, in the
// background. A batch that lost events (a full kernel queue) has the store
// walk the whole vault instead, on the thread pool, asked for on a later turn
// than the watch's delivery. The vault is followed through the application's
// one watch of it (which the Markdown index shares); the batches it brings are
// gathered for the delay from the first, so a burst gives one refresh. Hidden
// files count; a watch limit or a vault folder that goes away is logged by the
// watch and leaves watched what can be, and the store's own operations still
// refresh. The watcher never keeps the store alive; after the store is gone,
// batches are ignored.
class VaultWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDelay{1500};

    VaultWatcher(NoteStore* store, FolderWatchHub& watches, std::chrono::milliseconds delay = defaultDelay,
                 QObject* parent = nullptr);
    ~VaultWatcher() override;

    // Stops following any earlier folder, then follows this one and
    // everything below it. False when the folder cannot be watched at all;
    // nothing is followed then.
    bool start(const QUrl& folder);
    bool isWatching() const;
    // A batch is being gathered and its refresh not yet queued.
    bool hasPendingBatch() const;
    // The watch serving the vault: lets tests hand it records the kernel
    // cannot be made to send. Only after a successful start.
    DirectoryWatcher& watcherForTesting() const;

private:
    void stop();
    void batchArrived(const QStringList& paths, bool everything);
    void refresh();

    QPointer<NoteStore> m_store;
    FolderWatchHub& m_watches;
    std::optional<int> m_follow;
    QString m_folder;
    QTimer m_gathering;
    QSet<QString> m_pendingPaths;
    bool m_pendingEverything = false;
};
