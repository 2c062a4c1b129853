/*
 * Keeps one recursive watch for each root the followed folders need and hands its batches to the
 * followers it serves. Each follow, and each unfollow that removes something, plans the roots anew
 * from the follower list, takes over watchers whose root is unchanged, stops the rest and routes
 * the followers again. A batch then passes through deliver, which renames its paths from the root
 * to the follower's alias and keeps those that concern the followed folder. Followers refer to a
 * watch by its root path, not by pointer, so the list of watches can be replaced as a whole.
 */
#include "FolderWatchHub.h"

#include "DirectoryWatcher.h"
#include "FolderReach.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

bool isAtOrBelow(const QString& path, const QString& folder)
{
    // The added slash keeps "/v/notes2" from counting as below "/v/notes".
    return path == folder || path.startsWith(folder + u'/');
}

} // namespace

FolderWatchHub::FolderWatchHub(std::chrono::milliseconds batching, QObject* parent)
    : QObject(parent)
    , m_batching(batching)
{
}

// Defined here because the header only declares DirectoryWatcher, and the unique_ptr in Watch
// needs the full type to delete it.
FolderWatchHub::~FolderWatchHub() = default;

int FolderWatchHub::follow(const QString& folder, QObject* receiver, Handler handler)
{
    Follower follower;
    follower.id = m_nextId++;
    follower.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    follower.receiver = receiver;
    follower.handler = std::move(handler);
    m_followers.push_back(std::move(follower));
    rebuild();
    return m_followers.back().id;
}

void FolderWatchHub::unfollow(int id)
{
    if (std::erase_if(m_followers, [id](const Follower& follower) { return follower.id == id; }) == 0)
        return;
    rebuild();
}

DirectoryWatcher* FolderWatchHub::watcherFor(const QString& folder) const
{
    const QString cleaned = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Any follower of the folder will do, as routing depends on the folder alone.
    const auto found = std::ranges::find(m_followers, cleaned, &Follower::folder);
    if (found == m_followers.cend())
        return nullptr;
    const Watch* watch = watchOf(found->servedBy);
    return watch ? watch->watcher.get() : nullptr;
}

qsizetype FolderWatchHub::watchedFolderCount() const
{
    qsizetype count = 0;
    for (const std::unique_ptr<Watch>& watch : m_watches)
        count += watch->watcher->watchedFolderCount();
    return count;
}

bool FolderWatchHub::isWalking() const
{
    return std::ranges::any_of(m_watches, [](const std::unique_ptr<Watch>& watch) { return watch->watcher->isWalking(); });
}

void FolderWatchHub::rebuild()
{
    std::vector<std::unique_ptr<Watch>> planned = planWatches();
    for (std::unique_ptr<Watch>& watch : planned) {
        // Matched by root path: the connection made below captured that same path, so it stays
        // right when the watcher moves to the new plan.
        const auto kept = std::ranges::find_if(
            m_watches, [&watch](const std::unique_ptr<Watch>& old) { return old->root == watch->root; });
        if (kept != m_watches.end()) {
            watch->watcher = std::move((*kept)->watcher);
            continue;
        }
        auto watcher = std::make_unique<DirectoryWatcher>(m_batching);
        if (!watcher->startRecursiveWhenThere(watch->root))
            continue; // nothing can watch it; its followers hear nothing
        connect(watcher.get(), &DirectoryWatcher::changed, this,
                [this, root = watch->root](const QStringList& paths, bool everything) {
                    deliver(root, paths, everything);
                });
        watch->watcher = std::move(watcher);
    }
    // A root that could not be started leaves the plan, so the next rebuild tries it again.
    std::erase_if(planned, [](const std::unique_ptr<Watch>& watch) { return !watch->watcher; });
    // A watch no longer needed lets go of its inotify watches now; the object
    // goes later, as a handler that let go of a folder may run inside its signal.
    for (std::unique_ptr<Watch>& old : m_watches) {
        // Null for a watcher the new plan took over, which must keep running.
        if (DirectoryWatcher* dropped = old->watcher.release()) {
            dropped->stop();
            dropped->setParent(this);
            dropped->deleteLater();
        }
    }
    m_watches = std::move(planned);
    // Routing reads m_watches, so it has to follow the swap.
    for (Follower& follower : m_followers)
        route(follower);
}

// The followed folders that no other one's watch reaches, those naming one
// real folder sharing the first one's watch.
std::vector<std::unique_ptr<FolderWatchHub::Watch>> FolderWatchHub::planWatches() const
{
    QStringList folders;
    for (const Follower& follower : m_followers) {
        if (!folders.contains(follower.folder))
            folders.append(follower.folder);
    }
    std::vector<std::unique_ptr<Watch>> planned;
    QStringList canonicals;
    for (const QString& folder : std::as_const(folders)) {
        // With "/v" and "/v/sub" followed, only "/v" gets a watch; if "/v/sub" is a link, the
        // watch of "/v" does not enter it and it is planned too.
        const bool reached = std::ranges::any_of(folders, [&folder](const QString& other) {
            return other != folder && FolderReach::isWatchedWith(folder, other);
        });
        if (reached)
            continue;
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // A missing folder has an empty canonical path and must not match another missing one. An
        // index into canonicals is also one into planned, as both grow together.
        const qsizetype same = canonical.isEmpty() ? -1 : canonicals.indexOf(canonical);
        if (same >= 0) {
            planned.at(size_t(same))->aliases.append(folder);
            continue;
        }
        // The first folder followed gives the root. Once it is let go, another alias becomes the
        // root, and a new watcher is started for it.
        auto watch = std::make_unique<Watch>();
        watch->root = folder;
        watch->aliases = {folder};
        planned.push_back(std::move(watch));
        canonicals.append(canonical);
    }
    return planned;
}

void FolderWatchHub::route(Follower& follower) const
{
    follower.servedBy.clear();
    follower.alias.clear();
    for (const std::unique_ptr<Watch>& watch : m_watches) {
        for (const QString& alias : std::as_const(watch->aliases)) {
            if (FolderReach::isWatchedWith(follower.folder, alias)) {
                follower.servedBy = watch->root;
                follower.alias = alias;
                return;
            }
        }
    }
}

const FolderWatchHub::Watch* FolderWatchHub::watchOf(const QString& root) const
{
    const auto found =
        std::ranges::find_if(m_watches, [&root](const std::unique_ptr<Watch>& watch) { return watch->root == root; });
    return found == m_watches.cend() ? nullptr : found->get();
}

// Each follower of the watch gets the paths at or below its folder, named
// under the path it followed.
void FolderWatchHub::deliver(const QString& root, const QStringList& paths, bool everything)
{
    const std::vector<Follower> followers = m_followers; // a handler may follow or let go
    for (const Follower& follower : followers) {
        if (follower.servedBy != root || !follower.receiver)
            continue;
        if (std::ranges::find(m_followers, follower.id, &Follower::id) == m_followers.cend())
            continue; // let go of by an earlier handler
        QStringList mine;
        for (const QString& path : paths) {
            if (!isAtOrBelow(path, root))
                continue;
            // With root "/v" and alias "/link", "/v/a.md" becomes "/link/a.md".
            const QString named = follower.alias + path.sliced(root.size());
            if (isAtOrBelow(named, follower.folder))
                mine.append(named);
            else if (isAtOrBelow(follower.folder, named))
                mine.append(follower.folder);
        }
        mine.sort();
        // Several changed folders above the followed one each add that same folder.
        mine.removeDuplicates();
        // Lost events are passed on even when no path in the batch concerns this follower.
        if (!mine.isEmpty() || everything)
            follower.handler(mine, everything);
    }
}
