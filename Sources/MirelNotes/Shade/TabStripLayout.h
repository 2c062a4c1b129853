#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

// Where the tab bar's pieces go: the menu button at the left, the tabs after
// it at their preferred widths, the drag area over what is left and, while
// minimised, the restore button at the right end. There is no scrolling: when
// the tabs do not fit they shrink, the widest first, until they share the
// width; every tab keeps a place.
namespace TabStripLayout {

inline constexpr int height = 30;
inline constexpr QSize menuButton{24, 30};
inline constexpr int restoreMargin = 8;

struct Geometry {
    QRect menu;
    QList<QRect> tabs;
    QRect dragArea;
    std::optional<QRect> restore;
};

// Widths for tabs that prefer `hints` and read well down to `minimums`, in
// `available` pixels: the hints when they fit; else every tab wider than a
// common cap is cut to it (never below its minimum), the cap as high as fits;
// when even the minimums do not fit, equal shares. No width is negative.
QList<int> shareWidths(const QList<int>& hints, const QList<int>& minimums, int available);

// `hints` and `minimums` per tab, in order; `restore` is the restore button's
// size while it shows. Tabs are centred vertically in the bar.
Geometry place(int width, const QList<QSize>& hints, const QList<int>& minimums, std::optional<QSize> restore);

} // namespace TabStripLayout
