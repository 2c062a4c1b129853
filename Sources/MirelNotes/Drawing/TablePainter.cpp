/*
 * Draws tables as grids by adding shapes to a draw list, all in the tables pass. Table runs go
 * from paint to paintTable, which needs the column widths before the row rectangles and passes
 * both on to the steps that add stripes, cell contents and lines. Cell text comes from cellString,
 * which keeps styled cells in the table's own cache, so the text drawn and the find tints behind
 * it are measured on the same string. A table whose rows cannot all be placed is not drawn.
 */
#include "TablePainter.h"

#include "MirelNotes/Drawing/TableCellText.h"
#include "MirelNotes/Drawing/TableGrid.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/Renderer/TableStyler.h"
#include "MirelNotesCore/Editing/TableText.h"
#include "MirelNotesCore/Rendering/TableInfo.h"

#include <algorithm>
#include <numeric>

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

PaletteColor toPaletteColor(const QColor& color)
{
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

QPainterPath segment(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

// The characters of a cell's source (`match` in `source`) in its text as
// drawn: the like characters of the same turn, else the last like ones.
std::optional<TextRange> shownMatch(QStringView source, TextRange match, const QString& shown)
{
    const QStringView needle = source.sliced(match.start, match.length());
    // Counts the like matches that start before this one. In "**a** a" the second "a" starts at 6
    // and one stands before it at 2, so turn is 1; in the drawn "a a" one step on from 0 then
    // gives 2.
    qsizetype turn = 0;
    for (qsizetype at = source.indexOf(needle); at >= 0 && at < match.start; at = source.indexOf(needle, at + 1))
        ++turn;
    qsizetype found = shown.indexOf(needle);
    // When the drawn text has fewer like matches than turn asks for, next becomes -1 and ends the
    // loop, while found stays on the last real one.
    for (qsizetype next = found; turn > 0 && next >= 0; --turn) {
        next = shown.indexOf(needle, next + 1);
        if (next >= 0)
            found = next;
    }
    if (found < 0)
        return std::nullopt;
    return TextRange{found, found + needle.size()};
}

} // namespace

void TablePainter::paint(const PaintContext& context, DrawList& shapes)
{
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::tableRendered)) {
        // A run may carry no value, a value of another kind or a null pointer; in these cases it
        // is passed over.
        const auto* info = run.value ? std::get_if<std::shared_ptr<const TableInfo>>(&*run.value) : nullptr;
        // Row ranges are counted from the run's start, so it must be the table's true start even
        // above the viewport; a clipped run would shift the rows.
        if (info && *info)
            paintTable(context, run.range.start, **info, shapes);
    }
}

// Row i's rectangle spans the lines of its source line; rows are relative to
// the table's start. Empty when a row lies outside the text (a stale table).
std::vector<QRectF> TablePainter::rowRects(const PaintContext& context, qsizetype start, const TableInfo& info,
                                           double total)
{
    std::vector<QRectF> rows;
    for (const TextRange& range : info.rowRanges) {
        const TextRange absolute{start + range.start, start + range.end};
        // One row that cannot be placed drops the whole table, as a grid with a row left out would
        // pair the later rectangles with the wrong cells.
        if (absolute.start < 0 || absolute.end > context.geometry.length())
            return {};
        // The room, not the bare line rectangle, holds the extra height reserved for the row, so
        // the grid fills it.
        const std::optional<std::pair<double, double>> extent = context.geometry.roomExtent(absolute);
        if (!extent)
            return {};
        rows.emplace_back(context.inset.width(), extent->first, total, extent->second - extent->first);
    }
    return rows;
}

void TablePainter::paintTable(const PaintContext& context, qsizetype start, const TableInfo& info, DrawList& shapes)
{
    if (info.rowRanges.empty())
        return;
    const std::vector<double> widths =
        info.columnWidths(TableGrid::availableWidth(context.boundsWidth, context.inset.width()));
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    const std::vector<QRectF> rows = rowRects(context, start, info, total);
    // An empty list also stands for a failed placement, and addGrid reads the first and last row
    // without a check, so it must not get past here.
    if (rows.empty())
        return;
    if (context.settings.tableStripedRows)
        addStripes(context, rows, shapes);
    addCells(context, start, info, rows, widths, shapes);
    addGrid(context, rows, widths, shapes);
}

