#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class DirectoryWatcher;

// Watches a fixed set of folders (recursively) and reports the folders in which
// something changed, on the GUI thread, in a later turn than the change was
// read. Changes are gathered for one second from the first, so a burst gives one
// report. The report names the folder of each change (a folder that went away:
// its parent), absolute, without a final "/"; order and repeats are not kept,
// as the owner only rescans. A batch that lost events reports the roots.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const QStringList& changedFolders)>;

    FolderWatcher(QStringList paths, Callback callback, QObject* parent = nullptr);
    ~FolderWatcher() override;

    const QStringList& paths() const { return m_paths; }
    bool isRunning() const { return !m_watchers.empty(); }

    // Watches the paths, restarting when already running; a path that cannot be
    // watched is skipped (the owner tells the user). Only changes from now on
    // are reported.
    void start();
    // The folders below the roots are still being walked and watched, off
    // this thread: a change in one of them is seen once it is watched.
    bool isWalking() const;
    // The roots (absolute, cleaned) the last start could not watch.
    const QStringList& unwatchable() const { return m_unwatchable; }
    // Nothing new is reported after this; a report already queued arrives once.
    void stop();

    void setCoalescingDelayForTesting(std::chrono::milliseconds delay) { m_delay = delay; }

private:
    void report(const QString& root, const QStringList& changed, bool everything);

    QStringList m_paths;
    QStringList m_unwatchable;
    Callback m_callback;
    std::chrono::milliseconds m_delay{1000};
    std::vector<std::unique_ptr<DirectoryWatcher>> m_watchers;
};
