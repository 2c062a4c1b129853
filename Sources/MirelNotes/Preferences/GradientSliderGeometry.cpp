/*
 * Turns a pointer position into a value from 0 to 1 and a value into the thumb's rectangle; the
 * two undo each other wherever the thumb has travel.
 */
#include "GradientSliderGeometry.h"

#include <algorithm>

namespace {

double unit(double value)
{
    return value >= 0 ? std::min(value, 1.0) : 0;
}

} // namespace

namespace GradientSliderGeometry {

double valueAt(double x, double width)
{
    const double travel = width - thumbDiameter;
    // Written as a negation so that a NaN width also gives 0. With a width of 110, x = 60 gives 55
    // / 100 = 0.55.
    if (!(travel > 0))
        return 0;
    return unit((x - thumbDiameter / 2) / travel);
}

QRectF trackRect(double width)
{
    return QRectF(0, (height - trackHeight) / 2, width, trackHeight);
}

QRectF thumbRect(double value, double width)
{
    const double travel = std::max(width - thumbDiameter, 0.0);
    return QRectF(travel * unit(value), (height - thumbDiameter) / 2, thumbDiameter, thumbDiameter);
}

} // namespace GradientSliderGeometry
