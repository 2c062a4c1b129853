#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QRegion>
#include <QSizeF>

// The outline of a tab hanging from a top edge: straight along the top, its
// two bottom corners rounded with a radius of 45 % of its height. Drawn by
// the pull tab and the awning.
namespace GearTabShape {

inline constexpr double radiusShare = 0.45;

// The outline in the rectangle's own coordinates (origin at its top left).
QPainterPath path(QSizeF size);
// The outline of a tab that fills `rect`, in the coordinates `rect` is in.
QPainterPath pathIn(const QRectF& rect);
// The area a shape covers, as the window's outline takes it.
QRegion region(const QPainterPath& shape);

} // namespace GearTabShape
