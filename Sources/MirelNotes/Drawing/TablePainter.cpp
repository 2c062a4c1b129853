#include "TablePainter.h"

#include "MirelNotes/Drawing/TableCellText.h"
#include "MirelNotes/Drawing/TableGrid.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/Renderer/TableStyler.h"
#include "MirelNotesCore/Rendering/TableInfo.h"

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

} // namespace

void TablePainter::paint(const PaintContext& context, DrawList& shapes)
{
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::tableRendered)) {
        const auto* info = run.value ? std::get_if<std::shared_ptr<const TableInfo>>(&*run.value) : nullptr;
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
        if (absolute.start < 0 || absolute.end > context.geometry.length())
            return {};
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
    if (rows.empty())
        return;
    if (context.settings.tableStripedRows)
        addStripes(context, rows, shapes);
    addCells(context, info, rows, widths, shapes);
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
    const QString key = TableInfo::cellKey(qsizetype(row), qsizetype(column));
    const auto cached = info.cellStringCache.constFind(key);
    if (cached != info.cellStringCache.constEnd())
        return *cached;
    const QStringList& cells = row == 0 ? info.headers : info.bodyRows.at(qsizetype(row) - 1);
    const QString text = qsizetype(column) < cells.size() ? cells.at(qsizetype(column)).left(TableCellText::maxCharacters)
                                                          : QString();
    const DrawingSettings& s = context.settings;
    const FontSpec& font = row == 0 ? s.tableHeaderFont : s.tableFont;
    const PaletteColor color = toPaletteColor(row == 0 ? s.tableHeaderText : s.foreground);
    StyleStore styled = s.prefs ? TableStyler::styledCellString(text, font, color, RenderPalette(*s.prefs, s.accentGroup))
                                : StyleStore(text, TextAttributes().set(AttributeKey::font, font).set(AttributeKey::foreground, color));
    return *info.cellStringCache.insert(key, std::move(styled));
}

void TablePainter::addCells(const PaintContext& context, const TableInfo& info, const std::vector<QRectF>& rows,
                            const std::vector<double>& widths, DrawList& shapes)
{
    const size_t textRows = size_t(1 + info.bodyRows.size());
    for (size_t i = 0; i < rows.size() && i < textRows; ++i) {
        if (rows[i].bottom() < context.dirty.top() || rows[i].top() > context.dirty.bottom())
            continue;
        double x = context.inset.width();
        for (size_t c = 0; c < widths.size() && x < context.dirty.right(); ++c) {
            if (x + widths[c] > context.dirty.left())
                TableCellText::addShapes(cellString(context, info, i, c),
                                         TableGrid::cellTextRect(x, widths[c], rows[i]), DrawPass::tables, shapes);
            x += widths[c];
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
        for (const size_t i : TableGrid::rowLineRows(rows.size()))
            shapes.add(DrawItem::stroke(DrawPass::tables, segment({left, rows[i].top()}, {right, rows[i].top()}),
                                        color, TableGrid::innerLineWidth));
    }
}
