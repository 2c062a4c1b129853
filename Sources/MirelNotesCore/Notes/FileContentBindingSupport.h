#pragma once

#include "NoteFileCodec.h"

#include <QString>
#include <QStringList>

#include <chrono>

// What a sticky note's file binding shares between its files: log categories,
// fixed texts and the read it runs off the GUI thread.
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

// Reads the file; a text that is not one of `known` is read again until the
// file has settled (FileSettling, against `base`: the text last read or
// written). Blocks: for worker threads.
NoteFileReadResult readSettled(const QString& path, const QStringList& known, const QString& base);

} // namespace FileContentBindingSupport
