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

TextClusters::TextClusters() = default;

// Only stretches of non-ASCII text, with the ASCII character on each side, go
// through QTextBoundaryFinder (measured about fifteen times faster on Markdown
// than running it over the whole text). The complete table marks every such
// window now, so that reading it changes nothing.
TextClusters::TextClusters(const QString& text)
    : m_text(text)
    , m_units(reinterpret_cast<const char16_t*>(m_text.constData()))
{
    const char16_t* chars = units();
    const qsizetype n = size();
    for (qsizetype at = CodeUnitSearch::findNonAscii(chars, 0, n); at < n;
         at = CodeUnitSearch::findNonAscii(chars, at, n))
        at = markWindowAround(at);
}

TextClusters TextClusters::onDemand(const QString& text)
{
    TextClusters clusters;
    clusters.m_text = text;
    clusters.m_units = reinterpret_cast<const char16_t*>(clusters.m_text.constData());
    return clusters;
}

// Reads eight code units per step where SSE2 is there, else four.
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

char32_t TextClusters::surrogatePairAt(qsizetype pos) const
{
    const char16_t high = units()[pos];
    if (pos + 1 < size() && QChar::isLowSurrogate(units()[pos + 1]))
        return QChar::surrogateToUcs4(high, units()[pos + 1]);
    return high;
}

// A code unit next to pos is not ASCII, so pos lies strictly inside the
// window around that unit.
bool TextClusters::windowBoundaryAt(qsizetype pos) const
{
    if (m_windowBits.empty() || !(windowBits(pos) & knownBit))
        markWindowAround(units()[pos] >= 0x80 ? pos : pos - 1);
    return windowBits(pos) & boundaryBit;
}

// The window of a non-ASCII unit runs from the ASCII character before its
// stretch to the ASCII character after it, taking in the stretches one ASCII
// character apart from it (that character may join both). So its outer edges
// lie between two ASCII characters, or at a text end, where the ASCII rule
// holds, and the window is the same whichever of its units is asked about.
// Returns the window's end.
qsizetype TextClusters::markWindowAround(qsizetype nonAscii) const
{
    const char16_t* chars = units();
    const qsizetype n = size();
    qsizetype first = nonAscii;
    for (;;) {
        while (first > 0 && chars[first - 1] >= 0x80)
            --first;
        if (first < 2 || chars[first - 2] < 0x80)
            break;
        first -= 2;
    }
    qsizetype last = nonAscii + 1;
    for (;;) {
        while (last < n && chars[last] >= 0x80)
            ++last;
        if (last + 1 >= n || chars[last + 1] < 0x80)
            break;
        last += 2;
    }
    const qsizetype end = std::min(last + 1, n);
    markWindow(first > 0 ? first - 1 : 0, end);
    return end;
}

// Every position strictly inside [start, end) becomes known.
void TextClusters::markWindow(qsizetype start, qsizetype end) const
{
    if (m_windowBits.empty())
        m_windowBits.assign(static_cast<size_t>(size()) / 4 + 1, 0);
    for (qsizetype pos = start + 1; pos < end; ++pos)
        setWindowBits(pos, knownBit);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text.constData() + start, end - start);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        if (at > 0 && at < end - start)
            setWindowBits(start + at, boundaryBit);
    }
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

bool TextClusters::startsWith(qsizetype pos, const char16_t* literal, qsizetype limit) const
{
    const qsizetype end = std::min(limit, size());
    if (pos < 0 || pos > end)
        return false;
    for (; *literal != 0; ++literal, ++pos) {
        if (pos >= end || !isChar(pos, *literal))
            return false;
    }
    return true;
}

// Only a position holding the literal's first code unit can start it, so
// the search jumps between those.
std::optional<qsizetype> TextClusters::find(QStringView literal, TextRange within) const
{
    if (literal.isEmpty())
        return within.start < within.end ? std::optional(within.start) : std::nullopt;
    const qsizetype stop = std::min(within.end, size());
    const char16_t first = literal.front().unicode();
    for (qsizetype pos = CodeUnitSearch::find(units(), std::max<qsizetype>(within.start, 0), stop, first);
         pos < stop; pos = CodeUnitSearch::find(units(), pos + 1, stop, first)) {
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
    while (end > start) {
        const qsizetype last = previous(end);
        if (!isHorizontalSpace(last))
            break;
        end = last;
    }
    return {start, end};
}

// A line feed is a cluster of its own unless a carriage return precedes it,
// so only the line-feed code units need the boundary test.
qsizetype TextClusters::lineEnd(qsizetype pos, qsizetype limit) const
{
    const char16_t* chars = units();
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
