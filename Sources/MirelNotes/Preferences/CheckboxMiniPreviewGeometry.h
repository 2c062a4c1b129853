#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

// The shapes of the checkbox picker's small previews for a canvas of any
// size: a square box of side min(w, h) - 3 anchored 1.5 from the top-left
// corner, its outline by style, and the tick, dot and cross inside it. The
// editor's own paths draw them; only the tick's points and the corner
// radius are the preview's own.
namespace CheckboxMiniPreviewGeometry {

inline constexpr double inset = 1.5;
inline constexpr double cornerRadius = 3;

QRectF box(const QSizeF& canvas);
// A rounded square (radius 3), a plain square or the inscribed circle.
QPainterPath outline(CheckboxStyle style, const QRectF& box);
// One open path through (minX + 3, midY), (midX - 0.5, maxY - 3), (maxX - 2.5, minY + 2.5).
QPainterPath tick(const QRectF& box);
// A circle of radius 0.28 of the side, centred.
QPainterPath dot(const QRectF& box);
// Two separate segments, 3.5 in from the box's corners.
QPainterPath cross(const QRectF& box);

} // namespace CheckboxMiniPreviewGeometry
