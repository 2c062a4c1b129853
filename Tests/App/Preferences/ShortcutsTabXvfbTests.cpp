// The Shortcuts tab of the running application on a private X server without
// a window manager: chords recorded with real clicks and key presses, the
// application's real global hot keys grabbed again, and another X client
// holding a chord first.
#include "MirelNotes/Preferences/ShortcutsTab.h"

#include "MirelNotes/Preferences/GlobalShortcutRow.h"
#include "MirelNotes/Preferences/PreferencesView.h"
#include "MirelNotes/Preferences/PreferencesWindowController.h"
#include "MirelNotes/Preferences/ShortcutCapturePopover.h"
#include "MirelNotes/Preferences/ShortcutCaptureView.h"
#include "MirelNotes/Preferences/ShortcutRecorder.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int shortcutsTabTag = 2;
// Xvfb's usual keymap: Control, and Alt on Mod1; U at X keycode 30.
constexpr quint16 shortcutsX11Control = 0x04, shortcutsX11Alt = 0x08;
constexpr xcb_keycode_t shortcutsKeycodeU = 30;

class ShortcutsTabOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        delegate = std::make_unique<AppDelegate>(MirelTest::settings(), QStringLiteral("shortcuts.x11.") +
                                                 QUuid::createUuid().toString(QUuid::Id128));
        delegate->prefs().setFileTrees(
            {FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        client = std::make_unique<X11TestClient>(server().displayName());
        NotificationCenter::defaultCenter().addObserver(Notifications::tearOffNote, &observer,
                                                        [this](const QVariantMap&, QObject*) { ++newNotes; });
    }

    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
    }

    // Opens the preferences window (from the application's menu) on the Shortcuts tab.
    ShortcutsTab& openTab()
    {
        delegate->openPreferences();
        QWidget& window = delegate->preferencesWindow()->window();
        EXPECT_TRUE(waitUntil([&] { return client->isMapped(xcb_window_t(window.winId())); }));
        PreferencesView& view = *delegate->preferencesWindow()->view();
        view.selectTab(shortcutsTabTag);
        QApplication::processEvents();
        return *qobject_cast<ShortcutsTab*>(view.tabContent(shortcutsTabTag));
    }

    // Ctrl+, in the open shade, then a click on the tab's title.
    ShortcutsTab* openTabFromTheShade()
    {
        auto* shade = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
        if (!shade)
            return nullptr;
        shade->expandShade(true);
        const bool shadeActive = waitUntil([&] {
            return shade->isOpen() && !shade->isAnimating() && shade->window().isActiveWindow();
        });
        const auto shown = [&] {
            const PreferencesWindowController* preferences = delegate->preferencesWindow();
            return preferences && preferences->window().isVisible()
                && client->isMapped(xcb_window_t(preferences->window().winId()));
        };
        if (!shadeActive || !press(QStringLiteral("ctrl+comma")) || !waitUntil(shown))
            return nullptr;
        PreferencesView& view = *delegate->preferencesWindow()->view();
        const QTabBar& titles = *view.tabs().tabBar();
        const QPoint title = titles.mapToGlobal(titles.tabRect(int(view.tags().indexOf(shortcutsTabTag))).center());
        if (!server().xdotool({QStringLiteral("mousemove"), QString::number(title.x()), QString::number(title.y()),
                               QStringLiteral("click"), QStringLiteral("1")})
            || !waitUntil([&] { return view.selectedTag() == shortcutsTabTag; }))
            return nullptr;
        return qobject_cast<ShortcutsTab*>(view.tabContent(shortcutsTabTag));
    }

    // A real click on the recorder, then the chord typed into its pop-up.
    bool record(ShortcutRecorder& recorder, const QString& chord)
    {
        const QPoint centre = recorder.mapToGlobal(recorder.rect().center());
        return server().xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                                 QStringLiteral("click"), QStringLiteral("1")})
            && waitUntil([&] {
                   return recorder.popover() && recorder.popover()->isVisible()
                       && QApplication::focusWidget() == &recorder.popover()->captureView();
               })
            && press(chord)
            && waitUntil([&] { return !recorder.isCapturing(); });
    }

    bool press(const QString& chord) const { return server().xdotool({QStringLiteral("key"), chord}); }

    void screenshot(const QString& name) const
    {
        QApplication::processEvents();
        const QWidget& window = delegate->preferencesWindow()->window();
        const std::optional<QRect> frame = client->frame(xcb_window_t(window.winId()));
        ASSERT_TRUE(frame.has_value());
        EXPECT_TRUE(client->grabScreen().copy(*frame).save(MirelTest::screenshotPath(name)));
    }

    QTemporaryDir vault;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<X11TestClient> client;
    QObject observer;
    int newNotes = 0;
};

