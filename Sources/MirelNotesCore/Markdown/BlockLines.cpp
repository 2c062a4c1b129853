#include "MirelNotesCore/Markdown/BlockLines.h"

#include "MirelNotesCore/Markdown/CodeUnitSearch.h"
#include "MirelNotesCore/Markdown/LineTable.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace MarkdownTokenizer {

namespace {

struct Run {
    qsizetype end = 0;
    qsizetype length = 0;
};

// The run of clusters that are exactly c (an ASCII character other than a
// carriage return), from pos up to end. Two such code units side by side are
// two clusters, so the run is counted in code units; only the unit after it
// may join its last one (a combining mark), and only the unit before it its
// first.
Run runOf(const TextClusters& text, qsizetype pos, qsizetype end, char16_t c)
{
    if (!text.isBoundary(pos))
        return {pos, 0};
    const auto* chars = reinterpret_cast<const char16_t*>(text.text().constData());
    qsizetype stop = pos;
    while (stop < end && chars[stop] == c)
        ++stop;
    if (stop > pos && !text.isBoundary(stop))
        --stop;
    return {stop, stop - pos};
}

bool isFenceChar(const TextClusters& text, qsizetype pos)
{
    return text.isChar(pos, u'`') || text.isChar(pos, u'~');
}

template <typename Units>
bool isSeparatorChar(const Units& text, qsizetype pos)
{
    return text.isChar(pos, u'|') || text.isChar(pos, u'-') || text.isChar(pos, u':')
        || text.isChar(pos, u' ');
}

// The first cluster from pos on that is exactly c, or end.
template <typename Units>
qsizetype findChar(const Units& text, const char16_t* chars, qsizetype pos, qsizetype end, char16_t c)
{
    for (; (pos = CodeUnitSearch::find(chars, pos, end, c)) < end; ++pos) {
        if (text.isChar(pos, c))
            return pos;
    }
    return end;
}

template <typename Units>
qsizetype skipSpacesIn(const Units& text, qsizetype pos, qsizetype end, qsizetype maxCount)
{
    for (qsizetype skipped = 0; skipped < maxCount && pos < end && text.isChar(pos, u' '); ++skipped)
        pos = text.next(pos);
    return pos;
}

// The destination of a definition, starting at pos: between "<" and the next
// ">" when there is one, else up to the first white space.
template <typename Units>
std::optional<TextRange> linkDestination(const Units& text, const char16_t* chars, qsizetype pos, qsizetype end)
{
    if (text.isChar(pos, u'<')) {
        const qsizetype afterOpen = text.next(pos);
        if (const qsizetype close = findChar(text, chars, afterOpen, end, u'>'); close < end)
            return TextRange{afterOpen, close};
    }
    qsizetype stop = pos;
    while (stop < end && !text.isWhiteSpace(stop))
        stop = text.next(stop);
    if (stop == pos)
        return std::nullopt;
    return TextRange{pos, stop};
}

template <typename Units>
std::optional<LinkRefDefRanges> findLinkRefDefIn(TextRange line, const Units& text, const char16_t* chars)
{
    const qsizetype open = skipSpacesIn(text, line.start, line.end, line.length());
    if (open >= line.end || !text.isChar(open, u'['))
        return std::nullopt;
    const qsizetype labelStart = open + 1;
    const qsizetype close = findChar(text, chars, labelStart, line.end, u']');
    if (close == labelStart || close + 1 >= line.end || !text.isChar(close + 1, u':'))
        return std::nullopt;
    const qsizetype destinationStart = skipSpacesIn(text, close + 2, line.end, line.length());
    if (destinationStart == line.end)
        return std::nullopt;
    const auto destination = linkDestination(text, chars, destinationStart, line.end);
    if (!destination)
        return std::nullopt;
    return LinkRefDefRanges{{labelStart, close}, *destination};
}

// Whether line, and the unit on either side of it, are ASCII without a
// carriage return: then every unit of the line is a cluster of its own.
bool isPlainAsciiLine(TextRange line, const char16_t* chars, qsizetype size)
{
    const qsizetype from = std::max<qsizetype>(line.start - 1, 0);
    const qsizetype to = std::min(line.end + 1, size);
    bool carriageReturn = false;
    return TextClusters::asciiRunEnd(chars, from, to, carriageReturn) == to && !carriageReturn;
}

// A line of ASCII without a carriage return: its units are its clusters.
Run runOf(const AsciiUnits& text, qsizetype pos, qsizetype end, char16_t c)
{
    qsizetype stop = pos;
    while (stop < end && text.isChar(stop, c))
        ++stop;
    return {stop, stop - pos};
}

// Read once from the start: the leading white space, one run of "=" or
// "-", then only white space that trimming would remove (a run cut short by
// a mark joining its first character is followed by that mark, no space).
template <typename Units>
std::optional<int> parseSetextUnderlineIn(TextRange line, const Units& text)
{
    qsizetype start = line.start;
    while (start < line.end && text.isHorizontalSpace(start))
        start = text.next(start);
    if (start >= line.end)
        return std::nullopt;
    const char16_t c = text.unit(start);
    if (c != u'=' && c != u'-')
        return std::nullopt;
    const Run run = runOf(text, start, line.end, c);
    for (qsizetype pos = run.end; pos < line.end; pos = text.next(pos)) {
        if (!text.isHorizontalSpace(pos))
            return std::nullopt;
    }
    return c == u'=' ? 1 : 2;
}

template <typename Units>
bool isSeparatorRowIn(TextRange line, const Units& text)
{
    const TextRange trimmed = text.trimmed(line);
    bool hasHyphen = false;
    for (qsizetype pos = trimmed.start; pos < trimmed.end; pos = text.next(pos)) {
        if (!isSeparatorChar(text, pos))
            return false;
        hasHyphen = hasHyphen || text.isChar(pos, u'-');
    }
    return hasHyphen;
}

} // namespace

