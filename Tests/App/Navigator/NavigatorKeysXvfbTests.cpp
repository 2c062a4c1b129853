// The navigator's keys on a private X server, with real keys from xdotool:
// its Alt+Tab without a window manager, the shade open behind it and the
// delegate's group switcher watching the same keys; its search field's focus
// under a window manager, as on a desktop.
#include "App/Preview/PreviewFixture.h"
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotes/Navigator/NavigatorWindowController.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/Ui/AppServices.h"
#include "Support/App/OpenboxSession.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs a whole AppDelegate against the private X server for each test, with a temporary directory
// as its vault. launch() stands apart from SetUp() so that a derived fixture can put its own steps
// between the server's start and the application's.
class NavigatorKeysOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // When the server is not ready nothing is launched, so delegate and shade stay null.
        if (serverReady())
            launch();
    }
    void launch()
    {
        // The fresh UUID gives each launch a name of its own.
        delegate = std::make_unique<AppDelegate>(MirelTest::settings(), QStringLiteral("navkeys.x11.") +
                                                 QUuid::createUuid().toString(QUuid::Id128));
        AppPreferences& prefs = delegate->prefs();
        // The preferences and the session are set before applicationDidFinishLaunching(), so the
        // launch already runs with the temporary vault as its single file tree.
        prefs.setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        prefs.setTabGroupVisibleCount(3);
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        // A borrowed pointer, usable only while delegate lives. If the cast fails, the assertion
        // leaves launch() alone, but gtest skips the test body after a fatal failure in SetUp(),
        // so the tests use shade unchecked.
        shade = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
        ASSERT_NE(shade, nullptr);
    }
    void TearDown() override
    {
        // TearDown() also runs when SetUp() stopped before launch(), and then there is no delegate
        // to end.
        if (delegate)
            delegate->applicationWillTerminate();
    }

    // Declared before delegate, so the directory is removed only after the delegate is destroyed.
    QTemporaryDir vault;
    std::unique_ptr<AppDelegate> delegate;
    ShadeWindowController* shade = nullptr;
};

TEST_F(NavigatorKeysOnX11, AltTabInTheNavigatorCyclesItsFilterAndLeavesTheGroupSwitcherClosed)
{
    shade->expandShade(true);
    // The shade has to be fully open before the navigator is shown, because the test is about
    // Alt+Tab with both of them up.
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }));
    delegate->navigator().handleShowNavigator();
    auto* navigator = dynamic_cast<NavigatorWindowController*>(delegate->navigator().navigatorController());
    ASSERT_NE(navigator, nullptr);
    // xdotool sends its keys to the window that has the focus, not to a chosen widget, so a chord
    // sent before the navigator is active would land elsewhere.
    ASSERT_TRUE(waitUntil([&] { return navigator->panel().isActiveWindow(); })) << "the navigator takes the keys";
    NavigatorViewState& state = navigator->viewState();
    const QList<qint64> visible = state.visibleWorkspaces();
    ASSERT_GE(visible.size(), 2);
    // Starting without a filter fixes the path checked below: none, then visible.at(0), then
    // visible.at(1), and with Shift back to visible.at(0).
    ASSERT_EQ(state.filter().groupFilter(), std::nullopt);

    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("alt+Tab")}));
    // Keys arrive as X events some time after xdotool returns. Waiting after each chord ties each
    // step to one key press.
    ASSERT_TRUE(waitUntil([&] { return state.filter().groupFilter() == int(visible.at(0)); }));
    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("alt+Tab")}));
    ASSERT_TRUE(waitUntil([&] { return state.filter().groupFilter() == int(visible.at(1)); }));
    // A switcher that stays closed gives nothing to wait for, so pending events are handled first
    // to let a late opening show up in the next check.
    QApplication::processEvents();
    EXPECT_FALSE(delegate->appState().showAltTabSwitcher()) << "the group switcher never opened";
    EXPECT_EQ(delegate->services().noteStore().activeGroup(), 0) << "no group switched";

    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+Tab")}));
    ASSERT_TRUE(waitUntil([&] { return state.filter().groupFilter() == int(visible.at(0)); })) << "Shift goes back";
    EXPECT_FALSE(delegate->appState().showAltTabSwitcher());
}

