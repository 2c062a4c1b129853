/*
 * Pins the theme list to a table of raw values, labels and lightness, and checks the palettes
 * behind it. The table order matters, because the first test compares it with themeCases()
 * position by position. Other tests walk themeCases() itself, so a newly added theme is covered by
 * them without further work. The palette tests check opacity and range for all roles, then sample
 * exact colours.
 */
#include "MirelNotesCore/Settings/Theme.h"
#include "PaletteColorPrinter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// A new theme needs a row here at its place in the picker, or the size check in the first test
// fails.
struct ThemeRow {
    Theme theme;
    const char* raw;
    const char* displayName;
    bool isDark;
};

// In picker order.
const std::vector<ThemeRow> themeRows{
    {Theme::dark, "dark", "Dark", true},
    {Theme::light, "light", "Light", false},
    {Theme::solarizedDark, "solarized-dark", "Solarized Dark", true},
    {Theme::solarizedLight, "solarized-light", "Solarized Light", false},
    {Theme::draculaDark, "dracula-dark", "Dracula", true},
    {Theme::catppuccinMocha, "catppuccin-mocha", "Catppuccin Mocha", true},
    {Theme::catppuccinMacchiato, "catppuccin-macchiato", "Catppuccin Macchiato", true},
    {Theme::catppuccinFrappe, "catppuccin-frappe", "Catppuccin Frapp\u00e9", true},
    {Theme::catppuccinLatte, "catppuccin-latte", "Catppuccin Latte", false},
    {Theme::nord, "nord", "Nord", true},
    {Theme::gruvboxDark, "gruvbox-dark", "Gruvbox Dark", true},
    {Theme::gruvboxLight, "gruvbox-light", "Gruvbox Light", false},
    {Theme::tokyoNight, "tokyo-night", "Tokyo Night", true},
    {Theme::rosePine, "rose-pine", "Ros\u00e9 Pine", true},
    {Theme::chromaticDark, "chromatic-dark", "Chromatic Dark", true},
    {Theme::chromaticLight, "chromatic-light", "Chromatic Light", false},
};

TEST(Theme, AllCasesInPickerOrderWithRawValuesLabelsAndLightness)
{
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(themeCases().size(), themeRows.size());
    for (std::size_t i = 0; i < themeRows.size(); ++i) {
        const ThemeRow& row = themeRows[i];
        SCOPED_TRACE(row.raw);
        // Comparing by index is what checks the order; the checks after it would pass in any
        // order.
        EXPECT_EQ(themeCases()[i], row.theme);
        EXPECT_EQ(rawValue(row.theme), QString::fromUtf8(row.raw));
        EXPECT_EQ(displayName(row.theme), QString::fromUtf8(row.displayName));
        EXPECT_EQ(isDark(row.theme), row.isDark);
        EXPECT_EQ(themeFromRawValue(QString::fromUtf8(row.raw)), row.theme);
    }
}

TEST(Theme, AccentedLabelsCarryASingleComposedLetter)
{
    // "Rosé Pine" has 9 characters with a composed é. Written as e plus a combining accent it
    // would have 10, and position 3 would hold a plain e.
    EXPECT_EQ(displayName(Theme::rosePine).size(), 9);
    EXPECT_EQ(displayName(Theme::rosePine).at(3), QChar(0x00E9));
    EXPECT_EQ(displayName(Theme::catppuccinFrappe).back(), QChar(0x00E9));
}

TEST(Theme, OnlyExactRawValuesMakeATheme)
{
    // Each text is close to a real one: an underscore for a hyphen, other letter case, a space for
    // a hyphen, a trailing space, or "dracula", whose theme is labelled "Dracula" but stored as
    // "dracula-dark".
    for (const char* text : {"rose_pine", "Dark", "DARK", "", "solarized dark", "dracula",
                             "chromatic-light "}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(themeFromRawValue(QString::fromUtf8(text)), std::nullopt);
    }
    // Shows that the hyphen alone separates this from the refused "rose_pine".
    EXPECT_EQ(themeFromRawValue(u"rose-pine"), Theme::rosePine);
}

TEST(Theme, OnlyTheTwoChromaticThemesAreChromatic)
{
    for (Theme theme : themeCases()) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        // Compares two truth values, so it fails both when a chromatic theme is missed and when
        // another theme is wrongly included.
        EXPECT_EQ(isChromatic(theme), theme == Theme::chromaticDark || theme == Theme::chromaticLight);
    }
}

TEST(Theme, ChromaticThemesShareThePalettesOfDarkAndLight)
{
    EXPECT_TRUE(palette(Theme::chromaticDark) == palette(Theme::dark));
    EXPECT_TRUE(palette(Theme::chromaticLight) == palette(Theme::light));
    // Guards the two checks above, which would also pass if every theme returned the same palette.
    EXPECT_FALSE(palette(Theme::dark) == palette(Theme::light));
}

TEST(Theme, EveryRoleIsOpaqueExceptHighlightAndWithinRange)
{
    for (Theme theme : themeCases()) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        const ThemePalette& p = palette(theme);
        // Highlight is left out at first because it must be translucent, while these ten must have
        // an alpha of exactly 1.
        std::vector<PaletteColor> roles{p.background, p.foreground, p.dim, p.heading, p.link,
                                        p.list,       p.quote,      p.strike, p.code, p.codeBg};
        for (const PaletteColor& c : roles)
            EXPECT_EQ(c.a, 1.0);
        // Both bounds are strict: at 0 the highlight would be invisible, at 1 it would cover what
        // lies beneath it.
        EXPECT_GT(p.highlight.a, 0.0);
        EXPECT_LT(p.highlight.a, 1.0);
        // Added only after the opacity loop, so highlight joins the range check without having to
        // be opaque.
        roles.push_back(p.highlight);
        for (const PaletteColor& c : roles) {
            for (double component : {c.r, c.g, c.b}) {
                EXPECT_GE(component, 0.0);
                EXPECT_LE(component, 1.0);
            }
        }
    }
}

TEST(Theme, RolesSitInTheirNamedFields)
{
    // A spot check across rows and columns: a shifted column or row shows here.
    EXPECT_EQ(palette(Theme::solarizedLight).heading, PaletteColor::rgba(0.15, 0.55, 0.82, 1));
    EXPECT_EQ(palette(Theme::solarizedLight).list, PaletteColor::rgba(0.52, 0.60, 0.00, 1));
    EXPECT_EQ(palette(Theme::gruvboxLight).background, PaletteColor::rgba(0.98, 0.94, 0.84, 1));
    // The one sample with an alpha below 1, so it also pins how strong the highlight is.
    EXPECT_EQ(palette(Theme::gruvboxLight).highlight, PaletteColor::rgba(0.84, 0.60, 0.13, 0.35));
    EXPECT_EQ(palette(Theme::rosePine).code, PaletteColor::rgba(0.62, 0.78, 0.94, 1));
    EXPECT_EQ(palette(Theme::catppuccinFrappe).codeBg, PaletteColor::rgba(0.31, 0.33, 0.41, 1));
    EXPECT_EQ(palette(Theme::nord).quote, PaletteColor::rgba(0.60, 0.65, 0.70, 1));
    EXPECT_EQ(palette(Theme::tokyoNight).strike, PaletteColor::rgba(0.33, 0.35, 0.50, 1));
    EXPECT_EQ(palette(Theme::draculaDark).link, PaletteColor::rgba(0.55, 0.90, 0.87, 1));
}

} // namespace
