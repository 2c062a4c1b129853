/*
 * Decides in one scan whether a text is too long or too dense in marks to be edited in place, and
 * builds the bounded copy with broken lines that is shown instead.
 */
#include "MirelNotes/Editor/HeavyNoteRule.h"

#include <algorithm>

namespace HeavyNoteRule {

namespace {

bool isEmphasisMark(QChar character)
{
    return character == u'*' || character == u'_' || character == u'~' || character == u'=';
}

} // namespace

// One pass, stopping at the first limit passed.
bool isHeavy(QStringView text)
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
            // Counts line breaks: exactly mostLines of them still pass, one more does not.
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

QString shownText(QStringView text)
{
    QStringView shown = text.first(std::min(text.size(), shownCharacters));
    // Only a cut can split a pair; a text that ends here by itself is left alone.
    if (!shown.isEmpty() && shown.back().isHighSurrogate() && shown.size() < text.size())
        shown.chop(1); // never half a character
    QString result;
    result.reserve(shown.size() + shown.size() / displayLineLength + 1);
    qsizetype lineLength = 0;
    // A line of 2,500 characters comes out as 1,000, 1,000 and 500. The text's own line breaks
    // restart the count. A low surrogate stays with its high half, so a line may reach 1,001.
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

bool isCut(QStringView text)
{
    return text.size() > shownCharacters;
}

} // namespace HeavyNoteRule
