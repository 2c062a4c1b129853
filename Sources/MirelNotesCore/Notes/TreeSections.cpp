/*
 * Works out which scanned nodes stand for each configured file tree and answers lookups in them,
 * holding no state between calls. Results already at hand are preferred to the disk: the scan
 * callback runs when neither a fresh nor a current section has the root, or when no section holds
 * the folder asked for. Lookups walk the nodes recursively and return copies, so the sections
 * passed in stay unchanged.
 */
#include "TreeSections.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace TreeSections {
namespace {

// A folder path as a prefix of the paths inside it. Cleaned, so that a root
// stored with a final "/" still matches.
QString folderPrefix(const QString& path)
{
    // The file system root "/" already ends with a slash and must not get a second one, or no path
    // would start with it.
    const QString clean = QDir::cleanPath(path);
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

QList<FileNode> timedScan(const FileTreeConfig& config, const Scan& scan)
{
    QElapsedTimer timer;
    timer.start();
    QList<FileNode> nodes = scan(fileUrl(config.rootPath));
    const qint64 nanoseconds = timer.nsecsElapsed();
    // The message cuts to whole milliseconds while the last argument keeps the fraction: 2,500,000
    // ns gives "2ms" and 0.0025 seconds.
    AppLogger::log(QStringLiteral("rescanFileTree: %1ms — %2").arg(nanoseconds / 1'000'000).arg(config.displayName()),
                   QStringLiteral("fileIO"), LogEntry::Level::info, std::nullopt, double(nanoseconds) / 1e9);
    return nodes;
}

} // namespace

QList<TreeSection> rebuild(const QList<FileTreeConfig>& fileTrees, const QList<TreeSection>& current,
                           const QList<FreshTreeScan>& fresh, const Scan& scan)
{
    QHash<QString, QList<FileNode>> freshNodes;
    // Each insert puts back the value already stored for that root, if there is one, so a later
    // duplicate cannot replace the first.
    for (const FreshTreeScan& section : fresh)
        freshNodes.insert(section.config.rootPath, freshNodes.value(section.config.rootPath, section.nodes));
    QHash<QString, QList<FileNode>> keptNodes;
    for (const TreeSection& section : current)
        keptNodes.insert(section.config.rootPath, keptNodes.value(section.config.rootPath, section.nodes));

    QList<TreeSection> sections;
    for (const FileTreeConfig& config : fileTrees) {
        const QString& root = config.rootPath;
        // Tested by key and not by content, so a root scanned as empty counts as known and is not
        // scanned again.
        if (freshNodes.contains(root)) {
            sections.append({config, freshNodes.value(root)});
        } else if (keptNodes.contains(root)) {
            sections.append({config, keptNodes.value(root)});
        } else {
            // A second new tree on the same root shares this scan.
            keptNodes.insert(root, timedScan(config, scan));
            sections.append({config, keptNodes.value(root)});
        }
    }
    return sections;
}

QList<GroupPrefix> groupPrefixes(const RootPathOfGroup& rootPath, int groupCount)
{
    QList<GroupPrefix> prefixes;
    // A workspace whose tree entry lost its folder holds no file: as "/" it
    // would take every note from the workspace that holds it.
    for (int group = 0; group < groupCount; ++group) {
        if (const std::optional<QString> path = rootPath(group); path && !path->isEmpty())
            prefixes.append({folderPrefix(*path), group});
    }
    // Longest first lets a search that stops at the first match find the innermost root:
    // "/notes/work/" (12 characters) comes before "/notes/" (7).
    std::ranges::stable_sort(prefixes, [](const GroupPrefix& left, const GroupPrefix& right) {
        return left.prefix.size() > right.prefix.size();
    });
    return prefixes;
}

std::optional<QList<FileNode>> hookNodes(const QString& rootPath, const QList<TreeSection>& sections,
                                         const Scan& scan)
{
    const QString root = QDir::cleanPath(rootPath);
    for (const TreeSection& section : sections) {
        if (QDir::cleanPath(section.config.rootPath) == root)
            return section.nodes;
        if (root.startsWith(folderPrefix(section.config.rootPath))) {
            // A miss here is not final: later sections are tried, then the disk.
            if (std::optional<QList<FileNode>> found = findSubtreeChildren(fileUrl(root), section.nodes))
                return found;
        }
    }
    if (!QFileInfo::exists(root))
        return std::nullopt;
    return scan(fileUrl(root));
}

std::optional<QList<FileNode>> findSubtreeChildren(const QUrl& target, const QList<FileNode>& nodes)
{
    const QString targetPath = target.toLocalFile();
    for (const FileNode& node : nodes) {
        if (node.url == target)
            return node.isDirectory ? node.children : QList<FileNode>{node};
        // The added slash keeps the descent out of siblings that share a beginning: for
        // "/n/ab/x.md" it enters "/n/ab" but not "/n/a".
        if (node.isDirectory && targetPath.startsWith(node.url.toLocalFile() + u'/')) {
            if (std::optional<QList<FileNode>> found = findSubtreeChildren(target, node.children))
                return found;
        }
    }
    return std::nullopt;
}

QList<FileNode> findChildren(const QUrl& folder, const QList<FileNode>& nodes)
{
    for (const FileNode& node : nodes) {
        if (node.url == folder)
            return node.children;
        // An empty result also stands for "not found", so the search goes on past a matching
        // folder that has no entries.
        if (node.isDirectory) {
            QList<FileNode> found = findChildren(folder, node.children);
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

QStringList reorderedNames(QStringList names, const QString& item, const std::optional<QString>& target)
{
    names.removeAll(item);
    // Looked up after the removal, so the index fits the shortened list: moving a before c in [a,
    // b, c] searches [b, c], finds 1 and gives [b, a, c].
    const qsizetype before = target ? names.indexOf(*target) : -1;
    if (before >= 0)
        names.insert(before, item);
    else
        names.append(item);
    return names;
}

} // namespace TreeSections
