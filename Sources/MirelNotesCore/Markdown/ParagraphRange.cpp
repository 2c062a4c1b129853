/*
 * Finds the paragraph or line around a position by scanning outwards: back to the break before it,
 * then forward to the next one. Both lookups run the same scan and differ only in the predicate
 * that says which characters break. Nothing is kept between calls, so each one walks the paragraph
 * again.
 */
#include "ParagraphRange.h"

#include <algorithm>

namespace {

bool isSingleBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x0085) || c == QChar(0x2029);
}

bool isLineBreak(QChar c)
{
    return isSingleBreak(c) || c == QChar(0x2028);
}

using BreakTest = bool (*)(QChar);

// Start of the paragraph holding `position`: just after the break before it.
qsizetype paragraphStart(QStringView text, qsizetype position, BreakTest isBreak)
{
    qsizetype i = position;
    // The LF of a CR LF pair belongs to the paragraph the pair ends.
    if (i > 0 && i < text.size() && text[i] == u'\n' && text[i - 1] == u'\r')
        --i;
    // In "ab\r\ncd" position 3 is the LF: i has stepped back to 2 and runs on to 0. From 3 it
    // would stop at once, since the CR before it is a break.
    while (i > 0 && !isBreak(text[i - 1]))
        --i;
    return i;
}

qsizetype breakStart(QStringView text, qsizetype from, BreakTest isBreak)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (isBreak(text[i]))
            return i;
    }
    return text.size();
}

ParagraphRange rangeAt(QStringView text, qsizetype position, BreakTest isBreak)
{
    const qsizetype clamped = std::clamp<qsizetype>(position, 0, text.size());
    ParagraphRange range;
    range.start = paragraphStart(text, clamped, isBreak);
    // Searching from the start, not from the position, finds the CR when the position is on the LF
    // of a pair.
    range.contentEnd = breakStart(text, range.start, isBreak);
    range.end = range.contentEnd;
    // Every break is one unit (U+2028 too) but CR LF, which is two.
    if (range.contentEnd < text.size())
        range.end += std::max<qsizetype>(1, paragraphBreakLength(text, range.contentEnd));
    return range;
}

} // namespace

qsizetype paragraphBreakLength(QStringView text, qsizetype position)
{
    if (position < 0 || position >= text.size() || !isSingleBreak(text[position]))
        return 0;
    if (text[position] == u'\r' && position + 1 < text.size() && text[position + 1] == u'\n')
        return 2;
    return 1;
}

ParagraphRange paragraphRangeAt(QStringView text, qsizetype position)
{
    return rangeAt(text, position, isSingleBreak);
}

ParagraphRange lineRangeAt(QStringView text, qsizetype position)
{
    return rangeAt(text, position, isLineBreak);
}

ParagraphRange paragraphRangeFor(QStringView text, qsizetype from, qsizetype to)
{
    // The two ends may come in either order.
    const ParagraphRange first = paragraphRangeAt(text, std::min(from, to));
    const ParagraphRange last = paragraphRangeAt(text, std::max(from, to));
    return {first.start, last.end, last.contentEnd};
}
