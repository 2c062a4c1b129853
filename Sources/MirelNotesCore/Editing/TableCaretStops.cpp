#include "TableCaretStops.h"

#include "MirelNotesCore/Editing/TableText.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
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

// The last cell text ending before the caret and the first starting after
// it, on the caret's row: which of the two holds the caret between its pipes.
qsizetype nearestStop(QStringView row, qsizetype rowStart, const std::vector<TextRange>& stops, qsizetype caret)
{
    const auto next = std::find_if(stops.begin(), stops.end(), [caret](const TextRange& stop) {
        return stop.start > caret;
    });
    if (next == stops.begin())
        return next->start;
    const TextRange& previous = *std::prev(next);
    if (next == stops.end())
        return previous.end;
    const qsizetype pipe = rowStart + row.sliced(previous.end - rowStart, next->start - previous.end).indexOf(u'|')
        + (previous.end - rowStart);
    return caret <= pipe ? previous.end : next->start;
}

bool holds(const std::vector<TextRange>& stops, qsizetype caret)
{
    return std::any_of(stops.begin(), stops.end(), [caret](const TextRange& stop) {
        return stop.start <= caret && caret <= stop.end;
    });
}

bool isValid(const QString& text, qsizetype caret, std::optional<TextRange> extent)
{
    return extent && extent->start >= 0 && extent->end <= text.size() && caret >= 0 && caret <= text.size();
}

// The caret's row and the stops of its cells' text; none outside the table,
// on its separator row, or on a row without cells.
struct RowStops {
    TableLine line;
    std::vector<TextRange> stops;
};

std::optional<RowStops> rowStopsAt(const QString& text, qsizetype caret, std::optional<TextRange> extent)
{
    if (!isValid(text, caret, extent))
        return std::nullopt;
    const TableLine line = lineAt(text, caret);
    if (!startsInside(line, *extent) || isSeparator(text, line))
        return std::nullopt;
    std::vector<TextRange> stops = cellStops(text, line);
    if (stops.empty())
        return std::nullopt;
    return RowStops{line, std::move(stops)};
}

} // namespace

std::optional<qsizetype> restingStopInTable(const QString& text, qsizetype caret, std::optional<TextRange> extent,
                                            CaretSettling settling)
{
    const std::optional<RowStops> row = rowStopsAt(text, caret, extent);
    if (!row || holds(row->stops, caret))
        return std::nullopt;
    // A word move with nowhere further to go (the table ends or starts the
    // text) keeps to the cell it reached.
    if (settling != CaretSettling::nearest) {
        const std::optional<qsizetype> onward =
            arrowStopInTable(text, caret, extent, settling == CaretSettling::forward);
        if (onward && *onward != caret)
            return onward;
    }
    return nearestStop(lineText(text, row->line), row->line.start, row->stops, caret);
}

std::optional<qsizetype> arrowStopInTable(const QString& text, qsizetype caret, std::optional<TextRange> extent,
                                          bool forward)
{
    const std::optional<RowStops> row = rowStopsAt(text, caret, extent);
    if (!row)
        return std::nullopt;
    const auto& [line, stops] = *row;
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
    if (!isValid(text, position, extent))
        return false;
    const TableLine line = lineAt(text, position);
    return startsInside(line, *extent) && line.start > extent->start && isSeparator(text, line);
}

} // namespace TableEditing
