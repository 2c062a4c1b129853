/*
 * Tests a segmented picker bound to the table auto-format preference in both directions: a click
 * writes the value, and a change of the preference moves the checked segment. choiceIndex()
 * translates between the position of a segment and the enum value at the same position in its
 * list. The last test renders the picker and compares colours.
 */
#include "MirelNotes/Ui/SegmentedPicker.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/ChoiceBinding.h"
#include "MirelNotes/Preferences/PreferencesStyle.h"

#include "Support/TestEnvironment.h"

#include <QImage>
#include <QToolButton>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

class SegmentedPickerTest : public PreferencesControlsTest {
protected:
    // Labels and values pair up by position: segment 0 is `never`, segment 1 is `always`.
    // Reordering one list alone would store the wrong value.
    SegmentedPicker& tableFormat()
    {
        return place(new SegmentedPicker(
            {QStringLiteral("Never"), QStringLiteral("Always")},
            choiceIndex(bindSetting(*prefs, &AppPreferences::tableAutoFormat, &AppPreferences::setTableAutoFormat,
                                    &AppPreferences::tableAutoFormatChanged),
                        {TableAutoFormat::never, TableAutoFormat::always}),
            PreferencesStyle::body()));
    }
};

TEST_F(SegmentedPickerTest, ShowsTheStoredChoiceAndWritesTheClickedOne)
{
    // The spy is in place before the picker is built, so a write during construction would be
    // counted.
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
    // One write from the click and one from the setter; a picker that echoed the outside change
    // would make it more.
    EXPECT_EQ(writes.count(), 2);
}

// The chosen segment stands out from the others in the dark palette the
// preferences use and in the desktop's light one: probed beside its text.
TEST_F(SegmentedPickerTest, TheChosenSegmentStandsOutInDarkAndLightPalettes)
{
    SegmentedPicker& picker = tableFormat();
    // Sum of the three channel differences, from 0 to 765. Greys of 40 and 80 differ by 3 * 40 =
    // 120, which just meets the limit below.
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        host->setPalette(appearancePalette(dark));
        QCoreApplication::processEvents();
        const QImage image = picker.grab().toImage();
        // Samples four pixels inside the left edge at mid-height. geometry() is relative to the
        // parent, so the point matches the grabbed image as long as the segments are direct
        // children of the picker.
        const auto probe = [&](int index) {
            const QRect segment = picker.segment(index).geometry();
            return image.pixelColor(segment.left() + 4, segment.center().y());
        };
        EXPECT_GE(distance(probe(1), probe(0)), 120) << "chosen " << qPrintable(probe(1).name()) << ", other "
                                                     << qPrintable(probe(0).name());
        image.save(MirelTest::screenshotPath(dark ? QStringLiteral("segmented-picker-dark")
                                                  : QStringLiteral("segmented-picker-light")));
    }
}

} // namespace
