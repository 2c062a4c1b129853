#include "FileTreeWatcher.h"

#include "NoteStore.h"

#include "MirelNotesCore/Platform/DirectoryWatcher.h"
#include "MirelNotesCore/Platform/FolderReach.h"
#include "MirelNotesCore/Platform/FolderWatchHub.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// A root that the application can list; a missing folder, a file or a folder
// without read and search rights is not.
bool isListableFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace

FileTreeWatcher::FileTreeWatcher(NoteStore* store, const QUrl& vault, FolderWatchHub& watches,
                                 std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_vault(QDir::cleanPath(vault.toLocalFile()))
    , m_watches(watches)
{
    m_gathering.setSingleShot(true);
    m_gathering.setInterval(delay);
    connect(&m_gathering, &QTimer::timeout, this, &FileTreeWatcher::refresh);
}

FileTreeWatcher::~FileTreeWatcher()
{
    unfollowAll(m_follows);
}

QStringList FileTreeWatcher::rootsToWatch(const QList<FileTreeConfig>& trees, const QString& vault)
{
    QStringList roots;
    for (const FileTreeConfig& tree : trees) {
        const QString root = QDir::cleanPath(tree.rootPath);
        if (!tree.rootPath.isEmpty() && !FolderReach::isWatchedWith(root, vault) && !roots.contains(root))
            roots.append(root);
    }
    const QStringList all = roots;
    roots.removeIf([&all](const QString& root) {
        return std::any_of(all.cbegin(), all.cend(),
                           [&root](const QString& other) { return other != root && FolderReach::isWatchedWith(root, other); });
    });
    return roots;
}

// The new roots are followed before the old are let go of, so that a root
// in both keeps its watch.
void FileTreeWatcher::watch(const QList<FileTreeConfig>& trees)
{
    const std::vector<Follow> earlier = std::exchange(m_follows, {});
    for (const QString& root : rootsToWatch(trees, m_vault)) {
        // A root not made yet is watched once it is, its section filled then.
        const int id = m_watches.follow(root, this, [this, root](const QStringList& paths, bool everything) {
            batchArrived(paths, everything, root);
        });
        m_follows.push_back({root, id});
    }
    unfollowAll(earlier);
    QStringList unreadable;
    for (const FileTreeConfig& tree : trees) {
        const QString root = QDir::cleanPath(tree.rootPath);
        if (!isListableFolder(root) && !unreadable.contains(root))
            unreadable.append(root);
    }
    if (!unreadable.isEmpty())
        Q_EMIT this->unreadable(unreadable);
}

void FileTreeWatcher::unfollowAll(const std::vector<Follow>& follows)
{
    for (const Follow& follow : follows)
        m_watches.unfollow(follow.id);
}

QStringList FileTreeWatcher::watchedRoots() const
{
    QStringList roots;
    QList<const DirectoryWatcher*> seen;
    for (const Follow& follow : m_follows) {
        const DirectoryWatcher* watcher = m_watches.watcherFor(follow.root);
        if (watcher && !watcher->isWaitingForRoot() && !seen.contains(watcher)) {
            roots.append(follow.root);
            seen.append(watcher);
        }
    }
    return roots;
}

bool FileTreeWatcher::isWalking() const
{
    return std::ranges::any_of(m_follows, [this](const Follow& follow) {
        const DirectoryWatcher* watcher = m_watches.watcherFor(follow.root);
        return watcher && watcher->isWalking();
    });
}

void FileTreeWatcher::batchArrived(const QStringList& paths, bool everything, const QString& root)
{
    m_pendingPaths.append(paths);
    if (everything && !m_pendingWholeRoots.contains(root))
        m_pendingWholeRoots.append(root);
    if (!m_gathering.isActive())
        m_gathering.start();
}

// The changed paths come under each root's own path, so that every tree
// rooted there is selected by it, and only the folders holding them are
// listed again; lost events stand for the whole folder, which is walked again.
void FileTreeWatcher::refresh()
{
    QStringList paths = std::exchange(m_pendingPaths, {});
    const QStringList whole = std::exchange(m_pendingWholeRoots, {});
    if (!m_store)
        return;
    if (!whole.isEmpty())
        m_store->rescanFileTree(whole);
    paths.removeIf([&whole](const QString& path) {
        return std::ranges::any_of(whole, [&path](const QString& root) {
            return path == root || path.startsWith(root + u'/');
        });
    });
    if (!paths.isEmpty()) {
        paths.sort();
        paths.removeDuplicates();
        m_store->rescanChanged(paths);
    }
}
