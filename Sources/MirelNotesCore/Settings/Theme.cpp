/*
 * Answers questions about a colour theme from one constant table. The enum value itself is the
 * index into themeRows, so the enum and the rows must keep the same order; a row out of place
 * would give a theme another one's name and colours. The accessors for names, darkness and palette
 * go through row(), while themeFromRawValue runs the other way and searches the table for a stored
 * name. Nothing here changes at run time.
 */
#include "Theme.h"

#include <array>
#include <cstddef>

namespace {

// Alpha defaults to opaque, so among the palettes below only the last role, the highlight, passes
// a fourth number.
constexpr PaletteColor rgb(double red, double green, double blue, double alpha = 1)
{
    return PaletteColor::rgba(red, green, blue, alpha);
}

// Role order: background, foreground, dim, heading, link, list, quote, strike,
// code, codeBg, highlight.
constexpr ThemePalette darkPalette{
    rgb(0.12, 0.12, 0.13), rgb(0.85, 0.85, 0.87), rgb(0.38, 0.38, 0.38), rgb(0.97, 0.97, 0.97),
    rgb(0.38, 0.66, 0.94), rgb(0.64, 0.76, 0.99), rgb(0.45, 0.45, 0.45), rgb(0.40, 0.40, 0.40),
    rgb(0.52, 0.84, 0.62), rgb(0.25, 0.26, 0.27), rgb(1.00, 0.85, 0.00, 0.30)};

// The values are matched to roles by position alone: swapping two of them still compiles and
// merely exchanges the colours of two roles.
constexpr ThemePalette lightPalette{
    rgb(0.97, 0.97, 0.96), rgb(0.18, 0.18, 0.20), rgb(0.55, 0.55, 0.55), rgb(0.10, 0.10, 0.12),
    rgb(0.10, 0.40, 0.80), rgb(0.20, 0.40, 0.80), rgb(0.50, 0.50, 0.50), rgb(0.55, 0.55, 0.55),
    rgb(0.10, 0.55, 0.25), rgb(0.80, 0.81, 0.80), rgb(1.00, 0.85, 0.00, 0.40)};

// The list that themeCases hands out and themeFromRawValue searches; a theme missing here would
// not be found by its raw value even if it had a row. When adding one, raise the size as well. A
// size larger than the list would fill the rest with Theme::dark, the enumerator of value zero.
constexpr std::array<Theme, 16> themes{
    Theme::dark,            Theme::light,
    Theme::solarizedDark,   Theme::solarizedLight,
    Theme::draculaDark,     Theme::catppuccinMocha,
    Theme::catppuccinMacchiato, Theme::catppuccinFrappe,
    Theme::catppuccinLatte, Theme::nord,
    Theme::gruvboxDark,     Theme::gruvboxLight,
    Theme::tokyoNight,      Theme::rosePine,
    Theme::chromaticDark,   Theme::chromaticLight,
};

// The views must point at text that lives as long as the program, as string literals do, because
// staticText hands it out without copying.
struct ThemeRow {
    // The key that themeFromRawValue matches, so it must differ between rows, and text saved under
    // an old spelling would no longer be recognised.
    QStringView rawValue;
    QStringView displayName;
    // Stated for each row and not worked out from the background colour, so it has to be kept in
    // step by hand when a palette changes.
    bool isDark;
    ThemePalette palette;
};

// One row per theme, in declaration order. The chromatic themes share the
// palettes of dark and light and differ only in how headings are coloured.
constexpr std::array<ThemeRow, 16> themeRows{{
    {u"dark", u"Dark", true, darkPalette},
    {u"light", u"Light", false, lightPalette},
    {u"solarized-dark", u"Solarized Dark", true,
     {rgb(0.00, 0.17, 0.21), rgb(0.51, 0.58, 0.59), rgb(0.35, 0.43, 0.46), rgb(0.78, 0.73, 0.55),
      rgb(0.15, 0.55, 0.82), rgb(0.15, 0.55, 0.55), rgb(0.40, 0.48, 0.51), rgb(0.40, 0.48, 0.51),
      rgb(0.52, 0.60, 0.00), rgb(0.05, 0.29, 0.35), rgb(0.71, 0.54, 0.00, 0.35)}},
    {u"solarized-light", u"Solarized Light", false,
     {rgb(0.99, 0.96, 0.89), rgb(0.40, 0.48, 0.51), rgb(0.58, 0.63, 0.63), rgb(0.15, 0.55, 0.82),
      rgb(0.15, 0.55, 0.82), rgb(0.52, 0.60, 0.00), rgb(0.58, 0.63, 0.63), rgb(0.58, 0.63, 0.63),
      rgb(0.82, 0.22, 0.07), rgb(0.83, 0.79, 0.72), rgb(0.71, 0.54, 0.00, 0.30)}},
    {u"dracula-dark", u"Dracula", true,
     {rgb(0.16, 0.16, 0.21), rgb(0.97, 0.97, 1.00), rgb(0.44, 0.46, 0.57), rgb(0.74, 0.58, 0.98),
      rgb(0.55, 0.90, 0.87), rgb(0.55, 0.90, 0.87), rgb(0.56, 0.62, 0.73), rgb(0.56, 0.62, 0.73),
      rgb(0.31, 0.98, 0.48), rgb(0.27, 0.27, 0.34), rgb(1.00, 0.72, 0.42, 0.35)}},
    {u"catppuccin-mocha", u"Catppuccin Mocha", true,
     {rgb(0.12, 0.12, 0.18), rgb(0.80, 0.84, 0.96), rgb(0.45, 0.46, 0.59), rgb(0.56, 0.58, 0.89),
      rgb(0.54, 0.71, 0.98), rgb(0.95, 0.55, 0.66), rgb(0.65, 0.69, 0.83), rgb(0.45, 0.46, 0.59),
      rgb(0.65, 0.89, 0.63), rgb(0.24, 0.24, 0.32), rgb(0.98, 0.80, 0.44, 0.30)}},
    {u"catppuccin-macchiato", u"Catppuccin Macchiato", true,
     {rgb(0.14, 0.15, 0.23), rgb(0.79, 0.83, 0.96), rgb(0.46, 0.49, 0.63), rgb(0.56, 0.72, 0.99),
      rgb(0.49, 0.71, 0.98), rgb(0.93, 0.54, 0.66), rgb(0.65, 0.68, 0.82), rgb(0.46, 0.49, 0.63),
      rgb(0.65, 0.89, 0.63), rgb(0.26, 0.27, 0.37), rgb(0.93, 0.82, 0.52, 0.30)}},
    {u"catppuccin-frappe", u"Catppuccin Frapp\u00e9", true,
     {rgb(0.19, 0.20, 0.27), rgb(0.78, 0.82, 0.94), rgb(0.51, 0.52, 0.64), rgb(0.55, 0.71, 0.98),
      rgb(0.52, 0.75, 0.96), rgb(0.91, 0.51, 0.62), rgb(0.65, 0.67, 0.80), rgb(0.51, 0.52, 0.64),
      rgb(0.65, 0.87, 0.62), rgb(0.31, 0.33, 0.41), rgb(0.90, 0.79, 0.48, 0.30)}},
    {u"catppuccin-latte", u"Catppuccin Latte", false,
     {rgb(0.94, 0.93, 0.96), rgb(0.30, 0.31, 0.41), rgb(0.60, 0.60, 0.67), rgb(0.12, 0.38, 0.80),
      rgb(0.12, 0.38, 0.80), rgb(0.82, 0.21, 0.35), rgb(0.55, 0.55, 0.65), rgb(0.60, 0.60, 0.67),
      rgb(0.25, 0.56, 0.15), rgb(0.78, 0.77, 0.82), rgb(0.87, 0.55, 0.15, 0.30)}},
    {u"nord", u"Nord", true,
     {rgb(0.18, 0.20, 0.25), rgb(0.85, 0.87, 0.91), rgb(0.44, 0.50, 0.56), rgb(0.51, 0.63, 0.76),
      rgb(0.53, 0.75, 0.82), rgb(0.71, 0.56, 0.68), rgb(0.60, 0.65, 0.70), rgb(0.44, 0.50, 0.56),
      rgb(0.64, 0.74, 0.55), rgb(0.30, 0.33, 0.40), rgb(0.92, 0.80, 0.55, 0.30)}},
    {u"gruvbox-dark", u"Gruvbox Dark", true,
     {rgb(0.16, 0.15, 0.13), rgb(0.92, 0.86, 0.70), rgb(0.57, 0.51, 0.45), rgb(0.98, 0.74, 0.02),
      rgb(0.51, 0.65, 0.60), rgb(0.83, 0.53, 0.44), rgb(0.66, 0.60, 0.52), rgb(0.57, 0.51, 0.45),
      rgb(0.72, 0.73, 0.15), rgb(0.30, 0.28, 0.24), rgb(0.98, 0.74, 0.02, 0.30)}},
    {u"gruvbox-light", u"Gruvbox Light", false,
     {rgb(0.98, 0.94, 0.84), rgb(0.24, 0.22, 0.21), rgb(0.57, 0.51, 0.45), rgb(0.80, 0.14, 0.11),
      rgb(0.07, 0.47, 0.39), rgb(0.56, 0.06, 0.33), rgb(0.50, 0.45, 0.40), rgb(0.57, 0.51, 0.45),
      rgb(0.47, 0.37, 0.02), rgb(0.82, 0.76, 0.63), rgb(0.84, 0.60, 0.13, 0.35)}},
    {u"tokyo-night", u"Tokyo Night", true,
     {rgb(0.10, 0.11, 0.18), rgb(0.66, 0.70, 0.84), rgb(0.33, 0.35, 0.50), rgb(0.48, 0.51, 0.83),
      rgb(0.48, 0.64, 0.97), rgb(0.73, 0.55, 0.90), rgb(0.50, 0.53, 0.67), rgb(0.33, 0.35, 0.50),
      rgb(0.45, 0.82, 0.66), rgb(0.21, 0.22, 0.31), rgb(0.88, 0.75, 0.41, 0.30)}},
    {u"rose-pine", u"Ros\u00e9 Pine", true,
     {rgb(0.14, 0.12, 0.18), rgb(0.88, 0.85, 0.95), rgb(0.44, 0.40, 0.53), rgb(0.92, 0.61, 0.55),
      rgb(0.62, 0.78, 0.94), rgb(0.78, 0.62, 0.92), rgb(0.57, 0.53, 0.67), rgb(0.44, 0.40, 0.53),
      rgb(0.62, 0.78, 0.94), rgb(0.27, 0.23, 0.33), rgb(0.96, 0.76, 0.60, 0.30)}},
    {u"chromatic-dark", u"Chromatic Dark", true, darkPalette},
    {u"chromatic-light", u"Chromatic Light", false, lightPalette},
}};

// Does no range check, so the theme must be one of the declared enumerators. Theme::nord, for
// instance, has the value 9 and gives the tenth row.
const ThemeRow& row(Theme theme)
{
    return themeRows[static_cast<std::size_t>(theme)];
}

// The names live in the constant table; wrapping them without a copy keeps the
// look-ups free of allocation.
QString staticText(QStringView text)
{
    // fromRawData refers to the characters instead of copying them, so this must not be given text
    // that can go away before the string does. A caller that modifies the returned string gets its
    // own copy at that moment.
    return QString::fromRawData(text.data(), text.size());
}

} // namespace

QString rawValue(Theme theme)
{
    return staticText(row(theme).rawValue);
}

// A linear search over the sixteen themes. As the raw values are distinct, it undoes rawValue:
// "nord" gives Theme::nord, whose rawValue is "nord" again.
std::optional<Theme> themeFromRawValue(QStringView raw)
{
    for (Theme theme : themes) {
        if (row(theme).rawValue == raw)
            return theme;
    }
    return std::nullopt;
}

// The span owns nothing; it stays valid because the array behind it has static storage.
std::span<const Theme> themeCases()
{
    return themes;
}

QString displayName(Theme theme)
{
    return staticText(row(theme).displayName);
}

bool isDark(Theme theme)
{
    return row(theme).isDark;
}

// Tested on the enumerators because the palettes cannot tell: those of the chromatic themes equal
// the dark and light ones. A further chromatic theme must be added here as well as to the table.
bool isChromatic(Theme theme)
{
    return theme == Theme::chromaticDark || theme == Theme::chromaticLight;
}

// The reference points into the table and stays valid for the whole run. Each row holds its own
// palette object, so compare palettes with == and not by address: chromaticDark and dark are equal
// but lie apart.
const ThemePalette& palette(Theme theme)
{
    return row(theme).palette;
}
