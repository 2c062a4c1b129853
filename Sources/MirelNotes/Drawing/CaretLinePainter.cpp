#include "CaretLinePainter.h"

#include <algorithm>

double CaretLinePainter::barHeight(double lineHeight)
{
    const double h = lineHeight >= 1 ? lineHeight : 1;
    return h - 6 >= 6 ? h - 6 : 6;
}

void CaretLinePainter::paint(const PaintContext& context, DrawList& shapes)
{
    const qsizetype length = context.geometry.length();
    if (length <= 0)
        return;
    const qsizetype at = std::clamp<qsizetype>(context.caret, 0, length - 1);
    const std::vector<TextGeometry::Line> lines = context.geometry.lines({at, at});
    if (lines.empty())
        return;
    // A line taller than its glyphs (a code header, an image, a grid row)
    // gets its bar centred on the whole line, not on the glyphs at its foot.
    const QRectF line = lines.front().room;
    const double h = line.height() >= 1 ? line.height() : 1;
    const double bar = barHeight(h);
    QPainterPath path;
    path.addRoundedRect(QRectF(context.inset.width() - rightMargin, line.top() + (h - bar) / 2, width, bar), 1, 1);
    shapes.add(DrawItem::fill(DrawPass::caretBar, path, context.settings.caretBar));
}
