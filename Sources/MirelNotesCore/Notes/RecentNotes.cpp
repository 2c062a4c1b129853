#include "RecentNotes.h"

#include "DirectoryScanner.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace RecentNotes {

namespace {

bool isUnderSectionRoot(const QString& path, const QList<TreeSection>& sections)
{
    return std::any_of(sections.cbegin(), sections.cend(), [&path](const TreeSection& section) {
        return path.startsWith(QDir::cleanPath(section.config.rootPath) + u'/');
    });
}

// One key per file whichever source lists it: its path under its source's
// root with the root's links resolved, so that nested trees, the same folder
// configured twice or a tree whose root links into another list a file once.
class FileKeys {
public:
    explicit FileKeys(const std::optional<FileTreeConfig>& tree)
        : m_root(tree ? QDir::cleanPath(tree->rootPath) : QString())
        , m_canonicalRoot(tree ? QFileInfo(m_root).canonicalFilePath() : QString())
    {
    }

    QString key(const QString& path) const
    {
        if (m_canonicalRoot.isEmpty() || !path.startsWith(m_root + u'/'))
            return path;
        return m_canonicalRoot + path.sliced(m_root.size());
    }

private:
    QString m_root;
    QString m_canonicalRoot;
};

// The vault's files that a section lists are left to the section, which
// carries the tree they belong to.
void appendRows(QList<RecentItem>& rows, QSet<QString>& listed, const QList<FileNode>& nodes,
                const std::optional<FileTreeConfig>& treeConfig, const Sources& sources,
                std::optional<int> scope)
{
    const FileKeys keys(treeConfig);
    for (const FileNode& file : DirectoryScanner::allFiles(nodes)) {
        const QString path = file.url.toLocalFile();
        const int group = sources.groupPrefixes ? groupOf(path, *sources.groupPrefixes) : 0;
        if ((scope && group != *scope) || (!treeConfig && isUnderSectionRoot(path, sources.sections)))
            continue;
        const QString key = keys.key(path);
        if (listed.contains(key))
            continue;
        listed.insert(key);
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
    QSet<QString> listed;
    appendRows(rows, listed, sources.vaultTree, std::nullopt, sources, scope);
    for (const TreeSection& section : sources.sections)
        appendRows(rows, listed, section.nodes, section.config, sources, scope);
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
