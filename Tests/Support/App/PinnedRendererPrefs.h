#pragma once

#include "MirelNotesCore/Settings/Theme.h"

class AppPreferences;

namespace MirelTest {

// Makes prefs the renderer's, with DejaVu Sans for body text and headings,
// DejaVu Sans Mono for code and tables, and the given theme: sizes, families
// and colours are then the same on every machine.
void pinRendererPrefs(AppPreferences& prefs, Theme theme);

} // namespace MirelTest
