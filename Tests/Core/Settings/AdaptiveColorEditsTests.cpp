/*
 * Checks the edits that turn one adaptive colour setting into the next. Each edit takes a setting
 * and returns a new value, which is compared with the input or with a light colour derived afresh
 * from the dark one. Most tests run over the four combinations of role and automatic or explicit
 * light, so an edit that forgets the role or the automatic flag fails in at least one of them.
 */
#include "MirelNotesCore/Settings/AdaptiveColorEdits.h"
#include "PaletteColorPrinter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using namespace AdaptiveColorEdits;

// The three colours differ from one another, so a result shows which one it came from.
const PaletteColor dark = PaletteColor::rgba(0.6, 0.3, 0.2, 0.9);
const PaletteColor explicitColor = PaletteColor::rgba(0.1, 0.2, 0.3, 1);
const PaletteColor newDark = PaletteColor::rgba(0.2, 0.5, 0.7, 1);

// Every setting the row can meet: both roles, light automatic or explicit.
std::vector<AdaptiveColor> settings()
{
    std::vector<AdaptiveColor> all;
    for (const ColorRole role : {ColorRole::foreground, ColorRole::background}) {
        for (const bool autoLight : {true, false})
            all.emplace_back(dark, autoLight ? std::nullopt : std::optional(explicitColor), autoLight, true, role);
    }
    return all;
}

// Names the setting in the failure trace, since the loops run the same checks on all four.
std::string describe(const AdaptiveColor& c)
{
    return std::string(c.role == ColorRole::foreground ? "foreground" : "background") +
           (c.autoLight ? ", auto light" : ", explicit light");
}

TEST(AdaptiveColorEdits, TheLightButtonsDeriveFromTheDarkColourByTheSettingsRole)
{
    for (const AdaptiveColor& before : settings()) {
        SCOPED_TRACE(describe(before));
        const PaletteColor derived = AdaptiveColor::autoLightFrom(dark, before.role);
        // Switching to explicit starts from the derived colour, even when the setting already held
        // another explicit light colour.
        const AdaptiveColor explicitNow = explicitLight(before);
        EXPECT_FALSE(explicitNow.autoLight);
        EXPECT_EQ(explicitNow.light, derived);
        const AdaptiveColor automaticNow = automaticLight(before);
        EXPECT_TRUE(automaticNow.autoLight);
        EXPECT_EQ(automaticNow.light, derived);
        // Dark colour, role and enabled state must pass through both edits untouched.
        for (const AdaptiveColor& after : {explicitNow, automaticNow}) {
            EXPECT_EQ(after.dark, before.dark);
            EXPECT_EQ(after.role, before.role);
            EXPECT_EQ(after.isEnabled, before.isEnabled);
        }
    }
    // The two roles really derive different colours from the same dark one.
    EXPECT_NE(AdaptiveColor::autoLightFrom(dark, ColorRole::foreground),
              AdaptiveColor::autoLightFrom(dark, ColorRole::background));
}

TEST(AdaptiveColorEdits, ANewDarkColourReDerivesOnlyAnAutomaticLightColour)
{
    for (const AdaptiveColor& before : settings()) {
        SCOPED_TRACE(describe(before));
        const AdaptiveColor after = withDark(before, newDark);
        EXPECT_EQ(after.dark, newDark);
        EXPECT_EQ(after.autoLight, before.autoLight);
        // An explicit light colour was chosen by hand and must survive a change of the dark one.
        EXPECT_EQ(after.light, before.autoLight ? AdaptiveColor::autoLightFrom(newDark, before.role) : explicitColor);
        // The same dark colour again changes nothing, whatever the stored light one.
        AdaptiveColor stale = before;
        // With automatic light this stored colour no longer matches the dark one. Setting the same
        // dark colour must still return the setting as it is, so the derivation runs on a real
        // change and not on each call.
        stale.light = explicitColor;
        EXPECT_EQ(withDark(stale, dark), stale);
    }
}

TEST(AdaptiveColorEdits, TheOtherEditsChangeOneField)
{
    for (const AdaptiveColor& before : settings()) {
        SCOPED_TRACE(describe(before));
        AdaptiveColor expected = before;
        // Only the light field changes; an automatic setting keeps its automatic flag here, so
        // switching to explicit is a separate edit.
        expected.light = newDark;
        EXPECT_EQ(withLight(before, newDark), expected);
        expected = before;
        expected.isEnabled = false;
        EXPECT_EQ(withEnabled(before, false), expected);
        // Disabling discards nothing: enabling again gives back the whole setting, colours
        // included.
        EXPECT_EQ(withEnabled(withEnabled(before, false), true), before);
    }
}

// The defaults vary in enabled state, role and light mode, and each is applied over all four
// current settings, so a field left over from the current one makes the comparison fail.
TEST(AdaptiveColorEdits, ResetRestoresTheWholeDefault)
{
    const PaletteColor defaultDark = PaletteColor::rgba(0.25, 0.26, 0.27, 1);
    struct Row {
        const char* what;
        AdaptiveColor defaultValue;
    };
    const std::vector<Row> rows{
        {"switched-off background default", AdaptiveColor(defaultDark, std::nullopt, true, false, ColorRole::background)},
        {"foreground default with automatic light", AdaptiveColor(defaultDark, std::nullopt, true, true, ColorRole::foreground)},
        {"default with an explicit light colour", AdaptiveColor(defaultDark, explicitColor, false, true, ColorRole::background)},
    };
    for (const Row& row : rows) {
        for (const AdaptiveColor& current : settings()) {
            SCOPED_TRACE(std::string(row.what) + " over " + describe(current));
            EXPECT_EQ(reset(current, row.defaultValue), row.defaultValue);
        }
    }
}

// A default whose stored light colour is stale still resets to a light colour
// derived from its dark one, as a change of the dark colour would.
TEST(AdaptiveColorEdits, ResetToAnotherDarkColourReDerivesAnAutomaticLightColour)
{
    // Automatic light together with a stored light colour that does not come from the dark one:
    // the stale case.
    AdaptiveColor defaultValue(newDark, explicitColor, true, true, ColorRole::background);
    const AdaptiveColor current(dark, std::nullopt, true, true, ColorRole::foreground);
    const AdaptiveColor after = reset(current, defaultValue);
    EXPECT_EQ(after.dark, newDark);
    EXPECT_EQ(after.light, AdaptiveColor::autoLightFrom(newDark, ColorRole::background));
    EXPECT_EQ(after.role, ColorRole::background);
    EXPECT_TRUE(after.autoLight);
    // Here the dark colour does not change, so nothing is derived and even the stale light colour
    // stays.
    EXPECT_EQ(reset(defaultValue, defaultValue), defaultValue);
}

} // namespace
