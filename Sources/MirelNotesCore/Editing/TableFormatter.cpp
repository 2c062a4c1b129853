#include "TableFormatter.h"

#include "MirelNotesCore/Editing/TableText.h"

#include <algorithm>
#include <unordered_map>

namespace TableEditing {

namespace {

enum class Pass { automatic, forced };

struct Row {
    QStringList cells;
    bool separator = false;
    bool cutsCells = false; // the split at every pipe would cut a cell's text
};

struct ParsedTable {
    std::vector<Row> rows;
    bool endsWithFeed = false;
};

// The pipes' offsets within the trimmed line, counted in Unicode scalars, so
// that a table aligned in an editor that counts code points reads as aligned.
std::vector<qsizetype> pipeOffsets(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    std::vector<qsizetype> offsets;
    qsizetype scalar = 0;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] == u'|')
            offsets.push_back(scalar);
        if (!(trimmed[i].isLowSurrogate() && i > 0 && trimmed[i - 1].isHighSurrogate()))
            ++scalar;
    }
    return offsets;
}

bool isAligned(QStringView text, const std::vector<TableLine>& lines)
{
    std::optional<std::vector<qsizetype>> first;
    for (const TableLine& line : lines) {
        const QStringView content = text.sliced(line.start, line.contentEnd - line.start);
        if (content.trimmed().isEmpty())
            continue;
        std::vector<qsizetype> offsets = pipeOffsets(content);
        if (!first)
            first = std::move(offsets);
        else if (offsets != *first)
            return false;
    }
    return first.has_value();
}

struct BacktickRun {
    qsizetype start = 0;
    qsizetype length = 0;
};

std::vector<BacktickRun> backtickRuns(QStringView row)
{
    std::vector<BacktickRun> runs;
    for (qsizetype i = 0; i < row.size();) {
        qsizetype end = i;
        while (end < row.size() && row[end] == u'`')
            ++end;
        if (end > i)
            runs.push_back({i, end - i});
        i = std::max(end, i + 1);
    }
    return runs;
}

// True when a pipe lies between an opening run of backticks and the next run
// of the same length. Each length's runs are consumed left to right, so a row
// of thousands of unmatched runs is still read in linear time.
bool pipeInCodeSpan(QStringView row)
{
    const std::vector<BacktickRun> runs = backtickRuns(row);
    std::unordered_map<qsizetype, std::vector<size_t>> byLength;
    for (size_t i = 0; i < runs.size(); ++i)
        byLength[runs[i].length].push_back(i);
    std::unordered_map<qsizetype, size_t> cursor;
    for (size_t i = 0; i < runs.size();) {
        const std::vector<size_t>& same = byLength[runs[i].length];
        size_t& next = cursor[runs[i].length];
        while (next < same.size() && same[next] <= i)
            ++next;
        if (next == same.size()) {
            ++i;
            continue;
        }
        const size_t close = same[next];
        const qsizetype contentStart = runs[i].start + runs[i].length;
        if (row.sliced(contentStart, runs[close].start - contentStart).contains(u'|'))
            return true;
        i = close + 1;
    }
    return false;
}

ParsedTable parseRows(QStringView text, const std::vector<TableLine>& lines)
{
    ParsedTable table;
    for (const TableLine& line : lines) {
        const QStringView content = text.sliced(line.start, line.contentEnd - line.start);
        if (content.trimmed().isEmpty())
            continue;
        Row row{cells(content), isSeparatorRow(content), content.contains(u"\\|") || pipeInCodeSpan(content)};
        table.rows.push_back(std::move(row));
        table.endsWithFeed = line.end > line.start && text[line.end - 1] == u'\n';
    }
    return table;
}

qsizetype columnCount(const ParsedTable& table)
{
    const auto header = std::find_if(table.rows.begin(), table.rows.end(), [](const Row& r) { return !r.separator; });
    return header == table.rows.end() ? 0 : header->cells.size();
}

