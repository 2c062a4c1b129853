#pragma once

#include "MirelNotesCore/History/UnifiedDiff.h"

#include <QColor>
#include <QPolygonF>
#include <QRectF>

#include <optional>

// The measures and colours of the gutter beside a preview, in logical pixels,
// x from the gutter's left edge. Pure.
namespace GutterMetrics {

// The larger of 8 and (12 with marks, else 2) + (34 with numbers, else 0):
// 8 with both off, 12 with marks only, 36 with numbers only, 46 with both.
int thickness(bool showLineNumbers, bool showDiffMarkers);

// How a mark of a line centred at `centreY`, `height` tall, is drawn: a bar,
// for a deletion also a small triangle pointing down below the line, and the
// rectangle where hovering shows the deleted lines.
struct MarkShape {
    QRectF bar;
    QPolygonF triangle;        // empty unless deleted
    std::optional<QRectF> hit; // only for deleted
};
MarkShape markShape(GutterMark::Kind kind, double centreY, double height);

QColor markColor(GutterMark::Kind kind, bool dark);

// A line number's colour: its mark's colour at 0.85 when marks show and the
// line has one, otherwise the gutter's line colour at 0.55 (dark) or 0.38.
QColor numberColor(std::optional<GutterMark::Kind> shownMark, const QColor& lineColor, bool dark);

// Where a number `textWidth` wide starts: 4 left of the marks' room (8 when
// marks show) at the right edge.
double numberX(double rightEdge, bool showDiffMarkers, double textWidth);

} // namespace GutterMetrics
