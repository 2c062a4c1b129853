// The navigator's Alt+Tab on a private X server without a window manager,
// with real keys from xdotool, the shade open behind it and the delegate's
// group switcher watching the same keys.
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotes/Navigator/NavigatorWindowController.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/Shell/ShadeWindowController.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

class NavigatorKeysOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        delegate = std::make_unique<AppDelegate>(QStringLiteral("navkeys.x11.") +
                                                 QUuid::createUuid().toString(QUuid::Id128));
        AppPreferences& prefs = delegate->prefs();
        prefs.setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        prefs.setTabGroupVisibleCount(3);
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        shade = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
        ASSERT_NE(shade, nullptr);
    }
    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
    }

    QTemporaryDir vault;
    std::unique_ptr<AppDelegate> delegate;
    ShadeWindowController* shade = nullptr;
};

TEST_F(NavigatorKeysOnX11, AltTabInTheNavigatorCyclesItsFilterAndLeavesTheGroupSwitcherClosed)
{
    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }));
    delegate->navigator().handleShowNavigator();
    auto* navigator = dynamic_cast<NavigatorWindowController*>(delegate->navigator().navigatorController());
    ASSERT_NE(navigator, nullptr);
    ASSERT_TRUE(waitUntil([&] { return navigator->panel().isActiveWindow(); })) << "the navigator takes the keys";
    NavigatorViewState& state = navigator->viewState();
    const QList<qint64> visible = state.visibleWorkspaces();
    ASSERT_GE(visible.size(), 2);
    ASSERT_EQ(state.groupFilter(), std::nullopt);

    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("alt+Tab")}));
    ASSERT_TRUE(waitUntil([&] { return state.groupFilter() == int(visible.at(0)); }));
    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("alt+Tab")}));
    ASSERT_TRUE(waitUntil([&] { return state.groupFilter() == int(visible.at(1)); }));
    QApplication::processEvents();
    EXPECT_FALSE(delegate->appState().showAltTabSwitcher()) << "the group switcher never opened";
    EXPECT_EQ(shade->noteStore()->activeGroup(), 0) << "no group switched";

    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+Tab")}));
    ASSERT_TRUE(waitUntil([&] { return state.groupFilter() == int(visible.at(0)); })) << "Shift goes back";
    EXPECT_FALSE(delegate->appState().showAltTabSwitcher());
}

} // namespace
