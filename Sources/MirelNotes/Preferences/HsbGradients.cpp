/*
 * Computes the stops of the picker's four tracks from the values passed in and keeps nothing
 * between calls.
 */
#include "HsbGradients.h"

#include "MirelNotes/Ui/SystemColors.h"
#include "MirelNotesCore/Settings/ColorHsv.h"

#include <algorithm>

namespace HsbGradients {

QList<PaletteColor> hue()
{
    return {SystemColors::red(),  SystemColors::yellow(), SystemColors::green(), SystemColors::cyan(),
            SystemColors::blue(), SystemColors::purple(), SystemColors::red()};
}

QList<PaletteColor> saturation(double hue, double brightness)
{
    // Only low values are lifted, and only for drawing: a brightness of 0.05 is drawn as 0.15,
    // while 0.6 stays 0.6.
    const double visible = std::max(brightness, 0.15);
    return {ColorHsv{hue, 0, visible}.toColor(1), ColorHsv{hue, 1, visible}.toColor(1)};
}

QList<PaletteColor> brightness(double hue, double saturation)
{
    return {PaletteColor::rgba(0, 0, 0, 1), ColorHsv{hue, saturation, 1}.toColor(1)};
}

QList<PaletteColor> alpha(const PaletteColor& color)
{
    const PaletteColor c = color.clamped();
    return {PaletteColor::rgba(c.r, c.g, c.b, 0), PaletteColor::rgba(c.r, c.g, c.b, 1)};
}

} // namespace HsbGradients
