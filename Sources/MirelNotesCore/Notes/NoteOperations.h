#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The file side of the store's note and folder operations: each picks a free
// name in the target folder and acts on the disk at once. The store then
// brings its tabs, selection and trees in line with the result.
namespace NoteOperations {

// What a creating operation made: the item's path, chosen whether or not the
// disk took it, and what went wrong when it did not.
struct Created {
    QString path;
    std::optional<QString> error;
};

// "# " + the base name + two line feeds: the text of a new note.
QByteArray newNoteText(const QString& baseName);

// Writes `text` in one atomic write under the free note name for `baseName`
// (base name + ".md", counted before ".md") in `folder`.
Created writeNote(const QString& folder, const QString& baseName, const QByteArray& text);

// Makes "New Folder", or "New Folder 2", "New Folder 3" … when taken, in
// `parent`, with any missing folders above it.
Created makeFolder(const QString& parent);

// Makes the folder `name` (an already cleaned name), counted when taken
// ("Plans 2"), in `parent`, which must exist: no missing folders are made.
Created makeNamedFolder(const QString& parent, const QString& name);

} // namespace NoteOperations
