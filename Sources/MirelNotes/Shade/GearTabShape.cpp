#include "GearTabShape.h"

#include <QPolygon>

namespace GearTabShape {

QPainterPath path(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const double r = radiusShare * h;
    QPainterPath outline;
    outline.moveTo(0, 0);
    outline.lineTo(w, 0);
    outline.lineTo(w, h - r);
    // Qt measures arc angles counter-clockwise with y down, so a quarter turn
    // from 0 to -90 degrees sweeps from the right side down to the bottom.
    outline.arcTo(QRectF(w - 2 * r, h - 2 * r, 2 * r, 2 * r), 0, -90);
    outline.lineTo(r, h);
    outline.arcTo(QRectF(0, h - 2 * r, 2 * r, 2 * r), -90, -90);
    outline.closeSubpath();
    return outline;
}

QPainterPath pathIn(const QRectF& rect)
{
    return path(rect.size()).translated(rect.topLeft());
}

QRegion region(const QPainterPath& shape)
{
    return QRegion(shape.toFillPolygon().toPolygon());
}

} // namespace GearTabShape
