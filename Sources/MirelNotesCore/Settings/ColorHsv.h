#pragma once

#include "MirelNotesCore/Settings/PaletteColor.h"

// Hue, saturation and brightness (value) of an sRGB colour in the hexcone
// model, kept as doubles. One conversion for the derived light colours and the
// colour picker: going through QColor instead would round every channel to 16
// bits and report greys with a hue of -1.
struct ColorHsv {
    double hue = 0; // fraction of a full turn from red back to red, 0 to 1; 0 for greys and black
    double saturation = 0;
    double brightness = 0;

    // Brightness is the largest component, saturation (largest - smallest) / largest.
    static ColorHsv fromColor(const PaletteColor& color);
    // Alpha is passed through; a hue outside 0 to 1 (or NaN) is taken as the nearest end.
    PaletteColor toColor(double alpha) const;

    friend bool operator==(const ColorHsv&, const ColorHsv&) = default;
};
