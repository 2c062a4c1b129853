#include "SliderSteps.h"

#include <algorithm>
#include <cmath>

namespace {

// Steps below 1 are the inverse of a whole number here (0.5, 0.05): dividing
// by that number gives the nearest double of each step's value.
double stepsPerUnit(double step)
{
    return std::round(1 / step);
}

} // namespace

int SliderSteps::firstPosition() const
{
    return int(std::round(minimum / step));
}

int SliderSteps::lastPosition() const
{
    return int(std::round(maximum / step));
}

double SliderSteps::valueAt(int position) const
{
    return step < 1 ? position / stepsPerUnit(step) : position * step;
}

int SliderSteps::positionOf(double value) const
{
    if (std::isnan(value))
        return firstPosition();
    const double position = std::round(value / step);
    return int(std::clamp(position, double(firstPosition()), double(lastPosition())));
}
