/*
 * Builds the next colour setting from a copy of the current one, leaving the input untouched. The
 * edits that derive a light colour store it in the setting as well, so light and dark agree in
 * what is saved.
 */
#include "AdaptiveColorEdits.h"

namespace AdaptiveColorEdits {

AdaptiveColor explicitLight(const AdaptiveColor& color)
{
    AdaptiveColor next = color;
    next.autoLight = false;
    next.light = AdaptiveColor::autoLightFrom(color.dark, color.role);
    return next;
}

AdaptiveColor automaticLight(const AdaptiveColor& color)
{
    AdaptiveColor next = color;
    next.autoLight = true;
    next.light = AdaptiveColor::autoLightFrom(color.dark, color.role);
    return next;
}

AdaptiveColor reset(const AdaptiveColor& current, const AdaptiveColor& defaultValue)
{
    // The default is returned untouched when its light colour is explicit, or when the dark colour
    // is not changing.
    if (defaultValue.dark == current.dark || !defaultValue.autoLight)
        return defaultValue;
    return automaticLight(defaultValue);
}

AdaptiveColor withDark(const AdaptiveColor& color, const PaletteColor& dark)
{
    AdaptiveColor next = color;
    next.dark = dark;
    if (dark != color.dark && color.autoLight)
        next.light = AdaptiveColor::autoLightFrom(dark, color.role);
    return next;
}

// Leaves autoLight as it is; while that is true, resolved goes on deriving and does not draw this
// colour.
AdaptiveColor withLight(const AdaptiveColor& color, const PaletteColor& light)
{
    AdaptiveColor next = color;
    next.light = light;
    return next;
}

AdaptiveColor withEnabled(const AdaptiveColor& color, bool isEnabled)
{
    AdaptiveColor next = color;
    next.isEnabled = isEnabled;
    return next;
}

} // namespace AdaptiveColorEdits
