#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Rendering/SpanSplice.h"

#include <optional>
#include <vector>

// The parts of a text a pass has not styled yet: sorted, disjoint, non-empty
// ranges. Styled regions are taken out; an edit of the text moves the ranges
// with it (text inserted inside one stays pending with it).
class UnstyledRanges {
public:
    // Everything of a text of `length` but the styled regions.
    void reset(qsizetype length, const std::vector<TextRange>& styled);
    void clear() { m_ranges.clear(); }
    bool isEmpty() const { return m_ranges.empty(); }
    const std::vector<TextRange>& ranges() const { return m_ranges; }

    void markStyled(const std::vector<TextRange>& styled);
    void markStyled(TextRange styled);
    // Positions follow the edit from the old text to the new one.
    void follow(const TextChange& change);
    // The pending parts of range, in text order.
    std::vector<TextRange> within(TextRange range) const;
    // The first pending range that ends after `from`, else the first of all.
    std::optional<TextRange> next(qsizetype from) const;

private:
    std::vector<TextRange> m_ranges;
};
