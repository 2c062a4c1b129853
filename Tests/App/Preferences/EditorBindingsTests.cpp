/*
 * Checks the bindings that reshape stored editor settings for controls: one switch over four
 * auto-continue settings, and whole-number views of settings stored as doubles. Each test stores a
 * value through the preferences, reads it through the binding, then writes through the binding and
 * looks at what was stored.
 */
#include "MirelNotes/Preferences/EditorBindings.h"

#include "Core/Settings/AppPreferencesFixture.h"

#include <QSignalSpy>

#include <limits>

#include <gtest/gtest.h>

namespace {

class EditorBindingsTest : public AppPreferencesFixture {
protected:
    void SetUp() override
    {
        AppPreferencesFixture::SetUp();
        prefs = make();
    }
    // Bit 0 is lists, bit 1 checkbox lists, bit 2 checkboxes and bit 3 block quotes, so 5 turns on
    // lists and checkboxes. `fourBits` must keep the same order, or a value set here would read
    // back as another.
    void setFour(int bits) const
    {
        prefs->setAutoContinueLists(bits & 1);
        prefs->setAutoContinueCheckboxLists(bits & 2);
        prefs->setAutoContinueCheckboxes(bits & 4);
        prefs->setAutoContinueBlockquotes(bits & 8);
    }
    int fourBits() const
    {
        return int(prefs->autoContinueLists()) | int(prefs->autoContinueCheckboxLists()) << 1
            | int(prefs->autoContinueCheckboxes()) << 2 | int(prefs->autoContinueBlockquotes()) << 3;
    }
    ValueBinding<double> bodySize() const
    {
        return bindSetting(*prefs, &AppPreferences::bodyFontSize, &AppPreferences::setBodyFontSize,
                           &AppPreferences::bodyFontSizeChanged);
    }

    std::unique_ptr<AppPreferences> prefs;
};

TEST_F(EditorBindingsTest, AllReadsTrueOnlyWhenTheFourAreOnAndWritesThemAll)
{
    const ValueBinding<bool> all = EditorBindings::allOf(EditorBindings::autoContinueSettings(*prefs));
    for (int bits = 0; bits < 16; ++bits) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(testing::Message() << bits << (on ? " on" : " off"));
            setFour(bits);
            EXPECT_EQ(all.get(), bits == 15);
            // Made after `setFour`, whose own four writes would otherwise be counted.
            const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
            all.set(on);
            // Holds for bits 15 with on as well, so setting a value that is already stored still
            // counts as a write.
            EXPECT_EQ(writes.count(), 4) << "four separate stores";
            EXPECT_EQ(fourBits(), on ? 15 : 0);
            EXPECT_EQ(all.get(), on);
        }
    }
}

TEST_F(EditorBindingsTest, AllWritesInTheSettingsOrderAndFollowsEachOfThem)
{
    QStringList order;
    // Declared after `order`, so it is destroyed first and its connections end while the list they
    // append to still exists.
    QObject context;
    QObject::connect(prefs.get(), &AppPreferences::autoContinueListsChanged, &context, [&] { order << "lists"; });
    QObject::connect(prefs.get(), &AppPreferences::autoContinueCheckboxListsChanged, &context,
                     [&] { order << "checkboxLists"; });
    QObject::connect(prefs.get(), &AppPreferences::autoContinueCheckboxesChanged, &context,
                     [&] { order << "checkboxes"; });
    QObject::connect(prefs.get(), &AppPreferences::autoContinueBlockquotesChanged, &context,
                     [&] { order << "blockquotes"; });
    const ValueBinding<bool> all = EditorBindings::allOf(EditorBindings::autoContinueSettings(*prefs));
    all.set(false);
    EXPECT_EQ(order, QStringList({"lists", "checkboxLists", "checkboxes", "blockquotes"}));
    int notified = 0;
    // The combined binding has no signal of its own. It reports once for each of the four that
    // changes, so two setters give two calls.
    all.onChange(&context, [&] { ++notified; });
    prefs->setAutoContinueCheckboxes(true);
    prefs->setAutoContinueBlockquotes(true);
    EXPECT_EQ(notified, 2);
}

// Reading cuts toward zero; writing adds the difference between the new and the read number to the
// stored value, then holds the sum to 10..32. So 13.5 reads 13, and a step to 14 stores 13.5 + 1 =
// 14.5. From 31.5 a step to 32 would give 32.5 and stops at 32. Huge values read as 10^15, and NaN
// reads as 0 but can still be stepped back into range.
TEST_F(EditorBindingsTest, WholePointsReadTruncatedAndStepByTheDifference)
{
    const ValueBinding<qint64> points = EditorBindings::wholePoints(bodySize(), 10, 32);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double stored;
        qint64 reads;
        qint64 stepTo;
        double writes;
    } cases[] = {
        {14, 14, 15, 15},     {13.5, 13, 14, 14.5},  {31.5, 31, 32, 32},  {10.5, 10, 9, 10},
        {-4.7, -4, 10, 10},   {1e308, 1000000000000000, 32, 32},       {nan, 0, 10, 10},
        {inf, 1000000000000000, 32, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs->setBodyFontSize(c.stored);
        EXPECT_EQ(points.get(), c.reads);
        points.set(c.stepTo);
        EXPECT_EQ(prefs->bodyFontSize(), c.writes);
    }
}

// Rounds where whole points cut, because 1.15 * 100 comes out just under 115 in doubles and
// cutting would read 114. Writing 115 must give the very double that the literal 1.15 names, hence
// the exact comparison.
TEST_F(EditorBindingsTest, HundredthsRoundAndWriteTheRatio)
{
    const ValueBinding<qint64> count = EditorBindings::hundredths(bindSetting(
        *prefs, &AppPreferences::codeBlockLineHeight, &AppPreferences::setCodeBlockLineHeight,
        &AppPreferences::codeBlockLineHeightChanged));
    const struct {
        double stored;
        qint64 reads;
    } cases[] = {{1.1, 110}, {1.15, 115}, {0.9, 90}, {2, 200}, {1.124, 112}, {-0.5, -50}, {1e308, 1000000000000000},
                 {std::numeric_limits<double>::quiet_NaN(), 0}, {-std::numeric_limits<double>::infinity(), -1000000000000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs->setCodeBlockLineHeight(c.stored);
        EXPECT_EQ(count.get(), c.reads);
    }
    count.set(115);
    EXPECT_EQ(prefs->codeBlockLineHeight(), 1.15);
}

} // namespace
