#include "MirelNotesCore/Markdown/TextClusters.h"

#include "MirelNotesCore/Markdown/CodeUnitSearch.h"
#include "MirelNotesCore/Markdown/UnicodeProperties.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CharClass {

// ASCII is answered here: QChar's look-ups are out-of-line calls, and
// Markdown is mostly ASCII.
bool isLetter(char32_t codePoint)
{
    if (codePoint < 0x80)
        return (codePoint | 0x20) >= U'a' && (codePoint | 0x20) <= U'z';
    return QChar::isLetter(codePoint);
}

bool isNumeric(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint >= U'0' && codePoint <= U'9';
    return QChar::isNumber(codePoint);
}

bool isWhiteSpace(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint == U' ' || (codePoint >= U'\t' && codePoint <= U'\r');
    return QChar::isSpace(codePoint);
}

bool isAlphabetic(char32_t codePoint)
{
    if (codePoint < 0x80)
        return (codePoint | 0x20) >= U'a' && (codePoint | 0x20) <= U'z';
    return UnicodeProperties::isAlphabetic(codePoint);
}

bool hasNumericType(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint >= U'0' && codePoint <= U'9';
    return UnicodeProperties::hasNumericType(codePoint);
}

bool isHorizontalSpace(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint == U' ' || codePoint == U'\t';
    return QChar::category(codePoint) == QChar::Separator_Space;
}

} // namespace CharClass

namespace {

bool isAscii(QChar c)
{
    return c.unicode() < 0x80;
}

} // namespace

TextClusters::TextClusters()
    : m_boundary(1, true)
{
}

// Between two ASCII characters there is always a cluster boundary, except
// inside CR LF, and no ASCII character extends or prepends to a neighbour
// except through non-ASCII ones. So only stretches of non-ASCII text, with the
// ASCII character on each side, go through QTextBoundaryFinder (measured about
// fifteen times faster on Markdown than running it over the whole text).
TextClusters::TextClusters(const QString& text)
    : m_text(text)
    , m_boundary(static_cast<size_t>(text.size()) + 1, false)
{
    m_boundary[0] = true;
    m_boundary[static_cast<size_t>(text.size())] = true;
    buildThrough(text.size());
}

// Reads eight code units per step where SSE2 is there, else four: building
// the table is a pass over every character of the text.
qsizetype TextClusters::asciiRunEnd(const char16_t* chars, qsizetype from, qsizetype stop, bool& carriageReturn)
{
    qsizetype at = from;
#if defined(__SSE2__)
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i cr = _mm_set1_epi16(u'\r');
    for (; at + 8 <= stop; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), _mm_setzero_si128())) != 0xFFFF)
            break;
        carriageReturn |= _mm_movemask_epi8(_mm_cmpeq_epi16(units, cr)) != 0;
    }
#endif
    constexpr std::uint64_t lanes = 0x0001000100010001;
    constexpr std::uint64_t nonAsciiLanes = 0xFF80 * lanes;
    constexpr std::uint64_t laneTopBits = 0x8000 * lanes;
    for (; at + 4 <= stop; at += 4) {
        std::uint64_t word;
        std::memcpy(&word, chars + at, sizeof word);
        if (word & nonAsciiLanes)
            break;
        // Every lane is below 0x80, so a lane equal to CR, and only such a
        // lane, becomes zero and borrows its top bit.
        const std::uint64_t crLanes = word ^ (u'\r' * lanes);
        carriageReturn |= ((crLanes - lanes) & ~crLanes & laneTopBits) != 0;
    }
    for (; at < stop && chars[at] < 0x80; ++at)
        carriageReturn |= chars[at] == u'\r';
    return at;
}

// A line feed always ends a cluster (only a carriage return before it joins
// it), so the boundaries after a line start do not depend on what precedes it.
TextClusters TextClusters::fromLine(const QString& text, qsizetype lineStart)
{
    const bool isLineStart = lineStart > 0 && lineStart <= text.size() && text[lineStart - 1] == u'\n'
        && (lineStart < 2 || text[lineStart - 2] != u'\r');
    TextClusters clusters;
    clusters.m_text = text;
    clusters.m_boundary.assign(static_cast<size_t>(text.size()) + 1, false);
    clusters.m_boundary[0] = true;
    clusters.m_boundary[static_cast<size_t>(text.size())] = true;
    clusters.m_builtStart = clusters.m_builtEnd = isLineStart ? lineStart : 0;
    clusters.m_boundary[static_cast<size_t>(clusters.m_builtStart)] = true;
    return clusters;
}

// A read before the start of a partial table builds it from the text's start.
void TextClusters::extendTo(qsizetype pos) const
{
    if (pos < m_builtStart)
        m_builtStart = m_builtEnd = 0;
    buildThrough(pos);
}

