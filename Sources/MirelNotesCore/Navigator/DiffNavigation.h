#pragma once

#include "NavigatorEnums.h"

#include "MirelNotesCore/History/UnifiedDiff.h"

#include <QList>
#include <QString>

#include <optional>

// The first and last line visible in a pane, as its gutter last reported them;
// 0...0 until it reports.
struct VisibleLines {
    qint64 first = 0;
    qint64 last = 0;
    friend bool operator==(const VisibleLines&, const VisibleLines&) = default;
};

// Jumps and summaries over a pane's change marks. Pure.
namespace DiffNavigation {

// The index, into the sorted marked lines, of the next (or previous) change,
// wrapping at both ends; none when there are no marks.
std::optional<qint64> nextIndex(qsizetype markCount, std::optional<qint64> current, bool forward);

// Where line `line` (1-based) starts in the text: a line past the end lands on
// the start of the last line.
qsizetype lineStartOffset(const QString& text, qint64 line);

// The nearest marked line above the first visible line, or below the last.
std::optional<qint64> nearestAbove(const GutterMarks& marks, VisibleLines visible);
std::optional<qint64> nearestBelow(const GutterMarks& marks, VisibleLines visible);

// Marked lines (not changed lines) above or below the visible lines.
qint64 countAbove(const GutterMarks& marks, VisibleLines visible);
qint64 countBelow(const GutterMarks& marks, VisibleLines visible);

// The kinds among the marks above (or below) the visible lines, once each, in
// the order added, changed, deleted; empty until the gutter has reported.
QList<DiffMarkKind> kinds(const GutterMarks& marks, VisibleLines visible, bool above);

DiffMarkKind kindOf(const GutterMark& mark);

} // namespace DiffNavigation
