/*
 * Checks how the navigator's view settings are read from and written to the user defaults, and
 * when they announce a change. The fixture clears the stored keys and then builds the settings
 * object, so each test starts from the built-in defaults. Tests write either straight into the
 * defaults, to imitate stored values of odd kinds, or through the setters, to see both the stored
 * form and the signals.
 */
#include "MirelNotes/Navigator/NavigatorViewSettings.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

class NavigatorViewSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The keys go before the settings object is built, because the status bar setting is taken
        // at construction and a value left by an earlier test would stick.
        for (const QString& key : {NavigatorSettingKeys::layoutHorizontal.key, NavigatorSettingKeys::showStatusBar.key,
                                   NavigatorSettingKeys::diffAutoScroll.key, NavigatorSettingKeys::sidebarVisible.key,
                                   NavigatorSettingKeys::sidebarTab.key, NavigatorSettingKeys::sidebarWidth.key})
            defaults->remove(key);
        settings = std::make_unique<NavigatorViewSettings>(*defaults);
    }

    // Declared before the settings, which are built on it, so that it is destroyed after them.
    std::shared_ptr<UserDefaults> defaults = UserDefaults::standard(MirelTest::settings());
    std::unique_ptr<NavigatorViewSettings> settings;
};

TEST_F(NavigatorViewSettingsTest, SettingsOfTheWrongKindReadAsTheirDefaults)
{
    EXPECT_TRUE(settings->layoutIsHorizontal());
    EXPECT_TRUE(settings->diffAutoScroll());
    EXPECT_FALSE(settings->sidebarVisible());
    EXPECT_EQ(settings->sidebarTab(), NavigatorSidebarTab::history);
    EXPECT_EQ(settings->sidebarWidth(), 300);

    // Each value is close to a usable one but of the wrong kind: text for a flag, a number for a
    // flag, a tab name with a capital letter, and text for a width. None is converted, so "420"
    // reads as 300 and "Outline" as the history tab.
    defaults->set(QStringLiteral("navigatorLayoutHorizontal"), QStringLiteral("false"));
    defaults->set(QStringLiteral("navigatorSidebarVisible"), 1);
    defaults->set(QStringLiteral("navigatorSidebarTab"), QStringLiteral("Outline"));
    defaults->set(QStringLiteral("navigatorSidebarWidth"), QStringLiteral("420"));
    EXPECT_TRUE(settings->layoutIsHorizontal());
    EXPECT_FALSE(settings->sidebarVisible());
    EXPECT_EQ(settings->sidebarTab(), NavigatorSidebarTab::history);
    EXPECT_EQ(settings->sidebarWidth(), 300);

    settings->setLayoutIsHorizontal(false);
    settings->setSidebarVisible(true);
    settings->setSidebarTab(NavigatorSidebarTab::outline);
    settings->setSidebarWidth(420);
    // The stored form matters as well as the value read back: the flag is a real boolean and the
    // tab is its lower-case name.
    EXPECT_EQ(defaults->object(QStringLiteral("navigatorLayoutHorizontal")), QVariant(false));
    EXPECT_EQ(defaults->object(QStringLiteral("navigatorSidebarTab")), QVariant(QStringLiteral("outline")));
    EXPECT_FALSE(settings->layoutIsHorizontal());
    EXPECT_TRUE(settings->sidebarVisible());
    EXPECT_EQ(settings->sidebarTab(), NavigatorSidebarTab::outline);
    EXPECT_EQ(settings->sidebarWidth(), 420);
}

TEST_F(NavigatorViewSettingsTest, TheStatusBarSettingIsReadWhenBuilt)
{
    defaults->set(QStringLiteral("navigatorShowStatusBar"), true);
    EXPECT_FALSE(settings->showStatusBar()) << "built before the write";
    // A second object over the same defaults picks up the write that the first one, built in
    // SetUp, does not show.
    const NavigatorViewSettings rebuilt(*defaults);
    EXPECT_TRUE(rebuilt.showStatusBar());
}

// A change is announced once, when the value differs; a write of the same
// value says nothing.
TEST_F(NavigatorViewSettingsTest, AnnouncesOnlyChanges)
{
    QSignalSpy layout(settings.get(), &NavigatorViewSettings::layoutChanged);
    QSignalSpy sidebar(settings.get(), &NavigatorViewSettings::sidebarChanged);
    QSignalSpy tab(settings.get(), &NavigatorViewSettings::sidebarTabChanged);
    QSignalSpy statusBar(settings.get(), &NavigatorViewSettings::statusBarChanged);
    // These four values equal the defaults that hold while the keys are absent, so the setters
    // have nothing to announce although nothing was stored yet.
    settings->setLayoutIsHorizontal(true);
    settings->setSidebarVisible(false);
    settings->setSidebarTab(NavigatorSidebarTab::history);
    settings->setShowStatusBar(false);
    EXPECT_EQ(layout.count() + sidebar.count() + tab.count() + statusBar.count(), 0);
    settings->setLayoutIsHorizontal(false);
    settings->setSidebarVisible(true);
    settings->setSidebarTab(NavigatorSidebarTab::log);
    settings->setShowStatusBar(true);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(sidebar.count(), 1);
    EXPECT_EQ(tab.count(), 1);
    EXPECT_EQ(statusBar.count(), 1);
}

} // namespace
