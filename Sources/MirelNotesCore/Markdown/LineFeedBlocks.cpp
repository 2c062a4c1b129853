#include "MirelNotesCore/Markdown/LineFeedBlocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// One bit for each of sixteen code units that equal want.
std::uint64_t sixteenEqual(__m128i low, __m128i high, __m128i want)
{
    const __m128i bytes = _mm_packs_epi16(_mm_cmpeq_epi16(low, want), _mm_cmpeq_epi16(high, want));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(bytes));
}

// One bit for each of sixteen code units of 0x80 or more.
std::uint64_t sixteenNotAscii(__m128i low, __m128i high)
{
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    return ~sixteenEqual(_mm_and_si128(low, highBits), _mm_and_si128(high, highBits), zero) & 0xFFFF;
}
#endif

} // namespace

// Units at or after stop stay out of the masks.
void LineFeedBlocks::load(qsizetype base)
{
    m_base = base;
    m_lineFeeds = 0;
    m_pipes = 0;
    m_others = 0;
    qsizetype at = base;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i bar = _mm_set1_epi16(u'|');
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    for (; at + 16 <= m_stop && at < base + blockSize; at += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_chars + at));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_chars + at + 8));
        m_lineFeeds |= sixteenEqual(low, high, lineFeed) << (at - base);
        m_pipes |= sixteenEqual(low, high, bar) << (at - base);
        m_others |= (sixteenNotAscii(low, high) | sixteenEqual(low, high, carriageReturn)) << (at - base);
    }
#endif
    for (; at < m_stop && at < base + blockSize; ++at) {
        m_lineFeeds |= std::uint64_t{m_chars[at] == u'\n'} << (at - base);
        m_pipes |= std::uint64_t{m_chars[at] == u'|'} << (at - base);
        m_others |= std::uint64_t{m_chars[at] >= 0x80 || m_chars[at] == u'\r'} << (at - base);
    }
}
