/*
 * Adds a drag's share of the height to the starting ratio: 0.3 + 100 / 400 = 0.55.
 */
#include "StarredSplit.h"

#include <algorithm>

namespace StarredSplit {

std::optional<double> ratio(double startRatio, double travel, double height)
{
    // Written as a negation so that NaN is refused too.
    if (!(height > 0))
        return std::nullopt;
    return std::clamp(startRatio + travel / height, minimumRatio, maximumRatio);
}

} // namespace StarredSplit
