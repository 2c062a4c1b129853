#pragma once

#include "MirelNotesCore/Settings/PaletteColor.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QColor>
#include <QFont>

class AppPreferences;

// The colours and fonts the shade's views paint with. All sizes are logical
// pixels.
namespace ShadeStyle {

// What stands in for a system material: there is no blur, so with a compositor
// a material is the theme colour at a fixed opacity.
inline constexpr double ultraThinOpacity = 0.55;
inline constexpr double thinOpacity = 0.7;
inline constexpr double regularOpacity = 0.8;
inline constexpr double thickOpacity = 0.9;

// The palette colour's red, green and blue at `opacity` (its own alpha is not used).
QColor color(const PaletteColor& color, double opacity = 1);

// The opaque body colour of each theme.
QColor themeBackground(Theme theme);
// The material's opacity; `opaque` (and anything unknown) gives 1.
double materialOpacity(WindowMaterial material);
// The fill of the shade body: the theme colour, translucent only when
// transparency is on, the material is not `opaque` and a compositor can show it.
QColor materialForPreference(Theme theme, bool windowTransparent, WindowMaterial material, bool compositor);
QColor materialForPreference(const AppPreferences& prefs, bool compositor);
// The editor pane's base: clear when the document is transparent.
QColor documentBackground(Theme theme, bool documentTransparent);
QColor documentBackground(const AppPreferences& prefs);

// The in-window ultra-thin material: a neutral tint by colour scheme.
QColor ultraThinTint(bool dark, double opacity);
// The active workspace's accent at `opacity`.
QColor accent(const AppPreferences& prefs, double opacity);
// A tab group's colour: the table entry at `group` clamped to its bounds.
QColor groupColor(int group, bool hover);

QColor primaryText(bool dark);
QColor secondaryText(bool dark);
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace ShadeStyle
