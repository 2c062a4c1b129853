#pragma once

#include "DiffLine.h"

#include <QList>
#include <QString>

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

} // namespace LineDiff
