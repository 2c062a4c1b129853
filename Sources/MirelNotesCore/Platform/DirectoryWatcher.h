#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>

class QSocketNotifier;

// Reports changes below a folder, read straight from inotify on the owner's
// thread (QFileSystemWatcher watches no trees, and its folder watches miss
// writes in place). Events are gathered for `coalescingDelay` from the first one
// and then delivered as one batch, so a burst (a save, a copy of many files)
// gives one `changed` signal; a change that keeps going gives one batch per
// delay, never none.
//
// Two modes:
// - recursive: the folder and every folder below it. Folders that appear are
//   watched at once and whatever they already hold is reported, so a file made
//   in a new folder right after the folder is not missed. Folders that go away
//   are dropped. A linked folder is followed, but a folder already watched under
//   another path (a link loop) is not watched twice.
// - single folder: the folder's own entries, optionally only those with given
//   names. A write in place, a create, a delete and a rename onto or away from a
//   name are all reported, so another program's atomic replace of a watched file
//   is seen at once.
//
// A full kernel queue (IN_Q_OVERFLOW) loses events, so the batch then says that
// everything may have changed. Running out of inotify watches (the user's
// max_user_watches) is logged once per watcher and reported by
// `watchLimitReached`; the folders that could be watched stay watched.
class DirectoryWatcher : public QObject {
    Q_OBJECT
public:
    // inotify_add_watch's signature; replaceable so tests can make it fail.
    using AddWatchFunction = std::function<int(int descriptor, const char* path, std::uint32_t mask)>;

    explicit DirectoryWatcher(std::chrono::milliseconds coalescingDelay, QObject* parent = nullptr);
    ~DirectoryWatcher() override;
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Each start stops any earlier watch first. False when the folder cannot be
    // watched at all (missing, not a folder, no inotify descriptor).
    bool startRecursive(const QString& folder);
    // With `names` empty every entry of the folder counts.
    bool startSingleFolder(const QString& folder, const QStringList& names = {});
    // Releases every watch and the descriptor; a batch still gathering is dropped.
    void stop();

    bool isWatching() const { return descriptor >= 0; }
    // The watched folder as given to the last start (absolute, cleaned); empty when idle.
    QString folder() const { return rootPath; }
    // Folders under watch right now (the root included).
    qsizetype watchedFolderCount() const { return folderByWatch.size(); }
    // Since the last start, some folder could not be watched for lack of watches.
    bool isWatchLimitReached() const { return limitReached; }
    // Events read and gathered, their batch not yet delivered.
    bool hasPendingBatch() const { return batchTimer.isActive(); }

    // Hands raw inotify records to the event handler as if read from the kernel:
    // lets tests produce a queue overflow, which no test can force for real.
    void handleEventsForTesting(QByteArrayView records);
    void setAddWatchFunctionForTesting(AddWatchFunction function);

Q_SIGNALS:
    // One burst of changes: each changed path once, sorted (a folder's own path
    // when the folder itself went away). `everything` is true when events were
    // lost and the caller should treat the whole folder as changed.
    void changed(const QStringList& paths, bool everything);
    // Sent on a later turn of the event loop, once per start at most.
    void watchLimitReached();

private:
    bool start(const QString& folder, bool recursive, const QStringList& names);
    bool openDescriptor();
    void readEvents();
    void handleEvents(QByteArrayView records);
    void handleEvent(int watch, std::uint32_t mask, const QString& name);
    void handleFolderAppeared(const QString& path);
    void handleOverflow();
    // Watches `path` and, in recursive mode, the folders below it; with
    // `reportContents`, every entry found is reported as changed.
    void watchTree(const QString& path, bool reportContents);
    // True when the folder at `path` is watched now and this is the path it is
    // watched under, so its entries are to be walked.
    bool watchFolder(const QString& path);
    void unwatchTree(const QString& path);
    void forgetWatch(int watch);
    void noteWatchLimit(const QString& path);
    void logProblemOnce(const QString& message);
    void report(const QString& path);
    void deliverBatch();

    struct WatchedFolder {
        QString path;      // as reached from the root; the paths reported
        QString canonical; // links resolved; one watch per canonical folder
    };

    int descriptor = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer batchTimer{this};
    bool recursiveMode = false;
    QString rootPath;
    QSet<QString> nameFilter;
    QHash<int, WatchedFolder> folderByWatch;
    QHash<QString, int> watchByPath;
    QHash<QString, QString> pathByCanonical;
    QSet<QString> pendingPaths;
    bool pendingEverything = false;
    bool limitReached = false;
    bool problemLogged = false; // one log line per watcher, however often a start fails
    AddWatchFunction addWatch;
};
