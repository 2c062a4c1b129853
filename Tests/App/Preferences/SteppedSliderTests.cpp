#include "MirelNotes/Preferences/SteppedSlider.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/AppearanceLabels.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSlider>

#include <limits>

#include <gtest/gtest.h>

namespace {

class SteppedSliderTest : public PreferencesControlsTest {
protected:
    ValueBinding<double> tabWidthSetting() const
    {
        return bindSetting(*prefs, &AppPreferences::awningTabWidth, &AppPreferences::setAwningTabWidth,
                           &AppPreferences::awningTabWidthChanged);
    }
    SteppedSlider& tabWidth()
    {
        return place(new SteppedSlider({}, {12, 60, 2}, tabWidthSetting(), {AppearanceLabels::tabWidth, 110, true}));
    }
    ValueBinding<double> opacitySetting() const
    {
        return bindSetting(*prefs, &AppPreferences::awningInactiveOpacity, &AppPreferences::setAwningInactiveOpacity,
                           &AppPreferences::awningInactiveOpacityChanged);
    }
};

// QSlider rounds and clamps a value set from code and then announces it: a
// slider that did not block that would rewrite 25 as 24 (or 26) on opening.
TEST_F(SteppedSliderTest, StoredValuesOffTheStepsShowAsStoredAndAreNotRewritten)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double stored;
        int position;
        const char* label;
    } cases[] = {{25, 13, "Tab width: 25 pt"}, {24, 12, "Tab width: 24 pt"}, {-8, 6, "Tab width: -8 pt"},
                 {400.5, 30, "Tab width: 400 pt"}, {nan, 6, "Tab width: nan pt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs->setAwningTabWidth(c.stored);
        const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
        auto* slider = new SteppedSlider({}, {12, 60, 2}, tabWidthSetting(), {AppearanceLabels::tabWidth, 110, true});
        place(slider);
        EXPECT_EQ(slider->slider().value(), c.position);
        EXPECT_EQ(slider->valueLabel().text(), QString::fromUtf8(c.label));
        EXPECT_EQ(writes.count(), 0);
        delete slider;
    }
}

TEST_F(SteppedSliderTest, MovingTheSliderWritesTheStepOfItsPosition)
{
    prefs->setAwningTabWidth(25);
    SteppedSlider& row = tabWidth();
    row.slider().setFocus();
    QTest::keyClick(&row.slider(), Qt::Key_Right);
    EXPECT_EQ(prefs->awningTabWidth(), 28) << "position 13 was 26; one step right is 28";
    EXPECT_EQ(row.valueLabel().text(), QStringLiteral("Tab width: 28 pt"));
    QTest::keyClick(&row.slider(), Qt::Key_End);
    EXPECT_EQ(prefs->awningTabWidth(), 60);
}

TEST_F(SteppedSliderTest, AFractionalStepWritesTheNearestDoubleOfTheStep)
{
    auto& row = place(new SteppedSlider({}, {0, 1, 0.05}, opacitySetting(), {AppearanceLabels::inactiveOpacity, 140, true}));
    row.slider().setFocus();
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(&row.slider(), Qt::Key_Right);
    EXPECT_EQ(prefs->awningInactiveOpacity(), 0.35);
    EXPECT_EQ(row.valueLabel().text(), QStringLiteral("Inactive opacity: 35%"));
}

TEST_F(SteppedSliderTest, AChangeElsewhereMovesTheSliderWithoutWritingBack)
{
    SteppedSlider& row = tabWidth();
    const QSignalSpy writes(prefs.get(), &AppPreferences::awningTabWidthChanged);
    prefs->setAwningTabWidth(41);
    EXPECT_EQ(writes.count(), 1) << "only the change made elsewhere";
    EXPECT_EQ(prefs->awningTabWidth(), 41);
    EXPECT_EQ(row.slider().value(), 21) << "41 lies halfway: it rounds up to 42's position";
    EXPECT_EQ(row.valueLabel().text(), QStringLiteral("Tab width: 41 pt"));
}

TEST_F(SteppedSliderTest, ATrailingValueIsRightAlignedAfterTheSlider)
{
    auto& row = place(new SteppedSlider(QStringLiteral("Thickness"), {0, 12, 0.5},
                                        bindSetting(*prefs, &AppPreferences::chromeBorderWidth,
                                                    &AppPreferences::setChromeBorderWidth,
                                                    &AppPreferences::chromeBorderWidthChanged),
                                        {AppearanceLabels::borderThickness, 40, false}));
    EXPECT_EQ(row.valueLabel().text(), QStringLiteral("4.0 pt"));
    EXPECT_TRUE(row.valueLabel().alignment() & Qt::AlignRight);
    EXPECT_GT(row.valueLabel().geometry().left(), row.slider().geometry().right());
    EXPECT_GE(row.valueLabel().width(), 40) << "the design's width at the least";
    const int widest = QFontMetrics(row.valueLabel().font()).horizontalAdvance(QStringLiteral("12.0 pt"));
    EXPECT_GE(row.valueLabel().width(), widest) << "and room for the widest value";
}

} // namespace