TEST_F(ShortcutsTabOnX11, ARecordedChordFiresItsActionAndTheOldOneNoLongerDoes)
{
    ASSERT_EQ(delegate->globalInput().hotkeyState(GlobalHotKeys::stickyNoteId), GlobalHotKeys::State::registered);
    ASSERT_TRUE(press(QStringLiteral("ctrl+alt+y")));
    ASSERT_TRUE(waitUntil([&] { return newNotes == 1; })) << "the default chord is live";

    ShortcutsTab* tab = openTabFromTheShade();
    ASSERT_NE(tab, nullptr);
    GlobalShortcutRow& row = *tab->globalRows().at(1);
    ASSERT_EQ(row.title().text(), QStringLiteral("New floating note"));
    auto* page = qobject_cast<QScrollArea*>(delegate->preferencesWindow()->view()->tabs().currentWidget());
    page->ensureWidgetVisible(&row);
    QApplication::processEvents();
    ASSERT_TRUE(record(row.recorder(), QStringLiteral("ctrl+alt+j")));
    EXPECT_EQ(delegate->prefs().stickyNoteKeyCode(), 38);
    EXPECT_EQ(delegate->prefs().stickyNoteModifiers(), KeyBinding::command | KeyBinding::option);
    EXPECT_EQ(row.recorder().text(), QStringLiteral("Ctrl+Alt+J"));
    EXPECT_EQ(newNotes, 1) << "the chord typed into the pop-up was recorded, not fired";
    EXPECT_EQ(delegate->globalInput().hotkeyState(GlobalHotKeys::stickyNoteId), GlobalHotKeys::State::registered);
    EXPECT_TRUE(row.note().isHidden());
    screenshot(QStringLiteral("shortcuts-tab"));

    // X delivers in order: once the later press has fired, the earlier one would have too.
    ASSERT_TRUE(press(QStringLiteral("ctrl+alt+y")));
    ASSERT_TRUE(press(QStringLiteral("ctrl+alt+j")));
    ASSERT_TRUE(waitUntil([&] { return newNotes >= 2; })) << "the new chord fires";
    EXPECT_EQ(newNotes, 2) << "the old chord no longer does";
}

TEST_F(ShortcutsTabOnX11, AChordAnotherProgramHoldsShowsThatItIsInUse)
{
    ASSERT_TRUE(client->grabKey(shortcutsKeycodeU, shortcutsX11Control | shortcutsX11Alt));
    ShortcutsTab& tab = openTab();
    GlobalShortcutRow& row = *tab.globalRows().at(0);
    ASSERT_TRUE(row.note().isHidden()) << "the default chord was taken";

    ASSERT_TRUE(record(row.recorder(), QStringLiteral("ctrl+alt+u")));
    EXPECT_EQ(delegate->prefs().toggleShadeKeyCode(), 32);
    EXPECT_EQ(delegate->prefs().toggleShadeModifiers(), KeyBinding::command | KeyBinding::option)
        << "stored all the same";
    EXPECT_EQ(delegate->globalInput().hotkeyState(GlobalHotKeys::toggleShadeId), GlobalHotKeys::State::inUse);
    EXPECT_FALSE(row.note().isHidden());
    EXPECT_EQ(row.note().text(), QStringLiteral("In use by another program or shortcut"));
    screenshot(QStringLiteral("shortcuts-tab-in-use"));

    ASSERT_TRUE(record(row.recorder(), QStringLiteral("ctrl+alt+k")));
    EXPECT_EQ(delegate->globalInput().hotkeyState(GlobalHotKeys::toggleShadeId), GlobalHotKeys::State::registered);
    EXPECT_TRUE(row.note().isHidden()) << "the note goes once the system took the chord";
}

} // namespace
