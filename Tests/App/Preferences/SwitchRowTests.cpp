#include "MirelNotes/Preferences/SwitchRow.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Ui/ToggleSwitch.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

class SwitchRowTest : public PreferencesControlsTest {
protected:
    SwitchRow& borderRow()
    {
        return place(new SwitchRow(QStringLiteral("Floating note border in tab group color"),
                                   bindSetting(*prefs, &AppPreferences::stickyNoteBorder,
                                               &AppPreferences::setStickyNoteBorder,
                                               &AppPreferences::stickyNoteBorderChanged)));
    }
};

TEST_F(SwitchRowTest, ShowsTheSettingAndWritesOnlyTheUsersChange)
{
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    SwitchRow& row = borderRow();
    EXPECT_EQ(row.title().text(), QStringLiteral("Floating note border in tab group color"));
    EXPECT_TRUE(row.toggle().isChecked());
    EXPECT_EQ(writes.count(), 0);
    QTest::mouseClick(&row.toggle(), Qt::LeftButton);
    EXPECT_FALSE(prefs->stickyNoteBorder());
    EXPECT_EQ(writes.count(), 1);
    prefs->setStickyNoteBorder(true);
    EXPECT_TRUE(row.toggle().isChecked());
    EXPECT_EQ(writes.count(), 2) << "following the change wrote nothing back";
}

} // namespace
