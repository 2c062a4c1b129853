/*
 * Works out the bar's geometry with plain arithmetic on integers. place() fixes the menu and
 * restore buttons first, lets shareWidths() divide the room between them, lines the tabs up from
 * the left and gives the remainder to the drag area.
 */
#include "TabStripLayout.h"

#include <algorithm>
#include <numeric>

namespace TabStripLayout {

namespace {

int sum(const QList<int>& values)
{
    return std::accumulate(values.cbegin(), values.cend(), 0);
}

QList<int> capped(const QList<int>& hints, const QList<int>& minimums, int cap)
{
    // With a hint of 100 and a minimum of 40, a cap of 60 gives 60 and a cap of 20 gives 40. A
    // missing minimum counts as 0.
    QList<int> widths;
    for (qsizetype i = 0; i < hints.size(); ++i)
        widths.append(std::max(minimums.value(i), std::min(hints.at(i), cap)));
    return widths;
}

QList<int> equalShares(const QList<int>& hints, int available)
{
    const int count = int(hints.size());
    QList<int> widths;
    // 100 pixels for three tabs become 34, 33 and 33; a tab that prefers less than its share keeps
    // its hint.
    for (int i = 0; i < count; ++i)
        widths.append(std::min(hints.at(i), available / count + (i < available % count ? 1 : 0)));
    return widths;
}

} // namespace

QList<int> shareWidths(const QList<int>& hints, const QList<int>& minimums, int available)
{
    available = std::max(0, available);
    if (hints.isEmpty() || sum(hints) <= available)
        return hints;
    // A cap of 0 leaves just the minimums.
    if (sum(capped(hints, minimums, 0)) >= available)
        return equalShares(hints, available);
    // The highest cap whose widths still fit.
    int low = 0;
    int high = *std::max_element(hints.cbegin(), hints.cend());
    while (low < high) {
        // Rounds up so that the search ends: with low 4 and high 5, rounding down would try 4
        // again and again.
        const int middle = (low + high + 1) / 2;
        if (sum(capped(hints, minimums, middle)) <= available)
            low = middle;
        else
            high = middle - 1;
    }
    QList<int> widths = capped(hints, minimums, low);
    // The pixels left by rounding go one each to the cut tabs, from the left.
    int spare = available - sum(widths);
    // Hints 100, 100, 30 with minimums of 20 in 151 pixels get cap 60, which sums to 150, so the
    // first tab becomes 61. One pass is enough, since a cap one higher would not have fitted.
    for (qsizetype i = 0; i < widths.size() && spare > 0; ++i) {
        if (widths.at(i) < hints.at(i)) {
            ++widths[i];
            --spare;
        }
    }
    return widths;
}

Geometry place(int width, const QList<QSize>& hints, const QList<int>& minimums, std::optional<QSize> restore)
{
    width = std::max(0, width);
    Geometry geometry;
    geometry.menu = QRect(QPoint(0, 0), menuButton);
    int end = width;
    if (restore) {
        const QPoint at(width - restoreMargin - restore->width(), (height - restore->height()) / 2);
        geometry.restore = QRect(at, *restore);
        end = std::max(0, at.x());
    }
    QList<int> preferred;
    for (const QSize& hint : hints)
        preferred.append(hint.width());
    // QRect::right() is the last pixel inside the rectangle, hence the 1. In a very narrow bar
    // `end - start` goes negative, which shareWidths() treats as 0.
    const int start = geometry.menu.right() + 1;
    const QList<int> widths = shareWidths(preferred, minimums, end - start);
    int x = start;
    for (qsizetype i = 0; i < hints.size(); ++i) {
        const int tabHeight = std::min(height, hints.at(i).height());
        geometry.tabs.append(QRect(x, (height - tabHeight) / 2, widths.at(i), tabHeight));
        x += widths.at(i);
    }
    geometry.dragArea = QRect(x, 0, std::max(0, end - x), height);
    return geometry;
}

} // namespace TabStripLayout
