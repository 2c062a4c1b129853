#pragma once

#include "MirelNotesCore/Editing/PopupTriggers.h"

#include <QRectF>

// Where the editor's floating toolbars and caret pop-up panels go, in Qt
// coordinates (y grows downwards). Pure, so every edge case is a table row.
namespace PopupGeometry {

inline constexpr double toolbarHeight = 36;
inline constexpr double toolbarFallbackWidth = 400;
inline constexpr double gap = 4;

// A toolbar next to its anchor inside bounds (the view it floats over): 4
// points above the anchor, or 4 below when above would leave the bounds' top;
// its left edge at the anchor's, moved left to keep the right edge inside,
// but never left of the bounds (the left edge wins). The intrinsic width is
// taken when it is above 0 and below 2000, else 400.
QRectF positionToolbarOverlay(double intrinsicWidth, const QRectF& anchor, const QRectF& bounds);
// The table toolbar: next to the table's first line as above, unless there
// it would cover the caret's line (the table's first line at the bounds' top
// hangs the toolbar over the rows below it): then next to the caret's line,
// above it or below it by the same rule (still at the table's left edge), so
// the row being typed in stays in sight.
QRectF positionTableToolbar(double intrinsicWidth, const QRectF& firstLine, const QRectF& caretLine,
                            const QRectF& bounds);

double panelWidth(CaretPopups::PopupList list);
// The panel's height for count entries: slash min(42n + 12, 220); emoji
// min(n, 6) x 32 + 12 (at most six rows); callout types min(44n + 12, 220).
double panelHeight(CaretPopups::PopupList list, qsizetype count);

// A panel shown next to the caret's rectangle on the screen holding it: the
// slash and emoji lists below the line (above when they would leave the
// screen's bottom), callout types above it (below when they would leave its
// top); left edge at the caret, moved left to keep the right edge on screen.
QRectF panelFrame(CaretPopups::PopupList list, qsizetype count, const QRectF& anchor, const QRectF& screen);
// An open panel refilled: same left edge, width and top edge, new height.
QRectF refilledPanelFrame(CaretPopups::PopupList list, qsizetype count, const QRectF& current);

} // namespace PopupGeometry
