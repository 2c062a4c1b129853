/*
 * Checks the colours ShadeStyle derives from a theme, a window material and the tab group palette.
 * The theme background is the base: the material and document tests compare their results with it,
 * so its own test pins several themes to literal values first.
 */
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <gtest/gtest.h>

namespace {

TEST(ShadeStyle, ThemeBackgroundsAreOpaqueTableColours)
{
    EXPECT_EQ(ShadeStyle::themeBackground(Theme::dark), QColor::fromRgbF(0.12f, 0.12f, 0.13f));
    EXPECT_EQ(ShadeStyle::themeBackground(Theme::solarizedDark), QColor::fromRgbF(0.0f, 0.17f, 0.21f));
    EXPECT_EQ(ShadeStyle::themeBackground(Theme::gruvboxLight), QColor::fromRgbF(0.98f, 0.94f, 0.84f));
    EXPECT_EQ(ShadeStyle::themeBackground(Theme::chromaticLight), QColor::fromRgbF(0.97f, 0.97f, 0.96f));
    for (Theme theme : {Theme::dark, Theme::light, Theme::nord, Theme::rosePine, Theme::tokyoNight})
        EXPECT_EQ(ShadeStyle::themeBackground(theme).alphaF(), 1.0f);
}

// One combination of inputs and the alpha the fill should have.
struct MaterialCase {
    bool transparent;
    WindowMaterial material;
    bool compositor;
    double alpha;
};

TEST(ShadeStyle, MaterialWithAndWithoutACompositor)
{
    // Opacity below 1 needs all three: transparency switched on, a compositor, and a known
    // material other than opaque. Thick with a compositor gives thickOpacity, while the same row
    // without one gives 1.
    const QList<MaterialCase> cases{
        {false, WindowMaterial::thin, true, 1},
        {true, WindowMaterial::opaque, true, 1},
        {true, WindowMaterial::ultraThin, true, ShadeStyle::ultraThinOpacity},
        {true, WindowMaterial::thin, true, ShadeStyle::thinOpacity},
        {true, WindowMaterial::regular, true, ShadeStyle::regularOpacity},
        {true, WindowMaterial::thick, true, ShadeStyle::thickOpacity},
        {true, WindowMaterial::thick, false, 1},
        {true, WindowMaterial(42), true, 1}, // an unknown material counts as opaque
    };
    for (const MaterialCase& c : cases) {
        const QColor fill = ShadeStyle::materialForPreference(Theme::nord, c.transparent, c.material, c.compositor);
        EXPECT_NEAR(fill.alphaF(), c.alpha, 0.01);
        // rgb() leaves out the alpha, so this shows that a material changes only the opacity and
        // never the theme's colour.
        EXPECT_EQ(fill.rgb(), ShadeStyle::themeBackground(Theme::nord).rgb());
    }
}

TEST(ShadeStyle, DocumentBackgroundIsClearWhenTransparent)
{
    EXPECT_EQ(ShadeStyle::documentBackground(Theme::light, true).alpha(), 0);
    EXPECT_EQ(ShadeStyle::documentBackground(Theme::light, false), ShadeStyle::themeBackground(Theme::light));
}

TEST(ShadeStyle, GroupColoursClampToTheTable)
{
    const auto& colors = AppPreferences::tabGroupColors();
    // Indexes outside the table take the nearest end: -3 gives the first colour and 99 the last,
    // while 4 is used as it stands.
    EXPECT_EQ(ShadeStyle::groupColor(-3, false), ShadeStyle::color(colors.front().normal));
    EXPECT_EQ(ShadeStyle::groupColor(4, true), ShadeStyle::color(colors[4].hover));
    EXPECT_EQ(ShadeStyle::groupColor(99, false), ShadeStyle::color(colors.back().normal));
    EXPECT_EQ(ShadeStyle::groupColor(99, false).alphaF(), 1.0f);
}

TEST(ShadeStyle, PaletteColoursIgnoreTheirOwnAlpha)
{
    // The colour's own 0.2 is dropped and the 0.3 passed beside it becomes the alpha.
    const QColor c = ShadeStyle::color(PaletteColor::rgba(1, 0, 0, 0.2), 0.3);
    EXPECT_EQ(c.red(), 255);
    EXPECT_NEAR(c.alphaF(), 0.3, 0.01);
}

} // namespace
