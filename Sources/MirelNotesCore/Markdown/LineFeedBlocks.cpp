#include "MirelNotesCore/Markdown/LineFeedBlocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Sixteen code units as bytes: an ASCII unit as it is, any other as 0x80.
// The bytes are compared once each for the characters the masks want,
// instead of each unit pair for each of them.
__m128i sixteenAsBytes(const char16_t* units)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8));
    const __m128i limit = _mm_set1_epi16(0x80);
    // unit - (unit - 0x80, or 0 below it) = min(unit, 0x80)
    const __m128i lowCapped = _mm_sub_epi16(low, _mm_subs_epu16(low, limit));
    const __m128i highCapped = _mm_sub_epi16(high, _mm_subs_epu16(high, limit));
    return _mm_packus_epi16(lowCapped, highCapped);
}

// One bit for each of sixteen bytes whose high bit is set.
std::uint64_t highBits(__m128i bytes)
{
    return static_cast<std::uint16_t>(_mm_movemask_epi8(bytes));
}
#endif

} // namespace

// Units at or after stop stay out of the masks.
void LineFeedBlocks::load(qsizetype base)
{
    std::uint64_t lineFeeds = 0;
    std::uint64_t pipes = 0;
    std::uint64_t others = 0;
    qsizetype at = base;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    for (; at + 16 <= m_stop && at < base + blockSize; at += 16) {
        const __m128i bytes = sixteenAsBytes(m_chars + at);
        lineFeeds |= highBits(_mm_cmpeq_epi8(bytes, lineFeed)) << (at - base);
        pipes |= highBits(_mm_cmpeq_epi8(bytes, bar)) << (at - base);
        // A unit not ASCII is the byte 0x80, whose high bit is set.
        others |= highBits(_mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, carriageReturn))) << (at - base);
    }
#endif
    for (; at < m_stop && at < base + blockSize; ++at) {
        lineFeeds |= std::uint64_t{m_chars[at] == u'\n'} << (at - base);
        pipes |= std::uint64_t{m_chars[at] == u'|'} << (at - base);
        others |= std::uint64_t{m_chars[at] >= 0x80 || m_chars[at] == u'\r'} << (at - base);
    }
    m_base = base;
    m_lineFeeds = lineFeeds;
    m_pipes = pipes;
    m_others = others;
}
