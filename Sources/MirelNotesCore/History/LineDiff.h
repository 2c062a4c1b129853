#pragma once

#include "DiffLine.h"
#include "LineDiffChange.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// The line diff that the snapshot history shows and the three-way merge reads.
namespace LineDiff {

// Above this many edit steps the texts are aligned on anchors instead of
// searched for a shortest script (see `compute`). Below it, a search with few
// steps runs Myers' search itself (time: the square of the steps), a longer
// one reads the same script off a table of common-subsequence lengths (time:
// the product of the two line counts over 64, less where lines match little);
// either keeps memory to a few megabytes.
inline constexpr int maxEditSteps = 5'700;

// A line edit script from `oldText` to `newText`. Texts are cut at every LF and
// nowhere else, so the empty text is one empty line and a CR stays in its line.
// Lines compare by exact UTF-16 equality. Within each run of changes, removals
// come before additions.
//
// When a shortest script needs at most `maxEditSteps` steps it is the one that
// Myers' greedy forward search finds, a deletion winning every tie. Beyond that,
// the common leading and trailing lines are kept, the lines that occur exactly
// once in each remaining middle are matched in their longest common order (as
// patience diff does), and each gap between two matched lines is diffed the
// same way; a gap without such lines is replaced whole. Moved blocks then show
// as the removal and addition of those blocks, not of the whole note.
//
// Pure: any thread may call it.
QList<DiffLine> compute(const QString& oldText, const QString& newText);

// The same diff as runs of changed lines, by line number, without copying any
// line: for callers that already hold the lines, or print only the changes.
QList<LineDiffChange> changes(QStringView oldText, QStringView newText);
// The same for UTF-8 text, such as a file's bytes, without decoding it: lines
// compare by their bytes, which for valid UTF-8 is the same as comparing them
// decoded (two different invalid sequences stay different lines).
QList<LineDiffChange> changes(QByteArrayView oldText, QByteArrayView newText);

} // namespace LineDiff
