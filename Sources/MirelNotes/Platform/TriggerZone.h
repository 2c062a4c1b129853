#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QPoint>
#include <QRect>

#include <optional>

// The band at the top of the main screen (and the pull tab) where a scroll
// opens the shade, and the rule that turns a scroll into "pull down" or
// "push up". Qt coordinates: y grows downwards.
namespace TriggerZone {

// In the zone when the pointer is at most triggerPadding below the top of the
// main screen's available geometry (any x), or over the pull tab. Without a
// main screen nothing is in the zone.
bool isInTriggerZone(QPoint pointer, std::optional<int> availableTop, double triggerPadding,
                     std::optional<QRect> pullTabFrame);

// The scroll amount as the shade reads it: below 0 pulls the shade down, above
// 0 pushes it up. `inverted` is the device's natural-scrolling setting.
double normalisedScrollAmount(double amount, bool inverted, ScrollDirection direction);

} // namespace TriggerZone
