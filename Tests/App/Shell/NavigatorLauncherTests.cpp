/*
 * Checks when the navigator window is made, reused, given its store and dropped, and where a note
 * picked in it ends up. Requests come in as notifications or through the delegate's menu call and
 * end in a factory, which most tests replace with one that makes a fake window. The tests then
 * play the user by calling the callbacks the launcher stored in the fake, and read the results
 * from the store, the preferences, the fake shade and the log. Dropped windows are destroyed only
 * when the event loop runs, so settle separates "dropped" from "gone".
 */
#include "MirelNotes/Shell/NavigatorLauncher.h"

#include "MirelNotes/Navigator/NavigatorWindowController.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "Support/TestEnvironment.h"

#include "DelegateWithStore.h"
#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/ShadeController/StickyNoteCoordinator.h"

#include "Core/Notes/SaveTestSupport.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "Support/Settle.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A navigator without windows: it records what the shell asks of it and hands
// the test its callbacks, as the user's clicks would call them.
class FakeNavigator : public NavigatorWindow {
public:
    // The counter belongs to the test. It goes up here and down in the destructor, so it holds the
    // number of windows not yet destroyed.
    explicit FakeNavigator(int& liveCount)
        : live(liveCount)
    {
        ++live;
    }
    ~FakeNavigator() override
    {
        // Imitates a window that reports its disposal while it is already being destroyed. The
        // launcher's callback then runs in the middle of its own clean-up.
        if (disposeWhenDestroyed && dispose)
            dispose();
        --live;
    }

    void setOnOpenFile(OpenFile callback) override { openFile = std::move(callback); }
    void setOnDispose(Dispose callback) override { dispose = std::move(callback); }
    void setNoteStore(NoteStore* store) override
    {
        // Recorded like the other calls, because the tests also check that the store is given
        // before the window is shown.
        calls << QStringLiteral("store");
        noteStore = store;
    }
    void bringForward() override { calls << QStringLiteral("forward"); }
    void setContentVisible(bool visible) override { calls << (visible ? QStringLiteral("visible") : QStringLiteral("hidden")); }
    void close() override { calls << QStringLiteral("close"); }

    int& live;
    OpenFile openFile;
    Dispose dispose;
    NoteStore* noteStore = nullptr;
    QStringList calls;
    bool disposeWhenDestroyed = false;
};

// Records each note it is asked to float along with the group that came with it.
class FakeStickyNotes : public StickyNoteCoordinator {
public:
    void openURLAsFloatingNote(const QUrl& url, int groupIndex) override { opened.append({url, groupIndex}); }
    QList<std::pair<QUrl, int>> opened;
};

// One entry for each run of the factory: the mode and store it was given.
struct Made {
    NavigatorWindowMode mode;
    NoteStore* store;
};

class NavigatorLauncherTest : public DelegateWithStore {
protected:
    NavigatorLauncherTest()
    {
        // The launch in the base constructor has already installed the real window's factory, so
        // this one replaces it. No navigator exists before the first request, so none is made by
        // the old factory.
        delegate.navigator().setFactory([this](NoteStore& noteStore, AppPreferences& prefs, AppState& state,
                                               NavigatorWindowMode mode) -> std::unique_ptr<NavigatorWindow> {
            // Compared by address: the navigator must get the delegate's own preferences and
            // state, not copies.
            EXPECT_EQ(&prefs, &delegate.prefs());
            EXPECT_EQ(&state, &delegate.appState());
            made.append({mode, &noteStore});
            return std::make_unique<FakeNavigator>(live);
        });
    }

    // The cast holds because this fixture's factory makes nothing but fakes. It gives null when
    // there is no navigator.
    FakeNavigator* navigator() { return static_cast<FakeNavigator*>(delegate.navigator().navigatorController()); }
    // The logger hands entries to the log store through the event loop.
    static int logLines(const QString& text)
    {
        settle();
        int count = 0;
        for (const LogEntry& entry : LogStore::shared().entries())
            count += entry.message.contains(text) ? 1 : 0;
        return count;
    }
    static void settle() { MirelTest::settle({.turns = 1}); }

    QList<Made> made;
    int live = 0;
};

