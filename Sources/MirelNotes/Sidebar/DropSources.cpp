#include "DropSources.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/FolderCopy.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The path of a file URL on this machine, or none. Relative paths would be
// resolved against the working directory, which says nothing about where the
// user dragged from; a URL naming another host would be read as a path here.
std::optional<QString> localPath(const QUrl& url)
{
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    const QString path = host.isEmpty()                      ? url.toLocalFile()
                         : host == QLatin1String("localhost") ? url.path()
                                                              : QString();
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return std::nullopt;
    return path;
}

} // namespace

namespace DropSources {

QList<QUrl> localFiles(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (const std::optional<QString> path = localPath(url))
            files.append(fileUrl(*path));
    }
    return files;
}

QList<QUrl> sources(const QList<QUrl>& dropped, const QSet<QUrl>& selectedURLs)
{
    if (dropped.isEmpty() || selectedURLs.size() <= 1 || !selectedURLs.contains(dropped.first()))
        return dropped;
    QList<QUrl> selection = localFiles(selectedURLs.values());
    std::sort(selection.begin(), selection.end(),
              [](const QUrl& a, const QUrl& b) { return a.toLocalFile() < b.toLocalFile(); });
    return selection;
}

QList<QUrl> movableInto(const QList<QUrl>& sources, const QUrl& destination)
{
    const std::optional<QString> folder = localPath(destination);
    if (!folder)
        return {};
    QList<QUrl> movable;
    for (const QUrl& source : sources) {
        const std::optional<QString> path = localPath(source);
        if (path && !FolderCopy::isWithinItem(*path, *folder))
            movable.append(source);
    }
    return movable;
}

std::optional<QUrl> reorderedItem(const QList<QUrl>& urls)
{
    const QList<QUrl> files = localFiles(urls);
    return files.isEmpty() ? std::nullopt : std::optional<QUrl>(files.last());
}

bool isInFolder(const QUrl& item, const QUrl& folder)
{
    const std::optional<QString> itemPath = localPath(item);
    const std::optional<QString> folderPath = localPath(folder);
    return itemPath && folderPath && fileUrl(QFileInfo(*itemPath).path()) == fileUrl(*folderPath);
}

} // namespace DropSources
