/*
 * Looks a name up in a table of drawing functions, paints the shape in black on a transparent
 * pixmap and then recolours it, so a drawing settles only the coverage and not the final colour.
 */
#include "SymbolIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using Drawing = std::function<void(QPainter&, double size)>;

QPen strokePen(double size)
{
    // A twelfth of the size, but at least one pixel: size 24 gives a width of 2, size 10 gives 1
    // rather than 0.83.
    QPen pen(Qt::black, std::max(1.0, size / 12));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A box with arrows leaving it upward and downward.
void expandVertical(QPainter& painter, double s)
{
    painter.setPen(strokePen(s));
    painter.drawRoundedRect(QRectF(s * 0.2, s * 0.38, s * 0.6, s * 0.24), s * 0.05, s * 0.05);
    const double mid = s / 2;
    QPainterPath arrows;
    arrows.moveTo(mid, s * 0.3);
    arrows.lineTo(mid, s * 0.06);
    arrows.moveTo(mid - s * 0.12, s * 0.18);
    arrows.lineTo(mid, s * 0.06);
    arrows.lineTo(mid + s * 0.12, s * 0.18);
    arrows.moveTo(mid, s * 0.7);
    arrows.lineTo(mid, s * 0.94);
    arrows.moveTo(mid - s * 0.12, s * 0.82);
    arrows.lineTo(mid, s * 0.94);
    arrows.lineTo(mid + s * 0.12, s * 0.82);
    painter.drawPath(arrows);
}

const QHash<QString, Drawing>& drawings()
{
    static const QHash<QString, Drawing> table{
        {QStringLiteral("rectangle.expand.vertical"), expandVertical},
    };
    return table;
}

} // namespace

namespace SymbolIcons {

bool has(const QString& name)
{
    return drawings().contains(name);
}

QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio)
{
    const auto drawing = drawings().constFind(name);
    if (drawing == drawings().constEnd() || size <= 0)
        return {};
    // Size 16 at a ratio of 2 allocates 32 x 32 device pixels, while the painter still works in 16
    // logical units.
    QPixmap result(QSize(size, size) * devicePixelRatio);
    result.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined, and the tint below needs zero alpha wherever nothing
    // is drawn.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    (*drawing)(painter, size);
    // Whatever the drawing used, the symbol takes the foreground colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, size, size), color);
    return result;
}

} // namespace SymbolIcons
