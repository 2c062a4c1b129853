#pragma once

#include "NoteFileCodec.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>

// What a sticky note's file binding shares between its files: log categories,
// fixed texts and the numbers of its save jobs.
namespace FileContentBindingSupport {

inline const QString fileIOCategory = QStringLiteral("fileIO");
inline const QString savesCategory = QStringLiteral("saves");
inline const QString conflictCategory = QStringLiteral("conflict");
inline const QString notLocalReason = QStringLiteral("it is not a local file");

// A file written this recently may be caught in the middle of another
// program's write (truncated, not yet filled): its read is repeated until the
// file is this old, at most FileSettling::waitLimit times. The note store's
// open note waits as long.
inline constexpr std::chrono::milliseconds settleDelay{100};

// A number no other binding's save job carries. Any thread.
quint64 nextGeneration();

// The note at `path`, read only where its real path lies inside one of
// `roots` (none: anywhere): a link leading out gives no text but the reason,
// whether it was there before the read or swapped in between the check and
// the open. Any thread.
NoteFileReadResult readWithin(const QStringList& roots, const QString& path);

} // namespace FileContentBindingSupport
