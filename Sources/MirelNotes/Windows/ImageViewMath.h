#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The arithmetic of the image preview: fitting, zoom steps, magnifying about a
// point and stepping through the list. Pure functions, so every rule is one
// table in the tests.
namespace ImageViewMath {

inline constexpr double minMagnification = 0.05;
inline constexpr double maxMagnification = 8;
// Room left free around a fitted image, on every side.
inline constexpr double fitMargin = 20;
inline constexpr double wheelFactor = 1.1;
inline constexpr double zoomStep = 1.5;
// Wheel deltas this small are noise from resting fingers.
inline constexpr double wheelThreshold = 0.1;
// A requested magnification this close to the applied one is the same.
inline constexpr double sameMagnification = 0.005;

double clampMagnification(double magnification);

// The magnification that fits the image into the bounds with the margin free,
// never above 100 %; none when there is nothing to fit or nowhere to fit it.
std::optional<double> fit(QSizeF imageSize, QSizeF bounds);

// Where the image is drawn: its centre at the centre of the bounds moved by the offset.
QRectF imageRect(QSizeF imageSize, double magnification, QSizeF bounds, QPointF offset);

// The offset that keeps the image point under `point` in place while the
// magnification goes from `current` to `next`.
QPointF offsetMagnifiedAbout(QPointF offset, double current, double next, QPointF point, QSizeF bounds);

// The magnification after one wheel event with this vertical delta; none when
// the event is too small to count.
std::optional<double> wheelTarget(double magnification, double deltaY);

double zoomIn(double zoom);
double zoomOut(double zoom);

// The next and previous positions, wrapping around; none with fewer than two images.
std::optional<int> nextIndex(int index, int count);
std::optional<int> previousIndex(int index, int count);
int clampIndex(int index, int count);

// "2 of 5"; empty with fewer than two images.
QString counterText(int index, int count);
// The magnification as the toolbar shows it: "338%" for 3.375.
QString zoomLabel(double zoom);

} // namespace ImageViewMath