TEST_F(NavigatorLauncherTest, ItIsMadeOnceInTheSetModeAndShownAtEveryRequest)
{
    // Set before the first request, because the mode is handed to the factory when the window is
    // made.
    delegate.prefs().setNavigatorWindowMode(NavigatorWindowMode::normal);
    post(Notifications::showNavigator);
    ASSERT_NE(navigator(), nullptr);
    EXPECT_EQ(made.size(), 1);
    EXPECT_EQ(made.front().mode, NavigatorWindowMode::normal);
    EXPECT_EQ(made.front().store, store);
    EXPECT_EQ(navigator()->noteStore, store);
    EXPECT_EQ(navigator()->calls, (QStringList{"store", "forward", "visible"}));

    FakeNavigator* first = navigator();
    // Takes the store away by hand, so that finding it again proves the second request set it.
    // This call is recorded too, so the list is cleared after it.
    navigator()->setNoteStore(nullptr);
    navigator()->calls.clear();
    delegate.showNavigatorMenu(); // the menu's "Navigator" and hot key 4
    EXPECT_EQ(navigator(), first) << "reused";
    EXPECT_EQ(made.size(), 1);
    EXPECT_EQ(navigator()->noteStore, store) << "given the store again";
    EXPECT_EQ(navigator()->calls, (QStringList{"store", "forward", "visible"}));
}

// The navigator lists the vault session's store and needs no shade for that.
TEST_F(NavigatorLauncherTest, ItIsMadeOverTheSessionsStoreWithOrWithoutAShade)
{
    // Uses launchers of its own, as the shade is fetched through a callback fixed at construction.
    for (const bool withShade : {true, false}) {
        int windows = 0;
        // Stays empty if the factory never ran, which the comparison below would report.
        std::optional<NoteStore*> listed;
        NavigatorLauncher launcher(
            delegate.appState(), delegate.prefs(), delegate.desktop().revealer, delegate.standardDefaults(), delegate.imageLoader(),
            delegate.commands(), [this]() -> AppServices& { return delegate.services(); },
            [this, withShade]() -> ShadeControl* { return withShade ? shade.get() : nullptr; });
        launcher.setFactory([&](NoteStore& noteStore, AppPreferences&, AppState&, NavigatorWindowMode) {
            listed = &noteStore;
            return std::make_unique<FakeNavigator>(windows);
        });
        launcher.handleShowNavigator();
        EXPECT_EQ(windows, 1) << withShade;
        EXPECT_EQ(listed, std::optional<NoteStore*>(store)) << withShade;
    }
}

TEST_F(NavigatorLauncherTest, WithoutAFactoryNothingIsMadeAndTheLackIsLoggedOnce)
{
    // An empty factory stands for a shell that has no navigator to offer.
    delegate.navigator().setFactory({});
    const QString lack = QStringLiteral("navigator is not available");
    // Entries still on their way from the launch are delivered first, so that the clearing removes
    // them as well.
    settle();
    LogStore::shared().clear();
    post(Notifications::showNavigator);
    // The second request must fail silently; with a log line for each, the count below would be 2.
    post(Notifications::showNavigator);
    EXPECT_EQ(delegate.navigator().navigatorController(), nullptr);
    EXPECT_EQ(logLines(lack), 1);
}

TEST_F(NavigatorLauncherTest, ANoteOfAnotherGroupSwitchesOpensAndBringsTheShadeForward)
{
    post(Notifications::showNavigator);
    const QUrl picked = note(QStringLiteral("elsewhere"));
    // Shut, so that the pick has to slide it open.
    shade->open = false;
    shade->calls.clear();

    // The arguments are the note, its group and whether it should float.
    navigator()->openFile(picked, 3, false);
    EXPECT_EQ(store->activeGroup(), 3);
    EXPECT_EQ(delegate.prefs().activeTabGroup(), 3);
    EXPECT_EQ(store->selectedURL(), std::optional<QUrl>(picked));
    // The group switch comes first, then the slide, then the raise, so the shade opens already
    // showing the right group.
    EXPECT_EQ(shade->calls, (QStringList{"refresh pull tab", "expand animated", "bring forward"}));

    // The same group, the shade open: no switch and no slide.
    const QUrl second = note(QStringLiteral("second"));
    shade->calls.clear();
    navigator()->openFile(second, 3, false);
    EXPECT_EQ(store->selectedURL(), std::optional<QUrl>(second));
    EXPECT_EQ(shade->calls, QStringList{"bring forward"});
}

