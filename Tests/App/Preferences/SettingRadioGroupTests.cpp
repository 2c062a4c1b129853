/*
 * Tests radio buttons bound to a preference, where the button's index selects the value at the
 * same position in the list given to choiceIndex(). One group covers its three scroll directions,
 * the other just two awning styles, so that a stored value can lie outside the choices. The tests
 * follow a click into the preference and an outside change back to the buttons.
 */
#include "MirelNotes/Preferences/SettingRadioGroup.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/ChoiceBinding.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class SettingRadioGroupTest : public PreferencesControlsTest {
protected:
    SettingRadioGroup& directions()
    {
        return place(new SettingRadioGroup(
            QStringLiteral("Direction"), {QStringLiteral("Auto"), QStringLiteral("Down"), QStringLiteral("Up")},
            choiceIndex(bindSetting(*prefs, &AppPreferences::scrollDirection, &AppPreferences::setScrollDirection,
                                    &AppPreferences::scrollDirectionChanged),
                        {ScrollDirection::automatic, ScrollDirection::down, ScrollDirection::up})));
    }
    // The two pull-tab styles only: the others are none of its choices.
    SettingRadioGroup& twoStyles()
    {
        // No title here, and the last argument, 16, is the indent in pixels that the last test
        // measures.
        return place(new SettingRadioGroup(
            {}, {QStringLiteral("Stripes only"), QStringLiteral("Pull tab below stripes")},
            choiceIndex(bindSetting(*prefs, &AppPreferences::awningStyle, &AppPreferences::setAwningStyle,
                                    &AppPreferences::awningStyleChanged),
                        {AwningStyle::stripes, AwningStyle::stripesWithPullTab}),
            16));
    }
};

TEST_F(SettingRadioGroupTest, ClickingAButtonWritesItsChoice)
{
    SettingRadioGroup& group = directions();
    ASSERT_EQ(group.count(), 3);
    EXPECT_TRUE(group.button(0).isChecked());
    // A radio button reacts to clicks on its indicator and text, not on the empty space to the
    // right of them. A point near the left edge hits it however wide the layout makes the button.
    QTest::mouseClick(&group.button(2), Qt::LeftButton, {}, QPoint(6, group.button(2).height() / 2));
    EXPECT_EQ(prefs->scrollDirection(), ScrollDirection::up);
    EXPECT_TRUE(group.button(2).isChecked());
    EXPECT_FALSE(group.button(0).isChecked());
}

TEST_F(SettingRadioGroupTest, FollowsChangesElsewhereAndLeavesEveryButtonOffForAnotherValue)
{
    SettingRadioGroup& group = twoStyles();
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    prefs->setAwningStyle(AwningStyle::stripesWithPullTab);
    EXPECT_TRUE(group.button(1).isChecked());
    // This style is none of the two choices. Exclusive radio buttons do not let the checked one be
    // switched off by itself, so the group has to clear it expressly.
    prefs->setAwningStyle(AwningStyle::stripesWithPullTabAlt2);
    EXPECT_FALSE(group.button(0).isChecked());
    EXPECT_FALSE(group.button(1).isChecked());
    EXPECT_EQ(writes.count(), 2) << "the two changes made elsewhere, nothing written back";
    EXPECT_EQ(group.button(0).mapTo(&group, QPoint()).x(), 16) << "indented";
}

} // namespace
