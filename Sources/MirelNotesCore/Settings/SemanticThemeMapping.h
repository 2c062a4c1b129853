#pragma once

#include "MirelNotesCore/Settings/PaletteColor.h"
#include "MirelNotesCore/Settings/SemanticToken.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QString>

// The colour of a plug-in colour token in a theme; every result is opaque. Asked
// for every styled element of a plug-in page, so it allocates nothing.
PaletteColor paletteColor(Theme theme, SemanticToken token);

// The card colour behind plug-in content: the background lifted by 0.06 towards
// white in dark themes and lowered by 0.04 in light ones, kept within 0 to 1.
PaletteColor surfaceColor(const PaletteColor& background, bool darkTheme);

// The eight "--tw-<name>: rgb(r, g, b);" lines web-view plug-ins read, joined by
// "\n" with none after the last.
QString cssCustomProperties(Theme theme);
