#pragma once

#include <QRectF>

// Where the gradient slider draws its track and thumb, and which value a
// pointer position means. The thumb's centre runs from 5 to width - 5.
namespace GradientSliderGeometry {

inline constexpr double height = 16;
inline constexpr double trackHeight = 6;
inline constexpr double trackRadius = 3;
inline constexpr double thumbDiameter = 10;

// (x - 5) / (width - 10), limited to 0 to 1; a slider 10 wide or less has no
// travel and gives 0.
double valueAt(double x, double width);
QRectF trackRect(double width);
// The value is limited to 0 to 1 (NaN as 0) before it places the thumb.
QRectF thumbRect(double value, double width);

} // namespace GradientSliderGeometry
