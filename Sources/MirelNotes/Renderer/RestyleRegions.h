#pragma once

#include "MirelNotesCore/Markdown/MarkdownModel.h"

#include <QString>

#include <vector>

// The ranges an incremental pass resets and restyles: each wanted region
// grown to the whole top-level spans it meets and to whole paragraphs (the
// stylers write no further than that), so that restyling them gives what a
// pass over the whole text gives. Sorted and disjoint.
namespace RestyleRegions {

std::vector<TextRange> grow(std::vector<TextRange> wanted, const std::vector<Span>& spans, const QString& text);

// The index of the first top-level span whose end is not before range.start
// (binary search; the spans are in text order). 0 for no spans.
size_t firstSpanIndex(TextRange range, const std::vector<Span>& spans);

} // namespace RestyleRegions
