#pragma once

#include <QRect>

#include <algorithm>

// Rectangle arithmetic of the rows: parts never reach outside the row and no
// width goes negative, however deep the indent or narrow the list.
namespace RowGeometry {

// The part of [left, right) at the given height, empty when left ≥ right.
inline QRect span(int left, int right, int top, int height)
{
    return QRect(left, top, std::max(0, right - left), std::max(0, height));
}

// A box of the given size centred vertically on `centerY`, starting at `left`.
inline QRect box(int left, int width, int centerY, int height)
{
    return QRect(left, centerY - height / 2, width, height);
}

// The part clipped to the row; an empty rectangle when nothing of it is inside.
inline QRect within(const QRect& part, const QRect& row)
{
    const QRect clipped = part.intersected(row);
    return clipped.isValid() ? clipped : QRect(row.topLeft(), QSize(0, 0));
}

// The left edge of a row's content for its depth: 10 plus 16 per level.
inline int indent(int depth)
{
    return std::max(0, depth) * 16 + 10;
}

} // namespace RowGeometry
