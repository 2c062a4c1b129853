#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class DirectoryWatcher;

// One recursive watch per folder tree, for every part of the application that
// follows a folder: the note store and the Markdown index both follow the
// vault and the file trees, and each inotify watch counts against the user's
// max_user_watches, so a folder is watched once however many follow it, and
// lost events are seen once and reach every follower.
//
// A followed folder below another followed one through real folders (a
// recursive watch enters no link) is served by that one's watch; folders that
// name one real folder (a link to it) share a watch whose reports reach each
// under its own path. A follower gets each batch's paths at or below its
// folder, its folder itself when a folder above it changed (it may be gone),
// and every batch that lost events with `everything` set. A missing folder is
// watched once it is made. Batches come `batching` after their first change
// (DirectoryWatcher's coalescing); a follower that wants a longer spell
// gathers them itself.
class FolderWatchHub : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList& paths, bool everything)>;

    static constexpr std::chrono::milliseconds defaultBatching{50};

    explicit FolderWatchHub(std::chrono::milliseconds batching = defaultBatching, QObject* parent = nullptr);
    ~FolderWatchHub() override;
    FolderWatchHub(const FolderWatchHub&) = delete;
    FolderWatchHub& operator=(const FolderWatchHub&) = delete;

    // Follows the folder and everything below it; the handler runs on this
    // thread while `receiver` lives. The id given lets go of it. A follower
    // that replaces its folders follows the new ones before letting go of the
    // old, so a folder in both keeps its watch.
    int follow(const QString& folder, QObject* receiver, Handler handler);
    void unfollow(int id);

    // The watch serving a followed folder; none when nothing could watch it.
    DirectoryWatcher* watcherFor(const QString& folder) const;
    // The folders under watch in every tree, the roots included.
    qsizetype watchedFolderCount() const;
    // Some tree's folders are still being walked to be watched.
    bool isWalking() const;

private:
    struct Watch {
        QString root;
        QStringList aliases; // followed paths naming the root's folder, the root first
        std::unique_ptr<DirectoryWatcher> watcher;
    };
    struct Follower {
        int id = 0;
        QString folder;
        QPointer<QObject> receiver;
        Handler handler;
        // The watch serving it, and the path naming the watched folder its
        // reports are given under; empty when nothing watches it.
        QString servedBy;
        QString alias;
    };

    // Works out the roots the followed folders need, keeps the watches of
    // those already watched and starts the others.
    void rebuild();
    std::vector<std::unique_ptr<Watch>> planWatches() const;
    void route(Follower& follower) const;
    const Watch* watchOf(const QString& root) const;
    void deliver(const QString& root, const QStringList& paths, bool everything);

    std::chrono::milliseconds m_batching;
    std::vector<Follower> m_followers;
    std::vector<std::unique_ptr<Watch>> m_watches;
    int m_nextId = 1;
};
