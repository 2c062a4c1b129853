#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The one way the note store walks folders: the scan of the trees, the image
// index, the search and the vault watcher. It lists a folder's visible entries
// in the order the file system gives them, skips hidden entries (names that
// begin with ".") and entries whose bytes are no valid UTF-8 name (they could
// not be opened again by their path; each is logged once), and leaves out
// sockets, pipes and devices, which reading would block on (each logged once,
// at most a few dozen lines a minute, as are entries whose kind cannot be read).
//
// Symbolic links are followed, so a link to a folder is a folder. A folder is
// entered only when it is not already on the path from the root to it (the
// folders are compared by device and inode, which also catches bind mounts): a
// link to an ancestor ends the walk there instead of recursing without end.
// A walk enters each folder through a link at most once, whichever link comes
// first, so links that meet again (two per level grow as 2^depth) cost one
// listing each; a folder's own place is listed as well. Links to "/" and into
// "/proc", "/sys" and "/dev" are shown but never entered; a walk rooted there
// (or at "/") lists its root's own entries only, as the watcher watches only
// that folder; and a walk stops listing after `defaultMaxEntries` entries.
// Each of these is logged once. A folder is listed only when it is still the
// very folder (device and inode) the walk found at its path: a link another
// program swaps in along the way after the walk looked lists nothing, and an
// entry's `isLink` always goes with the kind and identity read for it.
// Callable from any thread, and the folders of one walk may be listed and
// descended into on several threads at once; the walk writes nothing (a
// visitor of hidden entries a caller installs may).
namespace FolderWalker {

// More than any vault of notes holds; a walk past it is lost in a link to
// somewhere else, and its list alone would take hundreds of megabytes.
inline constexpr qsizetype defaultMaxEntries = 250'000;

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
    // The content modification time in milliseconds since the epoch (UTC), only
    // when dates were asked for; none when the attributes cannot be read. A
    // plain number: a local-time date per entry costs a time-zone look-up (a
    // stat of /etc/localtime) each, a third of a vault scan's time.
    std::optional<qint64> modifiedMSecs;
    FolderId folderId; // for folders only
    bool isLink = false;
};

// What one walk shares between its folders.
struct WalkState;

// A folder reached by a walk, with the folders on the way to it (itself last).
struct Folder {
    QString path;
    std::vector<FolderId> chain;
    std::shared_ptr<WalkState> walk;
    bool reachedThroughLink = false; // some folder on the way is a link
};

// Told of a hidden entry (its name begins with ".", never "." or "..") of a
// folder the walk lists, by the folder's open descriptor and path and the
// entry's raw name; only in folders not reached through a link. The walk
// itself skips hidden entries: this lets a caller look at them (see
// SaveLeftovers) without listing every folder a second time. Called on the
// threads that list.
using HiddenEntryVisitor = std::function<void(int folderDescriptor, const QString& folderPath, const char* name)>;

enum class Dates { skip, read };

// Set by whoever no longer wants a walk's result (its owner going, the
// application quitting): the walk then lists nothing more, so that a walk of
// a vault of a hundred thousand notes does not hold the quit for a minute.
using StopFlag = std::shared_ptr<const std::atomic<bool>>;

// The root of a walk that lists at most `maxEntries` entries: none when
// `path` is no folder.
std::optional<Folder> open(const QString& path, qsizetype maxEntries = defaultMaxEntries);
// Has every folder the walk of `root` lists from now on tell `visitor` of its
// hidden entries.
void visitHiddenEntries(const Folder& root, HiddenEntryVisitor visitor);
// Has the walk of `root` list nothing more once `stop` is set.
void stopWhen(const Folder& root, StopFlag stop);
// The folder's visible entries in listing order (none once the walk is stopped); empty when it cannot be listed
// (it vanished, is unreadable, or is no folder).
QList<Entry> entries(const Folder& folder, Dates dates);
// The folder an entry leads to; none for files, for folders already on the
// path, for a link to a folder this walk entered through a link before, and for
// links to the system's root or its process, kernel and device trees.
std::optional<Folder> descend(const Folder& folder, const Entry& entry);

// Visits every entry below the root, depth first in listing order, a folder
// before its content; a folder's content is visited when `visit` returns true
// for it. False when the root cannot be opened.
bool forEach(const QString& rootPath, Dates dates, const std::function<bool(const Entry&)>& visit,
             qsizetype maxEntries = defaultMaxEntries);

// The root walked from `rootPath` down to the folder at `folderPath` (at or
// below it), with the folders on the way as a walk from the root would have
// them, so that a link below it to one of them ends there as it would in a
// walk of the whole root. None when some folder on the way is missing.
std::optional<Folder> openBelow(const QString& rootPath, const QString& folderPath,
                                qsizetype maxEntries = defaultMaxEntries);

// Folders listed by every walk of this process so far: lets tests and
// benches see how much of a tree a change made it read again.
qint64 listingCount();

} // namespace FolderWalker
