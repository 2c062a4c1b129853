/*
 * Decides whether the pointer lies in the zone and gives scroll amounts one sign convention.
 */
#include "TriggerZone.h"

namespace TriggerZone {

bool isInTriggerZone(QPoint pointer, std::optional<int> availableTop, double triggerPadding,
                     std::optional<QRect> pullTabFrame)
{
    if (!availableTop)
        return false;
    // The edge counts as inside: with a top of 24 and padding of 10, y = 34 passes and 35 does
    // not.
    if (pointer.y() <= *availableTop + triggerPadding)
        return true;
    return pullTabFrame && pullTabFrame->contains(pointer);
}

double normalisedScrollAmount(double amount, bool inverted, ScrollDirection direction)
{
    switch (direction) {
    case ScrollDirection::automatic:
        return inverted ? -amount : amount;
    case ScrollDirection::down:
        return amount;
    case ScrollDirection::up:
        return -amount;
    }
    return amount;
}

} // namespace TriggerZone
