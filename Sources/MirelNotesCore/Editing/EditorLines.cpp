/*
 * Both range functions limit a selection to the text before asking for its paragraph, and every
 * returned view or range refers to the text passed in.
 */
#include "EditorLines.h"

#include <algorithm>

LineText currentLineText(QStringView text, TextSelection selection)
{
    const ParagraphRange paragraph = paragraphRangeAt(text, std::max<qsizetype>(0, selection.position));
    return {paragraph.start, text.mid(paragraph.start, paragraph.contentEnd - paragraph.start)};
}

ParagraphRange touchedParagraphs(QStringView text, TextSelection selection)
{
    const qsizetype from = std::clamp<qsizetype>(selection.position, 0, text.size());
    // The last selected character decides: in "a\nb", position 0 and length 2 give to = 1, the
    // break itself.
    const qsizetype to = selection.length > 0 ? std::clamp<qsizetype>(selection.end() - 1, from, text.size()) : from;
    return paragraphRangeFor(text, from, to);
}

qsizetype trailingLineFeedLength(QStringView line)
{
    const bool feed = line.endsWith(u'\n') && !line.endsWith(u"\r\n");
    return feed ? 1 : 0;
}
