#include "MirelNotes/Preferences/ToggleSwitch.h"

#include "PreferencesControlsFixture.h"

#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class ToggleSwitchTest : public PreferencesControlsTest {};

TEST_F(ToggleSwitchTest, AClickAndSpaceWithFocusToggleIt)
{
    ToggleSwitch& toggle = place(new ToggleSwitch(QStringLiteral("Launch at login")));
    const QSignalSpy clicks(&toggle, &QAbstractButton::clicked);
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Launch at login"));
    EXPECT_TRUE(toggle.isCheckable());
    EXPECT_FALSE(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    toggle.setFocus();
    ASSERT_TRUE(toggle.hasFocus()) << "it takes keyboard focus";
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isChecked());
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(1).at(0).toBool(), false);
    toggle.setChecked(true);
    EXPECT_EQ(clicks.count(), 2) << "a change from code is no click";
}

TEST_F(ToggleSwitchTest, OnAndOffLookDifferent)
{
    ToggleSwitch& toggle = place(new ToggleSwitch(QStringLiteral("Switch")));
    const QImage off = toggle.grab().toImage();
    toggle.setChecked(true);
    const QImage on = toggle.grab().toImage();
    EXPECT_NE(off, on);
    const QPoint knobOn(toggle.width() - 8, toggle.height() / 2);
    EXPECT_EQ(on.pixelColor(knobOn), QColor(Qt::white)) << "the knob sits right when on";
    EXPECT_NE(off.pixelColor(knobOn), QColor(Qt::white));
    on.save(MirelTest::screenshotPath(QStringLiteral("toggle-switch-on")));
}

} // namespace
