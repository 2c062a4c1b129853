#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

// The lines of a Markdown table read as cells, split where the table
// commands split them: "\|" is a pipe in a cell's text, as the keys and the
// file read it.
namespace TableCells {

// Splits at every "|" no backslash escapes (TableEditing::unescapedPipePieces);
// an outer component that is empty after trimming is dropped (the first,
// then the last), and every other one is trimmed of the tab and the Unicode
// space separators (never of line breaks), its escaped pipes shown as pipes.
// A lone "|" gives no cells; "a||b" gives "a", "" and "b".
QStringList parseCells(QStringView line);

// Trimmed of all white space and line breaks, the line is not empty, holds
// only "|", "-", ":" and spaces, and at least one "-".
bool isSeparatorLine(QStringView line);

// The rows of the table at `table` in text: each paragraph (the walk of the
// renderer: paragraph after paragraph from the range's start to its end) is
// blank and skipped, a separator line, or a row whose cells are parsed from
// the line trimmed of white space and line breaks. The first row is the
// header.
struct Lines {
    QStringList headers;
    QList<QStringList> bodyRows;
    qsizetype columnCount = 0; // the most cells of any row
    std::vector<TextRange> rowRanges; // paragraph ranges (break included), header first
    std::vector<TextRange> separatorRanges;
    bool hasHeader = false;

    // A table with nothing to draw: no columns or no rows.
    bool isEmpty() const { return columnCount == 0 || rowRanges.empty(); }
};
Lines readLines(const QString& text, TextRange table);
// The same, each row's cells read by `parse` (parseCells or a cache of it).
using ParseCells = std::function<QStringList(QStringView line)>;
Lines readLines(const QString& text, TextRange table, const ParseCells& parse);
// The separator lines of readLines alone, read without parsing a cell.
std::vector<TextRange> separatorRanges(const QString& text, TextRange table);

} // namespace TableCells
