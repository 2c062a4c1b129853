/*
 * Builds each named colour afresh from literal components, so callers share no state and need no
 * call order; a value changed here must also change in the header's table.
 */
#include "MirelNotes/Ui/SystemColors.h"

namespace SystemColors {

PaletteColor green() { return {0.22, 0.72, 0.38, 1}; }
PaletteColor orange() { return {0.96, 0.56, 0.12, 1}; }
PaletteColor red() { return {0.92, 0.28, 0.25, 1}; }
PaletteColor purple() { return {0.64, 0.38, 0.86, 1}; }
PaletteColor gray() { return {0.56, 0.56, 0.60, 1}; }
PaletteColor cyan() { return {0.24, 0.72, 0.86, 1}; }
PaletteColor yellow() { return {0.95, 0.78, 0.12, 1}; }
PaletteColor blue() { return {0.18, 0.52, 0.96, 1}; }
PaletteColor tertiaryLabel() { return {0.50, 0.50, 0.52, 0.55}; }

} // namespace SystemColors
