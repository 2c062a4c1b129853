#pragma once

#include "MirelNotes/Renderer/RenderPass.h"

// A heading line in its level's font and the heading colour, its Markdown
// marker hidden away from the caret's paragraph and dimmed near it.
namespace HeadingStyler {

// Styles the heading, then its children (the inline content).
void applyHeading(const Span& span, int level, const RenderPass& pass);

// The marker of a heading span: for a "#" heading the leading spaces (at most
// three), the run of "#" and one space after it; for an underlined heading the
// underline line, its break included. Every character of the title stays.
TextRange headingMarker(TextRange heading, const QString& text);

} // namespace HeadingStyler
