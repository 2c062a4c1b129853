#include "ListMarkPainter.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The bullet of one font, laid out and measured once.
struct ShapedBullet {
    QFont font;
    std::shared_ptr<const QTextLayout> glyphs;
    QSizeF size;
    double ascent = 0;
};

std::vector<ShapedBullet>& shapedBullets()
{
    static std::vector<ShapedBullet> shaped; // painting happens on the GUI thread only
    return shaped;
}

// Layouts hold font engines, which must go before the application does.
void forgetShapedBullets()
{
    shapedBullets().clear();
}

ShapedBullet shape(const QFont& font)
{
    const QString mark(ListMarkPainter::bullet);
    auto layout = std::make_shared<QTextLayout>(mark, font);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    const QFontMetricsF metrics(font);
    return {font, std::move(layout), QSizeF(metrics.horizontalAdvance(mark), metrics.height()), metrics.ascent()};
}

// Shaping and measuring the bullet afresh for each bullet of each paint cost
// about as much as finding where the bullets go.
const ShapedBullet& shapedBullet(const QFont& font)
{
    std::vector<ShapedBullet>& shaped = shapedBullets();
    for (const ShapedBullet& known : shaped) {
        if (known.font == font)
            return known;
    }
    constexpr size_t fontsKept = 16; // more than the zoom steps and views of a session use
    if (shaped.size() >= fontsKept)
        shaped.clear();
    if (shaped.empty())
        qAddPostRoutine(forgetShapedBullets);
    shaped.push_back(shape(font));
    return shaped.back();
}

} // namespace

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
    const ShapedBullet& mark = shapedBullet(context.settings.bodyFont);
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::listBullet)) {
        const std::vector<TextGeometry::Line> lines = context.geometry.lines(run.range);
        const QRectF r = context.geometry.boundingRect(run.range);
        if (lines.empty() || r.isNull())
            continue;
        // Centred on its line's glyphs, not on the line's room: some views
        // place the glyphs at the top of the room a line height gives.
        const QRectF& glyphs = lines.front().used;
        const QPointF topLeft(r.left(), glyphs.top() + (glyphs.height() - mark.size.height()) / 2);
        DrawItem item = DrawItem::label(DrawPass::bullets, QString(bullet), mark.font, context.settings.cBullet,
                                        topLeft + QPointF(0, mark.ascent), QRectF(topLeft, mark.size));
        item.layout = mark.glyphs;
        shapes.add(std::move(item));
    }
}

QRectF ListMarkPainter::checkboxBox(double left, const QRectF& glyphs)
{
    const double side = CheckboxVisual::boxSide;
    return QRectF(left + 1, glyphs.top() + (glyphs.height() - side) / 2 + 3, side, side);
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
        const std::vector<TextGeometry::Line> lines = context.geometry.lines(run.range);
        const QRectF r = context.geometry.boundingRect(run.range);
        if (lines.empty() || r.isNull())
            continue;
        CheckboxVisual::addShapes(checkboxBox(r.left(), lines.front().used), checkboxStateFromInt(*value), look,
                                  DrawPass::checkboxes, shapes);
    }
}
