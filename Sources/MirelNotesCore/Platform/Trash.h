#pragma once

#include <QString>

// Deletes a file or a folder by moving it to the freedesktop.org trash, so the
// user can take it back from the desktop's trash can. Where the trash refuses
// the item (no usable trash folder on its volume, an item the trash cannot
// take), the item stays: removing it for good is the caller's separate,
// confirmed step (removePermanently).
namespace Trash {

struct Result {
    enum class Outcome {
        trashed, // `path` is where the item now lies in the trash
        refused, // the trash cannot take it; the item is untouched, `reason` says why
        removed, // removePermanently: the item is gone for good
        failed,  // the item, or part of a folder, is still there; `reason` says why
    };
    Outcome outcome = Outcome::failed;
    QString path;
    QString reason;
};

// The user's own trash folder, "$XDG_DATA_HOME/Trash" (or "~/.local/share/Trash").
QString homeTrashPath();

// Moves the item at `path` (a symbolic link itself, never what it points to) to
// the trash: a file, a link, or a folder with all it holds. Never removes it.
// A move is taken only when the item landed in the "files" folder of a trash;
// anywhere else it is moved back and the trash counts as refusing it.
Result moveToTrash(const QString& path);

// Whether `path` lies directly in the "files" folder of the home trash or of a
// volume's trash (".Trash/<uid>" or ".Trash-<uid>" at its top).
bool isInTrashFiles(const QString& path);

// Removes the item for good, never reaching through a link: a link to a folder
// loses the link, not the folder's contents. Logged.
Result removePermanently(const QString& path);

} // namespace Trash
