/*
 * Computes the gutter's width, mark shapes, colours and number positions from its arguments alone,
 * with no stored state. Vertical values follow the line's centre and height; horizontal ones are
 * fixed widths counted from the left edge, except for numbers, which are set back from the right
 * edge.
 */
#include "MirelNotes/HistoryPanels/GutterMetrics.h"

#include <algorithm>

namespace GutterMetrics {

namespace {

constexpr double gutterBarWidth = 4;
constexpr double gutterTriangleWidth = 8;
constexpr double gutterTriangleDepth = 5;
constexpr double gutterDeletionHitWidth = 12;
constexpr double gutterMarkRoom = 8;
constexpr double gutterNumberGap = 4;

} // namespace

int thickness(bool showLineNumbers, bool showDiffMarkers)
{
    return std::max(8, (showDiffMarkers ? 12 : 2) + (showLineNumbers ? 34 : 0));
}

// For a line centred at 50 and 20 tall, an added or changed bar spans 40 to 60. A deletion's bar
// spans 50 to 60, its triangle has its tip at (4, 65), and its hit area runs from 40 to 65, so the
// triangle reacts to hovering too.
MarkShape markShape(GutterMark::Kind kind, double centreY, double height)
{
    MarkShape shape;
    if (kind != GutterMark::Kind::deleted) {
        shape.bar = QRectF(0, centreY - height / 2, gutterBarWidth, height);
        return shape;
    }
    // The lower half of the line, and a triangle under it: the lines were
    // removed after this one.
    const double bottom = centreY + height / 2;
    shape.bar = QRectF(0, centreY, gutterBarWidth, height / 2);
    shape.triangle << QPointF(0, bottom) << QPointF(gutterTriangleWidth, bottom)
                   << QPointF(gutterTriangleWidth / 2, bottom + gutterTriangleDepth);
    shape.hit = QRectF(0, centreY - height / 2, gutterDeletionHitWidth, height + gutterTriangleDepth);
    return shape;
}

QColor markColor(GutterMark::Kind kind, bool dark)
{
    switch (kind) {
    case GutterMark::Kind::added:
        return dark ? QColor::fromRgbF(0.2f, 0.78f, 0.44f) : QColor::fromRgbF(0.05f, 0.62f, 0.28f);
    case GutterMark::Kind::changed:
        return dark ? QColor::fromRgbF(0.95f, 0.65f, 0.1f) : QColor::fromRgbF(0.82f, 0.44f, 0.0f);
    case GutterMark::Kind::deleted:
        // Deletions take the red returned after the switch, which also gives the function a result
        // for every path.
        break;
    }
    return dark ? QColor::fromRgbF(0.85f, 0.15f, 0.15f) : QColor::fromRgbF(0.8f, 0.05f, 0.05f);
}

// The caller passes no mark when marks are hidden; the colour's own alpha is replaced, not scaled.
QColor numberColor(std::optional<GutterMark::Kind> shownMark, const QColor& lineColor, bool dark)
{
    QColor color = shownMark ? markColor(*shownMark, dark) : lineColor;
    color.setAlphaF(shownMark ? 0.85f : (dark ? 0.55f : 0.38f));
    return color;
}

// With a right edge of 46, marks shown and text 14 wide, the number starts at 46 - 8 - 14 - 4 =
// 20.
double numberX(double rightEdge, bool showDiffMarkers, double textWidth)
{
    return rightEdge - (showDiffMarkers ? gutterMarkRoom : 0) - textWidth - gutterNumberGap;
}

} // namespace GutterMetrics
