#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

// How the table commands read a pipe table. The table itself is never found
// by parsing: the caller hands in its extent (in the editor, the run of text
// the renderer marked as one table), so every function reads only the lines
// of that table or of the caret's line.
namespace TableEditing {

// The extent of the table covering the character at a position, or none. The
// editor answers from the renderer's table marking; a table runs from the
// start of its header line to the start of the line after its last row (or
// the text's end).
using TableExtentAt = std::function<std::optional<TextRange>(qsizetype position)>;

// One line of a table: [start, contentEnd) is its text, [contentEnd, end) its
// break (empty on the text's last line).
struct TableLine {
    qsizetype start = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;

    friend bool operator==(const TableLine&, const TableLine&) = default;
};

// The caret's table: the extent covering the character at the caret, or the
// last character when the caret stands at the text's end. None for an empty
// text, and for an answer of the lookup that does not hold that character.
std::optional<TextRange> tableFullRange(const QString& text, qsizetype caret, const TableExtentAt& extentAt);
bool isInTable(const QString& text, qsizetype caret, const TableExtentAt& extentAt);

// The caret's column: the pipes between the line's start and the caret, less
// one; 0 in the first cell and before the first pipe.
qsizetype currentColumnIndex(QStringView text, qsizetype caret);

// The line holding a position.
TableLine lineAt(QStringView text, qsizetype position);
// The lines that start inside the extent, cut at its end.
std::vector<TableLine> linesIn(QStringView text, TextRange extent);

// The one splitter of a table row, for the edits and the grid alike: the
// pieces of a line between the pipes that no backslash escapes ("\|" is a
// pipe in a cell's text), untrimmed, the pieces before the first pipe and
// after the last included.
std::vector<TextRange> unescapedPipePieces(QStringView line);

// The cells of a row: its trimmed text split by unescapedPipePieces (as the
// grid splits it), a blank first and last piece dropped,
// every cell trimmed of spaces and tabs.
QStringList cells(QStringView row);
// Where those cells' texts stand in the row, in the same order.
std::vector<TextRange> cellRanges(QStringView row);
// A trimmed line of "|", "-", ":" and spaces holding at least one "-"; the
// tokenizer's test, so a table edits the way it renders.
bool isSeparatorRow(QStringView line);
// The pipes of a line ("|" characters, escaped or not).
qsizetype pipeCount(QStringView line);

} // namespace TableEditing
