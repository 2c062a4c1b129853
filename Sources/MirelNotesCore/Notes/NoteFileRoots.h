#pragma once

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Where a note file may be read and written, for every holder of one (the
// note store's open note, a sticky note): inside the vault or a file tree,
// with every link followed. A link put in a note's place that leads out of
// all of them is neither read nor written through.
namespace NoteFileRoots {

// The vault's folder and the file trees' roots; empty parts left out.
QStringList of(const QString& vault, const QList<FileTreeConfig>& fileTrees);
// Why `path` must not be read or written: its real path lies outside every
// root. None when it lies inside one, or when there are no roots.
std::optional<QString> leadsOut(const QString& path, const QStringList& roots);
// True when `path` as written (no link followed) lies inside one of the roots.
bool isPlacedIn(const QString& path, const QStringList& roots);

} // namespace NoteFileRoots
