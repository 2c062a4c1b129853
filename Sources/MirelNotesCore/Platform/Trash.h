#pragma once

#include <QString>

// Deletes a file or a folder by moving it to the freedesktop.org trash, so the
// user can take it back from the desktop's trash can. Where the trash refuses
// the item (no usable trash folder on its volume, an item the trash cannot
// take), the item is removed permanently instead and the fallback is logged.
namespace Trash {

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
Result moveToTrash(const QString& path);

} // namespace Trash
