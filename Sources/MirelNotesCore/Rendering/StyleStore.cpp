/*
 * Holds a text with its attribute runs in two parallel vectors, run starts and set ids, which tile
 * the text without gaps. A style write splits the runs at both ends of its range, gives the runs
 * between new set ids, joins equal neighbours, marks the range dirty and last lets the set table
 * compact. Replacing text takes the same path and also moves the later run starts and the pending
 * dirty ranges. Reads find a run by binary search and follow its id into the table. Dirty ranges
 * pile up across writes until takeDirtyRanges hands them over.
 */
#include "MirelNotesCore/Rendering/StyleStore.h"

#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <algorithm>

namespace {

// The table is compacted once it holds this many sets and twice as many as
// the last compaction kept.
constexpr size_t compactionFloor = 4096;

} // namespace

StyleStore::StyleStore(QString text, const TextAttributes& attributes)
{
    reset(std::move(text), attributes);
}

void StyleStore::reset(QString text, const TextAttributes& attributes)
{
    m_text = std::move(text);
    m_starts.clear();
    m_ids.clear();
    m_dirty.clear();
    // The ids are cleared first, so no run holds on to an old set here. The generation goes up
    // because set numbers read earlier no longer count.
    m_sets.compact(m_ids);
    ++m_setsGeneration;
    m_compactAt = compactionFloor;
    // An empty text keeps no run at all; runIndex must not be called in that state.
    if (m_text.isEmpty())
        return;
    m_starts.push_back(0);
    m_ids.push_back(m_sets.intern(attributes));
    markDirty({0, m_text.size()});
}

bool StyleStore::replace(TextRange range, const QString& text, const TextAttributes& attrs)
{
    if (range.start < 0 || range.end < range.start || range.end > length())
        return false;
    // Nothing to replace counts as success and leaves no dirty range.
    if (range.isEmpty() && text.isEmpty())
        return true;
    const qsizetype delta = text.size() - range.length();
    // The start is split before the end: a split inserts a run and moves the indexes after it, so
    // the other order could leave last one too low. With runs at 0 and 6 of 10 characters, putting
    // 5 characters over [2, 4) splits to 0, 2, 4, 6, drops the run at 2, shifts the rest to 7 and
    // 9, then inserts 2 again.
    const size_t first = splitAt(range.start);
    const size_t last = splitAt(range.end);
    m_starts.erase(m_starts.begin() + first, m_starts.begin() + last);
    m_ids.erase(m_ids.begin() + first, m_ids.begin() + last);
    for (size_t i = first; i < m_starts.size(); ++i)
        m_starts[i] += delta;
    if (!text.isEmpty()) {
        m_starts.insert(m_starts.begin() + first, range.start);
        m_ids.insert(m_ids.begin() + first, m_sets.intern(attrs));
    }
    m_text.replace(range.start, range.length(), text);
    // The new run may equal either neighbour; after a pure deletion it is the two neighbours that
    // may have become equal.
    mergeAround(first > 0 ? first - 1 : 0, first + 1);
    // Needs m_text already replaced, since it clamps to the new length, and must run before
    // markDirty, whose range is in new positions and must not be shifted.
    shiftDirty(range.end, delta);
    // A deletion marks an empty range at its start, so it is still reported.
    markDirty({range.start, range.start + text.size()});
    compactSetsIfGrown();
    return true;
}

bool StyleStore::isWritable(TextRange range) const
{
    return range.start >= 0 && range.length() >= 1 && range.end <= length();
}

bool StyleStore::setAttributes(TextRange range, const TextAttributes& attrs)
{
    if (!isWritable(range))
        return false;
    modify(range, [&attrs](TextAttributes& run) { run = attrs; });
    return true;
}

bool StyleStore::addAttributes(TextRange range, const TextAttributes& attrs)
{
    if (!isWritable(range))
        return false;
    modify(range, [&attrs](TextAttributes& run) { run.merge(attrs); });
    return true;
}

