/*
 * Adds a visible mark to the draw list for each space and tab on the lines in view. It walks the
 * laid-out lines of the visible range, asks markFor() about each character and centres the mark
 * between that character's left and right edges.
 */
#include "WhitespacePainter.h"

#include <QFontMetricsF>

QString WhitespacePainter::markFor(QChar character)
{
    if (character == u' ')
        return QStringLiteral("\u00B7");
    if (character == u'\t')
        return QStringLiteral("\u2192");
    return {};
}

void WhitespacePainter::paint(const PaintContext& context, DrawList& shapes)
{
    const QString& text = context.styles.text();
    if (text.isEmpty() || !context.visibleRange)
        return;
    const QFont& font = context.isRaw() ? context.settings.monoFont : context.settings.bodyFont;
    const QFontMetricsF metrics(font);
    for (const TextGeometry::Line& line : context.geometry.lines(*context.visibleRange)) {
        // The range can include lines outside the visible rectangle; these are skipped before
        // their characters are measured.
        if (line.rect.bottom() < context.visibleRect.top() || line.rect.top() > context.visibleRect.bottom())
            continue;
        for (qsizetype at = line.range.start; at < line.range.end && at < text.size(); ++at) {
            const QString mark = markFor(text.at(at));
            if (mark.isEmpty())
                continue;
            const double left = context.geometry.xAt(at, line);
            const double right = context.geometry.xAt(at + 1, line);
            const QSizeF size(metrics.horizontalAdvance(mark), metrics.height());
            // A space from 10 to 18 with a mark 4 wide puts the mark at 12. For a tab the arrow
            // lands in the middle of the gap it spans.
            const QPointF topLeft(left + (right - left - size.width()) / 2,
                                  line.rect.top() + (line.rect.height() - size.height()) / 2);
            // The text is positioned by its baseline, hence the ascent added to the top.
            shapes.add(DrawItem::label(DrawPass::whitespace, mark, font, context.settings.whitespaceMark,
                                       topLeft + QPointF(0, metrics.ascent()), QRectF(topLeft, size)));
        }
    }
}
