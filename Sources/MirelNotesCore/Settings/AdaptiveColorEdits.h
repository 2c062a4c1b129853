#pragma once

#include "MirelNotesCore/Settings/AdaptiveColor.h"

// The edits the preferences make to a user colour setting, each from the whole
// setting to the next one, so a control writes the setting once per action.
// Every light colour derived here uses the setting's own role.
namespace AdaptiveColorEdits {

// "Light: auto": the light colour becomes explicit, starting from the derived one.
AdaptiveColor explicitLight(const AdaptiveColor& color);
// "auto": the light colour follows the dark one again; an explicit one is dropped.
AdaptiveColor automaticLight(const AdaptiveColor& color);
// "Reset": the default, whole; its light colour is re-derived when its dark
// colour differs from the current one and its light colour is automatic.
AdaptiveColor reset(const AdaptiveColor& current, const AdaptiveColor& defaultValue);
// A new dark colour; a different one re-derives an automatic light colour.
AdaptiveColor withDark(const AdaptiveColor& color, const PaletteColor& dark);
AdaptiveColor withLight(const AdaptiveColor& color, const PaletteColor& light);
AdaptiveColor withEnabled(const AdaptiveColor& color, bool isEnabled);

} // namespace AdaptiveColorEdits
