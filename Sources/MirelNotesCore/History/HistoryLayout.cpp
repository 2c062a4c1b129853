/*
 * Maps a slug to its folder by a name check, then a containment check, and deletes entries without
 * following links.
 */
#include "HistoryLayout.h"

#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace HistoryLayout {

bool isAcceptableSlug(const QString& slug)
{
    return PathGuard::isPlainName(slug);
}

std::optional<QString> workspaceFolder(const QString& storagePath, const QString& slug)
{
    if (!isAcceptableSlug(slug))
        return std::nullopt;
    return PathGuard::resolveInside(storagePath, workspacesFolder + QLatin1Char('/') + slug);
}

bool removeEntry(const QString& path)
{
    // isDir() follows links, so a link to a folder needs the second test.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    // exists() is false for a dangling link, hence the link test; a path already absent gives
    // true.
    return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
}

} // namespace HistoryLayout
