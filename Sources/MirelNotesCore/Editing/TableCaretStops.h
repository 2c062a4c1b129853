#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>

#include <optional>

// Where the arrow keys may leave the caret in a table (extent from
// tableFullRange). A row's cell texts are what the user reads; the spaces
// that pad them and the pipes between them are no place to type, and the
// separator row under the header is drawn as the header's rule, not as a
// row. The caret stops in a cell's text, at the row's ends or outside the
// table, never in the padding between two texts nor in the separator row.
namespace TableEditing {

// A plain Left (forward false) or Right arrow from the caret. Inside a
// cell's text (and at its start going right, its end going left) none: the
// arrow moves as in any text. From a cell text's edge, or from padding, a
// pipe or a row's end, the arrow goes to the next cell's text (its start
// going right, its end going left; an empty cell's stop one space after its
// pipe), on to the next row's first or the previous row's last cell past the
// separator row, and past the table from its last or first row: the start of
// the line after it, the end of the line before it. With no line there (the
// table ends or starts the text) the caret stays where it is.
std::optional<qsizetype> arrowStopInTable(const QString& text, qsizetype caret, std::optional<TextRange> extent,
                                          bool forward);

// How a key that moved the caret by more than a character went: a word
// move goes on the way it went, any other move (lines, pages, a row's ends)
// keeps to the cell it reached.
enum class CaretSettling { nearest, forward, backward };

// Where a caret a key left at `caret` comes to rest in the table the extent
// covers. None when it rests where it is: in a cell's text (its edges
// included), outside the table, in a separator row (passed over on its own)
// or on a line with no cell. Otherwise, nearest: the cell holding the caret
// between its pipes (the first before the opening pipe, the last after the
// closing one), at its text's end when the caret is after the text, its
// start when before; forward and backward: as a plain arrow goes from there.
std::optional<qsizetype> restingStopInTable(const QString& text, qsizetype caret, std::optional<TextRange> extent,
                                            CaretSettling settling);

// Whether the line holding a position is the separator row of the table the
// extent covers: a separator line inside it other than its first line.
bool isSeparatorLineInTable(const QString& text, qsizetype position, std::optional<TextRange> extent);

} // namespace TableEditing
