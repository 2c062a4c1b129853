#include "InlineCodePainter.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

double InlineCodePainter::pillHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).capHeight() + 4);
}

QFont InlineCodePainter::fontAt(const PaintContext& context, qsizetype position)
{
    if (const FontSpec* font = context.styles.value<FontSpec>(position, AttributeKey::font))
        return QtStyleConversion::toQFont(*font);
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

void InlineCodePainter::paint(const PaintContext& context, DrawList& shapes)
{
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::inlineCodeBg)) {
        const TextRange code{run.range.start, std::min(run.range.end, context.geometry.length())};
        if (code.length() <= 0)
            continue;
        const double pill = pillHeight(fontAt(context, code.start));
        for (const TextGeometry::Line& line : context.geometry.lines(code)) {
            const qsizetype low = std::max(code.start, line.range.start);
            const qsizetype high = std::min(code.end, line.range.end);
            if (low >= high)
                continue;
            const double x0 = context.geometry.xAt(low, line);
            const double x1 = code.end <= line.range.end ? context.geometry.xAt(code.end, line) : line.used.right();
            QPainterPath path;
            path.addRoundedRect(QRectF(x0 - 2, line.used.center().y() - pill / 2 + 2, x1 - x0 + 4, pill + 3), 3, 3);
            shapes.add(DrawItem::fill(DrawPass::inlineCode, path, context.settings.cInlineCodeBg));
        }
    }
}
