#pragma once

#include "MirelNotesCore/History/NoteRevision.h"
#include "MirelNotesCore/History/UnifiedDiff.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// The line diff a note's history shows against the note: its newest revision
// against the file's text; when the file holds that revision's text (or is
// empty), the revision before against the newest. The preview pane draws it
// and the navigator's list counts it, so that both give a note the same
// number of changed lines.
namespace NoteHistoryDiff {

inline constexpr int context = 3;

// A revision's text; none when it cannot be read.
using ContentOf = std::function<std::optional<QString>(const NoteRevision&)>;

// `revisions` newest first. Empty without revisions, when a needed text
// cannot be read, or once `cancelled` is set.
std::vector<DiffEntry> rows(const QString& fileText, const QList<NoteRevision>& revisions, const ContentOf& contentOf,
                            const std::atomic<bool>& cancelled);

// The number of changed lines those rows mark (`changeCount` of their marks).
int changedLines(const std::vector<DiffEntry>& rows);

} // namespace NoteHistoryDiff
