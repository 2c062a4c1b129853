// The Alt-Tab group switcher driven with real X11 keys on a private server
// without a window manager, through the delegate's monitors and the shade.
#include "MirelNotes/Shell/AppDelegate.h"

#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/Ui/AppServices.h"
#include "Support/App/KeyLogWidget.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs a whole AppDelegate against the private X server, so a key press takes the same route as a
// real one before it changes the active group.
class AltTabOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Without a server the delegate, shade and client stay null, which is why TearDown() tests
        // the delegate before using it.
        if (!serverReady())
            return;
        delegate = std::make_unique<AppDelegate>(MirelTest::settings(),
                                                 QStringLiteral("alttab.x11.") + QUuid::createUuid().toString(QUuid::Id128));
        AppPreferences& prefs = delegate->prefs();
        // Preferences and session are set before applicationDidFinishLaunching(), so start-up
        // already finds the temporary vault, the four visible groups and the private display.
        prefs.setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        prefs.setTabGroupVisibleCount(4);
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        // The tests need the window and the animation state of the concrete controller. The
        // pointer is borrowed, and the delegate stays the owner of its shade.
        shade = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
        ASSERT_NE(shade, nullptr) << "the delegate builds the real shade";
        client = std::make_unique<X11TestClient>(server().displayName());
    }
    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
    }

    // Splits on single spaces, so one script can chain several commands, but no argument may
    // itself contain a space.
    bool xdotool(const QString& script) const { return server().xdotool(script.split(QLatin1Char(' '))); }
    bool shown() const { return delegate->appState().showAltTabSwitcher(); }
    int highlighted() const { return delegate->appState().altTabHighlightedGroup(); }

    // Declared before the delegate, so it is destroyed after it and the directory outlasts the
    // code using it.
    QTemporaryDir vault;
    std::unique_ptr<AppDelegate> delegate;
    ShadeWindowController* shade = nullptr;
    std::unique_ptr<X11TestClient> client;
};

TEST_F(AltTabOnX11, HoldingAltAndTabbingTwiceSwitchesOnRelease)
{
    NoteStore& store = delegate->services().noteStore();
    ASSERT_EQ(store.activeGroup(), 0);
    shade->expandShade(true);
    // The slide runs in the event loop, so the test waits for it to end before sending keys.
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }));
    ASSERT_TRUE(waitUntil([&] { return shade->window().isActiveWindow(); })) << "the shade takes the keys";

    // Alt is pressed without a release, so it stays down on the server between xdotool runs and
    // each later Tab arrives as Alt+Tab. The highlight goes 0, 1, 2, back to 1 with Shift, then 2
    // again.
    ASSERT_TRUE(xdotool(QStringLiteral("keydown alt key Tab")));
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    EXPECT_EQ(highlighted(), 1);
    ASSERT_TRUE(xdotool(QStringLiteral("key Tab")));
    ASSERT_TRUE(waitUntil([&] { return highlighted() == 2; }));
    EXPECT_TRUE(shown());
    EXPECT_EQ(store.activeGroup(), 0) << "nothing switches while Alt is held";
    ASSERT_TRUE(xdotool(QStringLiteral("key shift+Tab")));
    ASSERT_TRUE(waitUntil([&] { return highlighted() == 1; })) << "Shift goes back";
    ASSERT_TRUE(xdotool(QStringLiteral("key Tab")));
    ASSERT_TRUE(waitUntil([&] { return highlighted() == 2; }));
    // Lets pending repaints run, so the grabbed screen shows the latest highlight.
    QApplication::processEvents();
    client->grabScreen().copy(shade->window().frameGeometry()).save(MirelTest::screenshotPath(QStringLiteral("alt-tab-switcher")));

    ASSERT_TRUE(xdotool(QStringLiteral("keyup alt")));
    // Only the release commits the highlighted group, which must then show up both in the store
    // and in the saved preference.
    ASSERT_TRUE(waitUntil([&] { return store.activeGroup() == 2; }));
    EXPECT_FALSE(shown());
    EXPECT_FALSE(delegate->globalInput().optionKeyIsDown());
    EXPECT_EQ(delegate->prefs().activeTabGroup(), 2);
}

TEST_F(AltTabOnX11, AGroupHiddenOnItsOwnIsSteppedOverAndNotNumbered)
{
    QList<WorkspaceConfig> workspaces = delegate->prefs().workspaces();
    // Guards the access to index 1 below and makes sure workspace 3 exists for the number key.
    ASSERT_GE(workspaces.size(), 4);
    workspaces[1].isVisible = false;
    delegate->prefs().setWorkspaces(workspaces);
    ASSERT_EQ(delegate->prefs().visibleWorkspaceIndices(), (QList<qint64>{0, 2, 3}));
    NoteStore& store = delegate->services().noteStore();
    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }));
    ASSERT_TRUE(waitUntil([&] { return shade->window().isActiveWindow(); }));

    ASSERT_TRUE(xdotool(QStringLiteral("keydown alt key Tab")));
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    // The highlight holds a workspace index, not a position in the visible list: the second shown
    // group reports 2, not 1.
    EXPECT_EQ(highlighted(), 2) << "the hidden group 1 is stepped over";
    // Digits count shown groups from one. With 0, 2 and 3 visible, key 3 picks the third entry,
    // workspace 3; counting hidden groups too would give workspace 2.
    ASSERT_TRUE(xdotool(QStringLiteral("key 3")));
    // Waiting before Alt is released shows that the digit itself closes the switcher.
    ASSERT_TRUE(waitUntil([&] { return !shown(); }));
    ASSERT_TRUE(xdotool(QStringLiteral("keyup alt")));
    ASSERT_TRUE(waitUntil([&] { return store.activeGroup() == 3; })) << "the third shown group is workspace 3";
    EXPECT_EQ(delegate->prefs().activeTabGroup(), 3);
}

TEST_F(AltTabOnX11, WithTheShadeClosedAltTabReachesTheFocusedWidget)
{
    ASSERT_FALSE(shade->isOpen());
    KeyLogWidget window;
    window.setGeometry(100, 300, 300, 200);
    window.show();
    // No window manager runs on this server to hand out focus, so the widget asks for it and the
    // test waits until it is active.
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));

    ASSERT_TRUE(xdotool(QStringLiteral("keydown alt key Tab keyup alt")));
    // Waiting for Tab to arrive first gives the checks below meaning: the key has been delivered,
    // yet no switcher opened and group 0 is still active.
    ASSERT_TRUE(waitUntil([&] { return window.keys.contains(Qt::Key_Tab); }));
    EXPECT_FALSE(shown());
    EXPECT_EQ(delegate->services().noteStore().activeGroup(), 0);
    EXPECT_EQ(delegate->prefs().activeTabGroup(), 0);
}

} // namespace
