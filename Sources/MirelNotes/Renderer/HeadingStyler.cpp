#include "MirelNotes/Renderer/HeadingStyler.h"

#include "MirelNotes/Renderer/SpanDispatcher.h"

namespace HeadingStyler {

namespace {

// The line feed ending the heading's first line, when the span goes on past
// it (an underlined heading; the tokenizer's lines end at line feeds only).
std::optional<qsizetype> firstLineFeed(TextRange heading, const QString& text)
{
    const qsizetype found = text.indexOf(u'\n', heading.start);
    if (found < 0 || found + 1 >= heading.end)
        return std::nullopt;
    return found;
}

ParagraphStyle headingParagraph(int level)
{
    ParagraphStyle style;
    style.paragraphSpacingBefore = level == 1 ? 18 : 10;
    style.paragraphSpacing = 2;
    style.lineHeightMultiple = 1.1;
    return style;
}

} // namespace

TextRange headingMarker(TextRange heading, const QString& text)
{
    if (const std::optional<qsizetype> lineFeed = firstLineFeed(heading, text))
        return {*lineFeed + 1, heading.end};
    qsizetype pos = heading.start;
    for (int spaces = 0; spaces < 3 && pos < heading.end && text[pos] == u' '; ++spaces)
        ++pos;
    while (pos < heading.end && text[pos] == u'#')
        ++pos;
    if (pos < heading.end && text[pos] == u' ')
        ++pos;
    return {heading.start, pos};
}

void applyHeading(const Span& span, int level, const RenderPass& pass)
{
    const std::optional<TextRange> r = pass.guarded(span);
    if (!r)
        return;
    pass.add(*r, TextAttributes().set(AttributeKey::paragraphStyle, headingParagraph(level)));
    pass.add(*r, TextAttributes()
                     .set(AttributeKey::font, pass.palette.headingFont(level, pass.headingScale))
                     .set(AttributeKey::foreground, pass.palette.cHead()));
    const TextAttributes marker = pass.isFocused(*r)
        ? pass.dimmed().set(AttributeKey::font, pass.palette.baseFont())
        : pass.hidden();
    pass.add(headingMarker(*r, pass.text), marker);
    for (const Span& child : span.children)
        SpanDispatcher::apply(child, pass);
}

} // namespace HeadingStyler
