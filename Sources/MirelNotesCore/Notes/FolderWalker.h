#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The one way the note store walks folders: the scan of the trees, the image
// index, the search and the vault watcher. It lists a folder's visible entries
// in the order the file system gives them, skips hidden entries (names that
// begin with ".") and entries whose bytes are no valid UTF-8 name (they could
// not be opened again by their path; each is logged once), and leaves out
// sockets, pipes and devices, which reading would block on.
//
// Symbolic links are followed, so a link to a folder is a folder. A folder is
// entered only when it is not already on the path from the root to it (the
// folders are compared by device and inode, which also catches bind mounts): a
// link to an ancestor ends the walk there instead of recursing without end.
// Callable from any thread; nothing is written.
namespace FolderWalker {

// A folder's identity on disk, whatever path reaches it.
struct FolderId {
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const FolderId&, const FolderId&) = default;
};

struct Entry {
    QString path; // the listed folder's path, "/" and the name
    QString name;
    bool isDirectory = false;
    // Only when dates were asked for; none when the attributes cannot be read.
    std::optional<QDateTime> modifiedAt;
    FolderId folderId; // for folders only
};

// A folder reached by a walk, with the folders on the way to it (itself last).
struct Folder {
    QString path;
    std::vector<FolderId> chain;
};

enum class Dates { skip, read };

// The root of a walk: none when `path` is no folder.
std::optional<Folder> open(const QString& path);
// The folder's visible entries in listing order; empty when it cannot be listed
// (it vanished, is unreadable, or is no folder).
QList<Entry> entries(const Folder& folder, Dates dates);
// The folder an entry leads to; none for files and for folders already on the path.
std::optional<Folder> descend(const Folder& folder, const Entry& entry);

// Visits every entry below the root, depth first in listing order, a folder
// before its content; a folder's content is visited when `visit` returns true
// for it. False when the root cannot be opened.
bool forEach(const QString& rootPath, Dates dates, const std::function<bool(const Entry&)>& visit);

} // namespace FolderWalker