bool StyleStore::addAttributesToEach(const std::vector<TextRange>& ranges, const TextAttributes& attrs)
{
    std::vector<TextRange> kept;
    // A range may touch the last kept one but not begin inside it: of [2, 4), [3, 6), [6, 8) the
    // middle one is dropped.
    for (const TextRange& range : ranges)
        if (isWritable(range) && (kept.empty() || range.start >= kept.back().end))
            kept.push_back(range);
    if (kept.empty())
        return false;
    const TextRange span{kept.front().start, kept.back().end};
    const size_t first = splitAt(span.start);
    const size_t last = splitAt(span.end);
    // Runs sharing a set get the same result: the merge is made once per set.
    std::vector<std::pair<AttributeSetTable::Id, AttributeSetTable::Id>> done;
    const auto merged = [&](AttributeSetTable::Id before) {
        const auto seen = std::find_if(done.begin(), done.end(), [before](const auto& pair) { return pair.first == before; });
        if (seen != done.end())
            return seen->second;
        // Works on a copy, because runs outside the ranges may share this set.
        TextAttributes changed = m_sets.at(before);
        changed.merge(attrs);
        done.emplace_back(before, m_sets.intern(std::move(changed)));
        return done.back().second;
    };
    std::vector<qsizetype> starts;
    std::vector<AttributeSetTable::Id> ids;
    size_t run = first;
    // The pieces of the old runs over [from, to), their sets merged or kept.
    const auto copyPieces = [&](qsizetype from, qsizetype to, bool merge) {
        // run moves only forward, as from rises from call to call, which keeps the whole walk to
        // one pass. With old runs at 0 and 5 and ranges [1, 2) and [4, 6), the pieces start at 1,
        // 2, 4 and 5; the one at 2 keeps its set.
        while (from < to) {
            while (runEnd(run) <= from)
                ++run;
            starts.push_back(from);
            ids.push_back(merge ? merged(m_ids[run]) : m_ids[run]);
            from = std::min(runEnd(run), to);
        }
    };
    qsizetype at = span.start;
    for (const TextRange& range : kept) {
        copyPieces(at, range.start, false);
        copyPieces(range.start, range.end, true);
        at = range.end;
    }
    // The old runs may go only now, since copyPieces reads them through runEnd.
    m_starts.erase(m_starts.begin() + first, m_starts.begin() + last);
    m_ids.erase(m_ids.begin() + first, m_ids.begin() + last);
    m_starts.insert(m_starts.begin() + first, starts.begin(), starts.end());
    m_ids.insert(m_ids.begin() + first, ids.begin(), ids.end());
    // first + starts.size() is the run just after the new pieces, so both outer edges are checked
    // too.
    mergeAround(first > 0 ? first - 1 : 0, first + starts.size());
    // One range covers the gaps between the written ranges as well.
    markDirty(span);
    compactSetsIfGrown();
    return true;
}

bool StyleStore::removeAttribute(TextRange range, AttributeKey key)
{
    if (!isWritable(range))
        return false;
    modify(range, [key](TextAttributes& run) { run.remove(key); });
    return true;
}

// Shared path of the single-range style writes; the caller has checked the range with isWritable,
// so at least one run lies in [first, last).
template <typename Change>
void StyleStore::modify(TextRange range, Change change)
{
    const size_t first = splitAt(range.start);
    const size_t last = splitAt(range.end);
    // Runs sharing a set get the same result: the change is made once per set.
    std::vector<std::pair<AttributeSetTable::Id, AttributeSetTable::Id>> done;
    for (size_t i = first; i < last; ++i) {
        const AttributeSetTable::Id before = m_ids[i];
        const auto seen = std::find_if(done.begin(), done.end(), [before](const auto& pair) { return pair.first == before; });
        if (seen != done.end()) {
            m_ids[i] = seen->second;
            continue;
        }
        TextAttributes changed = m_sets.at(before);
        change(changed);
        m_ids[i] = m_sets.intern(std::move(changed));
        done.emplace_back(before, m_ids[i]);
    }
    // Includes the run on each side, as the change may have made it equal to the edge of the
    // range.
    mergeAround(first > 0 ? first - 1 : 0, last);
    markDirty(range);
    // Comes last because compaction renumbers the sets, which would spoil the ids held in done.
    compactSetsIfGrown();
}