qsizetype skipSpaces(const TextClusters& text, qsizetype pos, qsizetype end, qsizetype maxCount)
{
    return skipSpacesIn(text, pos, end, maxCount);
}

qsizetype nextLineStart(const TextClusters& text, qsizetype lineEnd, qsizetype limit)
{
    return lineEnd < limit ? text.next(lineEnd) : limit;
}

bool trimmedEquals(const TextClusters& text, TextRange line, QStringView literal)
{
    const TextRange trimmed = text.trimmed(line);
    return trimmed.length() == literal.size() && text.startsWith(trimmed.start, literal, trimmed.end);
}

std::optional<FenceInfo> parseFenceOpening(TextRange line, const TextClusters& text)
{
    const qsizetype start = skipSpaces(text, line.start, line.end, 3);
    if (start == line.end || !isFenceChar(text, start))
        return std::nullopt;
    const char16_t fenceChar = text.unit(start);
    const Run run = runOf(text, start, line.end, fenceChar);
    if (run.length < 3)
        return std::nullopt;
    const TextRange info = run.end == line.end ? TextRange{line.end, line.end} : text.trimmed({run.end, line.end});
    if (fenceChar == u'`' && !info.isEmpty() && text.find(u"`", info))
        return std::nullopt;
    FenceInfo fence{fenceChar, run.length, std::nullopt};
    if (!info.isEmpty())
        fence.language = text.string(info);
    return fence;
}

qsizetype closingFenceRun(TextRange line, const TextClusters& text, char16_t fenceChar)
{
    const qsizetype start = skipSpaces(text, line.start, line.end, 3);
    const Run run = runOf(text, start, line.end, fenceChar);
    return run.end == line.end || text.trimmed({run.end, line.end}).isEmpty() ? run.length : 0;
}

bool isClosingFence(TextRange line, const TextClusters& text, char16_t fenceChar, qsizetype minLength)
{
    const qsizetype run = closingFenceRun(line, text, fenceChar);
    return run > 0 && run >= minLength;
}

std::optional<int> parseSetextUnderline(TextRange line, const TextClusters& text)
{
    return parseSetextUnderlineIn(line, text);
}

