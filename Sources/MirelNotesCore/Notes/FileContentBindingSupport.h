#pragma once

#include "NoteFileCodec.h"
#include "SaveCycle.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>

// What a sticky note's file binding shares between its files: the save
// cycle's log categories and numbers, and fixed texts.
namespace FileContentBindingSupport {

using SaveCycle::conflictCategory;
using SaveCycle::fileIOCategory;
using SaveCycle::savesCategory;
using SaveCycle::settleDelay;
inline const QString notLocalReason = QStringLiteral("it is not a local file");

// A number no other binding's save job carries. Any thread.
quint64 nextGeneration();

// The note at `path`, read only where its real path lies inside one of
// `roots` (none: anywhere): a link leading out gives no text but the reason,
// whether it was there before the read or swapped in between the check and
// the open. Any thread.
NoteFileReadResult readWithin(const QStringList& roots, const QString& path);

} // namespace FileContentBindingSupport