void StyleStore::compactSetsIfGrown()
{
    if (m_sets.size() < m_compactAt)
        return;
    m_sets.compact(m_ids);
    ++m_setsGeneration;
    // If 3000 sets are kept, the next compaction waits for 6000; if 1000 are kept, the floor of
    // 4096 applies. Doubling keeps the cost small when many sets are really in use.
    m_compactAt = std::max(compactionFloor, 2 * m_sets.size());
}

const TextAttributes& StyleStore::attributes(qsizetype at, TextRange* effectiveRange) const
{
    // Static, so the returned reference outlives the call.
    static const TextAttributes none;
    if (at < 0 || at >= length()) {
        if (effectiveRange)
            *effectiveRange = {length(), length()};
        return none;
    }
    const size_t index = runIndex(at);
    if (effectiveRange)
        *effectiveRange = {m_starts[index], runEnd(index)};
    return setOf(index);
}

const AttributeValue* StyleStore::attribute(qsizetype at, AttributeKey key, TextRange* effectiveRange) const
{
    if (at < 0 || at >= length()) {
        if (effectiveRange)
            *effectiveRange = {length(), length()};
        return nullptr;
    }
    const size_t index = runIndex(at);
    const AttributeValue* found = setOf(index).find(key);
    // Without a range to fill, the walk over the neighbours is saved.
    if (!effectiveRange)
        return found;
    // Runs with different sets can still agree on this key. If [0, 3) and [3, 8) share a font but
    // differ in paragraph style, asking for the font at 1 gives [0, 8), while attributes gives [0,
    // 3).
    const auto same = [&](size_t other) {
        if (m_ids[other] == m_ids[index])
            return true;
        const AttributeValue* value = setOf(other).find(key);
        return found ? value && *value == *found : value == nullptr;
    };
    size_t first = index;
    while (first > 0 && same(first - 1))
        --first;
    size_t last = index;
    while (last + 1 < m_starts.size() && same(last + 1))
        ++last;
    *effectiveRange = {m_starts[first], runEnd(last)};
    return found;
}

std::vector<StyleStore::Run> StyleStore::enumerate(AttributeKey key, TextRange range) const
{
    std::vector<Run> result;
    for (const auto& [part, attrs] : runs(range)) {
        const AttributeValue* found = attrs->find(key);
        std::optional<AttributeValue> value = found ? std::optional(*found) : std::nullopt;
        // The runs come without gaps, so moving the end is enough to join them; two absent values
        // also compare equal.
        if (!result.empty() && result.back().value == value)
            result.back().range.end = part.end;
        else
            result.push_back({part, std::move(value)});
    }
    return result;
}

std::vector<std::pair<TextRange, const TextAttributes*>> StyleStore::runs(TextRange range) const
{
    std::vector<std::pair<TextRange, const TextAttributes*>> result;
    // The pointers lead into the set table, so use them before the next write, which may compact
    // it.
    for (const auto& [part, id] : runSets(range))
        result.push_back({part, &m_sets.at(id)});
    return result;
}

std::vector<std::pair<TextRange, AttributeSetTable::Id>> StyleStore::runSets(TextRange range) const
{
    std::vector<std::pair<TextRange, AttributeSetTable::Id>> result;
    const qsizetype start = std::max<qsizetype>(range.start, 0);
    const qsizetype end = std::min(range.end, length());
    // Also keeps an empty text away from runIndex.
    if (start >= end)
        return result;
    for (size_t i = runIndex(start); i < m_starts.size() && m_starts[i] < end; ++i)
        result.push_back({{std::max(m_starts[i], start), std::min(runEnd(i), end)}, m_ids[i]});
    return result;
}

bool StyleStore::isHidden(qsizetype at) const
{
    const FontSpec* font = value<FontSpec>(at, AttributeKey::font);
    return font && font->isHidden();
}

