#pragma once

#include "FileNode.h"
#include "RecentNotes.h"
#include "TreeSections.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

// The starred notes: the global set as the defaults keep it (a list of file
// paths whose order means nothing), the starred nodes of the scanned trees and
// the starred notes whose files are gone. Pure functions; the note store owns
// the set and the trees.
namespace StarredNotes {

// The defaults key of the global set.
QString defaultsKey();

// The set a stored value names; nothing when the value is not a list, so the
// caller keeps what it has. Entries that are not absolute paths are skipped:
// a relative one would name a file beside whatever folder the process runs in.
std::optional<QSet<QUrl>> restored(const QVariant& stored);

// The value to store for the set: its paths, sorted so that equal sets are
// written alike.
QVariantList stored(const QSet<QUrl>& starred);

// Every file of the vault's tree, then of each section in section order,
// depth first.
QList<FileNode> allFiles(const QList<FileNode>& vaultTree, const QList<TreeSection>& sections);

// The candidates `isStarred` accepts, the first of each URL only, by name as a
// folder lists its files by name: localized, ignoring case; equal names keep
// the candidates' order.
QList<FileNode> starredNodes(const QList<FileNode>& candidates, const std::function<bool(const QUrl&)>& isStarred);

// The starred URLs that none of the files has, by file name compared as plain,
// case-sensitive text (equal names by whole path, so the order never depends
// on the set's).
QList<QUrl> missingURLs(const QSet<QUrl>& starred, const QList<FileNode>& files);

// The date a missing note's row shows: the first day of year 1, UTC, earlier
// than any file's date.
QDateTime distantPast();

// The recent-notes rows of missing notes, in the given order: the file name
// with its extension, the distant past, no file tree, group 0.
QList<RecentItem> missingItems(const QList<QUrl>& missing);

} // namespace StarredNotes
