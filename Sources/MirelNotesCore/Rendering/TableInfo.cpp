/*
 * Keeps the cells and measurements of one table and fits its columns to the width at hand; cellKey
 * names a cell for the shared cache, and sameTable compares two stylings.
 */
#include "TableInfo.h"

#include <algorithm>
#include <numeric>

TableInfo::TableInfo(QStringList headerCells, QList<QStringList> rows, qsizetype columns, std::vector<double> ideal,
                     std::vector<TextRange> ranges)
    : headers(std::move(headerCells))
    , bodyRows(std::move(rows))
    , columnCount(columns)
    , idealColumnWidths(std::move(ideal))
    , rowRanges(std::move(ranges))
{
}

std::vector<double> TableInfo::columnWidths(double availableWidth) const
{
    if (columnCount == 0)
        return {};
    const double sum = std::accumulate(idealColumnWidths.begin(), idealColumnWidths.end(), 0.0);
    if (!(availableWidth < sum) || sum <= 0)
        return idealColumnWidths;
    std::vector<double> widths;
    widths.reserve(idealColumnWidths.size());
    // Scaling comes first and the minimum second: ideals of 30 and 370 in a width of 200 become 15
    // and 185, then 40 and 185, which add up to 225.
    for (const double ideal : idealColumnWidths)
        widths.push_back(std::max(ideal * availableWidth / sum, minimumColumnWidth));
    return widths;
}

// The colon keeps keys apart: without it row 1, column 11 and row 11, column 1 would both read
// "111".
QString TableInfo::cellKey(qsizetype row, qsizetype column)
{
    return QString::number(row) + u':' + QString::number(column);
}

bool TableInfo::sameTable(const TableInfo& other) const
{
    return headers == other.headers && bodyRows == other.bodyRows && columnCount == other.columnCount
        && idealColumnWidths == other.idealColumnWidths && rowRanges == other.rowRanges;
}
