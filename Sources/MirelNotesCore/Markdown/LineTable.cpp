#include "MirelNotesCore/Markdown/LineTable.h"

#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/CodeUnitSearch.h"
#include "MirelNotesCore/Markdown/LineRecognisers.h"

#include <algorithm>

namespace MarkdownTokenizer {

namespace {

// The table's memory is kept per thread from one pass to the next: a pass
// over a note touches the same few hundred kilobytes again instead of
// fresh pages. A larger table is let go.
constexpr size_t keptLines = 1 << 16;
thread_local std::vector<LineFacts> spareLines;

// Spaces and tabs are clusters of their own unless the character after the
// run is a non-ASCII one joining the last of them (a combining mark); only
// then are the clusters counted one by one. Returns where the run ends.
inline qsizetype scanLeadingSpace(const TextClusters& text, LineFacts& facts, qsizetype stop)
{
    const auto* chars = reinterpret_cast<const char16_t*>(text.text().constData());
    const qsizetype start = facts.range.start;
    qsizetype at = start;
    int tabs = 0;
    for (; at < stop && (chars[at] == u' ' || chars[at] == u'\t'); ++at)
        tabs += chars[at] == u'\t';
    facts.spacesOnly = tabs == 0;
    facts.indent = static_cast<int>(at - start) + 3 * tabs;
    if (at == stop || chars[at] == u'\n')
        return at;
    facts.lead = chars[at] < 0x80 ? chars[at] : 0;
    if (facts.lead == 0 && at > start && !text.isBoundary(at)) {
        const qsizetype spaces = skipSpaces(text, start, stop, stop - start) - start;
        facts.indent = countLeadingSpaces({start, stop}, text);
        facts.spacesOnly = facts.indent == spaces;
    }
    return at;
}

// A line feed is a cluster of its own, and so a line end, unless a carriage
// return precedes it (CR LF is one cluster; nothing else joins a line
// feed), which needs no look at the cluster table. nextLineFeed(at, facts)
// gives the first line-feed unit from at on (or stop) and notes in facts a
// "|" before it and whether the units before it are ASCII without a carriage
// return (ascii starts true: the leading spaces and tabs are). Every field
// is written, the leading-space ones by scanLeadingSpace. The facts are written in place: a copy of a record just written field
// by field is read back before the writes settle, which stalls the processor.
template <typename NextLineFeed>
void scanLineWith(const TextClusters& text, qsizetype pos, qsizetype stop, LineFacts& facts,
                  NextLineFeed&& nextLineFeed)
{
    const auto* chars = reinterpret_cast<const char16_t*>(text.text().constData());
    facts.range = {pos, stop};
    facts.lead = u'\n';
    facts.pipe = false;
    facts.ascii = true;
    for (qsizetype at = scanLeadingSpace(text, facts, stop); (at = nextLineFeed(at, facts)) < stop; ++at) {
        if (at == 0 || chars[at - 1] != u'\r') {
            facts.range.end = at;
            break;
        }
    }
}

} // namespace

void scanLine(const TextClusters& text, qsizetype pos, qsizetype stop, LineFacts& facts)
{
    const auto* chars = reinterpret_cast<const char16_t*>(text.text().constData());
    scanLineWith(text, pos, stop, facts, [chars, stop](qsizetype at, LineFacts& line) {
        const qsizetype from = at;
        for (; (at = CodeUnitSearch::findEither(chars, at, stop, u'\n', u'|')) < stop && chars[at] == u'|'; ++at)
            line.pipe = true;
        if (CodeUnitSearch::find(chars, from, at, u'\r') < at || CodeUnitSearch::findNonAscii(chars, from, at) < at)
            line.ascii = false;
        return at;
    });
}

LineTable::LineTable(TextRange slice, const TextClusters& text)
    : m_slice(slice)
    , m_text(text)
    , m_lines(std::move(spareLines))
    , m_scanned(slice.start)
    , m_lineFeeds(reinterpret_cast<const char16_t*>(text.text().constData()), slice.end)
{
    m_lines.clear();
}

LineTable::~LineTable()
{
    m_lines.clear();
    if (m_lines.capacity() <= keptLines)
        spareLines = std::move(m_lines);
}

const std::vector<LineFacts>* LineTable::allWithin(size_t maxLines)
{
    m_keep = std::max(m_keep, maxLines);
    while (m_lines.size() <= maxLines && scanNext() != noLine) {
    }
    const bool whole = m_lines.empty() || m_lines.front().range.start == m_slice.start;
    return whole && m_lines.size() <= maxLines && m_scanned >= m_slice.end ? &m_lines : nullptr;
}

// Several lines at a time: on short lines a call per line cost as much as
// reading the line.
size_t LineTable::scanNext()
{
    const qsizetype stop = m_slice.end;
    if (m_scanned >= stop)
        return noLine;
    if (m_lines.size() >= m_keep)
        dropBehindCursor();
    const size_t first = m_lines.size();
    qsizetype pos = m_scanned;
    for (int i = 0; i < linesPerScan && pos < stop; ++i) {
        LineFacts& facts = m_lines.emplace_back();
        scanLineWith(m_text, pos, stop, facts,
                     [this](qsizetype at, LineFacts& line) { return m_lineFeeds.next(at, line.pipe, line.ascii); });
        pos = facts.range.end < stop ? facts.range.end + 1 : stop;
    }
    m_scanned = pos;
    return first;
}

// The line before the cursor stays (the tests look back one line). Lines
// are dropped only once half the table lies behind the cursor, so each is
// moved a bounded number of times; until then the table grows.
void LineTable::dropBehindCursor()
{
    if (m_cursor < m_keep / 2 + 1)
        return;
    const size_t dropped = m_cursor - 1;
    m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(dropped));
    m_cursor -= dropped;
}

// Lines are found up to pos, then looked up by their start.
const LineFacts& LineTable::seek(qsizetype pos)
{
    while (m_scanned <= pos && scanNext() != noLine) {
    }
    const auto found = std::lower_bound(m_lines.begin(), m_lines.end(), pos,
                                        [](const LineFacts& line, qsizetype at) { return line.range.start < at; });
    if (found != m_lines.end() && found->range.start == pos) {
        m_cursor = static_cast<size_t>(found - m_lines.begin());
        return *found;
    }
    scanLine(m_text, pos, m_slice.end, m_stray);
    return m_stray;
}

} // namespace MarkdownTokenizer
