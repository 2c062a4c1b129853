#include "CheckboxMiniPreview.h"

#include "CheckboxMiniPreviewGeometry.h"

#include <QPainter>

namespace {

constexpr double lineWidth = 1.5;
constexpr double markWidth = 1.75;

void strokeMark(QPainter& painter, const QPainterPath& path, const QColor& color, Qt::PenJoinStyle join)
{
    QPen pen(color, markWidth, Qt::SolidLine, Qt::RoundCap, join);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);
}

void paintMark(QPainter& painter, CheckboxStyle style, const QRectF& box, const QColor& color)
{
    switch (style) {
    case CheckboxStyle::roundedCheckmark:
    case CheckboxStyle::squareCheckmark:
    case CheckboxStyle::circleTick:
        strokeMark(painter, CheckboxMiniPreviewGeometry::tick(box), color, Qt::RoundJoin);
        break;
    case CheckboxStyle::circleDot:
        painter.fillPath(CheckboxMiniPreviewGeometry::dot(box), color);
        break;
    case CheckboxStyle::roundedCross:
        strokeMark(painter, CheckboxMiniPreviewGeometry::cross(box), color, Qt::MiterJoin);
        break;
    }
}

} // namespace

CheckboxMiniPreview::CheckboxMiniPreview(CheckboxStyle style, bool checked, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_checked(checked)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CheckboxMiniPreview::setLook(const CheckboxMiniPreviewLook& look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
}

void CheckboxMiniPreview::paint(QPainter& painter, const QSizeF& canvas, CheckboxStyle style, bool checked,
                                const CheckboxMiniPreviewLook& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = CheckboxMiniPreviewGeometry::box(canvas);
    QPainterPath outline = CheckboxMiniPreviewGeometry::outline(style, box);
    outline.setFillRule(Qt::WindingFill);
    const CheckboxMiniPreviewLook::Paints paints = look.paints();
    // An inverse box is solid in the line colour; any other checked box is
    // tinted; an unchecked box is never filled.
    if (checked && look.inverseFill)
        painter.fillPath(outline, paints.line);
    else if (checked && look.fillOpacity > 0)
        painter.fillPath(outline, paints.fill);
    painter.strokePath(outline, QPen(paints.line, lineWidth));
    if (checked)
        paintMark(painter, style, box, paints.mark);
    painter.restore();
}

void CheckboxMiniPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, size(), m_style, m_checked, m_look);
}
