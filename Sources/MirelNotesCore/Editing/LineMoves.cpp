#include "LineMoves.h"

#include "MirelNotesCore/Editing/EditorLines.h"

namespace {

// A paragraph's text, split into its content and its break.
struct Lines {
    QString content;
    QString lineBreak;

    qsizetype size() const { return content.size() + lineBreak.size(); }
    QString joined() const { return content + lineBreak; }
};

Lines linesOf(const QString& text, const ParagraphRange& range)
{
    return {text.mid(range.start, range.contentEnd - range.start), text.mid(range.contentEnd, range.end - range.contentEnd)};
}

// Two neighbouring blocks of lines swapped, the lower one first; when the
// lower one holds the text's last line without a break, the upper one hands it
// its break.
struct Swap {
    QString text;
    qsizetype firstSize = 0;
};

Swap swapped(Lines upper, Lines lower)
{
    if (lower.lineBreak.isEmpty())
        std::swap(upper.lineBreak, lower.lineBreak);
    return {lower.joined() + upper.joined(), lower.size()};
}

} // namespace

namespace LineMoves {

std::optional<EditStep> moveLinesUp(const QString& text, TextSelection selection)
{
    const ParagraphRange moved = touchedParagraphs(text, selection);
    if (moved.start == 0)
        return std::nullopt;
    const ParagraphRange above = paragraphRangeAt(text, moved.start - 1);
    const Swap swap = swapped(linesOf(text, above), linesOf(text, moved));
    return makeEditStep(text, {above.start, moved.end - above.start, swap.text}, {above.start, swap.firstSize});
}

std::optional<EditStep> moveLinesDown(const QString& text, TextSelection selection)
{
    const ParagraphRange moved = touchedParagraphs(text, selection);
    if (moved.end >= text.size())
        return std::nullopt;
    const ParagraphRange below = paragraphRangeAt(text, moved.end);
    const Swap swap = swapped(linesOf(text, moved), linesOf(text, below));
    return makeEditStep(text, {moved.start, below.end - moved.start, swap.text},
                        {moved.start + swap.firstSize, swap.text.size() - swap.firstSize});
}

} // namespace LineMoves
