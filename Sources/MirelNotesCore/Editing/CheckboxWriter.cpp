/*
 * Collects checkbox changes in m_written, a map from text position to new character, without
 * touching the text. The caller writes the toggled line first; cascadeToChildren then goes down
 * and updateParentCheckboxes climbs, and replacements hands out the result. Line facts are cached
 * as the text stands, and lineInfo lays the pending writes over them, which is how the climb sees
 * new states. The text is held by reference, so it must outlive the writer and stay unchanged, or
 * cached facts and positions no longer fit.
 */
#include "CheckboxWriter.h"

#include <algorithm>

using namespace CheckboxLines;

namespace {

// One checked and one unchecked child give indeterminate, and so does a single indeterminate
// child, since it fails both tests.
CheckboxState combined(const std::vector<CheckboxState>& states)
{
    const auto all = [&states](CheckboxState s) {
        return std::all_of(states.begin(), states.end(), [s](CheckboxState each) { return each == s; });
    };
    if (all(CheckboxState::checked))
        return CheckboxState::checked;
    return all(CheckboxState::unchecked) ? CheckboxState::unchecked : CheckboxState::indeterminate;
}

} // namespace

CheckboxWriter::CheckboxWriter(const QString& text)
    : m_text(text)
{
}

bool CheckboxWriter::setCheckboxState(CheckboxState state, const ParagraphRange& line)
{
    if (line.start < 0 || line.end > m_text.size())
        return false;
    const std::optional<qsizetype> offset = firstStateOffset(lineText(line));
    if (!offset)
        return false;
    // The map is keyed by position, so a second write to the same box replaces the first instead
    // of adding another replacement.
    m_written[line.start + *offset] = stateCharacter(state);
    return true;
}

bool CheckboxWriter::writeStateAt(qsizetype position, CheckboxState state)
{
    // Looks at the three characters around position: only a box with its state character in the
    // middle gives offset 1. An empty optional also compares unequal to 1, so "no box" fails the
    // same way.
    if (position < 1 || position + 1 >= m_text.size() || firstStateOffset(QStringView(m_text).mid(position - 1, 3)) != 1)
        return false;
    m_written[position] = stateCharacter(state);
    return true;
}

void CheckboxWriter::cascadeToChildren(const ParagraphRange& from, CheckboxState state)
{
    const std::optional<LineInfo> parent = lineInfo(from);
    if (!parent)
        return;
    for (auto line = lineAfter(from); line; line = lineAfter(*line)) {
        // The cached facts are enough here, as a write changes a state but not an indentation.
        const LineFacts& facts = factsAt(line->start);
        if (facts.info) {
            // Below a level 1 item, lines of level 2 and 3 take the state; the next line of level
            // 1 or 0 ends the subtree.
            if (facts.info->indent <= parent->indent)
                return;
            setCheckboxState(state, *line);
        } else if (textEndsWalk(facts, parent->indent)) {
            return;
        }
    }
}

void CheckboxWriter::updateParentCheckboxes(const ParagraphRange& from)
{
    // Nearest parent first. Each parent is recomputed from its direct
    // children, the nearer parent's new state included, so the writes go from
    // the bottom up.
    std::vector<Ancestor> chain = ancestorsOf(from);
    collectChildren(chain);
    for (const Ancestor& parent : chain) {
        std::vector<CheckboxState> states;
        states.reserve(parent.children.size());
        // lineInfo is used instead of the cached info, which would still show a nearer parent's
        // state from before the toggle. The dereference holds because collectChildren adds only
        // lines that have info.
        for (const qsizetype child : parent.children)
            states.push_back(lineInfo(factsAt(child).range)->state);
        setCheckboxState(combined(states), parent.line);
    }
}

std::vector<CheckboxWriter::Ancestor> CheckboxWriter::ancestorsOf(const ParagraphRange& from) const
{
    std::vector<Ancestor> chain;
    ParagraphRange child = from;
    for (;;) {
        const std::optional<LineInfo> info = lineInfo(child);
        if (!info || info->indent < 1 || child.start == 0)
            return chain;
        // The parent must be exactly one level up: a level 2 item directly below a level 0 item
        // has none, and the climb ends there. Each round goes up one line or more and down one
        // level, so the loop ends.
        const std::optional<ParagraphRange> parent = findParent(child, info->indent - 1);
        if (!parent)
            return chain;
        chain.push_back({*parent, info->indent - 1, {}});
        child = *parent;
    }
}

