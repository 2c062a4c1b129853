#include "TableCommands.h"

#include "MirelNotesCore/Editing/TableText.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <algorithm>

namespace TableEditing {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

qsizetype skipSpaces(const QString& text, qsizetype pos)
{
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    return pos;
}

EditStep caretStep(const QString& text, qsizetype position)
{
    return makeSelectionStep(text, TextSelection::caret(position));
}

// A cell of only spaces is a stop of its own: one space after its pipe.
qsizetype emptyCellStop(const QString& text, qsizetype pipe)
{
    return pipe + 1 < text.size() && text[pipe + 1] == u' ' ? pipe + 2 : pipe + 1;
}

// From just past a pipe: the first character of that cell's content.
qsizetype cellContentAfter(const QString& text, qsizetype pipe)
{
    const qsizetype pos = skipSpaces(text, pipe + 1);
    return pos < text.size() && text[pos] == u'|' ? emptyCellStop(text, pipe) : pos;
}

// The first cell of the row after the break at breakPosition, passing over a
// separator row; the break itself when that line holds no pipe.
qsizetype firstCellOfNextRow(const QString& text, qsizetype breakPosition)
{
    qsizetype pos = breakPosition + std::max<qsizetype>(paragraphBreakLength(text, breakPosition), 1);
    if (pos < text.size()) {
        const TableLine line = lineAt(text, pos);
        if (isSeparatorRow(QStringView(text).sliced(line.start, line.contentEnd - line.start)))
            pos = line.end;
    }
    for (; pos < text.size(); ++pos) {
        if (isLineBreak(text[pos]))
            return pos;
        if (text[pos] == u'|')
            return cellContentAfter(text, pos);
    }
    return text.size();
}

QStringView lineContent(const QString& text, const TableLine& line)
{
    return QStringView(text).sliced(line.start, line.contentEnd - line.start);
}

bool isBlank(QStringView piece)
{
    return piece.trimmed().isEmpty();
}

// The cells of the extent's first row with text: the columns the table has.
qsizetype headerCellCount(const QString& text, TextRange extent)
{
    for (const TableLine& line : linesIn(text, extent)) {
        if (!isBlank(lineContent(text, line)))
            return cells(lineContent(text, line)).size();
    }
    return 0;
}

// Whether only blanks stand between the row's closing pipe and `at`, and
// from there to the row's end. An escaped pipe closes nothing.
bool isAfterClosingPipe(QStringView row, qsizetype at)
{
    if (at > row.size() || !isBlank(row.sliced(at)))
        return false;
    qsizetype pipe = at - 1;
    while (pipe >= 0 && (row[pipe] == u' ' || row[pipe] == u'\t'))
        --pipe;
    return pipe >= 0 && row[pipe] == u'|' && (pipe == 0 || row[pipe - 1] != u'\\');
}

// Whether only blanks stand before `at` and between it and the row's opening pipe.
bool isBeforeOpeningPipe(QStringView row, qsizetype at)
{
    if (at > row.size() || !isBlank(row.first(at)))
        return false;
    const QStringView rest = row.sliced(at).trimmed();
    return rest.startsWith(u'|');
}

// Where typing joins a cell (a range from cellRanges of the row starting at
// rowStart): its text's start or end; one space after its pipe when empty.
qsizetype placeInCell(const QString& text, qsizetype rowStart, TextRange cell, bool atEnd)
{
    if (!cell.isEmpty())
        return rowStart + (atEnd ? cell.end : cell.start);
    const qsizetype opening = QStringView(text).sliced(rowStart, cell.start).lastIndexOf(u'|');
    return opening < 0 ? rowStart + cell.start : emptyCellStop(text, rowStart + opening);
}

// The positions of pipe n and pipe n + 1 of a line (counted from 0), where present.
std::pair<std::optional<qsizetype>, std::optional<qsizetype>> pipePair(const QString& text, const TableLine& line,
                                                                       qsizetype n)
{
    std::pair<std::optional<qsizetype>, std::optional<qsizetype>> found;
    qsizetype seen = 0;
    for (qsizetype pos = line.start; pos < line.contentEnd && !found.second; ++pos) {
        if (text[pos] != u'|')
            continue;
        if (seen == n)
            found.first = pos;
        else if (seen == n + 1)
            found.second = pos;
        ++seen;
    }
    return found;
}

enum class ColumnEdit { addLeft, addRight, remove };

std::optional<TextReplacement> columnReplacement(const QString& text, const TableLine& line, qsizetype column,
                                                 ColumnEdit edit)
{
    const auto [pipe, nextPipe] = pipePair(text, line, column);
    const QString inserted = isSeparatorRow(lineContent(text, line)) ? QStringLiteral("---|") : QStringLiteral("   |");
    switch (edit) {
    case ColumnEdit::addLeft:
        return pipe ? std::optional(TextReplacement{*pipe + 1, 0, inserted}) : std::nullopt;
    case ColumnEdit::addRight:
        return nextPipe ? std::optional(TextReplacement{*nextPipe, 0, inserted}) : std::nullopt;
    case ColumnEdit::remove:
        return nextPipe ? std::optional(TextReplacement{*pipe, *nextPipe - *pipe, QString()}) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<EditStep> columnStep(const QString& text, qsizetype caret, std::optional<TextRange> extent,
                                   ColumnEdit edit)
{
    if (!extent || extent->start < 0 || extent->end > text.size())
        return std::nullopt;
    const qsizetype column = currentColumnIndex(text, caret);
    const std::vector<TableLine> lines = linesIn(text, *extent);
    EditStep step;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (auto replacement = columnReplacement(text, *line, column, edit))
            step.replacements.push_back(std::move(*replacement));
    }
    if (step.replacements.empty())
        return std::nullopt;
    return step;
}

QString emptyRow(qsizetype pipes)
{
    return QStringLiteral("|") + QStringLiteral("  |").repeated(pipes - 1);
}

bool isHeaderLine(const QString& text, TextRange extent, const TableLine& line)
{
    for (qsizetype pos = extent.start; pos < std::min(extent.end, line.end);) {
        const TableLine candidate = lineAt(text, pos);
        if (!lineContent(text, candidate).trimmed().isEmpty())
            return candidate.start == line.start;
        pos = std::max(candidate.end, pos + 1);
    }
    return false;
}

// Where Shift-Tab goes from a row's first cell: the start of the last cell's
// content of the row above, passing over the separator row; none above the
// table's first row.
std::optional<qsizetype> lastCellAbove(const QString& text, qsizetype caret, TextRange extent)
{
    TableLine line = lineAt(text, caret);
    while (line.start > extent.start) {
        line = lineAt(text, line.start - 1);
        const QStringView row = lineContent(text, line);
        const std::vector<TextRange> rowCells = cellRanges(row);
        if (!isSeparatorRow(row) && !rowCells.empty())
            return placeInCell(text, line.start, rowCells.back(), false);
    }
    return std::nullopt;
}

// Shift-Tab in a row's first cell: the row above's last cell; in the
// table's first cell the caret stays, and the key is taken all the same.
std::optional<EditStep> firstCellStep(const QString& text, qsizetype caret, std::optional<TextRange> extent)
{
    if (!extent || extent->start < 0 || extent->end > text.size() || caret < extent->start || caret > extent->end)
        return std::nullopt;
    return caretStep(text, lastCellAbove(text, caret, *extent).value_or(caret));
}

} // namespace

std::optional<EditStep> tableNextCell(const QString& text, qsizetype caret)
{
    if (caret >= text.size())
        return std::nullopt;
    const qsizetype pipe = text.indexOf(u'|', std::max<qsizetype>(caret, 0));
    if (pipe < 0)
        return std::nullopt;
    const qsizetype pos = skipSpaces(text, pipe + 1);
    if (pos >= text.size())
        return caretStep(text, text.size());
    if (isLineBreak(text[pos]))
        return caretStep(text, firstCellOfNextRow(text, pos));
    return caretStep(text, text[pos] == u'|' ? emptyCellStop(text, pipe) : pos);
}

std::optional<EditStep> tablePrevCell(const QString& text, qsizetype caret, std::optional<TextRange> extent)
{
    const qsizetype start = std::clamp<qsizetype>(caret, 0, text.size());
    qsizetype pos = start;
    while (pos > 0 && text[pos - 1] == u' ')
        --pos;
    if (pos > 0 && text[pos - 1] == u'|')
        --pos;
    qsizetype pipe = pos - 1;
    while (pipe >= 0 && text[pipe] != u'|' && !isLineBreak(text[pipe]))
        --pipe;
    if (pipe < 0 || text[pipe] != u'|')
        return firstCellStep(text, start, extent);
    qsizetype target = pipe + 1;
    while (target < start && text[target] == u' ')
        ++target;
    return caretStep(text, target);
}

std::optional<qsizetype> typingPlaceInTable(const QString& text, qsizetype caret, std::optional<TextRange> extent)
{
    if (!extent || caret < 0 || caret > text.size())
        return std::nullopt;
    const TableLine line = lineAt(text, caret);
    if (line.start < extent->start || line.start >= extent->end)
        return std::nullopt;
    const QStringView row = lineContent(text, line);
    const qsizetype at = caret - line.start;
    const bool afterRow = isAfterClosingPipe(row, at);
    if (!afterRow && !isBeforeOpeningPipe(row, at))
        return std::nullopt;
    const std::vector<TextRange> rowCells = cellRanges(row);
    if (rowCells.empty() || qsizetype(rowCells.size()) < headerCellCount(text, *extent))
        return std::nullopt;
    return placeInCell(text, line.start, afterRow ? rowCells.back() : rowCells.front(), afterRow);
}

std::optional<EditStep> tableAddRow(const QString& text, qsizetype caret)
{
    const TableLine line = lineAt(text, caret);
    const qsizetype pipes = pipeCount(lineContent(text, line));
    if (pipes < 2)
        return std::nullopt;
    const qsizetype at = line.contentEnd;
    return makeEditStep(text, {at, 0, u'\n' + emptyRow(pipes)}, TextSelection::caret(at + 3));
}

std::optional<EditStep> tableAddRowAbove(const QString& text, qsizetype caret)
{
    const TableLine line = lineAt(text, caret);
    const qsizetype pipes = pipeCount(lineContent(text, line));
    if (pipes < 2)
        return std::nullopt;
    return makeEditStep(text, {line.start, 0, emptyRow(pipes) + u'\n'}, TextSelection::caret(line.start + 2));
}

std::optional<EditStep> tableDeleteRow(const QString& text, qsizetype caret, std::optional<TextRange> extent)
{
    if (!extent || extent->start < 0 || extent->end > text.size())
        return std::nullopt;
    const TableLine line = lineAt(text, caret);
    if (line.end == line.start || line.start < extent->start || line.start >= extent->end)
        return std::nullopt;
    if (isSeparatorRow(lineContent(text, line)) || isHeaderLine(text, *extent, line))
        return std::nullopt;
    const qsizetype newLength = text.size() - (line.end - line.start);
    return makeEditStep(text, {line.start, line.end - line.start, QString()},
                        TextSelection::caret(std::min(line.start, newLength)));
}

std::optional<EditStep> tableAddColumnLeft(const QString& text, qsizetype caret, std::optional<TextRange> extent)
{
    return columnStep(text, caret, extent, ColumnEdit::addLeft);
}

std::optional<EditStep> tableAddColumnRight(const QString& text, qsizetype caret, std::optional<TextRange> extent)
{
    return columnStep(text, caret, extent, ColumnEdit::addRight);
}

std::optional<EditStep> tableDeleteColumn(const QString& text, qsizetype caret, std::optional<TextRange> extent)
{
    return columnStep(text, caret, extent, ColumnEdit::remove);
}

} // namespace TableEditing
