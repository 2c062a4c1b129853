/*
 * Turns each visible inline code run into rounded fills, one for each visual line it has
 * characters on. The pill's height comes from the font at the run's start and holds for the whole
 * run; the last measurement is carried from run to run within one paint.
 */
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

QFont InlineCodePainter::fontOf(const FontSpec* font)
{
    return font ? QtStyleConversion::toQFont(*font) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// Inline code of a note is mostly set in one font: measuring the font of
// every pill afresh was a tenth of the pills' cost.
double InlineCodePainter::pillHeightAt(const PaintContext& context, qsizetype position, MeasuredFont& last)
{
    const FontSpec* font = context.styles.value<FontSpec>(position, AttributeKey::font);
    const std::optional<FontSpec> spec = font ? std::optional(*font) : std::nullopt;
    // An empty last means nothing is measured yet, while an empty spec inside it stands for the
    // system font, so the two cases stay apart.
    if (!last || last->first != spec)
        last = std::pair(spec, pillHeight(fontOf(font)));
    return last->second;
}

void InlineCodePainter::paint(const PaintContext& context, DrawList& shapes)
{
    MeasuredFont measured;
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::inlineCodeBg)) {
        const TextRange code{run.range.start, std::min(run.range.end, context.geometry.length())};
        if (code.length() <= 0)
            continue;
        const double pill = pillHeightAt(context, code.start, measured);
        for (const TextGeometry::Line& line : context.geometry.lines(code)) {
            // Only the overlap of code and line counts; a line with none gets no pill.
            const qsizetype low = std::max(code.start, line.range.start);
            const qsizetype high = std::min(code.end, line.range.end);
            if (low >= high)
                continue;
            const double x0 = context.geometry.xAt(low, line);
            // Code that goes on to the next line fills this one to the end of its used width.
            const double x1 = code.end <= line.range.end ? context.geometry.xAt(code.end, line) : line.used.right();
            QPainterPath path;
            path.addRoundedRect(QRectF(x0 - 2, line.used.center().y() - pill / 2 + 2, x1 - x0 + 4, pill + 3), 3, 3);
            shapes.add(DrawItem::fill(DrawPass::inlineCode, path, context.settings.cInlineCodeBg));
        }
    }
}
