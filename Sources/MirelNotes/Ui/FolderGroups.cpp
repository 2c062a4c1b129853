#include "FolderGroups.h"

#include "MirelNotes/Ui/TreeItem.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceOperations.h"

QList<qint64> assignedGroups(const AppPreferences& prefs, const QString& path)
{
    if (path == pendingFolderSentinel().path())
        return {};
    QList<qint64> groups;
    for (qint64 group : visibleGroups(prefs)) {
        const std::optional<QString> root = prefs.rootPath(group);
        if (root && WorkspaceOperations::samePath(*root, path))
            groups.append(group);
    }
    return groups;
}

QList<qint64> visibleGroups(const AppPreferences& prefs)
{
    // A workspace hidden on its own is never shown, even inside the visible count.
    const QList<qint64> visible = prefs.visibleWorkspaceIndices();
    QList<qint64> groups;
    for (qint64 group : prefs.tabGroupOrder()) {
        if (visible.contains(group))
            groups.append(group);
    }
    return groups;
}
