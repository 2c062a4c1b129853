/*
 * Checks the switch as a user meets it: clicked, toggled by the keyboard and looked at. Each test
 * places a new switch in the fixture's dark window, acts on it and reads its state, its signals or
 * single pixels of a grabbed image. Pixel positions are computed from the switch's own size and
 * font.
 */
#include "MirelNotes/Ui/ToggleSwitch.h"

#include "MirelNotes/Platform/AppearancePalette.h"

#include "Support/TestEnvironment.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window drawn dark, as the preferences window is, holding the switch.
class ToggleSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        // Set before a switch is added, so that the child inherits the dark palette when it is
        // drawn.
        host->setPalette(appearancePalette(true));
        host->setAutoFillBackground(true);
        new QVBoxLayout(host.get());
    }

    // Hands the switch to the host, which owns it from here on and deletes it at the end of the
    // test; the reference is valid until then. EXPECT is used because ASSERT cannot return from a
    // function that has a result.
    ToggleSwitch& place(ToggleSwitch* toggle)
    {
        host->layout()->addWidget(toggle);
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return *toggle;
    }

    std::unique_ptr<QWidget> host;
};

TEST_F(ToggleSwitchTest, AClickAndSpaceWithFocusToggleIt)
{
    ToggleSwitch& toggle = place(new ToggleSwitch(QStringLiteral("Launch at login")));
    const QSignalSpy clicks(&toggle, &QAbstractButton::clicked);
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Launch at login"));
    EXPECT_TRUE(toggle.isCheckable());
    EXPECT_FALSE(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    // hasFocus() is true only in the active window, so the window is activated before the switch
    // gets the focus.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    toggle.setFocus();
    ASSERT_TRUE(toggle.hasFocus()) << "it takes keyboard focus";
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isChecked());
    ASSERT_EQ(clicks.count(), 2);
    // The second click's argument is the new state: the mouse turned the switch on, Space turned
    // it off.
    EXPECT_EQ(clicks.at(1).at(0).toBool(), false);
    toggle.setChecked(true);
    EXPECT_EQ(clicks.count(), 2) << "a change from code is no click";
}

TEST_F(ToggleSwitchTest, OnAndOffLookDifferent)
{
    ToggleSwitch& toggle = place(new ToggleSwitch(QStringLiteral("Switch")));
    EXPECT_EQ(toggle.size(), QSize(36, 22));
    const QImage off = toggle.grab().toImage();
    toggle.setChecked(true);
    const QImage on = toggle.grab().toImage();
    EXPECT_NE(off, on);
    // For the 36 x 22 switch this is the point (28, 11), inside the knob when on and outside it
    // when off.
    const QPoint knobOn(toggle.width() - 8, toggle.height() / 2);
    EXPECT_EQ(on.pixelColor(knobOn), QColor(Qt::white)) << "the knob sits right when on";
    EXPECT_NE(off.pixelColor(knobOn), QColor(Qt::white));
    on.save(MirelTest::screenshotPath(QStringLiteral("toggle-switch-on")));
}

// The titled switch draws its title, then its track in its maker's colours:
// the on colour when on, the title's colour faint when off.
TEST_F(ToggleSwitchTest, TheTitledSwitchDrawsItsTitleAndTrackInItsColours)
{
    const ToggleSwitch::Colors colors{QColor(0x20, 0x90, 0xf0), QColor(0xf0, 0xf0, 0xf0)};
    ToggleSwitch& toggle = place(new ToggleSwitch(QStringLiteral("Done"), colors));
    // Measured with the switch's own font, so the expected width holds whichever font the machine
    // has.
    const int titleWidth = QFontMetrics(toggle.font()).horizontalAdvance(QStringLiteral("Done"));
    ASSERT_EQ(toggle.width(), titleWidth + 6 + 30) << "title, gap and track";
    EXPECT_EQ(toggle.text(), QStringLiteral("Done"));

    const QPoint trackLeft(titleWidth + 6 + 3, toggle.height() / 2 - 6);
    const QColor offTrack = toggle.grab().toImage().pixelColor(trackLeft);
    toggle.setChecked(true);
    const QImage on = toggle.grab().toImage();
    on.save(MirelTest::screenshotPath(QStringLiteral("toggle-switch-titled-on")));
    EXPECT_EQ(on.pixelColor(trackLeft), colors.on) << "the track takes the on colour";
    EXPECT_NE(offTrack, colors.on);
    EXPECT_NE(offTrack, colors.text) << "off, the title's colour only faintly";

    // Smoothed glyph edges blend with the background, so one pixel of the exact text colour is
    // enough. Just the title's columns are searched, which keeps the track out of it.
    bool titleDrawn = false;
    for (int x = 0; x < titleWidth && !titleDrawn; ++x)
        for (int y = 0; y < on.height() && !titleDrawn; ++y)
            titleDrawn = on.pixelColor(x, y) == colors.text;
    EXPECT_TRUE(titleDrawn) << "the title is drawn in the text colour";
}

} // namespace
