/*
 * Pure rules that reduce a multi-selection and a single selection to one set, and a tree lookup
 * that keeps its path on an explicit stack. Nothing here holds state between calls.
 */
#include "SidebarSelection.h"

#include <QStack>

namespace SidebarSelection {

QSet<QUrl> urlSet(const std::optional<QUrl>& url)
{
    return url ? QSet<QUrl>{*url} : QSet<QUrl>{};
}

QSet<QUrl> deletionTargetURLs(const QSet<QUrl>& selectedURLs, const std::optional<QUrl>& selectedURL)
{
    return selectedURLs.size() > 1 ? selectedURLs : urlSet(selectedURL);
}

QSet<QUrl> highlightedURLs(const QSet<QUrl>& selectedURLs, const std::optional<QUrl>& selectedURL)
{
    return !selectedURLs.isEmpty() ? selectedURLs : urlSet(selectedURL);
}

std::optional<FileNode> findNode(const QUrl& url, const QList<FileNode>& nodes)
{
    struct Level {
        const QList<FileNode>* list;
        qsizetype next;
    };
    QStack<Level> stack;
    stack.push({&nodes, 0});
    while (!stack.isEmpty()) {
        Level& level = stack.top();
        if (level.next == level.list->size()) {
            stack.pop();
            continue;
        }
        // The index moves on before the push below, because that push may reallocate the stack and
        // leave level dangling. The node itself lives in the caller's lists and is not affected.
        const FileNode& node = level.list->at(level.next++);
        if (node.url == url)
            return node;
        if (node.isDirectory && !node.children.isEmpty())
            stack.push({&node.children, 0});
    }
    return std::nullopt;
}

} // namespace SidebarSelection
