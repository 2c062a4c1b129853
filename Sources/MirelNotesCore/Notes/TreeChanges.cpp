#include "TreeChanges.h"

#include "FileKind.h"
#include "FolderWalker.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <sys/stat.h>

#include <algorithm>
#include <type_traits>

namespace {

QString parentOf(const QString& path)
{
    return path.left(path.lastIndexOf(u'/'));
}

// A path below the root none of whose folders is hidden: the walks never
// enter a hidden folder, so nothing inside one is in the tree. The last part
// may be hidden: its folder's own date changed with it.
bool liesInVisibleFolder(const QString& relative)
{
    const QStringList parts = relative.split(u'/');
    return std::none_of(parts.cbegin(), parts.cend() - 1,
                        [](const QString& part) { return part.isEmpty() || part.startsWith(u'.'); });
}

// A folder itself, not a link to one: a made or moved-in folder.
bool isRealFolder(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool liesInAny(const QString& path, const QSet<QString>& folders)
{
    for (QString folder = path; folder.contains(u'/'); folder = parentOf(folder)) {
        if (folders.contains(folder))
            return true;
    }
    return false;
}

// The node at `path` below the nodes of `rootPath`, descending only into
// folders on the way; null when it is not there.
template <typename Nodes, typename Node = std::conditional_t<std::is_const_v<Nodes>, const FileNode, FileNode>>
Node* findFolder(Nodes& nodes, const QString& rootPath, const QString& path)
{
    Node* found = nullptr;
    Nodes* level = &nodes;
    QString walked = rootPath;
    const QStringList names = path.sliced(rootPath.size() + 1).split(u'/');
    for (const QString& name : names) {
        walked += u'/' + name;
        const QUrl url = QUrl::fromLocalFile(walked);
        const auto at = std::find_if(level->begin(), level->end(),
                                     [&url](const FileNode& node) { return node.isDirectory && node.url == url; });
        if (at == level->end())
            return nullptr;
        found = &*at;
        level = &at->children;
    }
    return found;
}

const QList<FileNode>* childrenAt(const QList<FileNode>& nodes, const QString& rootPath, const QString& path)
{
    if (path == rootPath)
        return &nodes;
    const FileNode* folder = findFolder(nodes, rootPath, path);
    return folder ? &folder->children : nullptr;
}

QDateTime modificationDate(const struct stat& status)
{
    return fileDate(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000);
}

// As the folder's parent lists it: the date of the folder a link leads to.
std::optional<QDateTime> folderDate(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return modificationDate(status);
}

// The date of a file the folder's nodes already show that is still a file of
// its own there (a link to one counts as the file it leads to, as a walk
// lists it): written in place or replaced under the same name by a save.
// None for anything else, which needs the folder listed again.
std::optional<QDateTime> dateOfKnownFile(const QList<FileNode>& current, const QString& rootPath,
                                         const QString& path)
{
    const QList<FileNode>* known = childrenAt(current, rootPath, parentOf(path));
    const QUrl url = QUrl::fromLocalFile(path);
    if (!known || std::none_of(known->cbegin(), known->cend(),
                               [&url](const FileNode& node) { return !node.isDirectory && node.url == url; }))
        return std::nullopt;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return modificationDate(status);
}

// The folder's known entries with the rewritten files' new dates, put in
// display order again (when a date changed): nothing else in it changed, so
// it is not listed again, a listing of a folder of 20,000 notes costing far
// more. Its folders keep the entries the nodes have, and it takes its own
// date, which a save's rename changed.
TreeChanges::Folder withFilesRewritten(const QList<FileNode>& known, const QHash<QUrl, QDateTime>& dates,
                                       const QString& folder, const QString& rootPath,
                                       const DirectoryScanner& scanner)
{
    QList<FileNode> children = known;
    QSet<QUrl> kept;
    for (FileNode& child : children) {
        if (child.isDirectory) {
            child.children.clear();
            kept.insert(child.url);
        } else if (const auto date = dates.constFind(child.url); date != dates.cend()) {
            child.modifiedAt = *date;
        }
    }
    return {folder, dates.isEmpty() ? std::move(children) : scanner.rearrange(folder, children), std::move(kept),
            folder == rootPath ? std::nullopt : folderDate(folder)};
}

void collectImages(const QList<FileNode>& nodes, const QSet<QUrl>& skipped, QList<FileNode>& images)
{
    for (const FileNode& node : nodes) {
        if (node.isDirectory) {
            if (!skipped.contains(node.url))
                collectImages(node.children, skipped, images);
        } else if (FileKinds::kindOf(node.url.fileName()) == FileKind::image) {
            images.append(node);
        }
    }
}

QList<FileNode> without(const QList<FileNode>& nodes, const QList<FileNode>& others)
{
    QSet<QUrl> urls;
    for (const FileNode& node : others)
        urls.insert(node.url);
    QList<FileNode> rest;
    for (const FileNode& node : nodes) {
        if (!urls.contains(node.url))
            rest.append(node);
    }
    return rest;
}

} // namespace

std::optional<TreeChanges> TreeChanges::read(const QString& rootPath, const QStringList& changedPaths,
                                             const QList<FileNode>& current, const DirectoryScanner& scanner)
{
    const QString root = QDir::cleanPath(rootPath);
    QSet<QString> toList;
    QSet<QString> arrived; // made or moved in: walked whole with their parent's listing
    QHash<QString, QHash<QUrl, QDateTime>> rewritten; // by folder: known files written again
    for (const QString& changed : changedPaths) {
        const QString path = QDir::cleanPath(changed);
        if (path == root)
            return std::nullopt;
        if (!path.startsWith(root + u'/') || !liesInVisibleFolder(path.sliced(root.size() + 1)))
            continue;
        const QString folder = parentOf(path);
        if (isRealFolder(path)) {
            arrived.insert(path);
            toList.insert(folder);
        } else if (path.sliced(folder.size() + 1).startsWith(u'.')) {
            rewritten[folder]; // a save's hidden stage: never shown, but its folder's date moved
        } else if (const std::optional<QDateTime> date = dateOfKnownFile(current, root, path)) {
            rewritten[folder].insert(QUrl::fromLocalFile(path), *date);
        } else {
            toList.insert(folder);
        }
    }
    QSet<QString> touched = toList;
    for (auto it = rewritten.cbegin(); it != rewritten.cend(); ++it)
        touched.insert(it.key());
    QStringList folders(touched.cbegin(), touched.cend());
    // Shallowest first, so a folder's date set by its own listing is not
    // overwritten by its parent's.
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        return std::pair(a.count(u'/'), a) < std::pair(b.count(u'/'), b);
    });
    TreeChanges changes;
    for (const QString& folder : std::as_const(folders)) {
        if (liesInAny(folder, arrived))
            continue; // walked whole with the folder it arrived in
        const QList<FileNode>* known = childrenAt(current, root, folder);
        if (!known)
            return std::nullopt;
        if (!toList.contains(folder)) {
            changes.folders.append(withFilesRewritten(*known, rewritten.value(folder), folder, root, scanner));
            continue;
        }
        const std::optional<FolderWalker::Folder> opened = FolderWalker::openBelow(root, folder);
        if (!opened) {
            if (folder == root)
                return std::nullopt;
            continue; // gone again: its parent's listing drops it
        }
        QSet<QUrl> knownFolders;
        for (const FileNode& node : *known) {
            if (node.isDirectory)
                knownFolders.insert(node.url);
        }
        QSet<QUrl> kept;
        const auto keep = [&](const FolderWalker::Entry& entry) {
            const QUrl url = QUrl::fromLocalFile(entry.path);
            const bool isKnown = !arrived.contains(entry.path) && knownFolders.contains(url);
            if (isKnown)
                kept.insert(url);
            return isKnown;
        };
        QList<FileNode> children = scanner.relist(*opened, keep);
        changes.folders.append({folder, std::move(children), std::move(kept),
                                folder == root ? std::nullopt : folderDate(folder)});
    }
    return changes;
}

