#pragma once

#include "FolderWalker.h"

#include <QDateTime>
#include <QString>

// Staged files (see StagedFile) that a save left behind when the process was
// killed before it could rename or remove them. Only names of that exact form
// are touched, and only those older than this process: a younger one belongs
// to a save that is still running.
namespace SaveLeftovers {

// When this process started, as far as these leftovers are concerned.
QDateTime processStart();

// Removes the leftovers among the hidden entries a walk lists, as it lists
// them (see FolderWalker::visitHiddenEntries): a walk of the vault clears
// them without listing every folder again. Only regular files (no links)
// last written before `before` go; each removal is logged.
FolderWalker::HiddenEntryVisitor remover(const QDateTime& before = processStart());

// Removes the leftovers in the folder and in its subfolders (hidden folders and
// links to folders are not entered) last written before `before`; the number
// removed. Each removal is logged.
int removeStale(const QString& folder, const QDateTime& before = processStart());

} // namespace SaveLeftovers
