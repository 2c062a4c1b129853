#pragma once

#include <QString>

#include <optional>

// The one-time import of the notes that former versions kept together in
// "notes.json": each becomes a Markdown file of the vault, named after its
// title, and the JSON file is then moved aside to "notes.json.migrated". While
// it stays where it is, the import runs at every start; it does nothing when
// the vault already holds a Markdown file at its top level.
namespace LegacyNoteImport {

inline const QString notesFileName = QStringLiteral("notes.json");
inline const QString migratedSuffix = QStringLiteral(".migrated");
// The longest file name the usual Linux file systems take, in bytes.
inline constexpr qsizetype maxNameBytes = 255;

// The former data folder, "Tidewrack" in the user's Documents folder; none,
// with a log line, when the platform names no Documents folder.
std::optional<QString> defaultLegacyFolder();

// The title as one safe file name without its extension: "/" and NUL become
// "-", leading dots go (a hidden file would not show in the vault), an empty
// result becomes "Untitled", and the name is cut at a character boundary to
// leave room for ".md" within maxNameBytes.
QString safeStem(const QString& title);

// The free note name for the title in `vault`: the safe stem + ".md", counted
// before ".md" when taken, and never longer than maxNameBytes (the stem is cut
// further when a counter needs the room).
QString fileName(const QString& vault, const QString& title);

// Whether the vault's top level shows an entry with the extension "md" in any
// letter case (hidden entries do not count). False when it cannot be listed.
bool vaultHoldsNotes(const QString& vault);

// Imports "notes.json" of `legacyFolder` into `vault` when it decodes to at
// least one note and the vault holds no notes yet; failures are logged and
// never stop the import of the other notes, but a file of which any note was
// not written stays where it is. The file's creation date cannot be
// set on Linux; each file gets the note's modification date.
void migrate(const QString& legacyFolder, const QString& vault);

} // namespace LegacyNoteImport