std::optional<int> parseSetextUnderline(TextRange line, const AsciiUnits& text)
{
    return parseSetextUnderlineIn(line, text);
}

bool isSeparatorRow(TextRange line, const TextClusters& text)
{
    return isSeparatorRowIn(line, text);
}

bool isSeparatorRow(TextRange line, const AsciiUnits& text)
{
    return isSeparatorRowIn(line, text);
}

// Asked of every line that leads with "[", twice (the definitions are
// collected before the block pass): a line of plain ASCII is read by its
// units, and the "]" is searched for by code unit.
std::optional<LinkRefDefRanges> findLinkRefDef(TextRange line, const TextClusters& text)
{
    const auto* chars = reinterpret_cast<const char16_t*>(text.text().constData());
    if (isPlainAsciiLine(line, chars, text.size()))
        return findLinkRefDefIn(line, AsciiUnits(text.text()), chars);
    return findLinkRefDefIn(line, text, chars);
}

std::optional<LinkRefDefRanges> findLinkRefDef(const LineFacts& line, const TextClusters& text)
{
    if (!line.ascii)
        return findLinkRefDef(line.range, text);
    return findLinkRefDefIn(line.range, AsciiUnits(text.text()), reinterpret_cast<const char16_t*>(text.text().constData()));
}

std::optional<LinkRefDef> parseLinkRefDef(TextRange line, const TextClusters& text)
{
    const auto def = findLinkRefDef(line, text);
    if (!def)
        return std::nullopt;
    return LinkRefDef{text.string(def->label), text.string(def->destination)};
}

namespace {

// Follows a slice line by line: fenced code is skipped, and each definition
// outside it is kept. Definitions and fences begin with their line's first
// character after spaces (a tab before it rules the line out), so only the
// lines that lead with one are read.
class LinkRefCollector {
public:
    LinkRefCollector(const TextClusters& text, DefinitionLines* found)
        : m_text(text)
        , m_found(found)
    {
    }

    void take(const LineFacts& line)
    {
        if (!line.spacesOnly)
            return;
        if (line.lead == u'[' && !m_openFence)
            takeDefinition(line.range, findLinkRefDef(line, m_text));
        else
            takeLed(line.range, line.lead);
    }
    // A line whose leading white space is spaces alone, and its lead.
    void takeLed(TextRange line, char16_t lead);
    LinkReferences result()
    {
        LinkReferences refs;
        refs.insertAll(m_definitions);
        return refs;
    }

private:
    void takeDefinition(TextRange line, const std::optional<LinkRefDefRanges>& def)
    {
        if (!def)
            return;
        m_definitions.push_back({m_text.view(def->label), m_text.view(def->destination)});
        if (m_found)
            m_found->add(line);
    }

    const TextClusters& m_text;
    DefinitionLines* m_found;
    std::vector<LinkReferences::Definition> m_definitions;
    std::optional<FenceInfo> m_openFence;
};

void LinkRefCollector::takeLed(TextRange line, char16_t lead)
{
    if (m_openFence) {
        if (lead == m_openFence->fenceChar && isClosingFence(line, m_text, m_openFence->fenceChar, m_openFence->length))
            m_openFence.reset();
    } else if (lead == u'`' || lead == u'~') {
        m_openFence = parseFenceOpening(line, m_text);
    } else if (lead == u'[') {
        takeDefinition(line, findLinkRefDef(line, m_text));
    }
}

// Only lines that lead with a grave accent, a tilde or "[" after spaces alone
// matter to the collector, so the slice is searched for those three code
// units instead of being read line by line: a text of many short lines costs
// one quick read. A line feed ends a line unless a carriage return precedes
// it (as scanLine decides).
class LeadSearch {
public:
    LeadSearch(TextRange slice, const TextClusters& text)
        : m_chars(reinterpret_cast<const char16_t*>(text.text().constData()))
        , m_start(std::max<qsizetype>(slice.start, 0))
        , m_stop(std::clamp<qsizetype>(slice.end, 0, text.size()))
    {
    }

