#include "FolderGroups.h"

#include "TreeItem.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceOperations.h"

QList<qint64> assignedGroups(const AppPreferences& prefs, const QString& path)
{
    if (path == pendingFolderSentinel().path())
        return {};
    // A workspace hidden on its own is never shown, even inside the visible count.
    const QList<qint64> visible = prefs.visibleWorkspaceIndices();
    const QList<qint64> order = prefs.tabGroupOrder();
    const qsizetype shown = std::min<qsizetype>(order.size(), prefs.tabGroupVisibleCount());
    QList<qint64> groups;
    for (qsizetype i = 0; i < shown; ++i) {
        const qint64 group = order.at(i);
        const std::optional<QString> root = prefs.rootPath(group);
        if (visible.contains(group) && root && WorkspaceOperations::samePath(*root, path))
            groups.append(group);
    }
    return groups;
}
