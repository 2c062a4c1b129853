#pragma once

#include <QString>

// Deletes a file or a folder by moving it to the freedesktop.org trash, so the
// user can take it back from the desktop's trash can. Where the trash refuses
// the item (no usable trash folder on its volume, an item the trash cannot
// take), the item is removed permanently instead and the fallback is logged,
// unless the caller asks for the trash only.
namespace Trash {

enum class Fallback {
    removePermanently, // when the trash refuses the item
    none,              // the item stays where it is and the move fails
};

struct Result {
    enum class Outcome {
        trashed,            // `path` is where the item now lies in the trash
        removedPermanently, // `reason` says why the trash refused it
        failed,             // the item, or part of a folder, is still there; `reason` says why
    };
    Outcome outcome = Outcome::failed;
    QString path;
    QString reason;
};

// The user's own trash folder, "$XDG_DATA_HOME/Trash" (or "~/.local/share/Trash").
QString homeTrashPath();

// Moves the item at `path` (a symbolic link itself, never what it points to) to
// the trash, or removes it: a file, a link, or a folder with all it holds.
// A move is taken only when the item landed in the "files" folder of a trash;
// anywhere else it is moved back and the trash counts as refusing it.
Result moveToTrash(const QString& path, Fallback fallback = Fallback::removePermanently);

// Whether `path` lies directly in the "files" folder of the home trash or of a
// volume's trash (".Trash/<uid>" or ".Trash-<uid>" at its top).
bool isInTrashFiles(const QString& path);

} // namespace Trash
