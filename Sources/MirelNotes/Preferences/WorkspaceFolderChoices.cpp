#include "WorkspaceFolderChoices.h"

#include <QSet>

namespace WorkspaceFolderChoices {

QList<FileTreeConfig> available(const QList<WorkspaceConfig>& workspaces, const QList<FileTreeConfig>& trees,
                                qsizetype position)
{
    QSet<QUuid> takenByOthers;
    for (qsizetype i = 0; i < workspaces.size(); ++i) {
        if (i != position && workspaces.at(i).fileTreeID)
            takenByOthers.insert(*workspaces.at(i).fileTreeID);
    }
    QList<FileTreeConfig> choices;
    for (const FileTreeConfig& tree : trees) {
        if (!takenByOthers.contains(tree.id))
            choices.append(tree);
    }
    return choices;
}

} // namespace WorkspaceFolderChoices
