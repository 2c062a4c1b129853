#include "RecentNotes.h"

#include "DirectoryScanner.h"

#include <QDir>
#include <QHash>

#include <algorithm>

namespace RecentNotes {

namespace {

bool isUnderSectionRoot(const QString& path, const QList<TreeSection>& sections)
{
    return std::any_of(sections.cbegin(), sections.cend(),
                       [&path](const TreeSection& section) { return path.startsWith(section.config.rootPath); });
}

void appendRows(QList<RecentItem>& rows, const QList<FileNode>& nodes,
                const std::optional<FileTreeConfig>& treeConfig, const Sources& sources,
                std::optional<int> scope)
{
    for (const FileNode& file : DirectoryScanner::allFiles(nodes)) {
        const QString path = file.url.toLocalFile();
        const int group = sources.groupPrefixes ? groupOf(path, *sources.groupPrefixes) : 0;
        if (scope ? group != *scope : !treeConfig && isUnderSectionRoot(path, sources.sections))
            continue;
        rows.append(RecentItem{file.url, file.name, file.modifiedAt, treeConfig, group});
    }
}

QList<RecentItem> capped(const QList<RecentItem>& rows, std::optional<int> scope, qint64 cap)
{
    if (scope)
        return rows.first(std::min<qint64>(cap, rows.size()));
    QList<RecentItem> kept;
    QHash<int, qint64> keptPerGroup;
    for (const RecentItem& row : rows) {
        qint64& count = keptPerGroup[row.groupIndex];
        if (count < cap) {
            ++count;
            kept.append(row);
        }
    }
    return kept;
}

} // namespace

int groupOf(const QString& path, const QList<GroupPrefix>& prefixes)
{
    for (const GroupPrefix& entry : prefixes) {
        if (path.startsWith(entry.prefix) || QStringView(entry.prefix).chopped(1) == path)
            return entry.group;
    }
    return 0;
}

QList<RecentItem> build(const Sources& sources, std::optional<int> scope, qint64 cap)
{
    QList<RecentItem> rows;
    appendRows(rows, sources.vaultTree, std::nullopt, sources, scope);
    for (const TreeSection& section : sources.sections)
        appendRows(rows, section.nodes, section.config, sources, scope);
    std::stable_sort(rows.begin(), rows.end(), [](const RecentItem& a, const RecentItem& b) {
        return a.modDate > b.modDate;
    });
    return capped(rows, scope, std::max<qint64>(cap, 0));
}

QString relativePath(const QUrl& vault, const QUrl& note)
{
    const QString vaultPath = QDir::cleanPath(vault.toLocalFile());
    QString path = QDir::cleanPath(note.toLocalFile());
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > path.lastIndexOf(u'/') + 1)
        path.truncate(dot);
    if (!path.startsWith(vaultPath))
        return path;
    QString rest = path.sliced(vaultPath.size());
    if (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return rest;
}

} // namespace RecentNotes