// The navigator over a desktop's window manager, once per preview back end
// (the default first), driven by its hot key and typed keys only.
class NavigatorSearchFocusOnEachBackEnd : public NavigatorKeysOnX11,
                                         public testing::WithParamInterface<PreviewBackend> {
protected:
    void SetUp() override
    {
        // Calls the base of the base on purpose: NavigatorKeysOnX11::SetUp() would launch the
        // application before the window manager runs.
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        // The window manager comes up before launch(), so it is there for the application's first
        // window. On failure the assertion returns with delegate still null.
        ASSERT_TRUE(startManagedDesktop(server().displayName(), client, openbox));
        launch();
    }

    // True tells only that xdotool did its work, not that the application has handled the key, so
    // callers wait for the effect.
    bool key(const QString& chord) const { return server().xdotool({QStringLiteral("key"), chord}); }
    bool type(const QString& text) const { return server().xdotool({QStringLiteral("type"), text}); }
    // Names the widget holding the focus for the failure messages. gtest evaluates the streamed
    // text only when a check fails, so it tells the focus at that moment.
    static const char* focusedClass()
    {
        const QWidget* focused = QApplication::focusWidget();
        return focused ? focused->metaObject()->className() : "nothing";
    }

    // Declared before openbox and so destroyed after it. Both go before the inherited delegate,
    // which TearDown() has already told to terminate.
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<OpenboxSession> openbox;
};

INSTANTIATE_TEST_SUITE_P(EachBackEnd, NavigatorSearchFocusOnEachBackEnd, testing::ValuesIn(everyPreviewBackend),
                         previewBackendTestName);

// Every show of the navigator starts in its search field, also after Return
// opened the previewed note in the shade: typing reaches the field and
// Ctrl+A selects the field's text, not the preview's.
TEST_P(NavigatorSearchFocusOnEachBackEnd, EveryShowGivesTheSearchFieldTheKeys)
{
    QFile note(QDir(vault.path()).filePath(QStringLiteral("Shown.md")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("# Shown\n\nA note the preview shows.\n");
    // Closing flushes the text to disk, so the rescan finds the complete note. The rescan is
    // needed because the note is written after the launch.
    note.close();
    delegate->services().noteStore().rescan();
    delegate->prefs().setPreviewBackend(GetParam());
    // The first pass starts from a fresh launch; the second and third start with the shade active,
    // as Return left it.
    for (int show = 0; show < 3; ++show) {
        SCOPED_TRACE(show);
        ASSERT_TRUE(key(QStringLiteral("ctrl+alt+o")));
        NavigatorWindowController* navigator = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // The controller is looked up again on each try, since it may not exist until the hot
            // key is handled; a null result just keeps the wait going.
            navigator = dynamic_cast<NavigatorWindowController*>(delegate->navigator().navigatorController());
            return navigator && navigator->panel().isActiveWindow();
        })) << "the hot key brings the navigator forward";
        auto* field = navigator->panel().findChild<QLineEdit*>(QStringLiteral("navigatorSearchField"));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(type(QStringLiteral("Shown")));
        // The exact comparison also catches text kept from the pass before: typing behind an
        // unselected leftover would give "ShownShown".
        EXPECT_TRUE(waitUntil([&] { return field->text() == QStringLiteral("Shown"); }))
            << "the field has the keys, not " << focusedClass();
        ASSERT_TRUE(key(QStringLiteral("ctrl+a")));
        // Had the preview taken Ctrl+A, the field's selection would not become the whole word.
        EXPECT_TRUE(waitUntil([&] { return field->selectedText() == QStringLiteral("Shown"); }))
            << "Ctrl+A selects the field's text, not in " << focusedClass();
        // Down selects the note and the pane shows it; Return opens it in the
        // shade and the navigator steps aside.
        ASSERT_TRUE(key(QStringLiteral("Down")));
        // Waits for the selection and for the pane's content, so that Return acts on a note that
        // is already previewed.
        ASSERT_TRUE(waitUntil([&] {
            return navigator->viewState().selectedURL() == QUrl::fromLocalFile(note.fileName())
                && navigator->navState().focusedPane().content().has_value();
        }));
        ASSERT_TRUE(key(QStringLiteral("Return")));
        // The navigator must be gone before the next pass, or that pass could find the old window
        // still active and prove nothing about the hot key.
        ASSERT_TRUE(waitUntil([&] { return !navigator->panel().isVisible(); }));
        ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating() && shade->window().isActiveWindow(); }))
            << "the shade shows the note";
    }
}

} // namespace
