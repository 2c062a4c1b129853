#include "FileTreeWatcher.h"

#include "NoteStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>

namespace {

bool isAtOrBelow(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

bool isLink(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The folder's recursive watch reports what happens at the path: it lies
// below the folder through real folders only, as the watch enters no link
// (one not made yet will be a real folder when it is).
bool isWatchedWith(const QString& path, const QString& folder)
{
    if (!isAtOrBelow(path, folder))
        return false;
    for (QString below = path; below.size() > folder.size(); below.truncate(below.lastIndexOf(u'/'))) {
        if (isLink(below))
            return false;
    }
    return true;
}

// A root that the application can list; a missing folder, a file or a folder
// without read and search rights is not.
bool isListableFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace

FileTreeWatcher::FileTreeWatcher(NoteStore* store, const QUrl& vault, std::chrono::milliseconds delay,
                                 QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_vault(QDir::cleanPath(vault.toLocalFile()))
    , m_delay(delay)
{
}

FileTreeWatcher::~FileTreeWatcher() = default;

QStringList FileTreeWatcher::rootsToWatch(const QList<FileTreeConfig>& trees, const QString& vault)
{
    QStringList roots;
    for (const FileTreeConfig& tree : trees) {
        const QString root = QDir::cleanPath(tree.rootPath);
        if (!tree.rootPath.isEmpty() && !isWatchedWith(root, vault) && !roots.contains(root))
            roots.append(root);
    }
    const QStringList all = roots;
    roots.removeIf([&all](const QString& root) {
        return std::any_of(all.cbegin(), all.cend(),
                           [&root](const QString& other) { return other != root && isWatchedWith(root, other); });
    });
    return roots;
}

void FileTreeWatcher::watch(const QList<FileTreeConfig>& trees)
{
    m_watches.clear();
    for (const QString& root : rootsToWatch(trees, m_vault))
        add(root);
    QStringList unreadable;
    for (const FileTreeConfig& tree : trees) {
        const QString root = QDir::cleanPath(tree.rootPath);
        if (!isListableFolder(root) && !unreadable.contains(root))
            unreadable.append(root);
    }
    if (!unreadable.isEmpty())
        Q_EMIT this->unreadable(unreadable);
}

void FileTreeWatcher::add(const QString& root)
{
    const QString canonical = QFileInfo(root).canonicalFilePath();
    for (const std::unique_ptr<Watch>& watch : m_watches) {
        if (!canonical.isEmpty() && QFileInfo(watch->roots.first()).canonicalFilePath() == canonical) {
            watch->roots.append(root);
            return;
        }
    }
    auto watch = std::make_unique<Watch>();
    watch->roots = {root};
    watch->watcher = std::make_unique<DirectoryWatcher>(m_delay);
    // A root not made yet is watched once it is, its section filled then.
    if (!watch->watcher->startRecursiveWhenThere(root))
        return; // named by `unreadable`; its section shows nothing
    const Watch* self = watch.get();
    connect(watch->watcher.get(), &DirectoryWatcher::changed, this,
            [this, self](const QStringList& paths, bool everything) { report(*self, paths, everything); });
    m_watches.push_back(std::move(watch));
}

QStringList FileTreeWatcher::watchedRoots() const
{
    QStringList roots;
    for (const std::unique_ptr<Watch>& watch : m_watches) {
        if (!watch->watcher->isWaitingForRoot())
            roots.append(watch->roots.first());
    }
    return roots;
}

bool FileTreeWatcher::isWalking() const
{
    return std::any_of(m_watches.cbegin(), m_watches.cend(),
                       [](const std::unique_ptr<Watch>& watch) { return watch->watcher->isWalking(); });
}

// The changed paths under each root that names the watched folder, so that
// every tree rooted there is selected by its own path, and only the folders
// holding them are listed again; lost events stand for the whole folder,
// which is walked again.
void FileTreeWatcher::report(const Watch& watch, const QStringList& paths, bool everything)
{
    if (!m_store)
        return;
    const QString reported = watch.roots.first();
    QStringList changed;
    for (const QString& root : watch.roots) {
        if (everything) {
            changed.append(root);
            continue;
        }
        for (const QString& path : paths)
            changed.append(root + path.sliced(std::min(reported.size(), path.size())));
    }
    if (everything)
        m_store->rescanFileTree(changed);
    else
        m_store->rescanChanged(changed);
}
