#include "TableCells.h"

#include "MirelNotesCore/Editing/TableText.h"
#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"
#include "MirelNotesCore/Rendering/ImageEmbedTarget.h"

#include <algorithm>

namespace TableCells {

namespace {

bool isWhiteSpaceAt(QStringView text, qsizetype at, qsizetype* width)
{
    const QChar c = text[at];
    char32_t codePoint = c.unicode();
    *width = 1;
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        codePoint = QChar::surrogateToUcs4(c, text[at + 1]);
        *width = 2;
    }
    return CharClass::isWhiteSpace(codePoint);
}

// range of text without leading and trailing white space and line breaks.
TextRange trimmedAll(QStringView text, TextRange range)
{
    qsizetype width = 1;
    while (range.start < range.end && isWhiteSpaceAt(text, range.start, &width))
        range.start += width;
    while (range.end > range.start) {
        const bool pair = range.end - 2 >= range.start && text[range.end - 1].isLowSurrogate()
            && text[range.end - 2].isHighSurrogate();
        const qsizetype at = range.end - (pair ? 2 : 1);
        if (!isWhiteSpaceAt(text, at, &width))
            break;
        range.end = at;
    }
    return range;
}

void addRow(Lines& lines, QStringList cells, TextRange paragraph)
{
    lines.columnCount = std::max(lines.columnCount, qsizetype(cells.size()));
    if (lines.hasHeader)
        lines.bodyRows.append(std::move(cells));
    else
        lines.headers = std::move(cells);
    lines.hasHeader = true;
    lines.rowRanges.push_back(paragraph);
}

} // namespace

// A cell as the grid shows it: an escaped pipe is a pipe. Other escapes are
// the styling's.
QString shownCellText(QStringView cell)
{
    QString shown;
    shown.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (cell[i] == u'\\' && i + 1 < cell.size()) {
            ++i;
            if (cell[i] != u'|')
                shown.append(u'\\');
        }
        shown.append(cell[i]);
    }
    return shown;
}

// One pass over the line, with no list of pieces beside the cells: a row of
// a wide table holds thousands of them.
QStringList parseCells(QStringView line)
{
    const std::vector<TextRange> pieces = TableEditing::unescapedPipePieces(line);
    QStringList cells;
    cells.reserve(qsizetype(pieces.size()));
    for (const TextRange& piece : pieces)
        cells.append(shownCellText(trimmedSpacesAndTabs(line.sliced(piece.start, piece.length()))));
    if (cells.front().isEmpty())
        cells.removeFirst();
    if (!cells.isEmpty() && cells.back().isEmpty())
        cells.removeLast();
    return cells;
}

bool isSeparatorLine(QStringView line)
{
    const TextRange trimmed = trimmedAll(line, {0, line.size()});
    if (trimmed.isEmpty())
        return false;
    const TextClusters clusters(line.mid(trimmed.start, trimmed.length()).toString());
    return MarkdownTokenizer::isSeparatorRow({0, clusters.size()}, clusters);
}

namespace {

// Each paragraph of the table at `table` in text, in order, with its range
// (break included) and its line trimmed of white space and line breaks.
template <typename Visit>
void forEachLine(const QString& text, TextRange table, Visit visit)
{
    const qsizetype end = std::min(table.end, text.size());
    qsizetype offset = std::max<qsizetype>(table.start, 0);
    while (offset < end) {
        const ParagraphRange paragraph = paragraphRangeAt(text, offset);
        if (paragraph.end <= offset)
            break;
        const TextRange content = trimmedAll(text, {paragraph.start, paragraph.contentEnd});
        visit(TextRange{paragraph.start, paragraph.end}, QStringView(text).mid(content.start, content.length()));
        offset = paragraph.end;
    }
}

} // namespace

Lines readLines(const QString& text, TextRange table)
{
    return readLines(text, table, parseCells);
}

Lines readLines(const QString& text, TextRange table, const ParseCells& parse)
{
    Lines lines;
    forEachLine(text, table, [&lines, &parse](TextRange range, QStringView line) {
        if (isSeparatorLine(line))
            lines.separatorRanges.push_back(range);
        else if (!line.isEmpty()) // a blank line takes no row
            addRow(lines, parse(line), range);
    });
    return lines;
}

std::vector<TextRange> separatorRanges(const QString& text, TextRange table)
{
    std::vector<TextRange> ranges;
    forEachLine(text, table, [&ranges](TextRange range, QStringView line) {
        if (isSeparatorLine(line))
            ranges.push_back(range);
    });
    return ranges;
}

} // namespace TableCells
