/*
 * Picks the characters a paint walks, the host's range if set and else the whole text, and
 * collects the attribute runs there for the painters.
 */
#include "PaintContext.h"

#include <algorithm>

double PaintContext::blockWidth() const
{
    return std::max(0.0, boundsWidth - 2 * inset.width());
}

TextRange PaintContext::visibleCharRange() const
{
    if (visibleRange)
        return *visibleRange;
    return {0, styles.length()};
}

std::vector<StyleStore::Run> PaintContext::visibleRuns(AttributeKey key) const
{
    std::vector<StyleStore::Run> runs;
    const TextRange range = visibleCharRange();
    if (styles.length() == 0 || range.length() <= 0)
        return runs;
    for (StyleStore::Run run : styles.enumerate(key, range)) {
        if (!run.value)
            continue;
        // Widening to the whole run lets painters measure from its real start, not from the edge
        // of the visible range.
        TextRange whole;
        if (styles.attribute(run.range.start, key, &whole))
            run.range = whole;
        runs.push_back(std::move(run));
    }
    return runs;
}