std::optional<ParagraphStyle> StyleStore::paragraphStyleAt(qsizetype at) const
{
    // A character after a line feed starts its paragraph: no need to find it.
    const bool startsParagraph = at == 0 || (at > 0 && at <= length() && m_text[at - 1] == u'\n');
    const qsizetype start = startsParagraph ? at : paragraphRangeAt(m_text, at).start;
    // Just after a final line feed, start equals the length and holds no character, so the result
    // is none.
    const ParagraphStyle* style = value<ParagraphStyle>(start, AttributeKey::paragraphStyle);
    return style ? std::optional(*style) : std::nullopt;
}

std::vector<TextRange> StyleStore::takeDirtyRanges()
{
    std::sort(m_dirty.begin(), m_dirty.end(),
              [](const TextRange& a, const TextRange& b) { return a.start < b.start; });
    std::vector<TextRange> merged;
    for (const TextRange& range : m_dirty) {
        // Touching ranges join too: {5, 8}, {0, 3}, {3, 4} become {0, 4}, {5, 8}.
        if (!merged.empty() && range.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, range.end);
        else
            merged.push_back(range);
    }
    m_dirty.clear();
    return merged;
}

size_t StyleStore::runIndex(qsizetype at) const
{
    // Finds the first run starting after `at` and steps back one. Needs at least one run and `at`
    // not below 0, or the subtraction wraps around.
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), at);
    return static_cast<size_t>(it - m_starts.begin()) - 1;
}

qsizetype StyleStore::runEnd(size_t index) const
{
    return index + 1 < m_starts.size() ? m_starts[index + 1] : length();
}

size_t StyleStore::splitAt(qsizetype pos)
{
    // The run count serves as the index past the last run, so callers can treat first and last as
    // a half-open span.
    if (pos >= length())
        return m_starts.size();
    const size_t index = runIndex(pos);
    if (m_starts[index] == pos)
        return index;
    // Both halves carry the same id, which breaks the rule that neighbours differ until the caller
    // merges.
    m_starts.insert(m_starts.begin() + index + 1, pos);
    m_ids.insert(m_ids.begin() + index + 1, m_ids[index]);
    return index + 1;
}

// Joins equal neighbours among the runs first ... last (clamped).
void StyleStore::mergeAround(size_t first, size_t last)
{
    last = std::min(last, m_starts.empty() ? size_t(0) : m_starts.size() - 1);
    if (first >= last)
        return;
    // kept is the last run that stays, and later ones are packed down behind it, so a single erase
    // follows. Sets A, A, B, B at 0, 2, 5, 7 become A, B at 0, 5. Comparing ids is enough because
    // equal sets share one.
    size_t kept = first;
    for (size_t i = first + 1; i <= last; ++i) {
        if (m_ids[i] == m_ids[kept])
            continue;
        ++kept;
        if (kept != i) {
            m_starts[kept] = m_starts[i];
            m_ids[kept] = m_ids[i];
        }
    }
    m_starts.erase(m_starts.begin() + kept + 1, m_starts.begin() + last + 1);
    m_ids.erase(m_ids.begin() + kept + 1, m_ids.begin() + last + 1);
}

void StyleStore::markDirty(TextRange range)
{
    // Looks at the latest range alone, so a pass in text order grows one entry; takeDirtyRanges
    // joins the rest.
    if (!m_dirty.empty() && m_dirty.back().end >= range.start && m_dirty.back().start <= range.end) {
        m_dirty.back() = {std::min(m_dirty.back().start, range.start), std::max(m_dirty.back().end, range.end)};
        return;
    }
    m_dirty.push_back(range);
}

// After a replacement ending at `from` (old positions), ranges after it move
// and ranges reaching into it end where the new text ends.
void StyleStore::shiftDirty(qsizetype from, qsizetype delta)
{
    for (TextRange& range : m_dirty) {
        // Start and end move separately: when [4, 6) becomes 5 characters, {8, 9} turns into {11,
        // 12}, while {2, 8} keeps its start and ends at 11.
        if (range.start >= from)
            range.start += delta;
        if (range.end >= from)
            range.end += delta;
        range.start = std::clamp<qsizetype>(range.start, 0, length());
        // Uses the start clamped just above as its lower bound, which therefore cannot exceed the
        // length.
        range.end = std::clamp<qsizetype>(range.end, range.start, length());
    }
}
