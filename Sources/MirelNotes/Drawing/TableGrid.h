#pragma once

#include <QRectF>

#include <optional>
#include <vector>

// Where a drawn table's stripes, lines and cells fall, from its row
// rectangles and column widths. Pure; row 0 is the header.
namespace TableGrid {

inline constexpr double minimumAvailableWidth = 40;
inline constexpr double borderWidth = 1;
inline constexpr double headerSeparatorWidth = 1.5;
inline constexpr double innerLineWidth = 0.5;

// The width the columns may share: bounds − 2 × inset − 16, at least 40.
double availableWidth(double boundsWidth, double insetWidth);
// Rows 2, 4, …: neither the header nor the first body row.
std::vector<size_t> stripedRows(size_t rowCount);
// Between the columns: after every width but the last.
std::vector<double> columnLineXs(double left, const std::vector<double>& widths);
// Rows 2 and on when there are at least three (the line under the header is
// the header separator).
std::vector<size_t> rowLineRows(size_t rowCount);
// Halfway between the header and the first body row; none with one row.
std::optional<double> headerSeparatorY(const std::vector<QRectF>& rows);
// The text box of a cell: 8 in from the sides, 3 from top and bottom.
QRectF cellTextRect(double x, double width, const QRectF& row);

} // namespace TableGrid
