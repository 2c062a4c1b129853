#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>

// Notes whose shape would hold the window for seconds or minutes if edited
// and styled in place: Qt lays out one paragraph in time that grows with the
// square of its length (a megabyte on one line took minutes), and styling a
// note costs several times its plain layout. Such a note opens read-only and
// unstyled, its long lines broken for display only and its text shown up to
// a bound; the file itself is never written by the view. A header of its
// own: the scan is small and the editor's hosts read it inline.
namespace HeavyNoteRule {

// A line longer than this makes a note heavy. Shorter long runs without
// white space (an image's data, say) stay editable: they break anywhere
// (WrapModeRule), which keeps their layout short; a megabyte still takes
// seconds even so.
inline constexpr qsizetype longestLine = 100'000;
// A note longer than this is heavy whatever its lines (twice the size a
// styled note is meant to open at).
inline constexpr qsizetype largestText = 2 << 20;
// More lines than this make a note heavy (each line is a paragraph the view
// lays out and styles on its own).
inline constexpr qsizetype mostLines = 50'000;
// Emphasis and strike marks in one paragraph beyond this make a note heavy:
// each open mark is matched against the ones after it.
inline constexpr qsizetype mostMarksInParagraph = 10'000;
// How a heavy note is shown: lines broken every displayLineLength characters,
// and no more than shownCharacters of the text or shownLines of its lines
// (about 0.15 s of plain layout each).
inline constexpr qsizetype displayLineLength = 1'000;
inline constexpr qsizetype shownCharacters = 128 * 1024;
inline constexpr qsizetype shownLines = 20'000;

// The marks that open and close emphasis, strike and highlight runs.
inline bool isEmphasisMark(QChar character)
{
    return character == u'*' || character == u'_' || character == u'~' || character == u'=';
}

// One pass, stopping at the first limit passed.
inline bool isHeavy(QStringView text)
{
    if (text.size() > largestText)
        return true;
    qsizetype lines = 0;
    qsizetype lineLength = 0;
    qsizetype marks = 0;
    bool lineBlank = true;
    for (const QChar character : text) {
        if (character == u'\n') {
            if (lineBlank)
                marks = 0; // a blank line ends the paragraph
            if (++lines > mostLines)
                return true;
            lineLength = 0;
            lineBlank = true;
            continue;
        }
        if (++lineLength > longestLine)
            return true;
        if (!character.isSpace())
            lineBlank = false;
        if (isEmphasisMark(character) && ++marks > mostMarksInParagraph)
            return true;
    }
    return false;
}

// The text a heavy note is shown as; the note's own text is left as it is.
inline QString shownText(QStringView text)
{
    QStringView shown = text.first(std::min(text.size(), shownCharacters));
    qsizetype lines = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == u'\n' && ++lines == shownLines) {
            shown.truncate(i);
            break;
        }
    }
    if (!shown.isEmpty() && shown.back().isHighSurrogate() && shown.size() < text.size())
        shown.chop(1); // never half a character
    QString result;
    result.reserve(shown.size() + shown.size() / displayLineLength + 1);
    qsizetype lineLength = 0;
    for (const QChar character : shown) {
        if (character == u'\n') {
            lineLength = 0;
        } else if (lineLength >= displayLineLength && !character.isLowSurrogate()) {
            result += u'\n';
            lineLength = 1;
        } else {
            ++lineLength;
        }
        result += character;
    }
    return result;
}

// Whether shownText leaves part of text out.
inline bool isCut(QStringView text)
{
    return text.size() > shownCharacters || text.first(std::min(text.size(), shownCharacters)).count(u'\n') >= shownLines;
}

} // namespace HeavyNoteRule
