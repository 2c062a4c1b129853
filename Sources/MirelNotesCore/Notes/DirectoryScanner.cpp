#include "DirectoryScanner.h"

#include "FileKind.h"

namespace {

QString cleanPath(const QUrl& folder)
{
    return fileUrl(folder.toLocalFile()).toLocalFile();
}

FileNode fileNode(const FolderWalker::Entry& entry, FileKind kind, const QDateTime& scanTime)
{
    const QString name = kind == FileKind::note ? entry.name.left(entry.name.lastIndexOf(u'.')) : entry.name;
    return {QUrl::fromLocalFile(entry.path), name, false, {}, entry.modifiedAt.value_or(scanTime)};
}

} // namespace

DirectoryScanner::DirectoryScanner(std::optional<FolderScanSettings> settings)
    : m_order(std::move(settings))
{
}

QList<FileNode> DirectoryScanner::scan(const QUrl& folder) const
{
    const std::optional<FolderWalker::Folder> root = FolderWalker::open(cleanPath(folder));
    return root ? scanFolder(*root, QDateTime::currentDateTime()) : QList<FileNode>();
}

QList<FileNode> DirectoryScanner::scanFolder(const FolderWalker::Folder& folder, const QDateTime& scanTime) const
{
    QList<FileNode> folders;
    QList<FileNode> files;
    for (const FolderWalker::Entry& entry : FolderWalker::entries(folder, FolderWalker::Dates::read)) {
        if (entry.isDirectory) {
            const std::optional<FolderWalker::Folder> sub = FolderWalker::descend(folder, entry);
            folders.append({QUrl::fromLocalFile(entry.path), entry.name, true,
                            sub ? scanFolder(*sub, scanTime) : QList<FileNode>(),
                            entry.modifiedAt.value_or(scanTime)});
        } else if (const std::optional<FileKind> kind = FileKinds::kindOf(entry.name)) {
            files.append(fileNode(entry, *kind, scanTime));
        }
    }
    return m_order.arrange(folder.path, std::move(folders), std::move(files));
}

std::optional<QHash<QString, QUrl>> DirectoryScanner::imageIndex(const QUrl& vault)
{
    QHash<QString, QUrl> index;
    const bool walked = FolderWalker::forEach(cleanPath(vault), FolderWalker::Dates::skip,
                                              [&index](const FolderWalker::Entry& entry) {
        if (entry.isDirectory || FileKinds::kindOf(entry.name) != FileKind::image)
            return true;
        const QString key = entry.name.toLower();
        if (!index.contains(key))
            index.insert(key, QUrl::fromLocalFile(entry.path));
        return true;
    });
    if (!walked)
        return std::nullopt;
    return index;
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

std::optional<QUrl> DirectoryScanner::newestFile(const QList<FileNode>& files)
{
    const FileNode* newest = nullptr;
    for (const FileNode& file : files) {
        if (!newest || file.modifiedAt > newest->modifiedAt)
            newest = &file;
    }
    return newest ? std::optional(newest->url) : std::nullopt;
}
