#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <optional>

// The table keys and toolbar commands as edits of the text. Each reads only
// the caret's line, or the lines of the caret's table (its extent, from
// tableFullRange), and answers one step, or none when it does not apply.
namespace TableEditing {

// Tab: the caret to the first character of the next cell, on to the next row
// at a row's end (skipping a separator row). A next cell of only spaces is a
// stop too: the caret lands one space after its pipe.
std::optional<EditStep> tableNextCell(const QString& text, qsizetype caret);
// Shift-Tab: to the start of the current cell's content, or of the previous
// cell's when already there; from a row's first cell to the start of the
// last cell's content of the row above, passing over the separator row (as
// Tab crosses rows forward). In the table's first cell (extent from
// tableFullRange) the caret stays; none outside the extent.
std::optional<EditStep> tablePrevCell(const QString& text, qsizetype caret, std::optional<TextRange> extent);

// Where a character typed at the caret goes, in the caret's table (extent
// from tableFullRange). Outside the outer pipes of a row that already has as
// many cells as the header, it would start a column the header lacks, drawn
// as one more column of the grid; it goes into the row's nearest cell
// instead: after the last cell's text when the caret is after the closing
// pipe, before the first cell's text when it is before the opening pipe, one
// space after the cell's pipe when that cell is empty. None anywhere else:
// the character goes to the caret.
std::optional<qsizetype> typingPlaceInTable(const QString& text, qsizetype caret, std::optional<TextRange> extent);

// An empty row below (Shift-Return) or above the caret's line, with as many
// cells as the line has pipes less one; none on a line of fewer than two
// pipes. The caret goes into the new row's first cell.
std::optional<EditStep> tableAddRow(const QString& text, qsizetype caret);
std::optional<EditStep> tableAddRowAbove(const QString& text, qsizetype caret);
// Removes the caret's line with its break; never the header or a separator row.
std::optional<EditStep> tableDeleteRow(const QString& text, qsizetype caret, std::optional<TextRange> extent);

// The column commands change every line of the table that has the pipes
// they need (the others are left alone): one replacement per line, the last
// line first, one undoable change. The steps carry no selection, so the
// caret stays where the edit puts it.
std::optional<EditStep> tableAddColumnLeft(const QString& text, qsizetype caret, std::optional<TextRange> extent);
std::optional<EditStep> tableAddColumnRight(const QString& text, qsizetype caret, std::optional<TextRange> extent);
std::optional<EditStep> tableDeleteColumn(const QString& text, qsizetype caret, std::optional<TextRange> extent);

} // namespace TableEditing
