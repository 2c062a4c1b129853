#pragma once

// The widths the navigator's right sidebar may take from a drag of its
// divider, in logical pixels. Pure.
namespace SidebarWidth {

inline constexpr double minimum = 200;
inline constexpr double maximum = 600;
inline constexpr double initial = 300;

// The width after a drag of `dx` pixels (positive to the right) that began at
// `startWidth`: the sidebar lies right of the divider, so dragging left widens
// it. Clamped to minimum ... maximum.
double dragged(double startWidth, double dx);

} // namespace SidebarWidth
