#include "CheckboxMiniPreviewGeometry.h"

#include "MirelNotes/Drawing/CheckboxVisual.h"

#include <algorithm>

namespace CheckboxMiniPreviewGeometry {

QRectF box(const QSizeF& canvas)
{
    const double side = std::max(std::min(canvas.width(), canvas.height()) - 2 * inset, 0.0);
    return QRectF(inset, inset, side, side);
}

QPainterPath outline(CheckboxStyle style, const QRectF& box)
{
    return CheckboxVisual::outline(style, box, cornerRadius);
}

QPainterPath tick(const QRectF& box)
{
    const double s = box.width();
    CheckboxMarks marks;
    marks.tick = {QPointF(3, s / 2), QPointF(s / 2 - 0.5, s - 3), QPointF(s - 2.5, 2.5)};
    return CheckboxVisual::tick(box, marks);
}

QPainterPath dot(const QRectF& box)
{
    return CheckboxVisual::dot(box);
}

QPainterPath cross(const QRectF& box)
{
    return CheckboxVisual::cross(box);
}

} // namespace CheckboxMiniPreviewGeometry
