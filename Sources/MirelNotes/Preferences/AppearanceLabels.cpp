/*
 * Formats stored numbers as short slider captions; the three whole-number captions share
 * truncated().
 */
#include "AppearanceLabels.h"

#include <cmath>

namespace AppearanceLabels {

QString truncated(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Adding zero turns the -0 of a small negative value into 0.
    return QString::number(std::trunc(value) + 0.0, 'f', 0);
}

QString tabWidth(double points)
{
    return QStringLiteral("Tab width: ") + truncated(points) + QStringLiteral(" pt");
}

// Scales before cutting: 0.359 becomes 35.9 and reads "35%", not "36%".
QString inactiveOpacity(double fraction)
{
    return QStringLiteral("Inactive opacity: ") + truncated(fraction * 100) + QStringLiteral("%");
}

// Rounds to one decimal, unlike its neighbours: 3.96 reads "4.0 pt".
QString borderThickness(double points)
{
    return QString::number(points, 'f', 1) + QStringLiteral(" pt");
}

QString zoneDepth(double points)
{
    return truncated(points) + QStringLiteral(" pt");
}

} // namespace AppearanceLabels
