#include "TableCaretStops.h"

#include "MirelNotesCore/Editing/TableText.h"

#include <vector>

namespace TableEditing {

namespace {

QStringView lineText(const QString& text, const TableLine& line)
{
    return QStringView(text).sliced(line.start, line.contentEnd - line.start);
}

bool startsInside(const TableLine& line, TextRange extent)
{
    return line.start >= extent.start && line.start < extent.end;
}

bool isSeparator(const QString& text, const TableLine& line)
{
    return isSeparatorRow(lineText(text, line));
}

// Each cell's text of a row, in the text's positions. An empty cell is one
// place, one space after its pipe, where Tab and typing put the caret too.
std::vector<TextRange> cellStops(const QString& text, const TableLine& line)
{
    const QStringView row = lineText(text, line);
    std::vector<TextRange> stops;
    for (const TextRange& cell : cellRanges(row)) {
        if (!cell.isEmpty()) {
            stops.push_back({line.start + cell.start, line.start + cell.end});
            continue;
        }
        const qsizetype pipe = row.first(cell.start).lastIndexOf(u'|');
        qsizetype stop = cell.start;
        if (pipe >= 0)
            stop = pipe + 1 < row.size() && row[pipe + 1] == u' ' ? pipe + 2 : pipe + 1;
        stops.push_back({line.start + stop, line.start + stop});
    }
    return stops;
}

// The first cell's text of the next row below the line, passing over the
// separator row; past the table from its last row.
qsizetype firstStopBelow(const QString& text, const TableLine& from, TextRange extent, qsizetype caret)
{
    TableLine line = from;
    while (line.end > line.contentEnd && line.end < extent.end) {
        line = lineAt(text, line.end);
        if (isSeparator(text, line))
            continue;
        const std::vector<TextRange> stops = cellStops(text, line);
        return stops.empty() ? line.start : stops.front().start;
    }
    return line.end > line.contentEnd ? line.end : caret;
}

// The last cell's text of the previous row above the line, passing over the
// separator row; past the table from its first row.
qsizetype lastStopAbove(const QString& text, const TableLine& from, TextRange extent, qsizetype caret)
{
    TableLine line = from;
    while (line.start > extent.start) {
        line = lineAt(text, line.start - 1);
        if (isSeparator(text, line))
            continue;
        const std::vector<TextRange> stops = cellStops(text, line);
        return stops.empty() ? line.contentEnd : stops.back().end;
    }
    return line.start > 0 ? lineAt(text, line.start - 1).contentEnd : caret;
}

} // namespace

std::optional<qsizetype> arrowStopInTable(const QString& text, qsizetype caret, std::optional<TextRange> extent,
                                          bool forward)
{
    if (!extent || extent->start < 0 || extent->end > text.size() || caret < 0 || caret > text.size())
        return std::nullopt;
    const TableLine line = lineAt(text, caret);
    if (!startsInside(line, *extent) || isSeparator(text, line))
        return std::nullopt;
    const std::vector<TextRange> stops = cellStops(text, line);
    if (stops.empty())
        return std::nullopt;
    if (forward) {
        for (const TextRange& stop : stops) {
            if (stop.start <= caret && caret < stop.end)
                return std::nullopt;
            if (stop.start > caret)
                return stop.start;
        }
        return firstStopBelow(text, line, *extent, caret);
    }
    for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop) {
        if (stop->start < caret && caret <= stop->end)
            return std::nullopt;
        if (stop->end < caret)
            return stop->end;
    }
    return lastStopAbove(text, line, *extent, caret);
}

bool isSeparatorLineInTable(const QString& text, qsizetype position, std::optional<TextRange> extent)
{
    if (!extent || extent->start < 0 || extent->end > text.size() || position < 0 || position > text.size())
        return false;
    const TableLine line = lineAt(text, position);
    return startsInside(line, *extent) && line.start > extent->start && isSeparator(text, line);
}

} // namespace TableEditing
