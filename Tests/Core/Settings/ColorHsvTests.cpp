#include "MirelNotesCore/Settings/ColorHsv.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

struct Row {
    const char* what;
    PaletteColor color;
    ColorHsv hsv;
};

// Colours whose hue, saturation and brightness are exact in binary, so both
// directions compare within rounding of the last bit.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table{
        {"black", PaletteColor::rgba(0, 0, 0, 1), ColorHsv{0, 0, 0}},
        {"white", PaletteColor::rgba(1, 1, 1, 1), ColorHsv{0, 0, 1}},
        {"mid grey", PaletteColor::rgba(0.5, 0.5, 0.5, 0.25), ColorHsv{0, 0, 0.5}},
        {"red", PaletteColor::rgba(1, 0, 0, 1), ColorHsv{0, 1, 1}},
        {"yellow", PaletteColor::rgba(1, 1, 0, 1), ColorHsv{1.0 / 6, 1, 1}},
        {"green", PaletteColor::rgba(0, 1, 0, 1), ColorHsv{2.0 / 6, 1, 1}},
        {"cyan", PaletteColor::rgba(0, 1, 1, 1), ColorHsv{3.0 / 6, 1, 1}},
        {"blue", PaletteColor::rgba(0, 0, 1, 1), ColorHsv{4.0 / 6, 1, 1}},
        {"magenta", PaletteColor::rgba(1, 0, 1, 1), ColorHsv{5.0 / 6, 1, 1}},
        {"red side of the wrap", PaletteColor::rgba(1, 0, 0.25, 0.5), ColorHsv{1 - 0.25 / 6, 1, 1}},
        {"half saturated orange", PaletteColor::rgba(0.5, 0.375, 0.25, 1), ColorHsv{1.0 / 12, 0.5, 0.5}},
    };
    return table;
}

void expectNear(const ColorHsv& actual, const ColorHsv& expected)
{
    EXPECT_NEAR(actual.hue, expected.hue, 1e-12);
    EXPECT_NEAR(actual.saturation, expected.saturation, 1e-12);
    EXPECT_NEAR(actual.brightness, expected.brightness, 1e-12);
}

void expectNear(const PaletteColor& actual, const PaletteColor& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-12);
    EXPECT_NEAR(actual.g, expected.g, 1e-12);
    EXPECT_NEAR(actual.b, expected.b, 1e-12);
    EXPECT_EQ(actual.a, expected.a);
}

TEST(ColorHsv, FromColorGivesTheHexconeValues)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        expectNear(ColorHsv::fromColor(row.color), row.hsv);
    }
}

TEST(ColorHsv, ToColorGivesTheColourBackWithItsAlpha)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        expectNear(row.hsv.toColor(row.color.a), row.color);
        expectNear(ColorHsv::fromColor(row.color).toColor(row.color.a), row.color);
    }
}

// A hue slider at its far end is a full turn: red again, not a seventh sector.
TEST(ColorHsv, AFullTurnIsRedAgain)
{
    expectNear(ColorHsv{1, 1, 1}.toColor(1), PaletteColor::rgba(1, 0, 0, 1));
    expectNear(ColorHsv{1, 0.5, 0.5}.toColor(1), ColorHsv{0, 0.5, 0.5}.toColor(1));
}

// Hues that no slider makes still give a colour instead of an undefined sector.
TEST(ColorHsv, HuesOutsideATurnTakeTheNearestEnd)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    expectNear(ColorHsv{nan, 1, 1}.toColor(1), PaletteColor::rgba(1, 0, 0, 1));
    expectNear(ColorHsv{-3, 1, 1}.toColor(1), PaletteColor::rgba(1, 0, 0, 1));
    expectNear(ColorHsv{1e300, 1, 1}.toColor(1), PaletteColor::rgba(1, 0, 0, 1));
}

// Greys have no hue: whatever the hue, zero saturation gives the grey.
TEST(ColorHsv, ZeroSaturationIgnoresTheHue)
{
    for (const double hue : {0.0, 0.3, 0.99})
        expectNear(ColorHsv{hue, 0, 0.4}.toColor(0.7), PaletteColor::rgba(0.4, 0.4, 0.4, 0.7));
}

} // namespace
