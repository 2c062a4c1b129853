#pragma once

#include "MirelNotesCore/Settings/PaletteColor.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

// The sixteen colour themes, in the order the theme pickers list them.
enum class Theme {
    dark,
    light,
    solarizedDark,
    solarizedLight,
    draculaDark,
    catppuccinMocha,
    catppuccinMacchiato,
    catppuccinFrappe,
    catppuccinLatte,
    nord,
    gruvboxDark,
    gruvboxLight,
    tokyoNight,
    rosePine,
    chromaticDark,
    chromaticLight,
};

// The eleven colour roles every theme defines. All are opaque except
// `highlight`, whose alpha belongs to the theme.
struct ThemePalette {
    PaletteColor background;
    PaletteColor foreground;
    PaletteColor dim;
    PaletteColor heading;
    PaletteColor link;
    PaletteColor list;
    PaletteColor quote;
    PaletteColor strike;
    PaletteColor code;
    PaletteColor codeBg;
    PaletteColor highlight;

    friend constexpr bool operator==(const ThemePalette&, const ThemePalette&) = default;
};

// These are asked for every styled element of every redraw: each is a look-up in
// a constant table and allocates nothing.
QString rawValue(Theme theme);
// Exact, case-sensitive match of a raw value ("rose-pine"); any other text gives none.
std::optional<Theme> themeFromRawValue(QStringView raw);
// All sixteen themes in declaration order.
std::span<const Theme> themeCases();
QString displayName(Theme theme);
// The one light-or-dark split every rendering decision uses.
bool isDark(Theme theme);
// The chromatic themes colour headings and bullets with the workspace accent.
bool isChromatic(Theme theme);
const ThemePalette& palette(Theme theme);
