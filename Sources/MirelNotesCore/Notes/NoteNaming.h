#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

// Names of the vault's notes and folders: cleaning a typed name, picking a name
// that is free in a folder, the provisional name of a new note, and the title a
// note's first heading gives it. The functions that look at the disk only test
// whether something exists; none of them creates, moves or removes anything.
namespace NoteNaming {

inline const QString noteExtension = QStringLiteral(".md");

// The typed name with every "/" and ":" turned into "-", then spaces, tabs and
// the other Unicode space separators trimmed from both ends. Line breaks are
// not white space here and stay.
QString clean(QStringView typed);

// The cleaned name when it can name an item of a folder; none when it is empty,
// starts with "." (".", "..", and hidden names, which the scans leave out),
// holds a control character or another line break (the sidebar's
// rows and the rename field show one line) or is not valid UTF-16.
std::optional<QString> cleanedName(QStringView typed);

// Anything at the path counts, a file, a folder or a symbolic link (even one
// that leads nowhere), whatever the letter case rules of other systems would say.
bool isTaken(const QString& path);

// The first candidate name that nothing in `folder` bears: stem + suffix, then
// stem + " 2" + suffix, stem + " 3" + suffix and so on, without an upper limit.
// Given a stem without "/", the result is always one name inside the folder.
QString freeName(const QString& folder, const QString& stem, const QString& suffix);

// A new, renamed or replacement note: base name + ".md", counted before ".md".
QString freeNoteName(const QString& folder, const QString& baseName);
// A free path beside a note for a version of it kept aside in a conflict:
// "<name> (conflict yyyy-MM-dd HH.mm)" with the note's extension.
QString conflictCopyPath(const QString& notePath, const QDateTime& when);
// The mark a conflict copy's name ends with, " 2" and so on included
// ("(conflict 2026-03-04 09.05) 2" for "Plan (conflict 2026-03-04 09.05) 2.md");
// empty for any other path.
QString conflictCopyMark(const QString& path);
// A new or renamed folder: the name itself, counted at its end.
QString freeFolderName(const QString& folder, const QString& name);
// An item moved or copied into `folder` under its own name: the counter goes
// before the extension ("Plan 2.md", "Archive 2"); a leading dot (".config")
// starts no extension, and neither does a trailing one.
QString freeItemName(const QString& folder, const QString& itemName);

// The base name of a new note for the naming scheme stored under "newNoteNaming"
// ("counter", "randomSuffix", "timestamp"): "Untitled", "Untitled-" with 8
// lower-case hexadecimal digits of a new UUID, or "Note " with `now` in local
// time as "yyyy-MM-dd HH.mm". Anything else stored, or nothing, counts as
// "counter". The date always has Western digits and the Gregorian calendar, so
// the name keeps the "Note 20" beginning that marks it as named automatically.
QString generateNewNoteName(const QVariant& storedNaming, const QDateTime& now);

// True when the base name begins with "New Note", "Untitled" or "Note 20"
// (case-sensitive), whoever gave it.
bool isAutoNamed(QStringView baseName);

// The cleaned title of a "# " heading on the note's first line (up to the first
// line feed; a carriage return that ends the line belongs to the line ending).
// None when the line is no "#" + space heading or the title cleans to nothing.
std::optional<QString> headingTitle(QStringView text);

} // namespace NoteNaming
