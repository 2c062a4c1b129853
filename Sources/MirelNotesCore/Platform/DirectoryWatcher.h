#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

// Reports changes below a folder, read straight from inotify on the owner's
// thread (QFileSystemWatcher watches no trees, and its folder watches miss
// writes in place). Events are gathered for `coalescingDelay` from the first one
// and then delivered as one batch, so a burst (a save, a copy of many files)
// gives one `changed` signal; a change that keeps going gives one batch per
// delay, never none.
//
// Two modes:
// - recursive: the folder and every real folder below it. The folders below
//   the root are walked and watched off the owner's thread (a start returns
//   once the root itself is watched; `isWalking` says when the rest is), and
//   the signals still come on the owner's thread. As the folder walks do, a
//   link to a folder is reported but never entered (the root itself may be a
//   link), so a link to "/" or a link loop costs one entry, not the disk; nor
//   is anything below a root inside "/proc", "/sys" or "/dev" watched. Folders
//   that appear are watched at once and whatever they already hold is
//   reported, so a file made in a new folder right after the folder is not
//   missed. Folders that go away are dropped.
// - single folder: the folder's own entries, optionally only those with given
//   names. A write in place, a create, a delete and a rename onto or away from a
//   name are all reported, so another program's atomic replace of a watched file
//   is seen at once.
//
// A root that is removed or moved away is looked for again every
// `rootPollInterval`; once a folder is back at its path it is watched again and
// everything in it is reported as changed. A recursive start may also be asked
// to wait, in the same way, for a root that is not there yet.
//
// A full kernel queue (IN_Q_OVERFLOW) loses events, so the batch then says that
// everything may have changed. Running out of inotify watches (the user's
// max_user_watches) is logged once per watcher and reported by
// `watchLimitReached`; the folders that could be watched stay watched. A folder
// that cannot be watched for another reason (no read right, a path too long)
// is logged once.
class DirectoryWatcher : public QObject {
    Q_OBJECT
public:
    // inotify_add_watch's signature; replaceable so tests can make it fail.
    using AddWatchFunction = std::function<int(int descriptor, const char* path, std::uint32_t mask)>;

    static constexpr std::chrono::milliseconds rootPollInterval{1000};

    explicit DirectoryWatcher(std::chrono::milliseconds coalescingDelay, QObject* parent = nullptr);
    ~DirectoryWatcher() override;
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Each start stops any earlier watch first. False when the folder cannot be
    // watched at all (missing, not a folder, no inotify descriptor).
    bool startRecursive(const QString& folder);
    // As startRecursive, but with nothing at the path yet the folder is looked
    // for as a root that went away is, and watched once it is there. False
    // when something else is at the path or there is no inotify descriptor.
    bool startRecursiveWhenThere(const QString& folder);
    // With `names` empty every entry of the folder counts.
    bool startSingleFolder(const QString& folder, const QStringList& names = {});
    // Releases every watch and the descriptor; a batch still gathering is dropped.
    void stop();

    bool isWatching() const { return descriptor >= 0; }
    // The watched folder as given to the last start (absolute, cleaned); empty when idle.
    QString folder() const { return rootPath; }
    // Folders under watch right now (the root included).
    qsizetype watchedFolderCount() const;
    // Since the last start, some folder could not be watched for lack of watches.
    bool isWatchLimitReached() const;
    // Events read and gathered, their batch not yet delivered.
    bool hasPendingBatch() const { return batchTimer.isActive(); }
    // Folders below the root are still being walked and watched, or what a
    // walk found is not yet gathered into a batch.
    bool isWalking() const;
    // The root went away and is looked for until it is back.
    bool isWaitingForRoot() const { return rootPoll.isActive(); }

    // Hands raw inotify records to the event handler as if read from the kernel:
    // lets tests produce a queue overflow, which no test can force for real.
    void handleEventsForTesting(QByteArrayView records);
    // The function is called on the walks' threads too.
    void setAddWatchFunctionForTesting(AddWatchFunction function);

Q_SIGNALS:
    // One burst of changes: each changed path once, sorted (a folder's own path
    // when the folder itself went away). `everything` is true when events were
    // lost and the caller should treat the whole folder as changed.
    void changed(const QStringList& paths, bool everything);
    // Sent on a later turn of the event loop, once per start at most.
    void watchLimitReached();

private:
    // The watches of one start, shared with the walks that add to them.
    struct Watches;

    enum class Missing { refuse, await };

    bool start(const QString& folder, bool recursive, const QStringList& names, Missing missing = Missing::refuse);
    bool openDescriptor();
    // Watches the root itself and, in recursive mode, begins the walk below it.
    bool watchRoot(bool reportContents);
    void readEvents();
    void handleEvents(QByteArrayView records);
    void handleEvent(int watch, std::uint32_t mask, const QString& name);
    void handleFolderAppeared(const QString& path);
    void handleOverflow();
    void handleRootGone();
    void lookForRoot();
    // Watches the real folders below `top` (itself included) on another thread;
    // with `reportContents`, every entry found is reported as changed.
    void beginWalk(const QString& top, bool reportContents);
    void walkFinished(const std::shared_ptr<Watches>& walked, const QStringList& found);
    void reportEntries(const QString& folder);
    void unwatchTree(const QString& path);
    void report(const QString& path);
    void deliverBatch();

    int descriptor = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer batchTimer{this};
    QTimer rootPoll{this};
    bool recursiveMode = false;
    QString rootPath;
    QSet<QString> nameFilter;
    std::shared_ptr<Watches> watches;
    bool rootLimitReached = false; // the last start failed for lack of watches
    QSet<QString> pendingPaths;
    bool pendingEverything = false;
    // One log line per watcher, however often a start fails; shared with the walks.
    std::shared_ptr<std::atomic_bool> problemLogged = std::make_shared<std::atomic_bool>(false);
    AddWatchFunction addWatch;
};
