/*
 * Plain functions without state, so the same input gives the same result. groupAt combines
 * visibleOrder and tabIndex to turn a pointer position into a group, while metrics supplies the
 * numbers of a style that tabOpacity and showsHover then evaluate.
 */
#include "AwningLayout.h"

#include <algorithm>
#include <cmath>

namespace AwningLayout {

int groupCount(qint64 visibleCount)
{
    // More tabs than there are groups cannot show; the bound keeps the int exact.
    return int(std::clamp<qint64>(visibleCount, 1, 1 << 16));
}

QList<qint64> visibleOrder(qint64 visibleCount, const QList<qint64>& order)
{
    return order.mid(0, groupCount(visibleCount));
}

// With tabs 50 wide and a count of 4, x = 130 gives 2, x = -10 gives 0 and x = 900 gives 3.
std::optional<int> tabIndex(double x, double tabWidth, int count)
{
    if (count <= 0 || !std::isfinite(x) || !std::isfinite(tabWidth) || !(tabWidth > 0))
        return std::nullopt;
    // Clamped as a double first: a huge quotient does not fit an int.
    const double index = std::clamp(std::trunc(x / tabWidth), 0.0, double(count - 1));
    if (!std::isfinite(index))
        return std::nullopt;
    return int(index);
}

std::optional<qint64> groupAt(double x, double tabWidth, qint64 visibleCount, const QList<qint64>& order)
{
    const QList<qint64> shown = visibleOrder(visibleCount, order);
    const std::optional<int> index = tabIndex(x, tabWidth, groupCount(visibleCount));
    // The count may exceed the order's length: with a count of 5 and three entries, index 4 names
    // no group.
    if (!index || *index >= shown.size())
        return std::nullopt;
    return shown[*index];
}

Metrics metrics(AwningStyle style)
{
    Metrics result;
    switch (style) {
    case AwningStyle::stripes:
        break;
    case AwningStyle::stripesWithPullTab:
        result.strip = true;
        result.rowShadow = 0;
        break;
    case AwningStyle::stripesWithPullTabAlt:
    case AwningStyle::stripesWithPullTabAlt2: {
        // The first alternative has a row of 18 over a band of 36, the second a row of 9 over a
        // band of 18; both rows keep the default compact height.
        const double altFullH = style == AwningStyle::stripesWithPullTabAlt ? fullH : fullH * 0.5;
        result.rowFull = altFullH;
        result.band = true;
        result.bandFull = 2 * altFullH;
        result.bandCompact = 1; // 0, but never less than 1
        result.hoverWhileCompact = false;
        result.dimsInactive = true;
        break;
    }
    }
    return result;
}

double inactiveOpacity(double setting)
{
    // std::clamp would pass a NaN through, so it is caught first.
    return std::isnan(setting) ? 0 : std::clamp(setting, 0.0, 1.0);
}

double tabOpacity(const Metrics& metrics, bool compact, bool active, double inactiveSetting)
{
    if (!metrics.dimsInactive || !compact || active)
        return 1;
    return inactiveOpacity(inactiveSetting);
}

bool showsHover(const Metrics& metrics, bool hovering, bool compact)
{
    return hovering && (metrics.hoverWhileCompact || !compact);
}

} // namespace AwningLayout
