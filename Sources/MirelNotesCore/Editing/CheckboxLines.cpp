/*
 * Reads a single line as a task item, working on views and leaving the text alone.
 * checkboxLineInfo is the strict reading: leading spaces, at most one list marker, then the box;
 * firstStateOffset is the loose one and takes a box anywhere in the line. The offsets they return
 * count from the start of the view passed in, so a caller working on a whole text adds the line's
 * start.
 */
#include "CheckboxLines.h"

#include "MirelNotesCore/Editing/LineMarkers.h"

#include <algorithm>
#include <limits>

namespace {

bool isBoxState(QChar c)
{
    return c == u' ' || c == u'x' || c == u'X' || c == u'-';
}

// The end of a list marker and its space at i ("-", "*", "+", "•", or digits
// and "."), or i when there is none.
qsizetype markerEnd(QStringView line, qsizetype i)
{
    if (i + 1 < line.size() && line[i + 1] == u' ') {
        const QChar c = line[i];
        if (c == u'-' || c == u'*' || c == u'+' || c == u'\u2022')
            return i + 2;
    }
    // For "12. [ ]" at 0 the digits end at 2 and the result is 4, just after the space.
    const qsizetype digits = LineMarkers::decimalDigitsEnd(line, i);
    if (digits > i && digits + 1 < line.size() && line[digits] == u'.' && line[digits + 1] == u' ')
        return digits + 2;
    // An unchanged i is the sign for "no marker" that checkboxInsertOffset tests for.
    return i;
}

bool boxAt(QStringView line, qsizetype i)
{
    return i + 2 < line.size() && line[i] == u'[' && isBoxState(line[i + 1]) && line[i + 2] == u']';
}

} // namespace

namespace CheckboxLines {

std::optional<LineInfo> checkboxLineInfo(QStringView line)
{
    // The box follows the spaces, directly or after one list marker.
    const qsizetype spaces = leadingSpaces(line);
    const qsizetype box = markerEnd(line, spaces);
    if (!boxAt(line, box))
        return std::nullopt;
    // Three spaces give level 1. The min keeps the narrowing to int in range on an absurdly long
    // indentation.
    const auto indent = static_cast<int>(std::min<qsizetype>(spaces / 2, std::numeric_limits<int>::max()));
    return LineInfo{indent, stateOf(line[box + 1]), box + 1};
}

qsizetype checkboxInsertOffset(QStringView line)
{
    qsizetype white = 0;
    while (white < line.size() && line[white].isSpace())
        ++white;
    const qsizetype marker = markerEnd(line, white);
    if (marker > white)
        return marker;
    // The count starts again because isSpace also takes characters such as a no-break space;
    // without a marker, the box goes before those.
    qsizetype blanks = 0;
    while (blanks < line.size() && (line[blanks] == u' ' || line[blanks] == u'\t'))
        ++blanks;
    return blanks;
}

std::optional<qsizetype> firstStateOffset(QStringView line)
{
    // The search resumes one character after a bracket that opens no box, so "[[x]" still yields
    // 2.
    for (qsizetype i = line.indexOf(u'['); i >= 0; i = line.indexOf(u'[', i + 1)) {
        if (boxAt(line, i))
            return i + 1;
    }
    return std::nullopt;
}

QChar stateCharacter(CheckboxState state)
{
    switch (state) {
    case CheckboxState::checked:
        return u'x';
    case CheckboxState::indeterminate:
        return u'-';
    case CheckboxState::unchecked:
        break;
    }
    return u' ';
}

CheckboxState stateOf(QChar c)
{
    if (c == u'x' || c == u'X')
        return CheckboxState::checked;
    return c == u'-' ? CheckboxState::indeterminate : CheckboxState::unchecked;
}

qsizetype leadingSpaces(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] == u' ')
        ++i;
    return i;
}

bool isBlank(QStringView line)
{
    for (const QChar c : line) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace CheckboxLines
