/*
 * Widens the wanted regions until restyling them cuts through no span or paragraph, then sorts and
 * joins them. The widening repeats because a span can bring in a paragraph, and that paragraph a
 * further span.
 */
#include "MirelNotes/Renderer/RestyleRegions.h"

#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <algorithm>

namespace RestyleRegions {

size_t firstSpanIndex(TextRange range, const std::vector<Span>& spans)
{
    size_t low = 0;
    size_t high = spans.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        // Strictly before: a span ending exactly at range.start is still returned, and growOnce
        // leaves it out through intersects.
        if (spans[mid].range.end < range.start)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

namespace {

bool intersects(TextRange a, TextRange b)
{
    return std::min(a.end, b.end) - std::max(a.start, b.start) > 0;
}

TextRange growOnce(TextRange region, const std::vector<Span>& spans, const QString& text)
{
    // The region can grow inside the loop, so its end is read again for each span.
    for (size_t i = firstSpanIndex(region, spans); i < spans.size() && spans[i].range.start < region.end; ++i) {
        if (intersects(spans[i].range, region))
            region = {std::min(region.start, spans[i].range.start), std::max(region.end, spans[i].range.end)};
    }
    region.start = paragraphRangeAt(text, region.start).start;
    // The end is exclusive; asking at region.end itself could take in the following paragraph.
    region.end = paragraphRangeAt(text, std::max<qsizetype>(region.end - 1, 0)).end;
    return region;
}

TextRange growFully(TextRange region, const std::vector<Span>& spans, const QString& text)
{
    const qsizetype len = text.size();
    region = {std::clamp<qsizetype>(region.start, 0, len), std::clamp<qsizetype>(region.end, 0, len)};
    // A bare position takes a character on each side: 7 to 7 becomes 6 to 8. Only empty text
    // leaves it empty.
    if (region.isEmpty())
        region = {std::max<qsizetype>(region.start - 1, 0), std::min(region.start + 1, len)};
    for (;;) {
        const TextRange grown = growOnce(region, spans, text);
        if (grown == region)
            return region;
        region = grown;
    }
}

} // namespace

std::vector<TextRange> grow(std::vector<TextRange> wanted, const std::vector<Span>& spans, const QString& text)
{
    for (TextRange& region : wanted)
        region = growFully(region, spans, text);
    std::sort(wanted.begin(), wanted.end(), [](TextRange a, TextRange b) { return a.start < b.start; });
    std::vector<TextRange> merged;
    for (const TextRange& region : wanted) {
        if (region.isEmpty())
            continue;
        // Touching regions are joined too: 0 to 5 and 5 to 9 become 0 to 9.
        if (!merged.empty() && region.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, region.end);
        else
            merged.push_back(region);
    }
    return merged;
}

} // namespace RestyleRegions
