/*
 * Tests a pop-up menu bound to the window material preference. An entry's index stands for the
 * material at the same position in the offered list, and a stored material missing from that list
 * selects no entry. The tests count the changes of the preferences to show that displaying a value
 * does not store one.
 */
#include "MirelNotes/Preferences/SettingPopUp.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/ChoiceBinding.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

class SettingPopUpTest : public PreferencesControlsTest {
protected:
    // The materials without `opaque`, as the Appearance tab offers them.
    SettingPopUp& materials()
    {
        // Has to keep the order of the labels below: index 2 is both "Regular" and
        // WindowMaterial::regular.
        const QList<WindowMaterial> offered{WindowMaterial::ultraThin, WindowMaterial::thin, WindowMaterial::regular,
                                            WindowMaterial::thick};
        return place(new SettingPopUp(QStringLiteral("Transparency level"),
                                      {QStringLiteral("Ultra Thin"), QStringLiteral("Thin"), QStringLiteral("Regular"),
                                       QStringLiteral("Thick")},
                                      choiceIndex(bindSetting(*prefs, &AppPreferences::windowMaterial,
                                                              &AppPreferences::setWindowMaterial,
                                                              &AppPreferences::windowMaterialChanged),
                                                  offered)));
    }
};

TEST_F(SettingPopUpTest, ChoosingAnEntryWritesItsValue)
{
    SettingPopUp& popUp = materials();
    EXPECT_EQ(popUp.menu().currentText(), QStringLiteral("Ultra Thin"));
    // QComboBox emits activated() for a choice by the user, not for a change made in code.
    // Emitting it here tests the write without opening the list.
    emit popUp.menu().activated(2);
    EXPECT_EQ(prefs->windowMaterial(), WindowMaterial::regular);
}

TEST_F(SettingPopUpTest, AValueOutsideTheChoicesShowsNothingAndIsKept)
{
    // Set before the spy exists, so that the count below covers the pop-up alone.
    prefs->setWindowMaterial(WindowMaterial::opaque);
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    SettingPopUp& popUp = materials();
    // -1 is QComboBox's "no selection". Falling back to entry 0 would misreport the material as
    // ultra thin.
    EXPECT_EQ(popUp.menu().currentIndex(), -1);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(prefs->windowMaterial(), WindowMaterial::opaque);
}

TEST_F(SettingPopUpTest, AChangeElsewhereIsShownWithoutWritingBack)
{
    SettingPopUp& popUp = materials();
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    prefs->setWindowMaterial(WindowMaterial::thick);
    EXPECT_EQ(popUp.menu().currentText(), QStringLiteral("Thick"));
    // The one write is the test's own call.
    EXPECT_EQ(writes.count(), 1);
}

} // namespace
