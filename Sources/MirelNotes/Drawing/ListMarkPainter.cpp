#include "ListMarkPainter.h"

#include <QFontMetricsF>

#include <algorithm>

double ListMarkPainter::ruleWidth(double boundsWidth, double insetWidth, double ruleInset)
{
    return std::max(boundsWidth - 2 * insetWidth - 2 * ruleInset, 0.0);
}

void ListMarkPainter::paintRules(const PaintContext& context, DrawList& shapes)
{
    const double ruleInset = context.look.ruleInset;
    const double width = ruleWidth(context.boundsWidth, context.inset.width(), ruleInset);
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::horizontalRule)) {
        const QRectF r = context.geometry.boundingRect(run.range);
        if (r.isNull())
            continue;
        QPainterPath path;
        path.addRect(QRectF(context.inset.width() + ruleInset, r.center().y() - 0.5, width, 1));
        shapes.add(DrawItem::fill(DrawPass::rules, path, context.settings.dim));
    }
}

void ListMarkPainter::paintBullets(const PaintContext& context, DrawList& shapes)
{
    const QFont& font = context.settings.bodyFont;
    const QFontMetricsF metrics(font);
    const QString mark(bullet);
    const QSizeF size(metrics.horizontalAdvance(mark), metrics.height());
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::listBullet)) {
        const QRectF r = context.geometry.boundingRect(run.range);
        if (r.isNull())
            continue;
        const QPointF topLeft(r.left(), r.top() + (r.height() - size.height()) / 2);
        shapes.add(DrawItem::label(DrawPass::bullets, mark, font, context.settings.cBullet,
                                   topLeft + QPointF(0, metrics.ascent()), QRectF(topLeft, size)));
    }
}

QRectF ListMarkPainter::checkboxBox(const QRectF& r)
{
    const double side = CheckboxVisual::boxSide;
    return QRectF(r.left() + 1, r.top() + (r.height() - side) / 2 + 3, side, side);
}

CheckboxVisual::Look ListMarkPainter::checkboxLook(const PaintContext& context)
{
    const DrawingSettings& s = context.settings;
    return {s.useSystemCheckbox, s.checkboxStyle, s.checkboxColorMode, s.gutterAccent, s.foreground,
            context.look.checkbox, s.dim};
}

void ListMarkPainter::paintCheckboxes(const PaintContext& context, DrawList& shapes)
{
    const CheckboxVisual::Look look = checkboxLook(context);
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::checkbox)) {
        const int* value = run.value ? std::get_if<int>(&*run.value) : nullptr;
        if (!value)
            continue;
        const QRectF r = context.geometry.boundingRect(run.range);
        if (r.isNull())
            continue;
        CheckboxVisual::addShapes(checkboxBox(r), checkboxStateFromInt(*value), look, DrawPass::checkboxes, shapes);
    }
}
