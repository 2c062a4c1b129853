#include "ParagraphRange.h"

#include <algorithm>

namespace {

bool isSingleBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x0085) || c == QChar(0x2029);
}

// Start of the paragraph holding `position`: just after the break before it.
qsizetype paragraphStart(QStringView text, qsizetype position)
{
    qsizetype i = position;
    // The LF of a CR LF pair belongs to the paragraph the pair ends.
    if (i > 0 && i < text.size() && text[i] == u'\n' && text[i - 1] == u'\r')
        --i;
    while (i > 0 && !isSingleBreak(text[i - 1]))
        --i;
    return i;
}

qsizetype breakStart(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (isSingleBreak(text[i]))
            return i;
    }
    return text.size();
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
    const qsizetype clamped = std::clamp<qsizetype>(position, 0, text.size());
    ParagraphRange range;
    range.start = paragraphStart(text, clamped);
    range.contentEnd = breakStart(text, range.start);
    range.end = range.contentEnd + paragraphBreakLength(text, range.contentEnd);
    return range;
}

ParagraphRange paragraphRangeFor(QStringView text, qsizetype from, qsizetype to)
{
    const ParagraphRange first = paragraphRangeAt(text, std::min(from, to));
    const ParagraphRange last = paragraphRangeAt(text, std::max(from, to));
    return {first.start, last.end, last.contentEnd};
}
