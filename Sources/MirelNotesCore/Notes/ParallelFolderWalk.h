#pragma once

#include "FolderWalker.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

// A walk of a folder tree on several threads at once, for work that is spread
// over many files (the note search reads every note): each thread lists a
// folder, hands its subfolders to whichever thread is free and visits its
// files itself, so reading starts with the first folder listed and never waits
// for the whole tree. Entries and folders follow FolderWalker's rules (hidden
// entries, special files, links, the entry cap); of two links to one folder,
// the one reached first in time enters it.
namespace ParallelFolderWalk {

// An entry's place in a single walk's order (FolderWalker::forEach): the
// listing index of each folder on the way, then its own. Places compare
// lexicographically in the order a single walk visits them.
using Place = std::vector<int>;

using Visit = std::function<void(const FolderWalker::Entry& entry, const Place& place)>;

// Calls `visit` for every entry below the root that is not a folder, on any of
// the walk's threads (the caller's among them), and returns when all are done.
// Once `cancelled` is set, the threads stop after the entry each has in hand.
// False when the root cannot be opened.
bool forEachFile(const QString& rootPath, const Visit& visit, const std::atomic<bool>* cancelled = nullptr);

} // namespace ParallelFolderWalk
