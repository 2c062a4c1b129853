/*
 * Adds a mark for spaces and tabs that show as text on the visible lines. Control narrows from the
 * paint to a line, to its attribute runs and then to single characters, so hidden stretches are
 * dropped before their characters are looked at. One Marks object, made at the start of a paint,
 * is shared by the calls below it.
 */
#include "WhitespacePainter.h"

#include <QFontMetricsF>

#include <algorithm>

// The marks' font for this paint, measured once.
struct WhitespacePainter::Marks {
    explicit Marks(const QFont& markFont)
        : font(markFont)
        , metrics(markFont)
    {
    }
    QFont font;
    QFontMetricsF metrics;
};

QString WhitespacePainter::markFor(QChar character)
{
    if (character == u' ')
        return QStringLiteral("\u00B7");
    if (character == u'\t')
        return QStringLiteral("\u2192");
    return {};
}

// A drawing stands where these keys are (the grid over a table's source,
// the picture over an image link); the renderer also clears those
// characters' colour, but the key alone already says no text shows there.
bool WhitespacePainter::showsAsText(const TextAttributes& attributes)
{
    // A missing font or colour hides nothing; an attribute has to be present and say so.
    if (const FontSpec* font = attributes.get<FontSpec>(AttributeKey::font); font && font->isHidden())
        return false;
    if (const PaletteColor* color = attributes.get<PaletteColor>(AttributeKey::foreground); color && color->a <= 0)
        return false;
    for (const AttributeKey drawn : {AttributeKey::tableRendered, AttributeKey::wikiImage, AttributeKey::emoji,
                                     AttributeKey::horizontalRule, AttributeKey::checkbox}) {
        if (attributes.find(drawn))
            return false;
    }
    return true;
}

void WhitespacePainter::paint(const PaintContext& context, DrawList& shapes)
{
    if (context.styles.text().isEmpty() || !context.visibleRange)
        return;
    // Raw view takes the monospaced font, other views the body font, so the marks follow the text
    // around them.
    const Marks marks(context.isRaw() ? context.settings.monoFont : context.settings.bodyFont);
    for (const TextGeometry::Line& line : context.geometry.lines(*context.visibleRange)) {
        // The range can hold lines that lie outside the visible rectangle; lines that just touch
        // its edge are kept.
        if (line.rect.bottom() < context.visibleRect.top() || line.rect.top() > context.visibleRect.bottom())
            continue;
        markLine(context, marks, line, shapes);
    }
}

// Walks the line's attribute runs, so a hidden run is skipped whole.
void WhitespacePainter::markLine(const PaintContext& context, const Marks& marks, const TextGeometry::Line& line,
                                 DrawList& shapes)
{
    const QString& text = context.styles.text();
    // The line comes from the layout and the text from the styles, so the end is clamped to keep
    // text.at in range.
    const TextRange range{line.range.start, std::min(line.range.end, text.size())};
    for (const auto& [run, attributes] : context.styles.runs(range)) {
        if (!showsAsText(*attributes))
            continue;
        for (qsizetype at = run.start; at < run.end; ++at) {
            if (!markFor(text.at(at)).isEmpty())
                markCharacter(context, marks, line, at, shapes);
        }
    }
}

void WhitespacePainter::markCharacter(const PaintContext& context, const Marks& marks, const TextGeometry::Line& line,
                                      qsizetype at, DrawList& shapes)
{
    const QFontMetricsF& metrics = marks.metrics;
    const QString mark = markFor(context.styles.text().at(at));
    const double left = context.geometry.xAt(at, line);
    // Both edges are asked of the same line, so a space at a wrap ends at that line's right edge,
    // not at the start of the next.
    const double right = context.geometry.xAt(at + 1, line);
    const QSizeF size(metrics.horizontalAdvance(mark), metrics.height());
    // Centres the mark on the midpoint of both edges, in either text direction. A tab from 100 to
    // 140 with an arrow 10 wide puts it at 115; a mark wider than its character sticks out equally
    // on both sides.
    const QPointF topLeft(left + (right - left - size.width()) / 2,
                          line.rect.top() + (line.rect.height() - size.height()) / 2);
    // The text point is the baseline, one ascent below the top of the box, while the rectangle
    // keeps the box's own corner.
    shapes.add(DrawItem::label(DrawPass::whitespace, mark, marks.font, context.settings.whitespaceMark,
                               topLeft + QPointF(0, metrics.ascent()), QRectF(topLeft, size)));
}