void TablePainter::addStripes(const PaintContext& context, const std::vector<QRectF>& rows, DrawList& shapes)
{
    const QColor color = withAlpha(context.settings.dim, stripeAlpha);
    for (const size_t i : TableGrid::stripedRows(rows.size())) {
        QPainterPath path;
        path.addRect(rows[i]);
        shapes.add(DrawItem::fill(DrawPass::tables, path, color));
    }
}

const StyleStore& TablePainter::cellString(const PaintContext& context, const TableInfo& info, size_t row,
                                           size_t column)
{
    // The key is row and column only: a cached entry keeps the fonts and colours of the call that
    // made it for as long as the cache holds it.
    const QString key = TableInfo::cellKey(qsizetype(row), qsizetype(column));
    const auto cached = info.cellStringCache.constFind(key);
    if (cached != info.cellStringCache.constEnd())
        return *cached;
    // Row 0 is the header, so row 3 reads bodyRows[2]. The caller must keep row within 1 +
    // bodyRows.size(); a column past the end of a short row is allowed and gives empty text.
    const QStringList& cells = row == 0 ? info.headers : info.bodyRows.at(qsizetype(row) - 1);
    // Cut before styling, so that a huge cell costs no more than its first maxCharacters
    // characters here.
    const QString text = qsizetype(column) < cells.size() ? cells.at(qsizetype(column)).left(TableCellText::maxCharacters)
                                                          : QString();
    const DrawingSettings& s = context.settings;
    const FontSpec& font = row == 0 ? s.tableHeaderFont : s.tableFont;
    const PaletteColor color = toPaletteColor(row == 0 ? s.tableHeaderText : s.foreground);
    // Without prefs there is no palette to style with, so the text gets just its font and colour.
    StyleStore styled = s.prefs ? TableStyler::styledCellString(text, font, color, RenderPalette(*s.prefs, s.accentGroup))
                                : StyleStore(text, TextAttributes().set(AttributeKey::font, font).set(AttributeKey::foreground, color));
    // The reference points into the cache. Callers finish with it before they ask for another
    // cell, since a later insert may move the entries.
    return *info.cellStringCache.insert(key, std::move(styled));
}

void TablePainter::addCells(const PaintContext& context, qsizetype start, const TableInfo& info,
                            const std::vector<QRectF>& rows, const std::vector<double>& widths, DrawList& shapes)
{
    // Header plus body rows; this bound keeps cellString inside bodyRows when there are more row
    // rectangles than rows of text. With 4 rectangles and 2 body rows, the last one gets no text.
    const size_t textRows = size_t(1 + info.bodyRows.size());
    for (size_t i = 0; i < rows.size() && i < textRows; ++i) {
        if (rows[i].bottom() < context.dirty.top() || rows[i].top() > context.dirty.bottom())
            continue;
        const TextRange row{start + info.rowRanges[i].start, start + info.rowRanges[i].end};
        // Tints are added ahead of the row's text, which is meant to lie over them.
        addFindTints(context, row, i, widths, info, rows[i], shapes);
        double x = context.inset.width();
        // Columns left of the painted area only move x on and are not styled. With inset 10,
        // widths of 100 and an area from 150 to 250, the columns at 10 and 310 are left out and
        // those at 110 and 210 are drawn.
        for (size_t c = 0; c < widths.size() && x < context.dirty.right(); ++c) {
            if (x + widths[c] > context.dirty.left())
                TableCellText::addShapes(cellString(context, info, i, c),
                                         TableGrid::cellTextRect(x, widths[c], rows[i]), DrawPass::tables, shapes);
            x += widths[c];
        }
    }
}

