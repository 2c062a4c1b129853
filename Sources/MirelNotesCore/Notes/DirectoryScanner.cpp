#include "DirectoryScanner.h"

#include "FileKind.h"

#include <algorithm>

namespace {

QString cleanPath(const QUrl& folder)
{
    return fileUrl(folder.toLocalFile()).toLocalFile();
}

QDateTime dateOf(const FolderWalker::Entry& entry, const QDateTime& scanTime)
{
    return entry.modifiedMSecs ? fileDate(*entry.modifiedMSecs) : scanTime;
}

FileNode fileNode(const FolderWalker::Entry& entry, FileKind kind, const QDateTime& scanTime)
{
    const QString name = kind == FileKind::note ? entry.name.left(entry.name.lastIndexOf(u'.')) : entry.name;
    return {QUrl::fromLocalFile(entry.path), name, false, {}, dateOf(entry, scanTime)};
}

// The first image of a name wins: a later one of the same name is a copy
// elsewhere in the vault.
void addImage(QHash<QString, QUrl>& images, const QString& key, const QUrl& url)
{
    if (!images.contains(key))
        images.insert(key, url);
}

} // namespace

DirectoryScanner::DirectoryScanner(std::optional<FolderScanSettings> settings, FolderWalker::StopFlag stop)
    : m_order(std::move(settings))
    , m_stop(std::move(stop))
{
}

QList<FileNode> DirectoryScanner::scan(const QUrl& folder) const
{
    const std::optional<FolderWalker::Folder> root = FolderWalker::open(cleanPath(folder));
    if (root)
        FolderWalker::stopWhen(*root, m_stop);
    return root ? scanFolder(*root, QDateTime::currentDateTimeUtc(), nullptr) : QList<FileNode>();
}

std::optional<DirectoryScanner::FolderScan> DirectoryScanner::scanWithImages(
    const QUrl& folder, FolderWalker::HiddenEntryVisitor hiddenEntries) const
{
    const std::optional<FolderWalker::Folder> root = FolderWalker::open(cleanPath(folder));
    if (!root)
        return std::nullopt;
    FolderWalker::stopWhen(*root, m_stop);
    if (hiddenEntries)
        FolderWalker::visitHiddenEntries(*root, std::move(hiddenEntries));
    FolderScan result;
    result.nodes = scanFolder(*root, QDateTime::currentDateTimeUtc(), &result.images);
    return result;
}

QList<FileNode> DirectoryScanner::relist(const FolderWalker::Folder& folder, const Keep& keep) const
{
    if (m_stop)
        FolderWalker::stopWhen(folder, m_stop);
    return scanFolder(folder, QDateTime::currentDateTimeUtc(), nullptr, keep);
}

QList<FileNode> DirectoryScanner::rearrange(const QString& folderPath, const QList<FileNode>& nodes) const
{
    QList<FileNode> folders;
    QList<FileNode> files;
    for (const FileNode& node : nodes)
        (node.isDirectory ? folders : files).append(node);
    return m_order.arrange(folderPath, std::move(folders), std::move(files));
}

QList<FileNode> DirectoryScanner::scanFolder(const FolderWalker::Folder& folder, const QDateTime& scanTime,
                                             QHash<QString, QUrl>* images, const Keep& keep) const
{
    QList<FileNode> folders;
    QList<FileNode> files;
    for (const FolderWalker::Entry& entry : FolderWalker::entries(folder, FolderWalker::Dates::read)) {
        if (entry.isDirectory) {
            QList<FileNode> children;
            if (!keep || !keep(entry)) {
                if (const std::optional<FolderWalker::Folder> sub = FolderWalker::descend(folder, entry))
                    children = scanFolder(*sub, scanTime, images);
            }
            folders.append({QUrl::fromLocalFile(entry.path), entry.name, true, std::move(children),
                            dateOf(entry, scanTime)});
        } else if (const std::optional<FileKind> kind = FileKinds::kindOf(entry.name)) {
            files.append(fileNode(entry, *kind, scanTime));
            if (images && *kind == FileKind::image)
                addImage(*images, entry.name.toLower(), files.constLast().url);
        }
    }
    return m_order.arrange(folder.path, std::move(folders), std::move(files));
}

QList<FileNode> DirectoryScanner::allFiles(const QList<FileNode>& nodes)
{
    QList<FileNode> files;
    for (const FileNode& node : nodes) {
        if (node.isDirectory)
            files.append(allFiles(node.children));
        else
            files.append(node);
    }
    return files;
}

bool DirectoryScanner::holdsAFile(const QList<FileNode>& nodes)
{
    return std::any_of(nodes.cbegin(), nodes.cend(),
                       [](const FileNode& node) { return !node.isDirectory || holdsAFile(node.children); });
}

std::optional<QUrl> DirectoryScanner::newestFile(const QList<FileNode>& files)
{
    const FileNode* newest = nullptr;
    for (const FileNode& file : files) {
        if (!newest || file.modifiedAt > newest->modifiedAt)
            newest = &file;
    }
    return newest ? std::optional(newest->url) : std::nullopt;
}
