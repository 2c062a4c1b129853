/*
 * Computes the picker's rectangles from sizes alone, with no state; panelRect works in container
 * coordinates, the others inside the panel.
 */
#include "ThemePickerGeometry.h"

#include <algorithm>

namespace ThemePickerGeometry {

namespace {

constexpr int fieldInset = 12;
constexpr int fieldHeight = 32;
constexpr int separatorTop = 46;
constexpr int listTop = 50;

} // namespace

QRect panelRect(QSize container)
{
    // A container 300 high gives min(420, 260) = 260; one 1 high gives -39, which is raised to 0.
    const int height = std::max(0, std::min(panelMaxHeight, container.height() - 2 * topGap));
    return QRect((container.width() - panelWidth) / 2, topGap, panelWidth, height);
}

QRect searchFieldRect(QSize size)
{
    return QRect(fieldInset, fieldInset, std::max(0, size.width() - 2 * fieldInset), fieldHeight);
}

QRect separatorRect(QSize size)
{
    return QRect(0, separatorTop, size.width(), 1);
}

QRect listRect(QSize size)
{
    return QRect(0, listTop, size.width(), std::max(0, size.height() - listTop));
}

} // namespace ThemePickerGeometry
