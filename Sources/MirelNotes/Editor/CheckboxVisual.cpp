/*
 * Turns a checkbox's state and look into draw items without painting them. addShapes either adds a
 * single system checkbox item or takes colours from the mode and an outline from the style, then
 * adds fill, border and mark in stacking order. The path helpers expect a rectangle already inset
 * for the border, and several use fixed pixel offsets that suit the 15 px box.
 */
#include "CheckboxVisual.h"

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

bool CheckboxVisual::isLight(const QColor& color)
{
    if (!color.isValid())
        return false;
    const QColor rgb = color.toRgb();
    // Pure yellow gives 0.299 + 0.587 = 0.886 and is light; pure blue gives 0.114 and is not.
    return 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF() > 0.5;
}

CheckboxVisual::Colors CheckboxVisual::colors(CheckboxColorMode mode, CheckboxState state, const QColor& accent,
                                              const QColor& foreground)
{
    switch (mode) {
    case CheckboxColorMode::bodyText:
        return {foreground, withAlpha(foreground, 0.13), withAlpha(foreground, 0.9)};
    case CheckboxColorMode::accent:
        return {accent, withAlpha(accent, 0.13), withAlpha(accent, 0.9)};
    case CheckboxColorMode::inverse:
        // The one mode where the state changes the colours. A checked box is solid accent, so its
        // mark turns dark on a light accent and white on any other; an indeterminate box takes the
        // unchecked colours below.
        if (state == CheckboxState::checked)
            return {accent, accent, isLight(accent) ? QColor::fromRgbF(0, 0, 0, 0.85f) : QColor::fromRgbF(1, 1, 1, 0.92f)};
        return {withAlpha(foreground, 0.4), QColor(Qt::transparent), withAlpha(foreground, 0.9)};
    }
    return {};
}

QPainterPath CheckboxVisual::outline(CheckboxStyle style, const QRectF& r)
{
    QPainterPath path;
    switch (style) {
    case CheckboxStyle::roundedCheckmark:
    case CheckboxStyle::roundedCross:
        path.addRoundedRect(r, 3.5, 3.5);
        break;
    case CheckboxStyle::squareCheckmark:
        path.addRect(r);
        break;
    case CheckboxStyle::circleTick:
    case CheckboxStyle::circleDot:
        path.addEllipse(r);
        break;
    }
    return path;
}

QPainterPath CheckboxVisual::tick(const QRectF& r)
{
    // For the 15 px box at the origin, r runs from 0.75 to 14.25 and the tick goes (3.75, 7.5),
    // (7, 11.25), (11.75, 3.25).
    QPainterPath path(QPointF(r.left() + 3, r.center().y()));
    path.lineTo(r.center().x() - 0.5, r.bottom() - 3);
    path.lineTo(r.right() - 2.5, r.top() + 2.5);
    return path;
}

QPainterPath CheckboxVisual::cross(const QRectF& r)
{
    QPainterPath path(QPointF(r.left() + 3.5, r.top() + 3.5));
    path.lineTo(r.right() - 3.5, r.bottom() - 3.5);
    // Starts a second subpath, so the two diagonals are not joined by a line.
    path.moveTo(r.right() - 3.5, r.top() + 3.5);
    path.lineTo(r.left() + 3.5, r.bottom() - 3.5);
    return path;
}

QPainterPath CheckboxVisual::dash(const QRectF& r)
{
    const double w = 0.55 * r.width();
    QPainterPath path;
    // The radius is half the 1.75 height, which rounds the ends fully; a 13.5 wide r gives a dash
    // 7.425 long.
    path.addRoundedRect(QRectF(r.center().x() - w / 2, r.center().y() - 0.875, w, 1.75), 0.875, 0.875);
    return path;
}

QPainterPath CheckboxVisual::dot(const QRectF& r)
{
    const double radius = 0.28 * r.width();
    QPainterPath path;
    path.addEllipse(r.center(), radius, radius);
    return path;
}

void CheckboxVisual::addShapes(const QRectF& box, CheckboxState state, const Look& look, DrawPass pass,
                               DrawList& shapes)
{
    // The system checkbox ignores the style, colour mode and both colours of the look.
    if (look.useSystemCheckbox) {
        DrawItem item;
        item.pass = pass;
        item.kind = DrawItem::Kind::systemCheckbox;
        item.rect = box;
        item.state = state;
        shapes.add(item);
        return;
    }
    // A stroke is centred on its path, so insetting by half the 1.5 border keeps its outer edge on
    // the box: 15 becomes 13.5.
    const QRectF r = box.adjusted(0.75, 0.75, -0.75, -0.75);
    const Colors c = colors(look.colorMode, state, look.accent, look.foreground);
    const QPainterPath border = outline(look.style, r);
    // Unchecked and indeterminate boxes are never filled, so their fill colour goes unused.
    if (state != CheckboxState::checked) {
        shapes.add(DrawItem::stroke(pass, border, c.border, borderWidth));
        if (state == CheckboxState::indeterminate)
            shapes.add(DrawItem::fill(pass, dash(r), c.mark));
        return;
    }
    if (look.style == CheckboxStyle::circleDot) {
        shapes.add(DrawItem::stroke(pass, border, c.border, borderWidth));
        shapes.add(DrawItem::fill(pass, dot(r), c.mark));
        return;
    }
    // The fill must come before the border and mark, or it would cover them.
    shapes.add(DrawItem::fill(pass, border, c.fill));
    shapes.add(DrawItem::stroke(pass, border, c.border, borderWidth));
    if (look.style == CheckboxStyle::roundedCross)
        shapes.add(DrawItem::stroke(pass, cross(r), c.mark, markWidth, Qt::RoundCap));
    else
        shapes.add(DrawItem::stroke(pass, tick(r), c.mark, markWidth, Qt::RoundCap, Qt::RoundJoin));
}
