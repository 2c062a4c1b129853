#pragma once

#include "MirelNotes/Renderer/RenderPass.h"

// A list item: the marker in the bullet colour (an unordered one made clear
// for the view's drawn bullet), the nesting indent in place of the leading
// spaces, and wrapped lines aligned under the text after the marker.
namespace ListItemStyler {

// Styles the children first, so the item's own attributes win over theirs.
void applyListItem(const Span& span, const SpanKinds::ListItem& item, const RenderPass& pass);

// The width of text set in font, rounded up to a whole pixel, so indents are
// whole pixels.
double measureIndent(const QString& text, const FontSpec& font);

} // namespace ListItemStyler
