/*
 * Records the gutter's stripes and paragraph numbers for the part of the gutter a paint touches.
 * paint() cuts the dirty rectangle down to the gutter, stops when nothing is left, and adds the
 * stripes before the numbers so that the numbers lie on top. Filled stripes are placed from the
 * document's origin, not from the dirty area, so separate partial paints line up.
 */
#include "GutterPainter.h"

#include "MirelNotes/Drawing/GutterStripeCache.h"

#include <QFontMetricsF>

#include <cmath>

QRectF GutterPainter::gutterArea(const QRectF& dirty, double gutterWidth)
{
    // A dirty rectangle starting at or right of the gutter's edge leaves nothing to draw. The
    // result otherwise spans the gutter's full width, even when the dirty part starts inside it.
    if (!(gutterWidth > dirty.left()) || !(dirty.height() > 0))
        return {};
    return QRectF(0, dirty.top(), gutterWidth, dirty.height());
}

GutterPainter::IndexRange GutterPainter::horizontalStripeIndices(const QRectF& area)
{
    // Both ends are inclusive. An area from 2.5 to 4.2 periods gives stripes 2 to 5: rounding down
    // keeps one that may reach in from above, and the last may lie wholly below.
    return {static_cast<long long>(std::floor(area.top() / horizontalPeriod)),
            static_cast<long long>(std::ceil(area.bottom() / horizontalPeriod))};
}

GutterPainter::IndexRange GutterPainter::diagonalStripeIndices(const QRectF& area)
{
    // At height y a band covers x from y + shift to y + shift + 7, so it can meet the area only
    // when its shift lies between left - 7 - bottom and right - top. One more index on each side
    // is a margin.
    return {static_cast<long long>(std::floor((area.left() - 7 - area.bottom()) / diagonalPeriod)) - 1,
            static_cast<long long>(std::ceil((area.right() - area.top()) / diagonalPeriod)) + 1};
}

QPainterPath GutterPainter::horizontalStripes(const QRectF& area)
{
    QPainterPath path;
    const IndexRange k = horizontalStripeIndices(area);
    for (long long i = k.first; i <= k.last; ++i)
        path.addRect(QRectF(area.left(), horizontalPeriod * double(i), area.width(), 2));
    return path;
}

QPainterPath GutterPainter::diagonalStripes(const QRectF& area)
{
    QPainterPath path;
    const IndexRange k = diagonalStripeIndices(area);
    const double top = area.top();
    const double bottom = area.bottom();
    for (long long i = k.first; i <= k.last; ++i) {
        const double shift = diagonalPeriod * double(i);
        // The left edge follows x = y + shift, a 45 degree slant. For an area from 100 to 150 and
        // a shift of -100, the band runs from 0–7 at the top to 50–57 at the bottom.
        path.moveTo(top + shift, top);
        path.lineTo(top + shift + 7, top);
        path.lineTo(bottom + shift + 7, bottom);
        path.lineTo(bottom + shift, bottom);
        path.closeSubpath();
    }
    // Each band runs the area's height across, far past its sides. Qt's
    // antialiased fill of such long thin shapes grows with the cube of the
    // height even under a clip (a second a paint for a tall editor), so the
    // bands are cut to the area here, which costs about a millisecond.
    QPainterPath box;
    box.addRect(area);
    return path.intersected(box);
}

QPainterPath GutterPainter::stripes(DrawingModeTable::GutterStripes kind, const QRectF& area)
{
    switch (kind) {
    case DrawingModeTable::GutterStripes::horizontal:
        return horizontalStripes(area);
    case DrawingModeTable::GutterStripes::diagonal:
        return diagonalStripes(area);
    case DrawingModeTable::GutterStripes::none:
        break;
    }
    return {};
}

// A view's paints copy the stripes from its cache; without one they are
// filled afresh.
DrawItem GutterPainter::stripesItem(const PaintContext& context, const QRectF& area)
{
    const DrawingModeTable::GutterStripes kind = context.elements.stripes;
    QColor color = context.settings.gutterAccent;
    // Done before the cache is asked, because the cache is given the finished colour, alpha
    // included.
    color.setAlphaF(stripeAlpha);
    const std::optional<GutterStripeCache::Placed> placed =
        context.stripeCache ? context.stripeCache->place(kind, color, area, context.devicePixelRatio) : std::nullopt;
    DrawItem item = placed ? DrawItem::picture(DrawPass::gutterStripes, placed->image, placed->rect)
                           : DrawItem::fill(DrawPass::gutterStripes, stripes(kind, area), color);
    // picture() sets no colour, so it is recorded here for both kinds of item.
    item.color = color;
    // Horizontal bands and a copied strip start above the area and end below it.
    item.clip = area;
    return item;
}

void GutterPainter::paint(const PaintContext& context, DrawList& shapes)
{
    const QRectF area = gutterArea(context.dirty, context.inset.width());
    if (area.isEmpty())
        return;
    if (context.elements.stripes != DrawingModeTable::GutterStripes::none)
        shapes.add(stripesItem(context, area));
    if (context.elements.lineNumbers)
        addLineNumbers(context, shapes);
}

void GutterPainter::addLineNumbers(const PaintContext& context, DrawList& shapes)
{
    const QFontMetricsF metrics(context.settings.numberFont);
    QColor color = context.settings.dim;
    color.setAlphaF(0.7);
    const double right = context.inset.width() - numberRightMargin;
    for (const TextGeometry::Paragraph& paragraph :
         context.geometry.paragraphs(context.dirty.top(), context.dirty.bottom())) {
        const TextGeometry::Line& line = paragraph.firstLine;
        // A paragraph can meet the dirty band with its later lines only. If its first line spans
        // 80 to 100 and the band starts at 120, there is no number to draw.
        if (!(context.dirty.top() < line.rect.bottom() && context.dirty.bottom() > line.rect.top()))
            continue;
        const QString number = QString::number(paragraph.number);
        const double width = metrics.horizontalAdvance(number);
        // The number shares the baseline of the paragraph's first line, so the two align although
        // their fonts differ in size.
        const double baseline = line.rect.top() + line.ascent;
        // Numbers end at the same x: with the right edge at 36, one 14 wide starts at 22.
        const QRectF box(right - width, baseline - metrics.ascent(), width, metrics.height());
        shapes.add(DrawItem::label(DrawPass::lineNumbers, number, context.settings.numberFont, color,
                                   QPointF(right - width, baseline), box));
    }
}