TEST_F(NavigatorLauncherTest, ARefusedSwitchOpensNothingInTheWrongGroup)
{
    post(Notifications::showNavigator);
    // Placed in a subfolder so that this folder alone can be made read-only while the rest of the
    // vault stays writable.
    const QUrl locked = note(QStringLiteral("locked/n"));
    store->tabs().openTab(locked);
    SaveTest::ReadOnlyFolder readOnly(vaultPath(QStringLiteral("locked")));
    // Some accounts and file systems ignore the permission, root above all. The save would then
    // succeed and there would be no refusal to test.
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";
    // Unsaved text has to be written before the group can change. That write fails in the
    // read-only folder, and so the switch is refused.
    store->updateContent(QStringLiteral("typed before the pick"));
    const QUrl picked = note(QStringLiteral("picked"));
    shade->calls.clear();

    navigator()->openFile(picked, 2, false);
    EXPECT_EQ(store->activeGroup(), 1);
    EXPECT_EQ(delegate.prefs().activeTabGroup(), 1);
    EXPECT_FALSE(store->openTabs().contains(picked));
    // The note with the unsaved text stays in front, so what was typed is not left behind in
    // another group.
    EXPECT_EQ(store->selectedURL(), std::optional<QUrl>(locked));
    EXPECT_TRUE(shade->calls.isEmpty());
    EXPECT_TRUE(store->fileErrorNotice().has_value()) << "the store says why";
}

TEST_F(NavigatorLauncherTest, AFloatingOpenGoesToTheStickyNotesOrIsLoggedOnce)
{
    post(Notifications::showNavigator);
    const QUrl picked = note(QStringLiteral("floating"));
    const QList<QUrl> tabsBefore = store->openTabs();
    const QString lack = QStringLiteral("Sticky notes are not available");
    settle();
    LogStore::shared().clear();
    // The fake shade has no sticky notes yet. Both picks are dropped, only the first is logged,
    // and neither falls back to opening a tab.
    navigator()->openFile(picked, 2, true);
    navigator()->openFile(picked, 2, true);
    EXPECT_EQ(logLines(lack), 1);
    EXPECT_EQ(store->openTabs(), tabsBefore);

    FakeStickyNotes stickyNotes;
    shade->sticky = &stickyNotes;
    shade->calls.clear();
    navigator()->openFile(picked, 2, true);
    // One entry, not three: the two earlier picks were not kept for later.
    ASSERT_EQ(stickyNotes.opened.size(), 1);
    EXPECT_EQ(stickyNotes.opened.front(), std::make_pair(picked, 2));
    EXPECT_EQ(store->activeGroup(), 1) << "the shade stays on its group";
    EXPECT_EQ(store->openTabs(), tabsBefore);
    EXPECT_TRUE(shade->calls.isEmpty());
    // The coordinator is local to this test while the shade lives on until the fixture is
    // destroyed.
    shade->sticky = nullptr;
}

TEST_F(NavigatorLauncherTest, DisposalDropsTheNavigatorAndEmptiesTheLog)
{
    post(Notifications::showNavigator);
    AppLogger::log(QStringLiteral("a line the log window showed"), QStringLiteral("app"), LogEntry::Level::info);
    // Makes sure the line did reach the log store, or the empty log below would prove nothing.
    ASSERT_EQ(logLines(QStringLiteral("a line the log window showed")), 1);

    // The callback is held by the window itself. Destroying the window during the call would also
    // destroy the function being run, so the launcher lets go of it now and destroys it later.
    navigator()->dispose();
    EXPECT_EQ(delegate.navigator().navigatorController(), nullptr);
    EXPECT_TRUE(LogStore::shared().entries().isEmpty());
    EXPECT_EQ(live, 1) << "the window finishes closing before it goes";
    settle();
    EXPECT_EQ(live, 0);

    post(Notifications::showNavigator);
    EXPECT_EQ(made.size(), 2) << "the next request makes a new one";
    EXPECT_EQ(live, 1);
}

