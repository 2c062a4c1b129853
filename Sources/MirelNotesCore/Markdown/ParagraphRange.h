#pragma once

#include <QStringView>

// A paragraph of text as the editor and the renderer both see it: it runs from
// the character after the previous break up to and including its own break.
// A break is LF, CR, CR LF (one break of two units), U+0085 or U+2029; U+2028
// is a line separator inside a paragraph. Positions are QString indices.
struct ParagraphRange
{
    qsizetype start = 0;
    qsizetype end = 0;       // one past the break, or the text's end
    qsizetype contentEnd = 0; // where the break starts (== end for the last paragraph)

    qsizetype length() const { return end - start; }
    bool operator==(const ParagraphRange&) const = default;
};

// Length of the break that starts at `position` (0, 1 or 2 for CR LF).
qsizetype paragraphBreakLength(QStringView text, qsizetype position);

// The paragraph holding `position`, clamped to [0, text.size()]. A position on a
// break belongs to the paragraph that break ends; the text's end belongs to the
// last paragraph, which is empty when the text ends with a break.
ParagraphRange paragraphRangeAt(QStringView text, qsizetype position);

// The line holding `position`: a paragraph that also ends at U+2028, as the
// text system's line ranges do (QTextDocument keeps U+2028 inside a block).
ParagraphRange lineRangeAt(QStringView text, qsizetype position);

// The paragraphs meeting [from, to]: from the start of the one holding `from` to
// the end of the one holding `to` (an empty range still yields its paragraph).
ParagraphRange paragraphRangeFor(QStringView text, qsizetype from, qsizetype to);
