/*
 * Converts the starred set between its stored form and the rows shown. A stored value becomes a
 * set of file URLs through restored and goes back through stored. The scanned trees, flattened by
 * allFiles, are then matched against the set: starredNodes keeps the files found, and missingURLs
 * finds the stars without a file, which missingItems turns into rows.
 */
#include "StarredNotes.h"

#include "DirectoryScanner.h"
#include "FolderOrder.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

namespace StarredNotes {

QString defaultsKey()
{
    return QStringLiteral("starredURLs");
}

std::optional<QSet<QUrl>> restored(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    // An empty list, or one whose entries are all skipped, gives an empty set, which differs from
    // the nullopt for a wrong type.
    QSet<QUrl> starred;
    for (const QVariant& entry : stored.toList()) {
        if (entry.typeId() == QMetaType::QString && QDir::isAbsolutePath(entry.toString()))
            starred.insert(fileUrl(entry.toString()));
    }
    return starred;
}

QVariantList stored(const QSet<QUrl>& starred)
{
    QStringList paths;
    paths.reserve(starred.size());
    for (const QUrl& url : starred)
        paths.append(url.toLocalFile());
    paths.sort();
    // Built as a QVariantList because restored checks for exactly that type and would refuse a
    // QStringList.
    QVariantList texts;
    texts.reserve(paths.size());
    for (const QString& path : paths)
        texts.append(path);
    return texts;
}

QList<FileNode> allFiles(const QList<FileNode>& vaultTree, const QList<TreeSection>& sections)
{
    QList<FileNode> files = DirectoryScanner::allFiles(vaultTree);
    for (const TreeSection& section : sections)
        files.append(DirectoryScanner::allFiles(section.nodes));
    return files;
}

QList<FileNode> starredNodes(const QList<FileNode>& candidates, const std::function<bool(const QUrl&)>& isStarred)
{
    QList<FileNode> kept;
    QSet<QUrl> seen;
    for (const FileNode& node : candidates) {
        // The vault's tree and a section can list the same file, which must give one row.
        if (isStarred(node.url) && !seen.contains(node.url)) {
            seen.insert(node.url);
            kept.append(node);
        }
    }
    // A folder's files in name order are sorted by exactly the rule wanted here.
    const FolderOrder byName(FolderScanSettings{FileSortMode::nameAsc, {}});
    return byName.arrange(QString(), {}, std::move(kept));
}

QList<QUrl> missingURLs(const QSet<QUrl>& starred, const QList<FileNode>& files)
{
    QSet<QUrl> scanned;
    for (const FileNode& file : files)
        scanned.insert(file.url);
    QList<QUrl> missing;
    for (const QUrl& url : starred) {
        if (!scanned.contains(url))
            missing.append(url);
    }
    std::ranges::sort(missing, [](const QUrl& left, const QUrl& right) {
        // Upper case sorts first here, so Zoo.md comes before apple.md; /a/x.md and /b/x.md tie by
        // name and are ordered by path.
        const int byName = QString::compare(left.fileName(), right.fileName(), Qt::CaseSensitive);
        return byName != 0 ? byName < 0 : left.toLocalFile() < right.toLocalFile();
    });
    return missing;
}

QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QList<RecentItem> missingItems(const QList<QUrl>& missing)
{
    QList<RecentItem> items;
    items.reserve(missing.size());
    for (const QUrl& url : missing)
        items.append(RecentItem{url, url.fileName(), distantPast(), std::nullopt, 0});
    return items;
}

} // namespace StarredNotes
