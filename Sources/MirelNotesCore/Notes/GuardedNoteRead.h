#pragma once

#include "NoteFileCodec.h"

#include <QString>
#include <QStringList>

// The one read of a note's file for every holder of it (the note store's open
// note, a sticky note, their checks and saves): a link leading out of the
// vault and the file trees is refused alike by all of them, whether it was
// there before the read or swapped in between the check and the open.
namespace GuardedNoteRead {

// The note at `path`, read only where its real path lies inside one of
// `roots` (none: anywhere): a link leading out gives no text but the reason.
// The file is opened inside the roots, on the descriptor, so that what was
// checked is what is read. Any thread.
NoteFileReadResult read(const QStringList& roots, const QString& path);

} // namespace GuardedNoteRead
