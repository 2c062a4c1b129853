/*
 * Computes rectangles for floating toolbars and list panels from an anchor and the area around it.
 * Both start from a preferred side of the anchor, change to the other side when the first would
 * overflow, and then shift horizontally. panelHeight serves the first placement as well as a
 * refill, so equal counts give equal heights.
 */
#include "PopupGeometry.h"

#include <algorithm>

namespace PopupGeometry {

using CaretPopups::PopupList;

QRectF positionToolbarOverlay(double intrinsicWidth, const QRectF& anchor, const QRectF& bounds)
{
    // Zero, negative and NaN widths all fail this test and take the fallback.
    const double width = intrinsicWidth > 0 && intrinsicWidth < 2000 ? intrinsicWidth : toolbarFallbackWidth;
    // With the bounds' top at 0, an anchor top of 30 gives 30 - 36 - 4 = -10, so the toolbar goes
    // below.
    double y = anchor.top() - toolbarHeight - gap;
    if (y < bounds.top())
        y = anchor.bottom() + gap;
    double x = anchor.left();
    if (x + width > bounds.right())
        x = bounds.right() - width;
    // Must follow the right-edge shift: a width of 400 in bounds from 0 to 300 first gives x =
    // -100, then 0.
    if (x < bounds.left())
        x = bounds.left();
    return {x, y, width, toolbarHeight};
}

QRectF positionTableToolbar(double intrinsicWidth, const QRectF& firstLine, const QRectF& caretLine,
                            const QRectF& bounds)
{
    const QRectF overTable = positionToolbarOverlay(intrinsicWidth, firstLine, bounds);
    // A caret rectangle without width or height can't be covered, so the first placement stands.
    if (caretLine.isEmpty() || !overTable.intersects(caretLine))
        return overTable;
    const QRectF besideCaret(firstLine.left(), caretLine.top(), firstLine.width(), caretLine.height());
    return positionToolbarOverlay(intrinsicWidth, besideCaret, bounds);
}

double panelWidth(PopupList list)
{
    return list == PopupList::slash ? 280 : 260;
}

double panelHeight(PopupList list, qsizetype count)
{
    const auto n = static_cast<double>(std::max<qsizetype>(count, 0));
    switch (list) {
    case PopupList::slash:
        // Four entries give 180; five would give 222 and are cut to 220.
        return std::min(n * 42 + 12, 220.0);
    case PopupList::emoji:
        return std::min(n, 6.0) * 32 + 12;
    case PopupList::calloutType:
        break;
    }
    return std::min(n * 44 + 12, 220.0);
}

QRectF panelFrame(PopupList list, qsizetype count, const QRectF& anchor, const QRectF& screen)
{
    const double width = panelWidth(list);
    const double height = panelHeight(list, count);
    const double below = anchor.bottom() + gap;
    // The height is subtracted too, so that the panel's bottom edge, not its top, stands the gap
    // above the anchor.
    const double above = anchor.top() - gap - height;
    double top = 0;
    if (list == PopupList::calloutType)
        top = above < screen.top() ? below : above;
    else
        top = below + height > screen.bottom() ? above : below;
    return {std::min(screen.right() - width, anchor.left()), top, width, height};
}

QRectF refilledPanelFrame(PopupList list, qsizetype count, const QRectF& current)
{
    return {current.left(), current.top(), current.width(), panelHeight(list, count)};
}

} // namespace PopupGeometry
