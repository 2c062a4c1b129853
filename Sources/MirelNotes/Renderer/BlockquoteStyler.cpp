/*
 * Paints a quote in layers: the guarded range gets its base attributes, then the marker of each
 * line is looked up and styled, and last the child spans go back through the dispatcher. The line
 * splitter and marker finder work on absolute offsets into the note's text and keep no state. The
 * callout styler calls the same helpers, so a change to marker ranges reaches callouts too.
 */
#include "MirelNotes/Renderer/BlockquoteStyler.h"

#include "MirelNotes/Renderer/SpanDispatcher.h"

namespace BlockquoteStyler {

std::vector<TextRange> linesOf(TextRange range, const QString& text)
{
    std::vector<TextRange> lines;
    qsizetype start = range.start;
    for (;;) {
        // The index is relative to start, which is why start is added back to it below.
        const qsizetype feed = QStringView(text).mid(start, range.end - start).indexOf(u'\n');
        if (feed < 0) {
            lines.push_back({start, range.end});
            return lines;
        }
        lines.push_back({start, start + feed});
        start += feed + 1;
    }
}

std::optional<QuoteMarker> quoteMarker(TextRange line, const QString& text)
{
    qsizetype pos = line.start;
    while (pos < line.end && text[pos] == u' ')
        ++pos;
    if (pos >= line.end || text[pos] != u'>')
        return std::nullopt;
    // For "  > hi" at offset 0, gt is 2, end is 4 and hasTextAfter is true; for "> " alone, end is
    // 2 and hasTextAfter is false.
    QuoteMarker marker{pos, pos + 1, false};
    if (marker.end < line.end && text[marker.end] == u' ')
        ++marker.end;
    marker.hasTextAfter = marker.end < line.end;
    return marker;
}

namespace {

ParagraphStyle quoteParagraph()
{
    ParagraphStyle style;
    style.lineHeightMultiple = 1.4;
    style.headIndent = 10;
    style.firstLineHeadIndent = 10;
    return style;
}

} // namespace

// An empty quote line keeps its font, so the blank line keeps its height.
void styleMarker(const QuoteMarker& marker, const RenderPass& pass)
{
    // Only the two offsets touching the ">" count, so a caret after the following space leaves the
    // marker unrevealed.
    const bool revealed = pass.cursor == marker.gt || pass.cursor == marker.gt + 1;
    const TextRange range{marker.gt, marker.end};
    if (!marker.hasTextAfter)
        pass.add(range, revealed ? pass.dimmed() : pass.colored(RenderPalette::clearColor()));
    else if (revealed)
        pass.add(range, pass.dimmed().set(AttributeKey::font, pass.palette.baseFont()));
    else
        pass.add(range, pass.hidden());
}

void applyBlockquote(const Span& span, const RenderPass& pass)
{
    const std::optional<TextRange> r = pass.guarded(span);
    if (!r)
        return;
    pass.add(*r, TextAttributes()
                     .set(AttributeKey::calloutBg, QString())
                     .set(AttributeKey::paragraphStyle, quoteParagraph())
                     .set(AttributeKey::foreground, pass.palette.themeColors().quote));
    for (const TextRange& line : linesOf(*r, pass.text)) {
        if (const std::optional<QuoteMarker> marker = quoteMarker(line, pass.text))
            styleMarker(*marker, pass);
    }
    for (const Span& child : span.children)
        SpanDispatcher::apply(child, pass);
}

} // namespace BlockquoteStyler
