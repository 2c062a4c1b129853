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

// What leads a line: where its run of spaces and tabs ends and the facts it
// gives (see LineFacts).
struct Leading {
    qsizetype end = 0;
    char16_t lead = u'\n';
    bool spacesOnly = true;
    int indent = 0;
};

// A space or tab joined by the non-ASCII character after the run (a
// combining mark) is no space: the clusters are counted one by one.
[[gnu::noinline]] void countJoinedLeadingSpace(const TextClusters& text, qsizetype start, qsizetype stop,
                                               Leading& leading)
{
    const qsizetype spaces = skipSpaces(text, start, stop, stop - start) - start;
    leading.indent = countLeadingSpaces({start, stop}, text);
    leading.spacesOnly = leading.indent == spaces;
}

// Spaces and tabs are clusters of their own unless the character after the
// run is a non-ASCII one joining the last of them; only then is the cluster
// table asked.
inline Leading scanLeadingSpace(const TextClusters& text, const char16_t* chars, qsizetype start, qsizetype stop)
{
    Leading leading;
    qsizetype at = start;
    int tabs = 0;
    for (; at < stop && (chars[at] == u' ' || chars[at] == u'\t'); ++at)
        tabs += chars[at] == u'\t';
    leading.end = at;
    leading.spacesOnly = tabs == 0;
    leading.indent = static_cast<int>(at - start) + 3 * tabs;
    if (at == stop || chars[at] == u'\n')
        return leading;
    leading.lead = chars[at] < 0x80 ? chars[at] : 0;
    if (leading.lead == 0 && at > start && !text.isBoundary(at))
        countJoinedLeadingSpace(text, start, stop, leading);
    return leading;
}

// A line feed is a cluster of its own, and so a line end, unless a carriage
// return precedes it (CR LF is one cluster; nothing else joins a line
// feed), which needs no look at the cluster table. nextLineFeed(at, pipe,
// ascii) gives the first line-feed unit from at on (or stop), sets pipe on a
// "|" before it and clears ascii unless the units before it are ASCII
// without a carriage return.
template <typename NextLineFeed>
qsizetype lineEndFrom(const char16_t* chars, qsizetype at, qsizetype stop, bool& pipe, bool& ascii,
                      NextLineFeed&& nextLineFeed)
{
    for (; (at = nextLineFeed(at, pipe, ascii)) < stop; ++at) {
        if (at == 0 || chars[at - 1] != u'\r')
            return at;
    }
    return stop;
}

// The facts are found in locals and each field written once: on lines of a
// few units the stores and reloads of fields written piecemeal (and of the
// text's address, which a store through the table's pointers might have
// changed) cost as much as the reading.
template <typename NextLineFeed>
void scanLineWith(const TextClusters& text, const char16_t* chars, qsizetype pos, qsizetype stop, LineFacts& facts,
                  NextLineFeed&& nextLineFeed)
{
    const Leading leading = scanLeadingSpace(text, chars, pos, stop);
    bool pipe = false;
    bool ascii = true; // the leading spaces and tabs are
    const qsizetype end = lineEndFrom(chars, leading.end, stop, pipe, ascii, nextLineFeed);
    facts.range = {pos, end};
    facts.lead = leading.lead;
    facts.pipe = pipe;
    facts.spacesOnly = leading.spacesOnly;
    facts.indent = leading.indent;
    facts.ascii = ascii;
}

} // namespace

void scanLine(const TextClusters& text, qsizetype pos, qsizetype stop, LineFacts& facts)
{
    const auto* chars = reinterpret_cast<const char16_t*>(text.text().constData());
    scanLineWith(text, chars, pos, stop, facts, [chars, stop](qsizetype at, bool& pipe, bool& ascii) {
        const qsizetype from = at;
        for (; (at = CodeUnitSearch::findEither(chars, at, stop, u'\n', u'|')) < stop && chars[at] == u'|'; ++at)
            pipe = true;
        if (CodeUnitSearch::find(chars, from, at, u'\r') < at || CodeUnitSearch::findNonAscii(chars, from, at) < at)
            ascii = false;
        return at;
    });
}

LineTable::LineTable(TextRange slice, const TextClusters& text)
    : m_slice(slice)
    , m_text(text)
    , m_lines(std::move(spareLines))
    , m_scanned(slice.start)
    , m_chars(reinterpret_cast<const char16_t*>(text.text().constData()))
    , m_lineFeeds(m_chars, slice.end)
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

// Out of the loop over short lines, whose registers it would take.
LineTable::LineEnd LineTable::readToLineEnd(const char16_t* chars, qsizetype pos, qsizetype stop)
{
    LineEnd line;
    line.end = lineEndFrom(chars, pos, stop, line.pipe, line.ascii,
                           [this](qsizetype at, bool& pipe, bool& ascii) { return m_lineFeeds.next(at, pipe, ascii); });
    return line;
}

// Out of the loop over short lines too: a line led by white space or a
// unit that is not ASCII.
void LineTable::scanAnyLine(const char16_t* chars, qsizetype pos, qsizetype stop, LineFacts& facts)
{
    scanLineWith(m_text, chars, pos, stop, facts,
                 [this](qsizetype at, bool& pipe, bool& ascii) { return m_lineFeeds.next(at, pipe, ascii); });
}

// Most lines begin with their lead after spaces alone (a space is a cluster
// of its own when an ASCII unit follows), and most short ones hold ASCII
// alone and end inside the 64 units the masks were read for: their facts
// follow from the leading units and the masks. Any other line with such a
// lead is read on through the masks (so is an empty line after a carriage
// return, which its line feed then joins). A tab before the lead, a lead that
// is not ASCII and spaces up to the slice end are left to the general reading.
inline bool LineTable::scanLedLine(const char16_t* chars, qsizetype pos, qsizetype stop, LineFacts& facts)
{
    qsizetype at = pos;
    while (at < stop && chars[at] == u' ')
        ++at;
    if (at == stop)
        return false;
    const char16_t lead = chars[at];
    if (lead == u'\t' || lead >= 0x80)
        return false;
    LineEnd line;
    line.end = m_lineFeeds.asciiLineEnd(pos, line.pipe);
    if (line.end < 0 || (line.end == pos && pos > 0 && chars[pos - 1] == u'\r'))
        line = readToLineEnd(chars, pos, stop);
    facts.range = {pos, line.end};
    facts.lead = lead;
    facts.pipe = line.pipe;
    facts.spacesOnly = true;
    facts.indent = static_cast<int>(at - pos);
    facts.ascii = line.ascii;
    return true;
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
    const char16_t* const chars = m_chars;
    qsizetype pos = m_scanned;
    for (int i = 0; i < linesPerScan && pos < stop; ++i) {
        LineFacts& facts = m_lines.emplace_back();
        if (!scanLedLine(chars, pos, stop, facts))
            scanAnyLine(chars, pos, stop, facts);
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
