#pragma once

#include "NoteFileCodec.h"

#include <QString>
#include <QStringList>

#include <optional>

// The one way a version of a note that cannot stay in (or reach) the note's
// file is put on disk, for every holder of a note (the note store's session,
// a sticky note's binding): a new file "<name> (conflict <date>)" beside the
// note, or, where that folder lies outside the allowed roots or refuses the
// write (gone, read-only, full), in the application's data folder. The file
// is always created new: whatever is at a path (a file, a folder, a link,
// even one that appears meanwhile) is never replaced.
namespace ConflictCopyWriter {

struct Places {
    // The vault and the file trees: a copy beside a note placed in one of
    // them is made only inside one of them (the note may be a link leading
    // out). Empty, or for a note opened from elsewhere: beside the note.
    QStringList allowedRoots;
    // Where a copy goes when the note's folder will not take it; empty for the
    // application's data folder.
    QString dataFolder;
};

struct Kept {
    QString path;                 // where the text now is; empty when nowhere
    std::optional<QString> error; // why not even the last place took it
};

Kept keep(const QString& notePath, const QString& text, const NoteFileFormat& format, const Places& places);

// A copy made earlier by keep() that still holds exactly `previous` takes
// `text` in its place (written atomically); any other file there is left as
// it is and a new copy made. For a text kept again and again while its note
// cannot be written, so that the newest words are on disk in one file.
Kept replaceOwn(const Kept& earlier, const QString& previous, const QString& notePath, const QString& text,
                const NoteFileFormat& format, const Places& places);

} // namespace ConflictCopyWriter
