#pragma once

#include <QtGlobal>

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Searches for one to three ASCII code units, or for the first unit that is
// not ASCII, in UTF-16 text, eight units per
// step where SSE2 is there. The block pass looks for the end of every line
// and Markdown lines are short: an inline search costs a fraction of a call
// into QStringView::indexOf, whose set-up outweighs the few steps it takes.
namespace CodeUnitSearch {

// The first position in [from, stop) holding a, b or c; stop when there is none.
inline qsizetype findAny(const char16_t* chars, qsizetype from, qsizetype stop, char16_t a, char16_t b, char16_t c)
{
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
    const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
    const __m128i wantC = _mm_set1_epi16(static_cast<short>(c));
    for (; from + 8 <= stop; from += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + from));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB)),
                                          _mm_cmpeq_epi16(units, wantC));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0)
            return from + std::countr_zero(mask) / 2;
    }
#endif
    for (; from < stop; ++from) {
        if (chars[from] == a || chars[from] == b || chars[from] == c)
            return from;
    }
    return stop;
}

// The first position in [from, stop) holding a or b; stop when there is none.
inline qsizetype findEither(const char16_t* chars, qsizetype from, qsizetype stop, char16_t a, char16_t b)
{
    return findAny(chars, from, stop, a, b, b);
}

// The first position in [from, stop) holding c; stop when there is none.
inline qsizetype find(const char16_t* chars, qsizetype from, qsizetype stop, char16_t c)
{
    return findAny(chars, from, stop, c, c, c);
}

// The first position in [from, stop) holding a unit of 0x80 or more; stop
// when there is none.
inline qsizetype findNonAscii(const char16_t* chars, qsizetype from, qsizetype stop)
{
#if defined(__SSE2__)
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; from + 8 <= stop; from += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + from));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), _mm_setzero_si128());
        const unsigned mask = ~static_cast<unsigned>(_mm_movemask_epi8(ascii)) & 0xFFFF;
        if (mask != 0)
            return from + std::countr_zero(mask) / 2;
    }
#endif
    for (; from < stop; ++from) {
        if (chars[from] >= 0x80)
            return from;
    }
    return stop;
}

// The last position in [from, stop) holding c; from - 1 when there is none.
inline qsizetype findLast(const char16_t* chars, qsizetype from, qsizetype stop, char16_t c)
{
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi16(static_cast<short>(c));
    for (; stop - 8 >= from; stop -= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + stop - 8));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, want)));
        if (mask != 0)
            return stop - 8 + (31 - std::countl_zero(mask)) / 2;
    }
#endif
    while (--stop >= from && chars[stop] != c) {
    }
    return stop;
}

} // namespace CodeUnitSearch
