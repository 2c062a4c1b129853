/*
 * Finds a query's matches as ranges into the text, steps through them by index and turns
 * replacements into edit steps. The match list is a snapshot that the caller passes back in, so
 * the functions taking an index check it before use, and replacing a single match also compares
 * the text there with the query. Replacing all takes no list: it searches the text it is given,
 * builds the whole new text and works out the selection from the same matches.
 */
#include "FindReplace.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"

#include <algorithm>

namespace {

// Where the caret goes once every match is replaced: moved by the length
// changes of the matches before it, or onto the replacement of the match it
// was inside.
struct CaretAfterReplaceAll {
    qsizetype position = 0;
    bool insideMatch = false;
};

// Relies on the matches being in ascending order and not overlapping, so that one pass can add up
// the shift and stop at the first match ending after the caret. Replacing both "X" in "aXbX" by
// four characters with the caret at 3 adds 3 for the first match; the second starts at the caret,
// so the result is 6, inside.
CaretAfterReplaceAll caretAfterReplaceAll(const std::vector<TextRange>& matches, qsizetype replacementSize,
                                          qsizetype caret)
{
    qsizetype shift = 0;
    for (const TextRange& match : matches) {
        // A caret right after a match counts as behind it and moves by the full length change,
        // while a caret right before one counts as inside.
        if (match.end <= caret) {
            shift += replacementSize - match.length();
            continue;
        }
        if (caret >= match.start)
            return {match.start + shift, true};
        break;
    }
    return {caret + shift, false};
}

// The matches must not be empty, because the reserve reads the first one; its length stands for
// all, since they come from one query.
QString replacedText(const QString& text, const std::vector<TextRange>& matches, const QString& replacement)
{
    QString result;
    result.reserve(text.size() + qsizetype(matches.size()) * (replacement.size() - matches.front().length()));
    qsizetype from = 0;
    for (const TextRange& match : matches) {
        result += QStringView(text).mid(from, match.start - from);
        result += replacement;
        // The next copy starts behind the match, so the old occurrence is left out and the text
        // between matches is kept unchanged.
        from = match.end;
    }
    result += QStringView(text).mid(from);
    return result;
}

} // namespace

namespace FindReplace {

std::vector<TextRange> findMatches(const QString& text, const QString& query)
{
    std::vector<TextRange> matches;
    // indexOf finds an empty query at every position: without this guard the
    // loop below would never end.
    if (query.isEmpty())
        return matches;
    for (qsizetype at = text.indexOf(query, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(query, at + query.size(), Qt::CaseInsensitive))
        matches.push_back({at, at + query.size()});
    return matches;
}

qsizetype currentMatchIndex(const std::vector<TextRange>& matches, qsizetype selectionStart)
{
    const auto found = std::find_if(matches.begin(), matches.end(),
                                    [selectionStart](const TextRange& m) { return m.start >= selectionStart; });
    // Starting over at 0 makes a search from behind the last match wrap to the first one.
    return found == matches.end() ? 0 : found - matches.begin();
}

qsizetype nextMatchIndex(qsizetype current, qsizetype count)
{
    return count > 0 ? (current + 1) % count : current;
}

qsizetype previousMatchIndex(qsizetype current, qsizetype count)
{
    // Adding count before the remainder keeps the dividend from going negative: from 0 with 3
    // matches, (0 + 3 - 1) % 3 gives 2.
    return count > 0 ? (current + count - 1) % count : current;
}

std::optional<TextSelection> matchSelection(const QString& text, const std::vector<TextRange>& matches,
                                            qsizetype index)
{
    if (index < 0 || index >= qsizetype(matches.size()))
        return std::nullopt;
    const TextRange& match = matches[size_t(index)];
    return ClusterSnap::clamp(text, {match.start, match.length()});
}

std::optional<EditStep> replaceCurrent(const QString& text, const std::vector<TextRange>& matches,
                                       qsizetype currentIndex, const QString& query, const QString& replacement)
{
    if (currentIndex < 0 || currentIndex >= qsizetype(matches.size()) || query.isEmpty())
        return std::nullopt;
    const TextRange match = matches[size_t(currentIndex)];
    // The bounds are tested first, so a range reaching past a shortened text is given up before
    // its characters are compared.
    const bool stillThere = match.start >= 0 && match.end <= text.size()
        && QStringView(text).mid(match.start, match.length()).compare(query, Qt::CaseInsensitive) == 0;
    if (!stillThere)
        return std::nullopt;
    return makeEditStep(text, {match.start, match.length(), replacement}, {match.start, replacement.size()});
}

std::optional<ReplaceAllResult> replaceAllMatches(const QString& text, const QString& query,
                                                  const QString& replacement, qsizetype caret)
{
    const std::vector<TextRange> matches = findMatches(text, query);
    if (matches.empty())
        return std::nullopt;
    // The caret is limited to the old text, because the shift is computed in old positions and
    // then added.
    caret = std::clamp<qsizetype>(caret, 0, text.size());
    const CaretAfterReplaceAll after = caretAfterReplaceAll(matches, replacement.size(), caret);
    const QString changed = replacedText(text, matches, replacement);
    const qsizetype start = std::min(after.position, changed.size());
    const TextSelection selection = after.insideMatch
        ? TextSelection{start, std::min(replacement.size(), changed.size() - start)}
        : TextSelection::caret(start);
    return ReplaceAllResult{makeEditStep(text, {0, text.size(), changed}, selection), qsizetype(matches.size())};
}

QString replacementMessage(qsizetype count)
{
    return QStringLiteral("Made ") + QString::number(count)
        + (count == 1 ? QStringLiteral(" replacement") : QStringLiteral(" replacements"));
}

} // namespace FindReplace
