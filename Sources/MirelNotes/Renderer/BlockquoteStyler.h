#pragma once

#include "MirelNotes/Renderer/RenderPass.h"

// A quote: indented 10 px in the theme's quote colour, each line's ">" marker
// hidden unless the caret sits just before or after it.
namespace BlockquoteStyler {

// Styles the quote, then its children (nested quotes, headings, inline spans).
void applyBlockquote(const Span& span, const RenderPass& pass);

// The first ">" of a line after its leading spaces, with one space after it
// when the line has one; none when the line has no such marker.
struct QuoteMarker {
    qsizetype gt = 0;         // the ">"
    qsizetype end = 0;        // after the marker
    bool hasTextAfter = false; // the line goes on after the marker
};
std::optional<QuoteMarker> quoteMarker(TextRange line, const QString& text);
// The marker hidden away from the caret, dimmed when the caret is just before
// or after the ">"; a marker with nothing after it only changes colour.
void styleMarker(const QuoteMarker& marker, const RenderPass& pass);

// The lines of range split at line feeds (the feed belongs to no line); a
// range that ends with a feed has an empty last line.
std::vector<TextRange> linesOf(TextRange range, const QString& text);

} // namespace BlockquoteStyler
