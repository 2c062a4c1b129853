#pragma once

#include <optional>

// The hook tab's split between the root folder's tree and the starred notes.
namespace StarredSplit {

inline constexpr double minimumRatio = 0.1;
inline constexpr double maximumRatio = 0.8;

// The ratio while the divider is dragged: the ratio at the press plus the
// whole travel since the press over the height, kept within 0.1 to 0.8.
// Measured from the press, not added up step by step, so the divider stays
// under the pointer. None while the height is not positive.
std::optional<double> ratio(double startRatio, double travel, double height);

} // namespace StarredSplit
