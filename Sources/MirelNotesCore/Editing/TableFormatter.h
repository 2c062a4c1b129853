#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <optional>

// Re-aligning a pipe table when the caret enters it: every row rewritten as
// "| cell | cell |" with the columns padded to their widest cell (counted in
// characters, at least 3), alignment colons of the separator kept.
//
// The automatic pass never costs the user text: it leaves a table alone when a
// row has more cells than the header, the header has more than
// maxFormattedColumns columns, or a row holds an escaped pipe or a pipe inside
// a code span (cells the split would cut). The toolbar's "Format" is asked
// for, so it lays the table out anyway and writes the cells beyond the laid
// out columns after them, unpadded.
namespace TableEditing {

inline constexpr qsizetype maxFormattedColumns = 50;

struct TableFormatResult {
    std::optional<EditStep> step; // none: the text stays as it is
    // Start of the table the caret last entered; none outside every table.
    std::optional<qsizetype> lastFormattedTableLocation;

    friend bool operator==(const TableFormatResult&, const TableFormatResult&) = default;
};

// The caret's table (extent from tableFullRange) is examined once per entry:
// nothing happens while the caret stays in the table last examined
// (lastFormattedTableLocation equals its start). An aligned table (every
// row's pipes at the same character offsets) is never rewritten. The caret
// keeps its place: the same row and cell, at the same offset into the cell's
// text (at most its end), or the row's start or end when it stood there.
TableFormatResult formatTableAtCursorIfNeeded(const QString& text, qsizetype caret, std::optional<TextRange> extent,
                                              TableAutoFormat mode, std::optional<qsizetype> lastFormattedTableLocation);

// The toolbar's "Format": the same with the entry reset and the mode on, and
// tables the automatic pass leaves alone laid out as well.
TableFormatResult forceFormatTable(const QString& text, qsizetype caret, std::optional<TextRange> extent);

} // namespace TableEditing