// Each find match inside the row's source, on the drawn text of its cell:
// the same characters, found in the cell as drawn (its markers gone, its
// escaped pipes shown as pipes) by their turn among the like ones.
void TablePainter::addFindTints(const PaintContext& context, TextRange row, size_t rowIndex,
                                const std::vector<double>& widths, const TableInfo& info, const QRectF& rowRect,
                                DrawList& shapes)
{
    const QString& text = context.styles.text();
    // Row ranges come from the table, not from this text, so the end is checked before slicing.
    if (row.end > text.size())
        return;
    const QStringView line = QStringView(text).sliced(row.start, row.length());
    std::vector<TextRange> cells;
    for (const FindTint& tint : context.findTints) {
        if (tint.range.end <= row.start || tint.range.start >= row.end)
            continue;
        // The row is split into cells only once a tint meets it, so rows without matches skip that
        // work.
        if (cells.empty())
            cells = TableEditing::cellRanges(line);
        // May start below 0 or end past the row when a match crosses lines; no cell then contains
        // it and it gets no tint.
        const TextRange match{tint.range.start - row.start, tint.range.end - row.start};
        // The match must lie wholly in one cell, so one that runs across a pipe is left untinted.
        const auto cell = std::find_if(cells.begin(), cells.end(), [&match](const TextRange& c) {
            return c.start <= match.start && match.end <= c.end;
        });
        const size_t column = size_t(cell - cells.begin());
        if (cell == cells.end() || column >= widths.size())
            continue;
        const StyleStore& shown = cellString(context, info, rowIndex, column);
        // Ranges shift twice, from document to row to cell: with the row at 100 and the cell at 10
        // to 18, a tint at 112 to 115 becomes 12 to 15, then 2 to 5.
        const std::optional<TextRange> drawn =
            shownMatch(line.sliced(cell->start, cell->length()), {match.start - cell->start, match.end - cell->start},
                       shown.text());
        if (!drawn)
            continue;
        const double x = context.inset.width() + std::accumulate(widths.begin(), widths.begin() + qsizetype(column), 0.0);
        // The same x and the same box as in addCells, or the tint would not sit behind its
        // characters.
        const QRectF box = TableGrid::cellTextRect(x, widths[column], rowRect);
        for (const QRectF& rect : TableCellText::rangeRects(shown, box, *drawn)) {
            QPainterPath path;
            path.addRect(rect);
            shapes.add(DrawItem::fill(DrawPass::tables, path, tint.color));
        }
    }
}

void TablePainter::addGrid(const PaintContext& context, const std::vector<QRectF>& rows,
                           const std::vector<double>& widths, DrawList& shapes)
{
    const QColor color = withAlpha(context.settings.dim, gridAlpha);
    const double left = context.inset.width();
    const double right = left + std::accumulate(widths.begin(), widths.end(), 0.0);
    const double top = rows.front().top();
    const double bottom = rows.back().bottom();
    QPainterPath border;
    border.addRect(QRectF(left, top, right - left, bottom - top));
    shapes.add(DrawItem::stroke(DrawPass::tables, border, color, TableGrid::borderWidth));
    if (const std::optional<double> y = TableGrid::headerSeparatorY(rows))
        shapes.add(DrawItem::stroke(DrawPass::tables, segment({left, *y}, {right, *y}), color,
                                    TableGrid::headerSeparatorWidth));
    if (context.settings.showTableColumnLines) {
        for (const double x : TableGrid::columnLineXs(left, widths))
            shapes.add(DrawItem::stroke(DrawPass::tables, segment({x, top}, {x, bottom}), color,
                                        TableGrid::innerLineWidth));
    }
    if (context.settings.showTableRowLines) {
        // Lines run along the tops of rows 2 and on, so four rows give two lines.
        for (const size_t i : TableGrid::rowLineRows(rows.size()))
            shapes.add(DrawItem::stroke(DrawPass::tables, segment({left, rows[i].top()}, {right, rows[i].top()}),
                                        color, TableGrid::innerLineWidth));
    }
}
