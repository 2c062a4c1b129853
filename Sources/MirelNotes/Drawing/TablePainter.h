#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Drawing/PaintContext.h"

struct TableInfo;

// Tables shown as a grid: the renderer keeps the source text under the grid
// transparent and gives each row's line the height the row needs; this draws
// the stripes, the cells' styled text, the border and the lines over those
// row lines. A table that starts above the viewport is drawn whole (clipped);
// cell text is styled and laid out only for the cells meeting the painted
// area, so a table of hundreds of columns or rows costs what shows.
class TablePainter {
public:
    static constexpr double stripeAlpha = 0.08;
    static constexpr double gridAlpha = 0.3;

    static void paint(const PaintContext& context, DrawList& shapes);

private:
    static void paintTable(const PaintContext& context, qsizetype start, const TableInfo& info, DrawList& shapes);
    static std::vector<QRectF> rowRects(const PaintContext& context, qsizetype start, const TableInfo& info,
                                        double total);
    static void addStripes(const PaintContext& context, const std::vector<QRectF>& rows, DrawList& shapes);
    static void addCells(const PaintContext& context, qsizetype start, const TableInfo& info,
                         const std::vector<QRectF>& rows, const std::vector<double>& widths, DrawList& shapes);
    static void addFindTints(const PaintContext& context, TextRange row, size_t rowIndex,
                             const std::vector<double>& widths, const TableInfo& info, const QRectF& rowRect,
                             DrawList& shapes);
    static void addGrid(const PaintContext& context, const std::vector<QRectF>& rows,
                        const std::vector<double>& widths, DrawList& shapes);
    static const StyleStore& cellString(const PaintContext& context, const TableInfo& info, size_t row,
                                        size_t column);
};