// The automatic pass formats only what it can lay out without losing a cell.
bool keepsEveryCell(const ParsedTable& table, qsizetype columns)
{
    if (columns > maxFormattedColumns)
        return false;
    return std::none_of(table.rows.begin(), table.rows.end(),
                        [columns](const Row& r) { return r.cutsCells || r.cells.size() > columns; });
}

qsizetype characterCount(const QString& cell)
{
    if (std::all_of(cell.begin(), cell.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return cell.size();
    const TextClusters clusters(cell);
    return clusters.count({0, clusters.size()});
}

std::vector<qsizetype> columnWidths(const ParsedTable& table, qsizetype columns)
{
    std::vector<qsizetype> widths(static_cast<size_t>(columns), 3);
    for (const Row& row : table.rows) {
        if (row.separator)
            continue;
        const qsizetype shared = std::min(columns, row.cells.size());
        for (qsizetype j = 0; j < shared; ++j)
            widths[size_t(j)] = std::max(widths[size_t(j)], characterCount(row.cells[j]));
    }
    return widths;
}

// A separator cell of the column's width that keeps the cell's colons.
QString separatorCell(const QString& cell, qsizetype width)
{
    const bool left = cell.startsWith(u':');
    const bool right = cell.size() > 1 ? cell.endsWith(u':') : false;
    const qsizetype colons = (left ? 1 : 0) + (right ? 1 : 0);
    return (left ? QStringLiteral(":") : QString()) + QString(width - colons, u'-')
        + (right ? QStringLiteral(":") : QString());
}

QString layoutRow(const Row& row, const std::vector<qsizetype>& widths)
{
    QString out = QStringLiteral("|");
    const auto columns = static_cast<qsizetype>(widths.size());
    for (qsizetype j = 0; j < columns; ++j) {
        const QString cell = j < row.cells.size() ? row.cells[j] : QString();
        const qsizetype width = widths[size_t(j)];
        out += u' ' + (row.separator ? separatorCell(cell, width) : cell + QString(width - characterCount(cell), u' '))
            + QStringLiteral(" |");
    }
    for (qsizetype j = columns; j < row.cells.size(); ++j)
        out += u' ' + row.cells[j] + QStringLiteral(" |");
    return out;
}

std::optional<QString> layoutTable(const ParsedTable& table, Pass pass)
{
    const qsizetype columns = columnCount(table);
    if (columns == 0 || (pass == Pass::automatic && !keepsEveryCell(table, columns)))
        return std::nullopt;
    const std::vector<qsizetype> widths = columnWidths(table, std::min(columns, maxFormattedColumns));
    QStringList rows;
    rows.reserve(qsizetype(table.rows.size()));
    for (const Row& row : table.rows)
        rows.append(layoutRow(row, widths));
    return rows.join(u'\n') + (table.endsWithFeed ? QStringLiteral("\n") : QString());
}

// The caret's place in a laid-out row: the same cell at the same offset into
// its text (at most its end); the row's start or end when the caret stood
// before or after the row's text, or in a cell the layout has none for. A
// caret after the text of a row that lacks its closing pipe stands in the
// last cell: the layout closes the row after that cell, and the row's end
// would put what is typed next beyond the pipe, in a new column.
qsizetype placeInRow(QStringView oldRow, qsizetype caret, QStringView newRow)
{
    const QStringView before = oldRow.first(caret).trimmed();
    if (before.isEmpty())
        return 0;
    if (oldRow.sliced(caret).trimmed().isEmpty() && before.endsWith(u'|'))
        return newRow.size();
    const std::vector<TextRange> oldCells = cellRanges(oldRow);
    const std::vector<TextRange> newCells = cellRanges(newRow);
    // The cell whose piece holds the caret: past a cell's text and the pipe
    // after it is the next cell; the first when the caret stands before it.
    const auto pastPipe = [&](const TextRange& cell) {
        return caret > cell.end && oldRow.sliced(cell.end, caret - cell.end).contains(u'|');
    };
    size_t index = 0;
    while (index + 1 < oldCells.size() && pastPipe(oldCells[index]))
        ++index;
    if (index >= oldCells.size() || index >= newCells.size())
        return newRow.size();
    const qsizetype offset = std::clamp<qsizetype>(caret - oldCells[index].start, 0, oldCells[index].length());
    return newCells[index].start + std::min(offset, newCells[index].length());
}

// Where the caret goes in the laid-out table (an offset into it): the same
// row, cell and offset into the cell, so text typed next lands where the
// caret stood. A caret on a blank line goes to the start of the next row.
qsizetype caretInLayout(QStringView text, const std::vector<TableLine>& lines, qsizetype caret, const QString& laidOut)
{
    const QStringList rows = laidOut.split(u'\n');
    qsizetype rowStart = 0;
    qsizetype row = 0;
    for (const TableLine& line : lines) {
        const QStringView content = text.sliced(line.start, line.contentEnd - line.start);
        const bool blank = content.trimmed().isEmpty();
        if (caret < line.start || caret > line.contentEnd || row >= rows.size()) {
            if (!blank && row < rows.size())
                rowStart += rows.at(row++).size() + 1;
            continue;
        }
        return blank ? rowStart : rowStart + placeInRow(content, caret - line.start, rows.at(row));
    }
    return std::min(rowStart, laidOut.size());
}

// The header's cells, the table's column count: the first row that is not
// blank nor a separator (as columnCount reads the parsed rows).
qsizetype headerCellCount(QStringView text, const std::vector<TableLine>& lines)
{
    for (const TableLine& line : lines) {
        const QStringView content = text.sliced(line.start, line.contentEnd - line.start);
        if (!content.trimmed().isEmpty() && !isSeparatorRow(content))
            return cells(content).size();
    }
    return 0;
}

std::optional<EditStep> formatStep(const QString& text, qsizetype caret, TextRange extent, Pass pass)
{
    const std::vector<TableLine> lines = linesIn(text, extent);
    if (isAligned(text, lines))
        return std::nullopt;
    // The automatic pass leaves a table of too many columns as it is: known
    // from its header alone, before the cells of thousands of rows are read.
    if (pass == Pass::automatic && headerCellCount(text, lines) > maxFormattedColumns)
        return std::nullopt;
    const std::optional<QString> laidOut = layoutTable(parseRows(text, lines), pass);
    if (!laidOut || QStringView(*laidOut) == QStringView(text).sliced(extent.start, extent.length()))
        return std::nullopt;
    const qsizetype newCaret = extent.start + caretInLayout(text, lines, caret, *laidOut);
    return makeEditStep(text, {extent.start, extent.length(), *laidOut}, TextSelection::caret(newCaret));
}

TableFormatResult format(const QString& text, qsizetype caret, std::optional<TextRange> extent,
                         std::optional<qsizetype> lastLocation, Pass pass)
{
    if (!extent || extent->start < 0 || extent->end > text.size() || extent->isEmpty())
        return {std::nullopt, std::nullopt};
    if (lastLocation == extent->start)
        return {std::nullopt, lastLocation};
    return {formatStep(text, caret, *extent, pass), extent->start};
}

} // namespace

TableFormatResult formatTableAtCursorIfNeeded(const QString& text, qsizetype caret, std::optional<TextRange> extent,
                                              TableAutoFormat mode, std::optional<qsizetype> lastFormattedTableLocation)
{
    if (mode == TableAutoFormat::never || text.isEmpty())
        return {std::nullopt, lastFormattedTableLocation};
    return format(text, caret, extent, lastFormattedTableLocation, Pass::automatic);
}

TableFormatResult forceFormatTable(const QString& text, qsizetype caret, std::optional<TextRange> extent)
{
    if (text.isEmpty())
        return {std::nullopt, std::nullopt};
    return format(text, caret, extent, std::nullopt, Pass::forced);
}

} // namespace TableEditing
