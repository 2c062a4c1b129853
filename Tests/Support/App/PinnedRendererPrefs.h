#pragma once

#include "MirelNotesCore/Settings/Theme.h"

class AppPreferences;

namespace MirelTest {

// Gives prefs DejaVu Sans for body text and headings, DejaVu Sans Mono for
// code and tables, and the given theme: the sizes, families and colours of
// the views and renderers made with them are then the same on every machine.
void pinRendererPrefs(AppPreferences& prefs, Theme theme);

} // namespace MirelTest
