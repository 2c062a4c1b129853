#pragma once

#include <QEasingCurve>

#include <chrono>

// The curves and lengths the shade's views animate with, shared by every
// piece of the shade so their motion matches.
namespace ShadeAnimation {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds chromeToggle = 200ms; // minimise, restore, sidebar
inline constexpr std::chrono::milliseconds restoreFade = 150ms;
inline constexpr std::chrono::milliseconds dividerHover = 120ms;

// Cubic Bézier (0.42, 0, 0.58, 1).
QEasingCurve easeInOut();
// Cubic Bézier (0, 0, 0.58, 1).
QEasingCurve easeOut();

} // namespace ShadeAnimation
