#pragma once

#include <QSet>
#include <QUrl>
#include <QVariant>

#include <optional>

// The globally starred notes as the defaults keep them: a list of file paths
// whose order means nothing. Pure functions; the note store owns the set.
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

} // namespace StarredNotes
