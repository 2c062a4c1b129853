/*
 * Checks how a light colour is derived from a dark one, when that happens, and how a setting is
 * read from and written to JSON. The derivation works on hue, saturation and value: hue is kept,
 * while the role decides how the other two change. A setting derives a missing light colour when
 * it is created, and an automatic one again when it is resolved for a light theme. The JSON tests
 * write a sample setting, edit one aspect of the object and read it back, expecting either a
 * setting or a refusal.
 */
#include "MirelNotesCore/Settings/AdaptiveColor.h"
#include "PaletteColorPrinter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <vector>

namespace {

// Colour channels go through floating-point conversion and need a tolerance; alpha is passed
// through and must match exactly.
void expectNear(const PaletteColor& actual, const PaletteColor& expected, double tolerance)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_EQ(actual.a, expected.a);
}

// Alpha is not halved, because the derivation changes the colour and leaves the opacity alone.
PaletteColor halved(const PaletteColor& c)
{
    return PaletteColor::rgba(c.r / 2, c.g / 2, c.b / 2, c.a);
}

// A fully saturated colour stays fully saturated as text and keeps its hue at half
// its value, so the result is the input halved. Any wrong hue branch or sector
// formula moves a channel.
TEST(AdaptiveColor, EveryHueBranchAndSectorKeepsTheHue)
{
    struct Row {
        const char* what;
        PaletteColor input;
    };
    const std::vector<Row> rows{
        {"sector 0, red largest", PaletteColor::rgba(0.8, 0.2, 0, 0.6)},
        {"sector 1, green largest", PaletteColor::rgba(0.6, 0.8, 0, 0.6)},
        {"sector 2, green largest", PaletteColor::rgba(0, 0.8, 0.2, 0.6)},
        {"sector 3, blue largest", PaletteColor::rgba(0, 0.6, 0.8, 0.6)},
        {"sector 4, blue largest", PaletteColor::rgba(0.2, 0, 0.8, 0.6)},
        {"sector 5, red largest, negative hue wraps", PaletteColor::rgba(0.8, 0, 0.6, 0.6)},
        {"red and green tie: the red branch", PaletteColor::rgba(0.8, 0.8, 0, 0.6)},
        {"green and blue tie: the green branch", PaletteColor::rgba(0, 0.8, 0.8, 0.6)},
        {"red and blue tie: the red branch", PaletteColor::rgba(0.8, 0, 0.8, 0.6)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // For red 0.8, green 0, blue 0.6 the hue is (0 - 0.6) / 0.8 = -0.75 sectors, which wraps
        // to 5.25. At full saturation and value 0.4, sector 5 gives red 0.4, green 0 and blue 0.4
        // * (1 - 0.25) = 0.3, exactly half the input.
        expectNear(AdaptiveColor::autoLightFrom(row.input, ColorRole::foreground), halved(row.input),
                   1e-12);
    }
}

// In these rows text halves the value and multiplies the saturation by 1.4, while a background
// takes 1 - 0.3 * value and multiplies the saturation by 1.2. Saturation stops at 1 in both roles.
TEST(AdaptiveColor, AutoLightFromFollowsTheRoleRule)
{
    struct Row {
        const char* what;
        PaletteColor input;
        ColorRole role;
        PaletteColor expected;
        // Rows whose expected channels are rounded to four decimals need 1e-4; 1e-12 covers
        // floating-point rounding alone, and 0 demands an exact result.
        double tolerance;
    };
    // The first row has value 0.72 and saturation 0.16 / 0.72 = 0.2222. Text gives value 0.36 and
    // saturation 0.3111, so the lower channels become 0.36 * (1 - 0.3111) = 0.248.
    const std::vector<Row> rows{
        {"text colour", PaletteColor::rgba(0.72, 0.56, 0.56, 1), ColorRole::foreground,
         PaletteColor::rgba(0.36, 0.248, 0.248, 1), 1e-12},
        {"background", PaletteColor::rgba(0.25, 0.26, 0.27, 1), ColorRole::background,
         PaletteColor::rgba(0.8373, 0.8782, 0.919, 1), 1e-4},
        {"text saturation capped at 1", PaletteColor::rgba(0.2, 0.6, 0.9, 1), ColorRole::foreground,
         PaletteColor::rgba(0, 0.2571, 0.45, 1), 1e-4},
        {"background saturation capped at 1", PaletteColor::rgba(0.8, 0, 0, 1),
         ColorRole::background, PaletteColor::rgba(0.76, 0, 0, 1), 1e-12},
        {"grey text", PaletteColor::white(0.3, 1), ColorRole::foreground,
         PaletteColor::white(0.15, 1), 1e-12},
        {"grey background", PaletteColor::white(0.3, 1), ColorRole::background,
         PaletteColor::white(0.91, 1), 1e-12},
        {"black text", PaletteColor::white(0, 1), ColorRole::foreground, PaletteColor::white(0, 1), 0},
        {"black background", PaletteColor::white(0, 1), ColorRole::background,
         PaletteColor::white(1, 1), 0},
        {"alpha kept", PaletteColor::rgba(0.5, 0.5, 0.5, 0.4), ColorRole::background,
         PaletteColor::rgba(0.85, 0.85, 0.85, 0.4), 1e-12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The blue-grey background has value 0.27 and saturation 0.02 / 0.27 = 0.0741. The result
        // has value 1 - 0.3 * 0.27 = 0.919 and saturation 0.0889, so the lowest channel is about
        // 0.8373.
        expectNear(AdaptiveColor::autoLightFrom(row.input, row.role), row.expected, row.tolerance);
    }
}

TEST(AdaptiveColor, ComponentsFarOutOfRangeGiveNoNaN)
{
    // A hand-edited setting can hold any finite number; the derivation must not
    // turn it into NaN or an undefined conversion.
    const PaletteColor wild = PaletteColor::rgba(1e308, -1e308, 1e308, 1);
    for (ColorRole role : {ColorRole::foreground, ColorRole::background}) {
        // The spread of the channels, 1e308 minus -1e308, overflows a double to infinity, and
        // dividing or subtracting infinities can yield NaN. The check rules out NaN but sets no
        // range for the result.
        const PaletteColor result = AdaptiveColor::autoLightFrom(wild, role);
        for (double component : {result.r, result.g, result.b})
            EXPECT_FALSE(std::isnan(component));
    }
}

TEST(AdaptiveColor, AMissingLightColourIsDerivedOnceWithTheGivenRole)
{
    const PaletteColor dark = PaletteColor::rgba(0.25, 0.26, 0.27, 1);
    AdaptiveColor color(dark, std::nullopt, true, false, ColorRole::background);
    EXPECT_EQ(color.light, AdaptiveColor::autoLightFrom(dark, ColorRole::background));
    // Guards the check above: if both roles gave the same colour, it could not show which role was
    // used.
    EXPECT_NE(color.light, AdaptiveColor::autoLightFrom(dark, ColorRole::foreground));
    EXPECT_EQ(color.dark, dark);
    EXPECT_TRUE(color.autoLight);
    EXPECT_FALSE(color.isEnabled);
    EXPECT_EQ(color.role, ColorRole::background);

    const PaletteColor derivedAtCreation = color.light;
    // Assigning the field directly does not touch the stored light colour, which is now out of
    // date. Resolving for a light theme must therefore derive from the present dark colour instead
    // of returning the stored one.
    color.dark = PaletteColor::rgba(0.8, 0.2, 0, 1);
    EXPECT_EQ(color.light, derivedAtCreation);
    EXPECT_EQ(color.resolved(Theme::light),
              AdaptiveColor::autoLightFrom(color.dark, ColorRole::background));
}

TEST(AdaptiveColor, AGivenLightColourIsKept)
{
    const PaletteColor light = PaletteColor::rgba(0.1, 0.2, 0.3, 0.4);
    const AdaptiveColor color(PaletteColor::white(0.5, 1), light, false, true,
                              ColorRole::foreground);
    EXPECT_EQ(color.light, light);
}

TEST(AdaptiveColor, ResolvesByTheLightDarkSplit)
{
    // Listed by hand and compared with all theme cases, so a newly added light theme has to be
    // entered here too.
    const std::set<Theme> lightThemes{Theme::light, Theme::solarizedLight, Theme::catppuccinLatte,
                                      Theme::gruvboxLight, Theme::chromaticLight};
    const PaletteColor dark = PaletteColor::rgba(0.72, 0.56, 0.56, 1);
    const PaletteColor light = PaletteColor::rgba(0.1, 0.2, 0.3, 1);
    const AdaptiveColor manual(dark, light, false, false, ColorRole::background);
    // Holds the same explicit light colour as the manual setting, so the loop shows that an
    // automatic setting ignores it. The manual one is disabled, which makes no difference to
    // resolving.
    const AdaptiveColor automatic(dark, light, true, true, ColorRole::background);
    const PaletteColor derived = AdaptiveColor::autoLightFrom(dark, ColorRole::background);
    for (Theme theme : themeCases()) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        const bool isLight = lightThemes.contains(theme);
        EXPECT_EQ(manual.resolved(theme), isLight ? light : dark);
        EXPECT_EQ(automatic.resolved(theme), isLight ? derived : dark);
    }
}

// JSON

const AdaptiveColor sample(PaletteColor::rgba(0.72, 0.56, 0.56, 1),
                           PaletteColor::rgba(0.1, 0.2, 0.3, 0.5), false, false,
                           ColorRole::background);

// The sample has both optional fields set to the opposite of their fallbacks, so a missing key
// that was wrongly left at the sample's value would show.
AdaptiveColor withDefaults(AdaptiveColor color)
{
    color.isEnabled = true;
    color.role = ColorRole::foreground;
    return color;
}

TEST(AdaptiveColor, JsonWritesAllFiveKeys)
{
    const QJsonObject json = sample.toJson();
    // QJsonObject returns its keys sorted, so this list is alphabetical and independent of the
    // order of writing.
    EXPECT_EQ(json.keys(), (QStringList{"autoLight", "dark", "isEnabled", "light", "role"}));
    EXPECT_EQ(json.value(u"role").toString(), QStringLiteral("background"));
    // Compared as a JSON value, because toBool() would also give false for a missing key.
    EXPECT_EQ(json.value(u"isEnabled"), QJsonValue(false));
    // Going through text rather than the object alone also checks that the channel values survive
    // printing and parsing.
    const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
    EXPECT_EQ(AdaptiveColor::fromJson(QJsonDocument::fromJson(text).object()), sample);
}

// The keys autoLight, dark and light are required. The keys isEnabled and role may be missing or
// null and then count as true and foreground, but a value of the wrong type or an unknown role
// refuses the whole setting instead of falling back.
TEST(AdaptiveColor, JsonReadingRules)
{
    struct Row {
        const char* what;
        std::function<void(QJsonObject&)> edit;
        std::optional<AdaptiveColor> expected;
    };
    // A colour without alpha is refused rather than taken as opaque.
    const QJsonObject noAlpha{{"r", 0.1}, {"g", 0.2}, {"b", 0.3}};
    const std::vector<Row> rows{
        {"complete", [](QJsonObject&) {}, sample},
        {"an unknown key is ignored", [](QJsonObject& j) { j.insert("tint", 3); }, sample},
        {"isEnabled and role missing",
         [](QJsonObject& j) {
             j.remove("isEnabled");
             j.remove("role");
         },
         withDefaults(sample)},
        {"isEnabled and role null",
         [](QJsonObject& j) {
             j.insert("isEnabled", QJsonValue::Null);
             j.insert("role", QJsonValue::Null);
         },
         withDefaults(sample)},
        {"autoLight missing", [](QJsonObject& j) { j.remove("autoLight"); }, std::nullopt},
        {"autoLight null", [](QJsonObject& j) { j.insert("autoLight", QJsonValue::Null); },
         std::nullopt},
        {"autoLight a number", [](QJsonObject& j) { j.insert("autoLight", 1); }, std::nullopt},
        {"autoLight a text", [](QJsonObject& j) { j.insert("autoLight", "true"); }, std::nullopt},
        {"dark missing", [](QJsonObject& j) { j.remove("dark"); }, std::nullopt},
        {"dark a list", [](QJsonObject& j) { j.insert("dark", QJsonArray{0.1, 0.2, 0.3, 1}); },
         std::nullopt},
        {"dark without alpha", [&](QJsonObject& j) { j.insert("dark", noAlpha); }, std::nullopt},
        {"light missing", [](QJsonObject& j) { j.remove("light"); }, std::nullopt},
        {"light a text", [](QJsonObject& j) { j.insert("light", "white"); }, std::nullopt},
        {"isEnabled a text", [](QJsonObject& j) { j.insert("isEnabled", "yes"); }, std::nullopt},
        {"isEnabled a number", [](QJsonObject& j) { j.insert("isEnabled", 1); }, std::nullopt},
        {"role capitalised", [](QJsonObject& j) { j.insert("role", "Background"); }, std::nullopt},
        {"role unknown", [](QJsonObject& j) { j.insert("role", "text"); }, std::nullopt},
        {"role empty", [](QJsonObject& j) { j.insert("role", ""); }, std::nullopt},
        {"role a number", [](QJsonObject& j) { j.insert("role", 0); }, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row edits its own fresh copy, so no edit carries over into the next row.
        QJsonObject json = sample.toJson();
        row.edit(json);
        EXPECT_EQ(AdaptiveColor::fromJson(json), row.expected);
    }
}

} // namespace
