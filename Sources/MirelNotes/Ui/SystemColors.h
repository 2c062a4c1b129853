#pragma once

#include "MirelNotesCore/Settings/PaletteColor.h"

// The named accent colours that callouts and the grid tables use. The desktop
// has no shared set of such colours, so these are our own values, chosen to
// read on both the dark and the light themes:
//
// | name          | red  | green | blue | alpha |
// |---------------|------|-------|------|-------|
// | green         | 0.22 | 0.72  | 0.38 | 1     |
// | orange        | 0.96 | 0.56  | 0.12 | 1     |
// | red           | 0.92 | 0.28  | 0.25 | 1     |
// | purple        | 0.64 | 0.38  | 0.86 | 1     |
// | gray          | 0.56 | 0.56  | 0.60 | 1     |
// | cyan          | 0.24 | 0.72  | 0.86 | 1     |
// | yellow        | 0.95 | 0.78  | 0.12 | 1     |
// | blue          | 0.18 | 0.52  | 0.96 | 1     |
// | tertiaryLabel | 0.50 | 0.50  | 0.52 | 0.55  |
namespace SystemColors {

PaletteColor green();
PaletteColor orange();
PaletteColor red();
PaletteColor purple();
PaletteColor gray();
PaletteColor cyan();
PaletteColor yellow();
PaletteColor blue();
// Faint text such as grid lines and secondary captions.
PaletteColor tertiaryLabel();

} // namespace SystemColors