// Collects the direct children of every ancestor in one pass down from the
// topmost: a parent's children are the checkbox lines one level deeper after
// it, up to a checkbox line or text no deeper than the parent (blank lines and
// deeper lines are passed over). The parents that are still collecting nest,
// the deepest last, so a line ends the deepest ones first.
void CheckboxWriter::collectChildren(std::vector<Ancestor>& chain) const
{
    if (chain.empty())
        return;
    std::vector<Ancestor*> collecting;
    // The chain runs from the nearest parent to the topmost, so reading it backwards meets the
    // ancestors in text order. The stack points into the chain, which must not grow during the
    // walk.
    auto nextToStart = chain.rbegin();
    for (std::optional<ParagraphRange> line = nextToStart->line; line; line = lineAfter(*line)) {
        const LineFacts& facts = factsAt(line->start);
        if (!facts.blank || facts.info) {
            const qsizetype depth = facts.info ? facts.info->indent : facts.leadingSpaces / 2;
            // With parents of level 0 and 1 collecting, a line of level 1 ends the second and then
            // counts as a child of the first.
            while (!collecting.empty() && collecting.back()->level >= depth)
                collecting.pop_back();
            if (facts.info && !collecting.empty() && collecting.back()->level == depth - 1)
                collecting.back()->children.push_back(line->start);
        }
        // An ancestor joins the stack only after its own line was handled; earlier, that line
        // would end it at once. By then it is already counted as a child of the parent above it.
        if (nextToStart != chain.rend() && nextToStart->line.start == line->start)
            collecting.push_back(&*nextToStart++);
        if (collecting.empty() && nextToStart == chain.rend())
            return;
    }
}

std::optional<LineInfo> CheckboxWriter::lineInfo(const ParagraphRange& line) const
{
    return writtenInfo(factsAt(line.start));
}

// The key must be a line's start, or one line would be cached twice. An unordered_map keeps
// references to its elements valid when it grows, so a walk can hold the result while more lines
// are cached.
const CheckboxWriter::LineFacts& CheckboxWriter::factsAt(qsizetype lineStart) const
{
    const auto known = m_facts.find(lineStart);
    if (known != m_facts.end())
        return known->second;
    LineFacts facts;
    facts.range = paragraphRangeAt(m_text, lineStart);
    const QStringView text = lineText(facts.range);
    facts.info = checkboxLineInfo(text);
    facts.leadingSpaces = leadingSpaces(text);
    facts.blank = isBlank(text);
    return m_facts.emplace(lineStart, facts).first->second;
}

bool CheckboxWriter::textEndsWalk(const LineFacts& facts, int level)
{
    return !facts.blank && facts.leadingSpaces / 2 <= level;
}

std::optional<LineInfo> CheckboxWriter::writtenInfo(const LineFacts& facts) const
{
    // Works on a copy, so the cached facts keep the state the text shows.
    std::optional<LineInfo> info = facts.info;
    const ParagraphRange& line = facts.range;
    if (info) {
        if (const auto written = m_written.find(line.start + info->stateOffset); written != m_written.end())
            info->state = stateOf(written->second);
    }
    return info;
}

std::vector<TextReplacement> CheckboxWriter::replacements() const
{
    std::vector<TextReplacement> result;
    result.reserve(m_written.size());
    for (const auto& [position, character] : m_written)
        result.push_back({position, 1, QString(character)});
    return result;
}

QStringView CheckboxWriter::lineText(const ParagraphRange& line) const
{
    return QStringView(m_text).mid(line.start, line.contentEnd - line.start);
}

std::optional<ParagraphRange> CheckboxWriter::lineAfter(const ParagraphRange& line) const
{
    // A line's end is the next line's start, so after a final line feed there is no further, empty
    // line to visit.
    if (line.end >= m_text.size())
        return std::nullopt;
    return factsAt(line.end).range;
}

std::optional<ParagraphRange> CheckboxWriter::lineBefore(const ParagraphRange& line) const
{
    if (line.start <= 0)
        return std::nullopt;
    // One before the start is the last character of the line above, its line ending, which lies in
    // that line's range.
    return paragraphRangeAt(m_text, line.start - 1);
}

// The nearest checkbox line above at parentLevel; a shallower one or the
// text's start ends the search. Lines that are no checkbox lines are passed.
std::optional<ParagraphRange> CheckboxWriter::findParent(const ParagraphRange& child, int parentLevel) const
{
    for (auto line = lineBefore(child); line; line = lineBefore(*line)) {
        const auto info = lineInfo(*line);
        if (!info || info->indent > parentLevel)
            continue;
        if (info->indent == parentLevel)
            return line;
        return std::nullopt;
    }
    return std::nullopt;
}