TEST_F(NavigatorLauncherTest, AModeChangeHidesAndDropsItSoTheNextRequestUsesTheNewMode)
{
    post(Notifications::showNavigator);
    FakeNavigator* first = navigator();
    first->calls.clear();
    delegate.setShadeController(nullptr); // this observer needs no shade

    delegate.prefs().setNavigatorWindowMode(NavigatorWindowMode::normal);
    post(Notifications::navigatorWindowModeChanged);
    // Reading the dropped window is still possible here, because it is destroyed only in the
    // settle below.
    EXPECT_EQ(first->calls, QStringList{"close"});
    EXPECT_EQ(delegate.navigator().navigatorController(), nullptr);
    settle();
    EXPECT_EQ(live, 0);
    post(Notifications::navigatorWindowModeChanged); // none to hide
    EXPECT_EQ(live, 0);

    delegate.setShadeController(shade.get());
    post(Notifications::showNavigator);
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made.back().mode, NavigatorWindowMode::normal);
}

TEST_F(NavigatorLauncherTest, ALateDisposalOfADroppedNavigatorKeepsTheNewOne)
{
    post(Notifications::showNavigator);
    // Copied out, since the window that holds it is destroyed before the copy is called.
    const NavigatorWindow::Dispose dispose = navigator()->dispose;
    post(Notifications::navigatorWindowModeChanged);
    settle();
    post(Notifications::showNavigator);
    FakeNavigator* second = navigator();

    dispose(); // the first window's close, arriving after the mode change
    // A launcher that dropped whatever it held at the moment would lose the second window here.
    EXPECT_EQ(navigator(), second) << "only the navigator that closes is dropped";
    settle();
    EXPECT_EQ(live, 1);
}

TEST_F(NavigatorLauncherTest, AWindowThatAnnouncesItsDisposalAsItIsDestroyedGoesOnce)
{
    // Declared outside the block so that it can be read after the launcher and its window are
    // gone.
    int windows = 0;
    {
        NavigatorLauncher launcher(delegate.appState(), delegate.prefs(), delegate.desktop().revealer,
                                   delegate.standardDefaults(), delegate.imageLoader(), delegate.commands(),
                                   [this]() -> AppServices& { return delegate.services(); },
                                   [this]() -> ShadeControl* { return shade.get(); });
        launcher.setFactory([&windows](NoteStore&, AppPreferences&, AppState&, NavigatorWindowMode) {
            auto window = std::make_unique<FakeNavigator>(windows);
            window->disposeWhenDestroyed = true;
            return window;
        });
        launcher.handleShowNavigator();
        ASSERT_EQ(windows, 1);
    }
    // Runs whatever the disposal may have queued, now that the launcher no longer exists.
    settle();
    // Destroying the window again would take the counter to -1.
    EXPECT_EQ(windows, 0);
}

// What the running application does: the launch installs the real window.
class NavigatorLaunchedTest : public DelegateWithStore {
protected:
    // Hides nothing but adds to the plain event loop turn: objects passed to deleteLater are not
    // necessarily deleted by processing events, so their deletion is asked for here.
    static void settle() { MirelTest::settle({.deferredDeletes = true}); }
};

TEST_F(NavigatorLaunchedTest, TheMenuAndHotKeyOpenTheRealNavigatorWindow)
{
    delegate.showNavigatorMenu(); // the menu's "Navigator" and hot key 4
    // Null if the launch had installed any other kind of window.
    auto* window = dynamic_cast<NavigatorWindowController*>(delegate.navigator().navigatorController());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->panel().isVisible());
    EXPECT_TRUE(window->navState().isVisible());
    EXPECT_EQ(window->mode(), delegate.prefs().navigatorWindowMode());
    settle();
    window->panel().grab().toImage().save(MirelTest::screenshotPath(QStringLiteral("navigator-from-menu")));

    // The controller's own close only hides the panel, unlike closing the panel itself further
    // down.
    window->close();
    EXPECT_FALSE(window->panel().isVisible());
    delegate.showNavigatorMenu();
    EXPECT_EQ(delegate.navigator().navigatorController(), window) << "kept while hidden";
    EXPECT_TRUE(window->panel().isVisible());

    // Turns null when the controller is destroyed, so its end can be watched without touching the
    // raw pointer, which must not be used after that.
    const QPointer<NavigatorWindowController> alive(window);
    window->panel().close(); // the title bar's close button disposes of it
    EXPECT_EQ(delegate.navigator().navigatorController(), nullptr);
    EXPECT_NE(alive, nullptr) << "destroyed a turn later, not inside its own callback";
    settle();
    EXPECT_EQ(alive, nullptr);
}

} // namespace
