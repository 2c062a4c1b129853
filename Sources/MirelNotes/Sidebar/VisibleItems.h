#pragma once

#include "MirelNotes/Ui/TreeItem.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The rows a file list draws for a tree: each node in the store's order, the
// children of open folders right after their folder, one level deeper.
namespace VisibleItems {

// `nodes` are the children of the folder `parent`. While a folder is being
// named (`pendingFolderParent` set), its placeholder row, named `editingName`
// and dated `now`, is the first row under that folder: at the top when it is
// `parent`, else only where that folder is open. Walks without recursion.
QList<TreeItem> make(const QList<FileNode>& nodes, const std::optional<QUrl>& parent, const QSet<QUrl>& expandedFolders,
                     const std::optional<QUrl>& pendingFolderParent, const QString& editingName, const QDateTime& now);

// The placeholder row's node.
FileNode pendingFolderNode(const QString& editingName, const QDateTime& now);

} // namespace VisibleItems
