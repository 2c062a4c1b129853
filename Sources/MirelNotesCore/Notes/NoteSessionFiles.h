#pragma once

#include "FileSettling.h"
#include "NoteFileCodec.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// How the note store's open note reaches its file: every read goes through
// here, so that a link leading out of the roots is refused alike by the first
// read, the checks and the saves.
namespace NoteSessionFiles {

QString nameOf(const QString& path);

// A link put in the place of a note of the vault or a file tree that leads
// out of all of them: the note is neither read nor written through it, by
// this holder as by every other (NoteFileRoots). A note opened from outside
// every root is no such link.
std::optional<QString> linkLeadingOut(const QStringList& roots, const QString& path);

// The roots a read or a save of `path` is kept within: none for a note opened
// from outside every root, which the user may read wherever it leads.
QStringList guardingRoots(const QStringList& roots, const QString& path);

// The note read as every holder reads it (GuardedNoteRead), within
// guardingRoots(). Any thread.
NoteFileReadResult readNote(const QStringList& roots, const QString& path);

// The check of the file after a change, off the GUI thread: nothing when the
// file is gone or its stamp is the known watch stamp (FileSettling::
// watchStamp; an empty one is never the file's), else its text once settled.
std::optional<FileSettling::SettledRead> readIfChanged(const QString& path, const QStringList& roots,
                                                       const QByteArray& knownStamp, bool evenWithSameStamp,
                                                       const QStringList& known, const QString& base,
                                                       std::chrono::milliseconds settleDelay);

} // namespace NoteSessionFiles