// Makes the entries up to pos final; the scan resumes where it stopped. A run
// of ASCII is marked in bulk (and then its CR LF pairs joined), reading at
// most asciiChunk characters past pos so that a partial table stays cheap.
void TextClusters::buildThrough(qsizetype pos) const
{
    constexpr qsizetype asciiChunk = 4096;
    const auto* chars = reinterpret_cast<const char16_t*>(m_text.constData());
    const qsizetype n = m_text.size();
    while (m_builtEnd <= pos && m_builtEnd < n) {
        if (chars[m_builtEnd] >= 0x80) {
            m_builtEnd = markMixedWindow(m_builtEnd);
            continue;
        }
        const qsizetype runStart = m_builtEnd;
        const qsizetype stop = std::min(n, std::max(pos, runStart) + asciiChunk);
        // A CR just before the run (closing a mixed window) may pair with
        // the run's first LF.
        bool carriageReturn = runStart > 0 && chars[runStart - 1] == u'\r';
        const qsizetype runEnd = asciiRunEnd(chars, runStart, stop, carriageReturn);
        std::fill(m_boundary.begin() + runStart, m_boundary.begin() + runEnd, true);
        for (qsizetype at = std::max<qsizetype>(runStart, 1); carriageReturn && at < runEnd; ++at) {
            if (chars[at] == u'\n' && chars[at - 1] == u'\r')
                m_boundary[static_cast<size_t>(at)] = false;
        }
        m_builtEnd = runEnd;
    }
}

// Marks the boundaries inside the window that runs from the ASCII character
// before firstNonAscii to the ASCII character after the non-ASCII stretch
// (stretches one ASCII character apart share a window, since that character
// may join both). The window's outer edges lie between ASCII characters and
// follow the ASCII rule. Returns the window's end.
qsizetype TextClusters::markMixedWindow(qsizetype firstNonAscii) const
{
    const qsizetype n = m_text.size();
    const qsizetype windowStart = firstNonAscii > 0 ? firstNonAscii - 1 : 0;
    qsizetype stretchEnd = firstNonAscii;
    qsizetype windowEnd = firstNonAscii;
    for (;;) {
        while (stretchEnd < n && !isAscii(m_text[stretchEnd]))
            ++stretchEnd;
        windowEnd = std::min(stretchEnd + 1, n);
        if (windowEnd >= n || isAscii(m_text[windowEnd]))
            break;
        stretchEnd = windowEnd;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text.constData() + windowStart,
                               windowEnd - windowStart);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        const qsizetype pos = windowStart + at;
        if (pos > windowStart && pos < windowEnd)
            m_boundary[static_cast<size_t>(pos)] = true;
    }
    // The ASCII character that closes the window is handled by the ASCII rule
    // from its own position on; its start came from the finder above.
    return stretchEnd < n ? stretchEnd + 1 : n;
}

bool TextClusters::isBoundary(qsizetype pos) const
{
    return pos >= 0 && pos <= size() && boundaryAt(pos);
}

qsizetype TextClusters::previous(qsizetype pos) const
{
    if (pos <= 0)
        return 0;
    pos = std::min(pos, size()) - 1;
    while (!boundaryAt(pos))
        --pos;
    return pos;
}

qsizetype TextClusters::advance(qsizetype pos, qsizetype count, qsizetype limit) const
{
    for (; count > 0 && pos < limit; --count)
        pos = next(pos);
    return std::min(pos, limit);
}

qsizetype TextClusters::count(TextRange range) const
{
    qsizetype clusters = 0;
    for (qsizetype pos = range.start; pos < range.end; pos = next(pos))
        ++clusters;
    return clusters;
}

char32_t TextClusters::codePoint(qsizetype pos) const
{
    const QChar c = m_text[pos];
    if (c.isHighSurrogate() && pos + 1 < size() && m_text[pos + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, m_text[pos + 1]);
    return c.unicode();
}

bool TextClusters::startsWith(qsizetype pos, QStringView literal, qsizetype limit) const
{
    if (pos < 0 || pos + literal.size() > std::min(limit, size()))
        return false;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (!isChar(pos + i, literal[i].unicode()))
            return false;
    }
    return true;
}

// Only a position holding the literal's first code unit can start it, so
// the search jumps between those (QStringView's search is vectorised).
std::optional<qsizetype> TextClusters::find(QStringView literal, TextRange within) const
{
    if (literal.isEmpty())
        return within.start < within.end ? std::optional(within.start) : std::nullopt;
    const QStringView scope = QStringView(m_text).left(std::min(within.end, size()));
    for (qsizetype pos = scope.indexOf(literal.front(), within.start); pos >= 0 && pos < within.end;
         pos = scope.indexOf(literal.front(), pos + 1)) {
        if (startsWith(pos, literal, within.end))
            return pos;
    }
    return std::nullopt;
}

TextRange TextClusters::trimmed(TextRange range) const
{
    qsizetype start = range.start;
    while (start < range.end && isHorizontalSpace(start))
        start = next(start);
    qsizetype end = range.end;
    while (end > start && isHorizontalSpace(previous(end)))
        end = previous(end);
    return {start, end};
}

// A line feed is a cluster of its own unless a carriage return precedes it,
// so only the line-feed code units need the boundary test.
qsizetype TextClusters::lineEnd(qsizetype pos, qsizetype limit) const
{
    const auto* chars = reinterpret_cast<const char16_t*>(m_text.constData());
    const qsizetype stop = std::clamp<qsizetype>(limit, 0, size());
    for (pos = std::max<qsizetype>(pos, 0); (pos = CodeUnitSearch::find(chars, pos, stop, u'\n')) < stop; ++pos) {
        if (isChar(pos, u'\n'))
            return pos;
    }
    return limit;
}

QStringView TextClusters::view(TextRange range) const
{
    return QStringView(m_text).mid(range.start, range.length());
}
