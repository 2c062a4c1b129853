#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>

#include <optional>
#include <vector>

// The editor's find and replace, apart from the find bar and the highlights:
// literal, case-insensitive matches (Qt's simple case folding, so a match is
// always exactly as long as the query), the current match, stepping, and the
// two replacements as editing steps.
namespace FindReplace {

// Every match of query, left to right, none overlapping; an empty query has none.
std::vector<TextRange> findMatches(const QString& text, const QString& query);

// The first match starting at or after selectionStart, else the first (0 also
// when there is none).
qsizetype currentMatchIndex(const std::vector<TextRange>& matches, qsizetype selectionStart);
// Stepping with wrap-around; the index unchanged when there are no matches.
qsizetype nextMatchIndex(qsizetype current, qsizetype count);
qsizetype previousMatchIndex(qsizetype current, qsizetype count);

// The selection that shows match `index`, kept within the text (the matches
// may come from a search of a longer text); none for an index out of range.
std::optional<TextSelection> matchSelection(const QString& text, const std::vector<TextRange>& matches,
                                            qsizetype index);

// Replaces the current match and selects the replacement (also when the view
// refuses). Nothing when the text there no longer matches the query (the text
// was replaced from outside since the search): search again instead.
std::optional<EditStep> replaceCurrent(const QString& text, const std::vector<TextRange>& matches,
                                       qsizetype currentIndex, const QString& query, const QString& replacement);

struct ReplaceAllResult {
    // One replacement of the whole text, so that the replace-all is one undo step.
    EditStep step;
    // The occurrences the step replaces.
    qsizetype replacedCount = 0;
};

// Replaces every occurrence in the current text. The selection afterwards:
// the replacement of the match the caret was inside, else the caret kept on
// the same text, moved by the length changes before it. Nothing without a
// match.
std::optional<ReplaceAllResult> replaceAllMatches(const QString& text, const QString& query,
                                                  const QString& replacement, qsizetype caret);

// "Made 1 replacement", "Made 3 replacements": shown only once the change was
// applied.
QString replacementMessage(qsizetype count);

} // namespace FindReplace
