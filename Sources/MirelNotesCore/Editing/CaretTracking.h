#pragma once

#include "MirelNotesCore/Editing/TextSelection.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <QString>

#include <optional>

// The caret rules of an editor's wrapper: where the caret starts in a new
// view, and what a caret move means (nothing, a move inside the paragraph, or
// another paragraph, which restyles the text and may leave the first line).

// Where a freshly made editor puts its selection and whether the caret counts
// as being on the first line.
struct InitialCaret {
    // None: keep the selection the text view starts with.
    std::optional<TextSelection> selection;
    bool isOnLine1 = false;

    friend bool operator==(const InitialCaret&, const InitialCaret&) = default;
};

// selectHeading selects the title of a first line "# " + title (nothing for a
// bare "# "), always on line 1; a restored caret goes to min(restore, length)
// and is not on line 1 until it moves; otherwise the view's own selection
// counts as on line 1 when it starts before the first paragraph's end.
InitialCaret initialCaret(const QString& text, bool selectHeading, std::optional<qsizetype> restoreCursor,
                          TextSelection viewSelection);

struct CaretMove {
    enum class Kind { none, movedInParagraph, paragraphChanged };

    Kind kind = Kind::none;
    // The paragraph and caret to remember for the next move (set unless none).
    ParagraphRange paragraph;
    qsizetype caret = 0;
    // paragraphChanged only: the new paragraph starts at 0 (the view's
    // first-line flag takes this value).
    bool onLine1 = false;
    // paragraphChanged only: the previous paragraph started at 0 and the new
    // one does not; the host is told the selection's position.
    bool leftLine1 = false;

    friend bool operator==(const CaretMove&, const CaretMove&) = default;
};

// The decision for a new selection, given the paragraph and caret remembered at
// the last move (none before the first). An empty text moves nothing.
CaretMove caretMoveDecision(const QString& text, std::optional<ParagraphRange> previousParagraph,
                            std::optional<qsizetype> previousCaret, TextSelection selection);
