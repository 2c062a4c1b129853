#pragma once

#include <QPainterPath>
#include <QPointF>

class QPainter;
class QRect;

// A soft drop shadow under a shape, for the floating chrome drawn into a
// translucent window (the pull tab, the awning, the tear-off ghost).
namespace ChromeShadow {

// Paints the shape's shadow in black at `opacity`, moved by `offset` and
// blurred over about `radius` pixels; nothing when `opacity` is 0.
void paint(QPainter& painter, const QPainterPath& shape, QPointF offset, double radius, double opacity);

// Makes `area` fully transparent, so that the window shows what lies behind
// it wherever the chrome paints nothing.
void clear(QPainter& painter, const QRect& area);

} // namespace ChromeShadow
