/*
 * Works out where the caret starts in a text and what kind of move a later selection is. It keeps
 * no state: the caller passes in the previous paragraph and caret, and a default CaretMove means
 * there is nothing to report.
 */
#include "CaretTracking.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <algorithm>

namespace {

// The title of a first line "# " + title, without the line's break.
std::optional<TextSelection> headingTitle(const QString& text)
{
    const ParagraphRange first = paragraphRangeAt(text, 0);
    const TextClusters clusters(text.left(first.end));
    // For "# Ab" the title is 2 characters from 2; a bare "# " has none.
    if (!clusters.startsWith(0, u"# ", first.contentEnd) || first.contentEnd <= 2)
        return std::nullopt;
    return TextSelection{2, first.contentEnd - 2};
}

} // namespace

InitialCaret initialCaret(const QString& text, bool selectHeading, std::optional<qsizetype> restoreCursor,
                          TextSelection viewSelection)
{
    if (selectHeading)
        return {headingTitle(text), true};
    if (!restoreCursor) {
        const qsizetype firstEnd = paragraphRangeAt(text, 0).end;
        return {std::nullopt, viewSelection.isValid() && viewSelection.position < firstEnd};
    }
    // A stored position may lie past the end of a text that has become shorter, or inside a
    // cluster.
    const qsizetype caret = ClusterSnap::floor(text, std::min(*restoreCursor, text.size()));
    return {TextSelection::caret(caret), false};
}

CaretMove caretMoveDecision(const QString& text, std::optional<ParagraphRange> previousParagraph,
                            std::optional<qsizetype> previousCaret, TextSelection selection)
{
    if (text.isEmpty() || !selection.isValid())
        return {};
    CaretMove move;
    // At the end of the text the last character stands in for the caret: in "ab\n" position 3
    // becomes 2, still in the first paragraph.
    move.caret = std::min(text.size() - 1, selection.position);
    move.paragraph = paragraphRangeAt(text, move.caret);
    if (!previousParagraph || *previousParagraph != move.paragraph) {
        move.kind = CaretMove::Kind::paragraphChanged;
        move.onLine1 = move.paragraph.start == 0;
        move.leftLine1 = previousParagraph && previousParagraph->start == 0 && move.paragraph.start != 0;
        return move;
    }
    if (previousCaret && *previousCaret == move.caret)
        return {};
    move.kind = CaretMove::Kind::movedInParagraph;
    return move;
}