    // Hands each line that leads with one of them before leadsEnd to
    // collector, in order.
    void run(LinkRefCollector& collector, qsizetype leadsEnd) const;

private:
    bool endsLine(qsizetype lineFeed) const { return lineFeed == 0 || m_chars[lineFeed - 1] != u'\r'; }
    std::optional<qsizetype> lineStartBefore(qsizetype lead) const;
    qsizetype lineEndFrom(qsizetype pos) const;

    const char16_t* m_chars;
    qsizetype m_start;
    qsizetype m_stop;
};

void LeadSearch::run(LinkRefCollector& collector, qsizetype leadsEnd) const
{
    const qsizetype stop = std::min(leadsEnd, m_stop);
    for (qsizetype at = m_start; (at = CodeUnitSearch::findAny(m_chars, at, stop, u'`', u'~', u'[')) < stop;) {
        const auto lineStart = lineStartBefore(at);
        if (!lineStart) {
            ++at;
            continue;
        }
        const qsizetype lineEnd = lineEndFrom(at);
        collector.takeLed({*lineStart, lineEnd}, m_chars[at]);
        at = lineEnd + 1;
    }
}

// The start of the line when only spaces lie between it and lead.
std::optional<qsizetype> LeadSearch::lineStartBefore(qsizetype lead) const
{
    qsizetype pos = lead;
    while (pos > m_start && m_chars[pos - 1] == u' ')
        --pos;
    if (pos == m_start || (m_chars[pos - 1] == u'\n' && endsLine(pos - 1)))
        return pos;
    return std::nullopt;
}

qsizetype LeadSearch::lineEndFrom(qsizetype pos) const
{
    for (; (pos = CodeUnitSearch::find(m_chars, pos, m_stop, u'\n')) < m_stop; ++pos) {
        if (endsLine(pos))
            return pos;
    }
    return m_stop;
}

// Every definition holds "]:" after its line's lead, so no line that leads
// after the last "]:" of a slice defines anything, nor do its fences hide a
// definition: the lines are read only up to there. Notes keep definitions at
// their end or hold none, so the search goes backwards, both units compared
// at every position at once, eight positions a step where SSE2 is there.
// Returns the position just after the last "]:", or the slice start.
qsizetype definitionsEnd(TextRange slice, const TextClusters& text)
{
    const auto* chars = reinterpret_cast<const char16_t*>(text.text().constData());
    const qsizetype start = std::max<qsizetype>(slice.start, 0);
    qsizetype at = std::clamp<qsizetype>(slice.end, 0, text.size()) - 2; // the last position "]:" can start
#if defined(__SSE2__)
    const __m128i bracket = _mm_set1_epi16(u']');
    const __m128i colon = _mm_set1_epi16(u':');
    for (; at - 7 >= start; at -= 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at - 7));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at - 6));
        const auto found = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(here, bracket), _mm_cmpeq_epi16(after, colon))));
        if (found != 0)
            return at - 7 + (31 - std::countl_zero(found)) / 2 + 2;
    }
#endif
    for (; at >= start; --at) {
        if (chars[at] == u']' && chars[at + 1] == u':')
            return at + 2;
    }
    return start;
}

} // namespace

LinkReferences collectLinkRefs(TextRange slice, const TextClusters& text, DefinitionLines* found)
{
    LinkRefCollector collector(text, found);
    LeadSearch(slice, text).run(collector, definitionsEnd(slice, text));
    return collector.result();
}

LinkReferences collectLinkRefs(const std::vector<LineFacts>& lines, const TextClusters& text, DefinitionLines* found)
{
    LinkRefCollector collector(text, found);
    if (lines.empty())
        return collector.result();
    const qsizetype end = definitionsEnd({lines.front().range.start, lines.back().range.end}, text);
    for (size_t i = 0; i < lines.size() && lines[i].range.start < end; ++i)
        collector.take(lines[i]);
    return collector.result();
}

} // namespace MarkdownTokenizer
