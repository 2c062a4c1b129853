#pragma once

#include "MirelNotesCore/Settings/FileTreeConfig.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QList>

// The folders a workspace's picker offers, after "None": every configured
// file tree, in order, that no other workspace is bound to. A tree bound to
// the workspace itself stays in its own list.
namespace WorkspaceFolderChoices {

QList<FileTreeConfig> available(const QList<WorkspaceConfig>& workspaces, const QList<FileTreeConfig>& trees,
                                qsizetype position);

} // namespace WorkspaceFolderChoices
