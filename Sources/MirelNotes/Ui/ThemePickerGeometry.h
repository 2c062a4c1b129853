#pragma once

#include <QRect>
#include <QSize>

// Where the theme picker's parts sit, in logical pixels.
namespace ThemePickerGeometry {

inline constexpr int panelWidth = 320;
inline constexpr int panelMaxHeight = 420;
inline constexpr int topGap = 20;
inline constexpr int rowHeight = 32;
inline constexpr int rowSpacing = 1;

// The panel in its container: 320 wide, centred, its top 20 below the
// container's top, min(420, height - 40) high but never negative (the shade
// is 1 px tall while it slides open).
QRect panelRect(QSize container);

// Inside a panel of `size`: the search field 12 in from the top and the sides,
// a 1-px separator below it and the list under that, across the full width.
QRect searchFieldRect(QSize size);
QRect separatorRect(QSize size);
QRect listRect(QSize size);

} // namespace ThemePickerGeometry
