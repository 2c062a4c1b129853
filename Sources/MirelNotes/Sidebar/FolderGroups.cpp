#include "FolderGroups.h"

#include "TreeItem.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceOperations.h"

QList<qint64> assignedGroups(const AppPreferences& prefs, const QString& path)
{
    if (path == pendingFolderSentinel().path())
        return {};
    // The visible groups are those the preferences call visible, in display
    // order, so that a workspace hidden on its own never shows a dot.
    const QList<qint64> visible = prefs.visibleWorkspaceIndices();
    QList<qint64> groups;
    for (qint64 group : prefs.tabGroupOrder()) {
        const std::optional<QString> root = prefs.rootPath(group);
        if (visible.contains(group) && root && WorkspaceOperations::samePath(*root, path))
            groups.append(group);
    }
    return groups;
}
