#include "MirelNotes/Preferences/SegmentedPicker.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/ChoiceBinding.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class SegmentedPickerTest : public PreferencesControlsTest {
protected:
    SegmentedPicker& tableFormat()
    {
        return place(new SegmentedPicker(
            {QStringLiteral("Never"), QStringLiteral("Always")},
            choiceIndex(bindSetting(*prefs, &AppPreferences::tableAutoFormat, &AppPreferences::setTableAutoFormat,
                                    &AppPreferences::tableAutoFormatChanged),
                        {TableAutoFormat::never, TableAutoFormat::always})));
    }
};

TEST_F(SegmentedPickerTest, ShowsTheStoredChoiceAndWritesTheClickedOne)
{
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    SegmentedPicker& picker = tableFormat();
    ASSERT_EQ(picker.count(), 2);
    EXPECT_TRUE(picker.segment(1).isChecked());
    EXPECT_EQ(writes.count(), 0);
    QTest::mouseClick(&picker.segment(0), Qt::LeftButton);
    EXPECT_EQ(prefs->tableAutoFormat(), TableAutoFormat::never);
    EXPECT_TRUE(picker.segment(0).isChecked());
    EXPECT_FALSE(picker.segment(1).isChecked());
    prefs->setTableAutoFormat(TableAutoFormat::always);
    EXPECT_TRUE(picker.segment(1).isChecked());
    EXPECT_EQ(writes.count(), 2);
}

} // namespace