std::optional<QList<FileNode>> TreeChanges::applyTo(QList<FileNode> nodes, const QString& rootPath) const
{
    const QString root = QDir::cleanPath(rootPath);
    for (const Folder& folder : folders) {
        QList<FileNode>* children = &nodes;
        FileNode* node = nullptr;
        if (folder.path != root) {
            node = findFolder(nodes, root, folder.path);
            if (!node)
                return std::nullopt;
            children = &node->children;
        }
        QList<FileNode> fresh = folder.children;
        for (FileNode& child : fresh) {
            if (!folder.kept.contains(child.url))
                continue;
            const auto old = std::find_if(children->cbegin(), children->cend(),
                                          [&child](const FileNode& known) { return known.url == child.url; });
            if (old == children->cend())
                return std::nullopt;
            child.children = old->children;
        }
        *children = std::move(fresh);
        if (node && folder.date)
            node->modifiedAt = *folder.date;
    }
    return nodes;
}

TreeChanges::ImageChanges TreeChanges::imageChanges(const QList<FileNode>& before, const QList<FileNode>& after,
                                                    const TreeChanges& changes, const QString& rootPath)
{
    const QString root = QDir::cleanPath(rootPath);
    QList<FileNode> old;
    QList<FileNode> now;
    // A folder listed inside another listed one may be counted twice: what
    // both sides hold cancels out.
    for (const Folder& folder : changes.folders) {
        if (const QList<FileNode>* children = childrenAt(before, root, folder.path))
            collectImages(*children, folder.kept, old);
        if (const QList<FileNode>* children = childrenAt(after, root, folder.path))
            collectImages(*children, folder.kept, now);
    }
    return {without(old, now), without(now, old)};
}
