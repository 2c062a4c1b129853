#pragma once

#include "MirelNotesCore/Settings/PaletteColor.h"

#include <QList>

// The colour picker's four track gradients, stops spread evenly from the
// leading to the trailing end, recomputed from the picker's state each draw.
namespace HsbGradients {

// Red, yellow, green, cyan, blue, purple and red again; fixed.
QList<PaletteColor> hue();
// Grey to full saturation at the hue, brightness never below 0.15 so the
// track stays visible on black.
QList<PaletteColor> saturation(double hue, double brightness);
// Black to the hue and saturation at full brightness.
QList<PaletteColor> brightness(double hue, double saturation);
// The colour's own red, green and blue, from transparent to opaque.
QList<PaletteColor> alpha(const PaletteColor& color);

} // namespace HsbGradients
