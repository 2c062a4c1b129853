/*
 * Builds the shapes of one task checkbox for a given state and look. addShapes is the entry: a
 * system checkbox becomes a single item and ends there, while a drawn one gets its colours from
 * stateColors and its path from outline, then adds fill, border and mark in that order. A fully
 * transparent fill or border means that the shape is left out, which is how the colour functions
 * decide what appears. The path helpers hold no state and work in the coordinates of the box
 * passed in.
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
    // The weights favour green: pure green gives 0.587 and counts as light, pure blue gives 0.114
    // and does not. Alpha plays no part.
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
        // Only the checked box is filled with the accent, so only its mark must contrast with it:
        // near-black on a light accent, near-white on a dark one.
        if (state == CheckboxState::checked)
            return {accent, accent, isLight(accent) ? QColor::fromRgbF(0, 0, 0, 0.85f) : QColor::fromRgbF(1, 1, 1, 0.92f)};
        return {withAlpha(foreground, 0.4), QColor(Qt::transparent), withAlpha(foreground, 0.9)};
    }
    return {};
}

CheckboxVisual::Colors CheckboxVisual::stateColors(const Look& look, CheckboxState state)
{
    const QColor clear(Qt::transparent);
    // Solid looks bypass colors(), so the inverse mode has no look of its own here and takes the
    // foreground, as bodyText does.
    if (look.marks.solid) {
        const QColor color = look.colorMode == CheckboxColorMode::accent ? look.accent : look.foreground;
        switch (state) {
        case CheckboxState::unchecked:
            return {look.dim, clear, clear};
        case CheckboxState::checked:
            return {clear, color, Qt::white};
        case CheckboxState::indeterminate:
            // Scales the colour's own alpha instead of replacing it: 0.8 becomes 0.4.
            return {clear, withAlpha(color, 0.5 * color.alphaF()), Qt::white};
        }
    }
    Colors c = colors(look.colorMode, state, look.accent, look.foreground);
    // In the bodyText and accent modes colors() returns a fill for every state, so it is cleared
    // here for open and indeterminate boxes. circleDot stays hollow even when checked.
    if (state != CheckboxState::checked || look.style == CheckboxStyle::circleDot)
        c.fill = clear;
    return c;
}

QPainterPath CheckboxVisual::outline(CheckboxStyle style, const QRectF& r, double cornerRadius)
{
    QPainterPath path;
    switch (style) {
    case CheckboxStyle::roundedCheckmark:
    case CheckboxStyle::roundedCross:
        path.addRoundedRect(r, cornerRadius, cornerRadius);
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

// The points are offsets from the full box, not from the inset outline that cross and dot take, so
// changing outlineInset does not move the tick.
QPainterPath CheckboxVisual::tick(const QRectF& box, const Marks& marks)
{
    QPainterPath path(box.topLeft() + marks.tick[0]);
    path.lineTo(box.topLeft() + marks.tick[1]);
    path.lineTo(box.topLeft() + marks.tick[2]);
    return path;
}

QPainterPath CheckboxVisual::cross(const QRectF& r)
{
    // In a 15 box with the default inset of 0.75, r runs from 0.75 to 14.25 and the arms from 4.25
    // to 10.75. The moveTo keeps the two arms as separate strokes.
    QPainterPath path(QPointF(r.left() + 3.5, r.top() + 3.5));
    path.lineTo(r.right() - 3.5, r.bottom() - 3.5);
    path.moveTo(r.right() - 3.5, r.top() + 3.5);
    path.lineTo(r.left() + 3.5, r.bottom() - 3.5);
    return path;
}

QPainterPath CheckboxVisual::dash(const QRectF& box, const Marks& marks)
{
    const double w = marks.dashLength;
    const double h = marks.dashThickness;
    QPainterPath path;
    path.addRoundedRect(QRectF(box.center().x() - w / 2, box.center().y() - h / 2, w, h), marks.dashRadius,
                        marks.dashRadius);
    return path;
}

QPainterPath CheckboxVisual::dot(const QRectF& r)
{
    // With the default inset r is 13.5 wide, giving a radius of 3.78.
    const double radius = 0.28 * r.width();
    QPainterPath path;
    path.addEllipse(r.center(), radius, radius);
    return path;
}

// The dot and the cross belong to their styles; a solid box ticks in every style.
void CheckboxVisual::addMark(const QRectF& box, CheckboxState state, const Look& look, const QColor& color,
                             DrawPass pass, DrawList& shapes)
{
    const Marks& marks = look.marks;
    const QRectF r = box.adjusted(marks.outlineInset, marks.outlineInset, -marks.outlineInset, -marks.outlineInset);
    // Tested before the styles, so an indeterminate box shows the dash in every one of them.
    if (state == CheckboxState::indeterminate)
        shapes.add(DrawItem::fill(pass, dash(box, marks), color));
    else if (!marks.solid && look.style == CheckboxStyle::circleDot)
        shapes.add(DrawItem::fill(pass, dot(r), color));
    else if (!marks.solid && look.style == CheckboxStyle::roundedCross)
        shapes.add(DrawItem::stroke(pass, cross(r), color, marks.markWidth, Qt::RoundCap));
    else
        shapes.add(DrawItem::stroke(pass, tick(box, marks), color, marks.markWidth, Qt::RoundCap, Qt::RoundJoin));
}

void CheckboxVisual::addShapes(const QRectF& box, CheckboxState state, const Look& look, DrawPass pass,
                               DrawList& shapes)
{
    if (look.useSystemCheckbox) {
        DrawItem item;
        item.pass = pass;
        item.kind = DrawItem::Kind::systemCheckbox;
        item.rect = box;
        item.state = state;
        shapes.add(item);
        return;
    }
    const Marks& marks = look.marks;
    // The default inset of 0.75 is half the border width of 1.5. A stroke is centred on its path,
    // so its outer edge just reaches the box; changing one without the other leaves a gap or
    // spills outside.
    const QRectF r = box.adjusted(marks.outlineInset, marks.outlineInset, -marks.outlineInset, -marks.outlineInset);
    const Colors c = stateColors(look, state);
    const QPainterPath border = outline(look.style, r, marks.cornerRadius);
    // The fill goes in before the border because both use the same path, and the inner half of the
    // stroke overlaps the fill.
    if (c.fill.alpha() > 0)
        shapes.add(DrawItem::fill(pass, border, c.fill));
    if (c.border.alpha() > 0)
        shapes.add(DrawItem::stroke(pass, border, c.border, marks.borderWidth));
    if (state != CheckboxState::unchecked)
        addMark(box, state, look, c.mark, pass, shapes);
}
