/*
 * Flattens a tree of nodes into rows, depth first, with an explicit stack of half-read child
 * lists, and slips in the placeholder for a folder being named.
 */
#include "VisibleItems.h"

#include <QStack>

namespace VisibleItems {

FileNode pendingFolderNode(const QString& editingName, const QDateTime& now)
{
    return FileNode{pendingFolderSentinel(), editingName, true, {}, now};
}

QList<TreeItem> make(const QList<FileNode>& nodes, const std::optional<QUrl>& parent, const QSet<QUrl>& expandedFolders,
                     const std::optional<QUrl>& pendingFolderParent, const QString& editingName, const QDateTime& now)
{
    std::optional<FileNode> pending;
    if (pendingFolderParent)
        pending = pendingFolderNode(editingName, now);
    const auto pendingUnder = [&](const std::optional<QUrl>& folder) {
        // A list without a parent folder never matches here.
        return pending && folder && *folder == *pendingFolderParent;
    };

    struct Level {
        // Points into the caller's tree, which must stay unchanged during the walk.
        const QList<FileNode>* list;
        qsizetype next;
    };
    QList<TreeItem> rows;
    QStack<Level> stack;
    if (pendingUnder(parent))
        rows.append({*pending, 0});
    stack.push({&nodes, 0});
    while (!stack.isEmpty()) {
        Level& level = stack.top();
        if (level.next == level.list->size()) {
            stack.pop();
            continue;
        }
        // Moves on before any push, so the walk resumes at the next sibling once the children are
        // done.
        const FileNode& node = level.list->at(level.next++);
        // The stack holds one level per open ancestor plus this one: top-level nodes see a size of
        // 1 and get depth 0, their children 2 and depth 1.
        const int depth = int(stack.size()) - 1;
        rows.append({node, depth});
        if (!node.isDirectory || !expandedFolders.contains(node.url))
            continue;
        if (pendingUnder(node.url))
            rows.append({*pending, depth + 1});
        // The push may reallocate the stack, so `level` must not be used after it.
        stack.push({&node.children, 0});
    }
    return rows;
}

} // namespace VisibleItems
