/*
 * Finds what is left to style by subtraction: reset starts from one range over the whole text, and
 * markStyled cuts regions out of it. follow shifts the rest when the text is edited. Both build a
 * new list in the old order, which keeps it sorted and disjoint, as the binary searches in within
 * and next require.
 */
#include "MirelNotes/Renderer/UnstyledRanges.h"

#include <algorithm>

void UnstyledRanges::reset(qsizetype length, const std::vector<TextRange>& styled)
{
    m_ranges.clear();
    if (length > 0)
        m_ranges.push_back({0, length});
    markStyled(styled);
}

void UnstyledRanges::markStyled(const std::vector<TextRange>& styled)
{
    for (const TextRange& range : styled)
        markStyled(range);
}

void UnstyledRanges::markStyled(TextRange styled)
{
    if (styled.isEmpty())
        return;
    std::vector<TextRange> kept;
    // A single cut can split at most one range in two, hence one extra place.
    kept.reserve(m_ranges.size() + 1);
    for (const TextRange& range : m_ranges) {
        // Ends are exclusive, so a range that only touches the styled one is kept whole.
        if (range.end <= styled.start || range.start >= styled.end) {
            kept.push_back(range);
            continue;
        }
        // Both tests can hold: {0, 100} without {20, 30} leaves {0, 20} and {30, 100}.
        if (range.start < styled.start)
            kept.push_back({range.start, styled.start});
        if (range.end > styled.end)
            kept.push_back({styled.end, range.end});
    }
    m_ranges = std::move(kept);
}

// A range that holds the change keeps what was inserted there; one that
// ends inside it ends at its start, one that starts inside it starts after
// the inserted text (the pass that follows the edit styles that text).
void UnstyledRanges::follow(const TextChange& change)
{
    std::vector<TextRange> moved;
    moved.reserve(m_ranges.size());
    for (const TextRange& range : m_ranges) {
        const qsizetype start = range.start >= change.oldEnd ? range.start + change.delta()
                                : range.start > change.start ? change.newEnd
                                                             : range.start;
        const qsizetype end = range.end >= change.oldEnd ? range.end + change.delta()
                              : range.end > change.start ? change.start
                                                         : range.end;
        // Drops a range that lay inside the replaced text: if {10, 14} becomes {10, 12}, {11, 13}
        // gets start 12 and end 10.
        if (end > start)
            moved.push_back({start, end});
    }
    m_ranges = std::move(moved);
}

std::vector<TextRange> UnstyledRanges::within(TextRange range) const
{
    std::vector<TextRange> parts;
    auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), range.start,
                               [](const TextRange& pending, qsizetype start) { return pending.end <= start; });
    // Cut to the request: {0, 20} and {30, 100} within {10, 40} give {10, 20} and {30, 40}.
    for (; it != m_ranges.end() && it->start < range.end; ++it)
        parts.push_back({std::max(it->start, range.start), std::min(it->end, range.end)});
    return parts;
}

std::optional<TextRange> UnstyledRanges::next(qsizetype from) const
{
    if (m_ranges.empty())
        return std::nullopt;
    auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), from,
                               [](const TextRange& pending, qsizetype start) { return pending.end <= start; });
    // The range comes back uncut, so it may start before from.
    return it != m_ranges.end() ? *it : m_ranges.front();
}
