/*
 * Plain arithmetic on row rectangles and column widths that says where stripes, lines and cell
 * text go; it holds no state and draws nothing.
 */
#include "TableGrid.h"

#include "MirelNotes/Renderer/TableStyler.h"

#include <algorithm>

namespace TableGrid {

double availableWidth(double boundsWidth, double insetWidth)
{
    return std::max(boundsWidth - 2 * insetWidth - 16, minimumAvailableWidth);
}

std::vector<size_t> stripedRows(size_t rowCount)
{
    std::vector<size_t> rows;
    for (size_t i = 2; i < rowCount; i += 2)
        rows.push_back(i);
    return rows;
}

std::vector<double> columnLineXs(double left, const std::vector<double>& widths)
{
    std::vector<double> xs;
    double x = left;
    // Adding 1 to c, not taking 1 from the unsigned size, keeps an empty list from wrapping round.
    // Widths 50, 30, 20 from left 10 give 60 and 90.
    for (size_t c = 0; c + 1 < widths.size(); ++c) {
        x += widths[c];
        xs.push_back(x);
    }
    return xs;
}

std::vector<size_t> rowLineRows(size_t rowCount)
{
    std::vector<size_t> rows;
    for (size_t i = 2; i < rowCount; ++i)
        rows.push_back(i);
    return rows;
}

std::optional<double> headerSeparatorY(const std::vector<QRectF>& rows)
{
    if (rows.size() < 2)
        return std::nullopt;
    return (rows[0].bottom() + rows[1].top()) / 2;
}

QRectF cellTextRect(double x, double width, const QRectF& row)
{
    const double inset = TableStyler::cellVerticalInset;
    // A column narrower than 16 or a row lower than both insets gives a box of size zero, not a
    // negative one.
    return QRectF(x + 8, row.top() + inset, std::max(width - 16, 0.0), std::max(row.height() - 2 * inset, 0.0));
}

} // namespace TableGrid
