/*
 * Drives an AppDelegate through start-up, menus, hot keys, pointer events, preferences and
 * shutdown, and judges it by what it does to a fake shade that records each request as a short
 * text in its calls list. The offscreen cases share one fixture and attach the fake by hand, so a
 * case can act before and after a shade exists. The X11 cases start a private server, press real
 * keys and buttons through xdotool, and use a second client to see which chords are held. The log
 * store, notification centre, pointer position, window icon and registered openers belong to the
 * whole program, so cases that depend on them clear or set them first. Sessions, settings and
 * factories are put in place before the launch, which acts on them.
 */
#include "MirelNotes/Shell/AppDelegate.h"

#include "MirelNotes/Editor/TextUndoHandle.h"
#include "MirelNotes/Platform/GlobalInputMonitor.h"
#include "MirelNotes/Preferences/PreferencesView.h"
#include "MirelNotes/Preferences/PreferencesWindowController.h"
#include "MirelNotes/Shell/HotKeyActions.h"
#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Ui/ImagePreviewPresenter.h"
#include "MirelNotes/Ui/NotePreviewOpener.h"
#include "MirelNotes/Ui/RevisionHistoryOpener.h"
#include "MirelNotes/Windows/ImagePreviewWindowController.h"
#include "MirelNotes/Windows/LogWindowController.h"
#include "MirelNotes/Windows/NotePreviewWindowOpener.h"
#include "MirelNotes/Ui/RevisionWindowControl.h"
#include "MirelNotes/Shade/ShadeHooks.h"
#include "MirelNotes/Shade/ShadeWindow.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/RecoveryCopy.h"
#include "ShellTestDoubles.h"
#include "Support/XvfbServer.h"
// The other X client of the platform tests, built into this program as well.
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/KeyBinding.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace {

// Marker key for the shutdown test: it is written to the preferences during the sticky step and
// then looked for in the file.
const QString stickyKey = QStringLiteral("openStickyNotes");
// The server hands out device ids, so the test finds its pointer by this name and sets the
// property below on it.
const QByteArray testPointer = QByteArrayLiteral("Virtual core XTEST pointer");
const QByteArray naturalScrolling = QByteArrayLiteral("libinput Natural Scrolling Enabled");

// The store is shared by the whole program, so the result can hold entries of earlier cases. A
// case that looks at the first entry, or counts a common text, clears the store before it acts.
QList<LogEntry> loggedEntries()
{
    QCoreApplication::processEvents(); // the logger appends on the next turn
    return LogStore::shared().entries();
}

// Counts entries, not occurrences: a message that contains the fragment twice adds one. The match
// is case sensitive and may stand anywhere in the message, so the fragment must be specific enough
// not to hit lines of other cases.
int loggedCount(const QString& fragment)
{
    int count = 0;
    for (const LogEntry& entry : loggedEntries())
        count += entry.message.contains(fragment) ? 1 : 0;
    return count;
}

// What the preferences suite holds on disk right now.
QJsonObject suiteOnDisk(AppPreferences& prefs)
{
    // Reads the file instead of asking the preferences object, so a value that was set but not yet
    // synchronised does not show up here. The shutdown tests rest on that difference.
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/MirelNotes/")
               + prefs.defaults().domain() + QStringLiteral(".json"));
    // A suite that was never written reads as an empty object, so a contains() check on it gives
    // false instead of stopping the test.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that is not valid JSON gives a null document, whose object() is empty, so it looks the
    // same as a missing file.
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Offscreen fixture with a delegate that has not been launched and a fake shade that is not yet
// attached. Each case chooses when either happens, as many of them compare the behaviour with and
// without a shade.
class AppDelegateTest : public ::testing::Test {
protected:
    // Set before any case can launch the delegate, so the start-up builds no real shade and the
    // fake stays the one that receives the calls. The members are already constructed when this
    // body runs.
    AppDelegateTest() { delegate.setShadeFactory(noShade); }

    // Must stay declared before the shade, which is built from this delegate's application state.
    // Members are destroyed in reverse order, so the state also outlives the fake.
    AppDelegate delegate{MirelTest::settings()};
    FakeShade shade{delegate.appState()};

    // Hands over a plain pointer to the fixture's member, so the fixture keeps the fake and can
    // read its calls after the delegate has shut down.
    void attachShade() { delegate.setShadeController(&shade); }

    // Puts the shade and the pointer where a case of the handler tables says.
    void arrange(bool windowMode, bool pinned, bool open, bool animating, QPoint pointer)
    {
        // Sets the state directly instead of calling the fake's setWindowMode(), which would
        // record a call of its own. The list is emptied as well, so a table row compares only what
        // its own event caused.
        delegate.appState().setIsWindowMode(windowMode);
        delegate.appState().setIsPinned(pinned);
        shade.open = open;
        shade.animating = animating;
        shade.calls.clear();
        QCursor::setPos(pointer);
        // The handlers decide by the pointer's place, so a move the platform did not carry out
        // would make the row test a different spot. The check tells that apart from a wrong
        // decision of the handler.
        ASSERT_EQ(QCursor::pos(), pointer);
    }
};

TEST_F(AppDelegateTest, StartUpLogsFirstThenBuildsMenusAndTheStatusItem)
{
    // Without this the first entry could come from an earlier case, and the test could not tell
    // what this start-up logs first.
    LogStore::shared().clear();
    delegate.applicationDidFinishLaunching();
    const QList<LogEntry> entries = loggedEntries();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first().category, QStringLiteral("startup"));
    // Only the end is compared, so whatever the message holds before the closing bracket may
    // differ from run to run.
    EXPECT_TRUE(entries.first().message.endsWith(QStringLiteral("] applicationDidFinishLaunching")));
    // Stops the case on a wrong number of menus, as the index below would otherwise reach past the
    // end of the list.
    ASSERT_EQ(delegate.mainMenus().size(), 4u);
    ASSERT_NE(delegate.statusItem(), nullptr);
    EXPECT_EQ(delegate.statusItem()->toolTip(), QStringLiteral("Mirel Notes"));
    EXPECT_FALSE(delegate.statusItem()->icon().isNull());
    EXPECT_EQ(delegate.statusItem()->contextMenu(), delegate.statusItemMenu());
    // No updater on Linux: both "Check for Updates…" items show disabled.
    EXPECT_FALSE(findAction(*delegate.mainMenus()[0], QStringLiteral("Check for Updates…"))->isEnabled());
    EXPECT_FALSE(findAction(*delegate.statusItemMenu(), QStringLiteral("Check for Updates…"))->isEnabled());
}

TEST_F(AppDelegateTest, StatusMenuShadeItemsWaitForAShade)
{
    delegate.applicationDidFinishLaunching();
    const QStringList titles{QStringLiteral("Show / Hide Notes"), QStringLiteral("Navigator"), QStringLiteral("Window Mode")};
    for (const QString& title : titles)
        EXPECT_FALSE(findAction(*delegate.statusItemMenu(), title)->isEnabled()) << title.toStdString();
    // The shade arrives after the menu was built, so the items must follow the controller and
    // cannot be settled once at start-up. Taking the shade away below must disable them again.
    attachShade();
    for (const QString& title : titles)
        EXPECT_TRUE(findAction(*delegate.statusItemMenu(), title)->isEnabled()) << title.toStdString();
    delegate.setShadeController(nullptr);
    EXPECT_FALSE(findAction(*delegate.statusItemMenu(), titles.first())->isEnabled());
}

// A copy of unsaved text left by a killed run is told with the start's other
// notices, held until the shade is open (StartUpNotices): not in a toast of
// the start, whose time would run out before the user pulls the shade down.
TEST_F(AppDelegateTest, ACopyLeftByAKilledRunIsToldOnceTheShadeIsOpen)
{
    // The copy goes into the folder the application itself searches, and it has to be there before
    // the launch. It is closed at the end of the inner block, so its text is on disk by then.
    const QString folder = RecoveryCopy::defaultFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString left = folder + QStringLiteral("/Plan (unsaved).md");
    {
        QFile copy(left);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("typed before the kill\n");
    }
    // A guard instead of a last statement, because a failing ASSERT returns from the test early. A
    // copy left behind would be reported again by later launches.
    const auto removeCopy = qScopeGuard([&left] { QFile::remove(left); });
    delegate.applicationDidFinishLaunching();
    const QStringList notices = delegate.services().noteStore().startUpNotices();
    // The size is asserted before first() is used, and the notices are printed on failure to show
    // which other one came in.
    ASSERT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
    EXPECT_TRUE(notices.first().startsWith(QStringLiteral("Text not saved when Mirel Notes last ended is kept in ")));
    EXPECT_TRUE(notices.first().contains(left));
    EXPECT_FALSE(delegate.appState().showToast()) << "no toast runs out while the shade is closed";
}

TEST_F(AppDelegateTest, WithoutATraySaysSoOnceAndRunsOn)
{
    // A precondition of the case: with a tray present the message would rightly be absent, and the
    // count below would say nothing.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    LogStore::shared().clear();
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(loggedCount(QStringLiteral("No system tray")), 1);
}

TEST_F(AppDelegateTest, ShutdownWritesPendingSavesFirstAndSnapshotsOnlyWithHistoryOn)
{
    // Runs the whole shutdown twice with a new delegate each time, since a delegate shuts down
    // once. The only setting that differs is the revision history.
    for (const bool history : {false, true}) {
        AppDelegate local{MirelTest::settings()};
        FakeShade fake(local.appState());
        local.setShadeController(&fake);
        local.prefs().setRevisionHistoryEnabled(history);
        bool stickyOnDiskAtSnapshot = false;
        bool stickyOnDiskAtPrune = false;
        // Sets the key in memory during the sticky step and does not synchronise. If the snapshot
        // step then finds it in the file, the shutdown itself must have written the suite between
        // those two steps.
        fake.onSticky = [&] { local.prefs().defaults().set(stickyKey, QVariantList{QStringLiteral("note")}); };
        fake.onSnapshot = [&] { stickyOnDiskAtSnapshot = suiteOnDisk(local.prefs()).contains(stickyKey); };
        local.applicationWillTerminate();
        // Read after the shutdown has returned, so it shows that the key is in the file by the
        // end. It matters most with the history off, where no snapshot step looks at the file.
        stickyOnDiskAtPrune = suiteOnDisk(local.prefs()).contains(stickyKey);
        const QStringList expected = history
            ? QStringList{QStringLiteral("flush"), QStringLiteral("sticky"), QStringLiteral("snapshot"), QStringLiteral("prune")}
            : QStringList{QStringLiteral("flush"), QStringLiteral("sticky"), QStringLiteral("prune")};
        EXPECT_EQ(fake.calls, expected) << history;
        // With the history off the snapshot callback never runs and its flag stays false.
        // Comparing with the setting therefore covers both passes: true when a snapshot was taken,
        // false when none was.
        EXPECT_EQ(stickyOnDiskAtSnapshot, history) << "the suite is synchronised before the snapshot";
        EXPECT_TRUE(stickyOnDiskAtPrune);
        // Takes the marker out of the file again, so a later reader of the same suite cannot find
        // it there and pass without a new write.
        local.prefs().defaults().remove(stickyKey);
        local.prefs().defaults().synchronize();
    }
}

// The shade's editor and a sticky note on one file share one undo history only
// when the session's notes keep the editors' own kind of history.
TEST_F(AppDelegateTest, TheVaultSessionsNotesKeepTheEditorsUndoHistory)
{
    QTemporaryDir vault;
    AppDelegate local{MirelTest::settings()};
    // The vault is configured before services() is called here, so the session that answers below
    // has the note's folder among its trees.
    local.prefs().setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
    AppServices& session = local.services();
    // from() gives null for a handle that is not the editors' own kind. Both ways to a history are
    // checked: the factory used for open documents and the manager the store returns for one
    // particular note.
    EXPECT_NE(TextUndoHandle::from(session.openDocuments().makeUndoHandle()), nullptr);
    const QUrl note = QUrl::fromLocalFile(vault.filePath(QStringLiteral("note.md")));
    EXPECT_NE(TextUndoHandle::from(session.noteStore().undoManager(note)), nullptr);
}

TEST_F(AppDelegateTest, ARealNoteStoreKeepsAnEditMadeJustBeforeQuitting)
{
    const QString typed = QStringLiteral("typed just before quitting");
    // Each pass has its own folder, file and delegate, so the snapshot of one pass cannot be
    // counted in the other.
    for (const bool history : {false, true}) {
        QTemporaryDir vault;
        const QString note = vault.filePath(QStringLiteral("note.md"));
        QFile file(note);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Old content that differs from the typed text, so the file read at the end proves a save
        // and not merely that the note exists. It is written before the session starts, which lets
        // the start-up find and select it.
        file.write("old");
        file.close();
        AppDelegate local{MirelTest::settings()};
        local.prefs().setRevisionHistoryEnabled(history);
        local.prefs().setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        local.prefs().setActiveTabGroup(1); // group 0 opens its home page at start-up
        NoteStore& store = local.services().noteStore();
        // The selection depends on the folder having been read, so the walks must end first. The
        // edit below goes to the selected note, which is why the selection is asserted and not
        // assumed.
        MirelTest::waitForTreeWalks(store);
        ASSERT_EQ(store.selectedURL(), QUrl::fromLocalFile(note)) << "the start-up opens the newest note";
        // Unlike the recording fake, this one is given the real store, so the shutdown's flush
        // reaches the note and the file on disk can be checked.
        StoreShade storeShade(local.appState(), store);
        local.setShadeController(&storeShade);

        store.updateContent(typed); // well within the half second before a save
        // An empty list means that no save failed. The background work is awaited separately, and
        // before the file and the snapshots are read, since the shutdown returning does not
        // promise that such work has ended.
        EXPECT_TRUE(local.applicationWillTerminate().isEmpty()) << history;
        EXPECT_TRUE(local.waitForBackgroundWork(QDeadlineTimer(60'000))) << history;

        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), typed) << history;
        file.close();
        QStringList snapshots;
        // Joins trigger and content into one text for each snapshot. With the history on, the only
        // entry must be "quit: typed just before quitting"; "quit: old" would mean the snapshot
        // was taken before the save. A snapshot whose content cannot be read gives "quit: " and
        // fails as well.
        for (const Snapshot& snapshot : store.revisionStore().snapshots(note, vault.path()))
            snapshots << snapshot.trigger + QStringLiteral(": ")
                             + store.revisionStore().content(snapshot, note, vault.path()).value_or(QString());
        EXPECT_EQ(snapshots, history ? QStringList{QStringLiteral("quit: ") + typed} : QStringList()) << history;
    }
}

TEST_F(AppDelegateTest, ShutdownWithoutAShadeStillSynchronisesThePreferences)
{
    // The test never synchronises this value itself, so finding it in the file afterwards shows
    // that the shutdown did, even with no shade to ask.
    delegate.prefs().defaults().set(QStringLiteral("probe"), 42);
    EXPECT_TRUE(delegate.applicationWillTerminate().isEmpty());
    const QJsonObject disk = suiteOnDisk(delegate.prefs());
    EXPECT_TRUE(disk.contains(QStringLiteral("probe"))) << QJsonDocument(disk).toJson().toStdString();
}

// Both "Preferences…" entries, the shade's notification and the command
// itself open one window with fresh content, showing the history and the
// snapshots of the vault session's note store, with or without a shade.
TEST_F(AppDelegateTest, PreferencesOpenFromEachEntryWithTheSessionsHistoryStore)
{
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(delegate.preferencesWindow(), nullptr) << "made on the first opening";
    // The four ways in, each as a function, so that the same checks run after every one. Together
    // with the two shade settings below that makes eight openings of one window.
    const std::vector<std::pair<const char*, std::function<void()>>> openers{
        {"main menu", [this] { findAction(*delegate.mainMenus()[0], QStringLiteral("Preferences…"))->trigger(); }},
        {"status menu", [this] { findAction(*delegate.statusItemMenu(), QStringLiteral("Preferences…"))->trigger(); }},
        {"notification", [] { NotificationCenter::defaultCenter().post(Notifications::showPreferences); }},
        {"command", [this] { delegate.openPreferences(); }},
    };
    for (const bool withShade : {false, true}) {
        delegate.setShadeController(withShade ? &shade : nullptr);
        for (const auto& [name, open] : openers) {
            SCOPED_TRACE(std::string(name) + (withShade ? ", with a shade" : ", without a shade"));
            // Null on the very first opening. From the second one on, it is the controller that
            // each opener must use again.
            PreferencesWindowController* const shown = delegate.preferencesWindow();
            // A QPointer turns null when its view is destroyed. That proves the content was
            // replaced, which comparing addresses would not, as a new view can be placed where the
            // old one was.
            const QPointer<PreferencesView> before = shown ? shown->view() : nullptr;
            // Hidden before each opening, so that the visible window found below was brought up by
            // this opener and not left over from the one before.
            if (shown)
                shown->window().hide();
            open();
            ASSERT_NE(delegate.preferencesWindow(), nullptr);
            if (shown) {
                EXPECT_EQ(delegate.preferencesWindow(), shown) << "one window";
            }
            PreferencesWindowController& preferences = *delegate.preferencesWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return preferences.window().isVisible(); }));
            ASSERT_NE(preferences.view(), nullptr);
            EXPECT_TRUE(before.isNull()) << "fresh content";
            const PreferencesContext& context = preferences.view()->context();
            NoteStore& store = delegate.services().noteStore();
            // Compares addresses, not values: the page must work on the delegate's own
            // preferences, state and stores, as a change made in a copy would not reach the
            // session.
            EXPECT_EQ(&context.prefs, &delegate.prefs());
            EXPECT_EQ(&context.appState, &delegate.appState());
            EXPECT_EQ(&context.historyStore, &store.historyStore());
            EXPECT_EQ(&context.revisionStore, &store.revisionStore());
            EXPECT_EQ(&context.pluginStore, &delegate.services().pluginStore());
        }
    }
    EXPECT_TRUE(shade.calls.isEmpty()) << "the preferences ask nothing of the shade";
    delegate.setShadeController(nullptr);
    delegate.preferencesWindow()->window().hide();
}

TEST_F(AppDelegateTest, ShutdownRunsOnce)
{
    attachShade();
    delegate.applicationWillTerminate();
    delegate.applicationWillTerminate();
    // Counts single steps instead of the whole list, so the case does not depend on whether the
    // revision history adds a snapshot.
    EXPECT_EQ(shade.calls.count(QStringLiteral("flush")), 1);
    EXPECT_EQ(shade.calls.count(QStringLiteral("prune")), 1);
}

TEST_F(AppDelegateTest, AFailingSaveIsLoggedAndTheOtherStepsStillRun)
{
    attachShade();
    // The fake returns this list from its flush. It must come back unchanged to the caller, who
    // can show it, and also reach the log, while the steps after the flush go on.
    shade.flushFailures = {QStringLiteral("/vault/a.md: No space left on device")};
    const QStringList failures = delegate.applicationWillTerminate();
    EXPECT_EQ(failures, shade.flushFailures);
    EXPECT_EQ(loggedCount(QStringLiteral("/vault/a.md: No space left on device")), 1);
    EXPECT_TRUE(shade.calls.contains(QStringLiteral("sticky")));
    EXPECT_TRUE(shade.calls.contains(QStringLiteral("prune")));
}

TEST_F(AppDelegateTest, MenuQuitShowsFailuresBeforeTheProcessEnds)
{
    attachShade();
    QStringList shown;
    // Stands in for the dialog, which would otherwise wait for a user, and keeps the list it was
    // given.
    delegate.showQuitFailures = [&](const QStringList& failures) { shown = failures; };
    shade.flushFailures = {QStringLiteral("/vault/b.md: Permission denied")};
    bool quitSeen = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quitSeen = true; });
    // The zero timer fires once exec() is running. A quit asked for before that would find no loop
    // to end.
    QTimer::singleShot(0, &delegate, [&] { delegate.quitFromMenu(); });
    QTimer::singleShot(5000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_EQ(shown, shade.flushFailures);
    EXPECT_TRUE(quitSeen);
}

// The shade and floating sticky notes stay above ordinary windows: the dialog
// must too, or it opens under them and the quit seems to hang.
TEST_F(AppDelegateTest, TheQuitFailuresDialogStaysAboveEveryWindow)
{
    attachShade();
    shade.flushFailures = {QStringLiteral("/vault/b.md: Permission denied")};
    bool shown = false;
    Qt::WindowFlags flags;
    // The real dialog is used here, and it holds up quitFromMenu() until it is closed. A timer
    // still fires in the dialog's own loop, so it can find the modal window, note its flags and
    // close it to let the quit go on.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            flags = modal->windowFlags();
            modal->close();
        }
    });
    poll.start(20);
    QTimer::singleShot(0, &delegate, [&] { delegate.quitFromMenu(); });
    QTimer::singleShot(5000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    ASSERT_TRUE(shown) << "no dialog was shown";
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint)) << "the dialog opens under the shade";
}

TEST_F(AppDelegateTest, MenuQuitWithoutFailuresShowsNothing)
{
    attachShade();
    bool shown = false;
    delegate.showQuitFailures = [&](const QStringList&) { shown = true; };
    // Called with no event loop running. The flush can be checked straight after, because the
    // shutdown has run by the time quitFromMenu() returns.
    delegate.quitFromMenu();
    EXPECT_FALSE(shown);
    EXPECT_EQ(shade.calls.count(QStringLiteral("flush")), 1);
}

TEST_F(AppDelegateTest, QuitPlusSigtermShutsDownOnce)
{
    attachShade();
    delegate.showQuitFailures = [](const QStringList&) {};
    // Has to come before the signal is raised: the default action of SIGTERM would end the whole
    // test program.
    delegate.installEndings();
    QTimer::singleShot(0, &delegate, [&] {
        delegate.quitFromMenu();
        // Raised right after the menu's quit, while the loop has not yet ended, so both endings
        // are under way in the same turn.
        std::raise(SIGTERM);
    });
    QTimer::singleShot(5000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    // Gives a signal that was still waiting when the loop ended a chance to be handled. Otherwise
    // a second shutdown could go unnoticed by the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(shade.calls.count(QStringLiteral("flush")), 1);
}

class QuitSignalTest : public AppDelegateTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuitSignalTest, EachSignalEndsThroughTheShutdown)
{
    attachShade();
    // With the history off there is no snapshot step, so the list at the end can be compared as a
    // whole and in order.
    delegate.prefs().setRevisionHistoryEnabled(false);
    delegate.installEndings();
    bool timedOut = false;
    QTimer::singleShot(0, [] { std::raise(GetParam()); });
    // Records that it fired before it ends the loop, so a signal that did nothing is reported as a
    // time-out and not mistaken for a normal end.
    QTimer::singleShot(5000, qApp, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(shade.calls, (QStringList{QStringLiteral("flush"), QStringLiteral("sticky"), QStringLiteral("prune")}));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// The shade window refuses to close (closing slides it shut), and Qt's quit()
// gives up when a shown window refuses: each ending must still end the loop
// while the shade is on screen.
class QuitWithTheShadeShownTest : public AppDelegateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QuitWithTheShadeShownTest, TheProgramEnds)
{
    // True takes the menu's way out and false the signal's, so both are tried against the same
    // shown window.
    const bool fromMenu = GetParam();
    attachShade();
    delegate.showQuitFailures = [](const QStringList&) {};
    delegate.prefs().setRevisionHistoryEnabled(false);
    delegate.installEndings();
    ShadeWindow window;
    window.resize(300, 200);
    window.show();
    // The window must really be on screen, as a hidden one would not stand in the way of the quit
    // and the case would pass without testing anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool refused = false;
    QTimer::singleShot(0, &delegate, [&] {
        if (fromMenu)
            delegate.quitFromMenu();
        else
            std::raise(SIGTERM);
    });
    // Uses exit(1) and not quit(), because the shown window can refuse quit() and the test would
    // then hang. The status also tells the two ends apart: 0 from the delegate's ending, 1 from
    // this fallback.
    QTimer::singleShot(10000, qApp, [&] {
        refused = true;
        QCoreApplication::exit(1);
    });
    const int status = QApplication::exec();
    EXPECT_FALSE(refused);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shade.calls.count(QStringLiteral("flush")), 1);
}

INSTANTIATE_TEST_SUITE_P(MenuAndSignal, QuitWithTheShadeShownTest, ::testing::Bool());

TEST_F(AppDelegateTest, SessionEndSavesAndRunsOn)
{
    attachShade();
    delegate.commitSessionData();
    // Comparing the whole list shows that the session end flushes and runs none of the other
    // shutdown steps. The later shutdown must flush again, as text may be typed after the session
    // was saved.
    EXPECT_EQ(shade.calls, QStringList{QStringLiteral("flush")});
    delegate.applicationWillTerminate();
    EXPECT_EQ(shade.calls.count(QStringLiteral("flush")), 2) << "the session end is not the shutdown";
}

TEST_F(AppDelegateTest, BackgroundWorkIsAwaitedAndATimeOutIsLogged)
{
    // A deadline of zero has already passed, so the call can succeed only because there is nothing
    // to wait for.
    EXPECT_TRUE(delegate.waitForBackgroundWork(QDeadlineTimer(0))) << "nothing to wait for without a shade";
    attachShade();
    EXPECT_TRUE(delegate.waitForBackgroundWork(QDeadlineTimer(100)));
    // Makes the fake's work never end, so the wait uses up its 100 ms and gives false. The count
    // of one also shows that the two successful waits before it logged nothing.
    shade.drains = false;
    EXPECT_FALSE(delegate.waitForBackgroundWork(QDeadlineTimer(100)));
    EXPECT_EQ(loggedCount(QStringLiteral("did not finish")), 1);
}

TEST_F(AppDelegateTest, ReopenTurnsOnWindowModeThenBringsTheWindowForward)
{
    // The answer is false in all three calls; what differs is the effect. Without a shade nothing
    // happens, the next call turns window mode on, and the last finds it on and brings the window
    // forward.
    EXPECT_FALSE(delegate.applicationShouldHandleReopen());
    attachShade();
    EXPECT_FALSE(delegate.applicationShouldHandleReopen());
    EXPECT_FALSE(delegate.applicationShouldHandleReopen());
    EXPECT_EQ(shade.calls, (QStringList{QStringLiteral("window mode on"), QStringLiteral("bring forward")}));
}

TEST_F(AppDelegateTest, ShowHideNotesTogglesTheShade)
{
    // Without a shade this must do nothing; it is not among the calls expected at the end.
    delegate.toggleShade();
    attachShade();
    delegate.applicationDidFinishLaunching();
    QAction* item = findAction(*delegate.statusItemMenu(), QStringLiteral("Show / Hide Notes"));
    // The first trigger opens the shade. The second comes while it slides and is dropped, and the
    // third closes it. Of the three tray clicks, Trigger opens it again while Context and
    // DoubleClick add nothing, which leaves three calls for six actions.
    item->trigger();
    shade.animating = true;
    item->trigger();
    shade.animating = false;
    item->trigger();
    delegate.statusItemClicked(QSystemTrayIcon::Trigger);
    delegate.statusItemClicked(QSystemTrayIcon::Context);
    delegate.statusItemClicked(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(shade.calls, (QStringList{QStringLiteral("expand animated"), QStringLiteral("close"), QStringLiteral("expand animated")}));
}

TEST_F(AppDelegateTest, InWindowModeAClickBringsTheWindowForward)
{
    attachShade();
    shade.setWindowMode(true);
    shade.open = true;
    // Switching the mode recorded a call of its own, which is dropped here so that the list holds
    // just the two clicks.
    shade.calls.clear();
    delegate.toggleShade();
    delegate.statusItemClicked(QSystemTrayIcon::Trigger);
    EXPECT_EQ(shade.calls, (QStringList{QStringLiteral("bring forward"), QStringLiteral("bring forward")}));
    EXPECT_TRUE(delegate.appState().isWindowMode());
}

TEST_F(AppDelegateTest, ToggleSidebarNeedsTheShade)
{
    // Builds the main menu without the rest of the launch, which is all this case needs.
    delegate.setupMainMenu();
    QAction* item = findAction(*delegate.mainMenus()[3], QStringLiteral("Toggle Sidebar"));
    // With no shade attached the item leaves the sidebar as it is, visible. The same item flips it
    // on each trigger once there is a shade.
    item->trigger();
    EXPECT_TRUE(delegate.appState().sidebarVisible());
    attachShade();
    item->trigger();
    EXPECT_FALSE(delegate.appState().sidebarVisible());
    item->trigger();
    EXPECT_TRUE(delegate.appState().sidebarVisible());
}

TEST_F(AppDelegateTest, WindowModeItemsFlipWindowModeInBothMenus)
{
    delegate.applicationDidFinishLaunching();
    // Without a shade the item must ask for nothing, although it can be triggered. Afterwards one
    // menu turns the mode on and the other turns it off, so both act on the same state and not on
    // a check mark of their own.
    findAction(*delegate.mainMenus()[3], QStringLiteral("Window Mode"))->trigger();
    EXPECT_TRUE(shade.calls.isEmpty());
    attachShade();
    findAction(*delegate.mainMenus()[3], QStringLiteral("Window Mode"))->trigger();
    delegate.windowModeMenuItem()->trigger();
    EXPECT_EQ(shade.calls, (QStringList{QStringLiteral("window mode on"), QStringLiteral("window mode off")}));
}

TEST_F(AppDelegateTest, TheStatusMenuChecksWindowModeWhenItOpens)
{
    delegate.applicationDidFinishLaunching();
    delegate.appState().setIsWindowMode(true);
    // Emits the signal a menu gives just before it opens, as no menu is really shown here. The
    // check mark is brought up to date at that moment, so a change of the state alone would not be
    // visible yet.
    emit delegate.statusItemMenu()->aboutToShow();
    EXPECT_FALSE(delegate.windowModeMenuItem()->isChecked()) << "no shade yet";
    attachShade();
    emit delegate.statusItemMenu()->aboutToShow();
    EXPECT_TRUE(delegate.windowModeMenuItem()->isChecked());
    delegate.appState().setIsWindowMode(false);
    emit delegate.statusItemMenu()->aboutToShow();
    EXPECT_FALSE(delegate.windowModeMenuItem()->isChecked());
}

TEST_F(AppDelegateTest, NavigatorItemsPostShowNavigatorOnce)
{
    delegate.applicationDidFinishLaunching();
    // The context object of the observer below, which also counts the posts, so an item that
    // posted twice would show as a wrong number.
    QObject observer;
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(Notifications::showNavigator, &observer, [&](const QVariantMap& info, QObject* sender) {
        EXPECT_TRUE(info.isEmpty());
        EXPECT_EQ(sender, nullptr);
        ++posts;
    });
    // The main menu's item works before any shade is attached, unlike the one in the status menu.
    findAction(*delegate.mainMenus()[3], QStringLiteral("Navigator"))->trigger();
    EXPECT_EQ(posts, 1);
    attachShade(); // the status menu's item waits for a shade
    findAction(*delegate.statusItemMenu(), QStringLiteral("Navigator"))->trigger();
    EXPECT_EQ(posts, 2);
}

TEST_F(AppDelegateTest, ShowLogOpensOneLogWindowMadeOnItsFirstUse)
{
    delegate.applicationDidFinishLaunching();
    QAction* showLog = findAction(*delegate.mainMenus()[3], QStringLiteral("Show Log"));
    ASSERT_NE(showLog, nullptr);
    EXPECT_TRUE(showLog->isEnabled());
    EXPECT_EQ(delegate.logWindow(), nullptr) << "made on the first \"Show Log\"";
    showLog->trigger();
    ASSERT_NE(delegate.logWindow(), nullptr);
    QWidget& log = delegate.logWindow()->window();
    EXPECT_TRUE(log.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.isActiveWindow(); }));
    // Closing hides the window and leaves it alive: the reference taken above is used again after
    // this, and the next "Show Log" must bring back the same window.
    log.close();
    EXPECT_FALSE(log.isVisible());
    showLog->trigger();
    EXPECT_TRUE(log.isVisible()) << "the same window comes back";
    EXPECT_EQ(&delegate.logWindow()->window(), &log);
    log.hide();
}

// The top of the primary screen's available area, where the trigger zone begins.
int zoneTop()
{
    // The event tables give their points as offsets from this value, so they hold on a screen
    // whose available area does not start at zero. An offset of 10 lies in the zone and one of 100
    // below it.
    return QGuiApplication::primaryScreen()->availableGeometry().top();
}

// One row of the scroll table: the preference, the state of the shade, the pointer and the event,
// with the calls the fake must have recorded afterwards. An empty list means the scroll must be
// left alone.
struct ScrollCase {
    const char* name;
    // The user's preference, applied before the row is run. With automatic the event's own
    // inverted mark decides how its sign is read.
    ScrollDirection direction;
    bool windowMode;
    bool open;
    bool animating;
    QPoint pointer;
    // Negative for a scroll down and positive for one up, as the event reports it and before the
    // preference is applied.
    double deltaY;
    bool inverted;
    QStringList expected;
};

TEST_F(AppDelegateTest, ScrollsInTheTriggerZoneOpenOrReachTheOpenShade)
{
    const QPoint inZone(400, zoneTop() + 10);
    // At the same height as the point over the pull tab but to the left of it. The two rows
    // therefore differ only by the tab, which spans x from 300 to 399.
    const QPoint below(50, zoneTop() + 100);
    const QPoint overPullTab(350, zoneTop() + 100);
    shade.pullTab = QRect(300, zoneTop() + 90, 100, 30);
    const ScrollDirection down = ScrollDirection::down;
    // Two rows show the automatic setting: a delta of 1 marked inverted counts as a pull and opens
    // the shade, while the same delta without the mark is a plain scroll up and does nothing. With
    // the setting up, the unmarked 1 opens it too. A shade that is already open gets the scroll
    // passed on, as in "scroll 1".
    const std::vector<ScrollCase> cases{
        {"a scroll down opens a closed shade", down, false, false, false, inZone, -1, false, {"expand animated"}},
        {"a scroll up leaves a closed shade", down, false, false, false, inZone, 1, false, {}},
        {"the open shade gets the scroll", down, false, true, false, inZone, 1, false, {"scroll 1"}},
        {"a sliding shade gets it too, and absorbs it", down, false, true, true, inZone, -3, false, {"scroll -3"}},
        {"below the zone nothing happens", down, false, false, false, below, -1, false, {}},
        {"the pull tab is part of the zone", down, false, false, false, overPullTab, -1, false, {"expand animated"}},
        {"auto turns a natural scroll up into a pull", ScrollDirection::automatic, false, false, false, inZone, 1, true,
         {"expand animated"}},
        {"auto keeps a plain scroll up", ScrollDirection::automatic, false, false, false, inZone, 1, false, {}},
        {"up turns every scroll", ScrollDirection::up, false, false, false, inZone, 1, false, {"expand animated"}},
        {"a closed window-mode shade stays", down, true, false, false, inZone, -1, false, {}},
        {"an open window gets the scroll to ignore", down, true, true, false, inZone, 1, false, {"scroll 1"}},
    };
    using Handler = void (GlobalInputController::*)(const GlobalInputController::ScrollEvent&);
    GlobalInputController& input = delegate.globalInput();
    // Runs the same table through both handlers, the global and the local one, so a rule changed
    // in only one of them fails here.
    for (const Handler handler : {&GlobalInputController::handleGlobalScroll, &GlobalInputController::handleLocalScroll}) {
        // Detaches the shade that the first handler's pass left attached. The event that follows
        // must then be harmless, as nothing is there to receive it.
        delegate.setShadeController(nullptr);
        (input.*handler)({-1, false, std::nullopt});
        attachShade();
        for (const ScrollCase& c : cases) {
            delegate.prefs().setScrollDirection(c.direction);
            arrange(c.windowMode, false, c.open, c.animating, c.pointer);
            (input.*handler)({c.deltaY, c.inverted, std::nullopt});
            EXPECT_EQ(shade.calls, c.expected) << c.name;
        }
    }
}

// One row of the click table. There is no field for the button, since the handler is not given
// one; the pointer's place and the state of the shade decide.
struct ClickCase {
    const char* name;
    bool windowMode;
    bool pinned;
    bool open;
    bool animating;
    QPoint pointer;
    QStringList expected;
};

TEST_F(AppDelegateTest, AClickElsewhereClosesOnlyAnOpenUnpinnedStillShade)
{
    // The frame covers 300 pixels from the top of the zone, so the point 400 down lies outside it
    // and the one 100 down inside.
    shade.frame = QRect(0, zoneTop(), 800, 300);
    const QPoint outside(400, zoneTop() + 400);
    const QPoint inside(400, zoneTop() + 100);
    // The first row is the one case that closes. Each later row changes a single thing in it, so a
    // failure names the condition that was missed.
    const std::vector<ClickCase> cases{
        {"open and still: closes", false, false, true, false, outside, {"close"}},
        {"sliding: stays", false, false, true, true, outside, {}},
        {"pinned: stays", false, true, true, false, outside, {}},
        {"window mode: stays", true, false, true, false, outside, {}},
        {"closed: nothing to close", false, false, false, false, outside, {}},
        {"pointer in the shade: stays", false, false, true, false, inside, {}},
    };
    // A click before any shade is attached must be ignored without trouble.
    delegate.globalInput().handleGlobalClick();
    attachShade();
    for (const ClickCase& c : cases) {
        arrange(c.windowMode, c.pinned, c.open, c.animating, c.pointer);
        delegate.globalInput().handleGlobalClick();
        EXPECT_EQ(shade.calls, c.expected) << c.name;
    }
}

TEST_F(AppDelegateTest, UnderXWaylandSaysOnceWhyHotKeysAndTheZoneAreOffAndScrollsOverThePullTabStillWork)
{
    // Set before the launch, which decides on the hot keys and the monitors by the kind of
    // session.
    delegate.setSession(PlatformSession::Kind::xwayland, std::nullopt);
    attachShade();
    LogStore::shared().clear();
    delegate.applicationDidFinishLaunching();
    // The notification asks for the chords to be registered again, which fails here for the same
    // reason as at start-up. The notice must not be repeated for that, so the count below is still
    // one.
    NotificationCenter::defaultCenter().post(Notifications::globalHotkeyChanged);
    const QString notice = QStringLiteral("Global hot keys and the trigger zone need an X11 session");
    EXPECT_EQ(loggedCount(notice), 1);
    EXPECT_TRUE(delegate.appState().toastMessage().startsWith(notice));
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(delegate.globalInput().hotkeyState(id), GlobalHotKeys::State::unavailable) << id;

    // Counts the wheel events that reach it, to show that the monitor only watches and lets the
    // widget have its event.
    CountingWidget pullTab;
    pullTab.setGeometry(300, zoneTop() + 100, 100, 30);
    pullTab.show();
    shade.pullTab = pullTab.frameGeometry();
    QCursor::setPos(350, zoneTop() + 110);
    delegate.prefs().setScrollDirection(ScrollDirection::automatic);
    // A scroll up marked as inverted, which the automatic setting reads as a pull. The widget lies
    // below the zone, so it is the pull tab's rectangle that makes the scroll count.
    sendWheel(pullTab, 120, true);
    EXPECT_EQ(shade.calls, (QStringList{"expand animated"}));
    EXPECT_EQ(pullTab.wheels, 1);

    EXPECT_TRUE(delegate.applicationWillTerminate().isEmpty());
    shade.calls.clear();
    // The shade was opened above, and an open shade is passed the scrolls in the zone, so a
    // monitor still at work would have recorded a call. The widget itself must still receive the
    // event.
    sendWheel(pullTab, -120);
    EXPECT_TRUE(shade.calls.isEmpty()) << "the monitors are gone";
    EXPECT_EQ(pullTab.wheels, 2);
}

TEST_F(AppDelegateTest, UnderNativeWaylandSaysOnceWhyHotKeysAndTheZoneAreOff)
{
    delegate.setSession(PlatformSession::Kind::wayland, std::nullopt);
    LogStore::shared().clear();
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(loggedCount(QStringLiteral("Global hot keys and the trigger zone need an X11 session")), 1);
    // All four chords are unavailable, not just the toggle, and they are told apart from chords
    // that another client holds, which would be inUse.
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(delegate.globalInput().hotkeyState(id), GlobalHotKeys::State::unavailable) << id;
}

TEST_F(AppDelegateTest, OffscreenEverythingIsUnavailableSilently)
{
    // No session is set in this case, so the delegate stays with the one it has offscreen. The hot
    // keys are missing there as well, but neither the log nor a toast mentions it.
    attachShade();
    LogStore::shared().clear();
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(loggedCount(QStringLiteral("X11 session")), 0);
    EXPECT_TRUE(delegate.appState().toastMessage().isEmpty());
    for (const QLatin1String name : {Notifications::globalHotkeyChanged, Notifications::stickyNoteHotkeyChanged,
                                     Notifications::navigatorHotkeyChanged})
        NotificationCenter::defaultCenter().post(name);
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(delegate.globalInput().hotkeyState(id), GlobalHotKeys::State::unavailable) << id;
    delegate.applicationWillTerminate();
    // After the shutdown the state is unregistered and no longer unavailable, so the shutdown
    // resets it even where nothing was ever grabbed.
    EXPECT_EQ(delegate.globalInput().hotkeyState(1), GlobalHotKeys::State::unregistered);
}

// The delegate on a private X server: its own hot keys and global monitors.
class AppDelegateOnX11 : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        // Leaves before the launch when there is no server to connect to, as everything below
        // depends on one.
        if (!serverReady())
            return;
        delegate.setSession(PlatformSession::Kind::x11, server.displayName());
        delegate.setShadeController(&shade);
        delegate.applicationDidFinishLaunching();
        // Each test presses these chords, so a grab that failed at start-up is reported here and
        // not as a key that had no effect.
        for (int id = 1; id <= 4; ++id)
            ASSERT_EQ(delegate.globalInput().hotkeyState(id), GlobalHotKeys::State::registered) << id;
        NotificationCenter& center = NotificationCenter::defaultCenter();
        // The default of -1 marks a notification that carried no group, so it cannot be taken for
        // group 0.
        center.addObserver(Notifications::tearOffNote, &observer, [this](const QVariantMap& info, QObject*) {
            tearOffGroups << info.value(QStringLiteral("groupIndex"), -1).toInt();
        });
        center.addObserver(Notifications::showNavigator, &observer, [this](const QVariantMap&, QObject*) {
            ++navigatorRequests;
        });
    }

    // True means that xdotool ran, not that the delegate has acted. Callers wait for an effect
    // before they compare anything.
    bool press(const char* chord) { return server.xdotool({QStringLiteral("key"), QString::fromLatin1(chord)}); }

    // Moves the pointer of the X server and the one the application reads
    // together, then clicks a button there. Waits until the global monitor has
    // handled the click: a Shift tap after it, whose modifier changes arrive
    // on the same connection, comes back last.
    bool clickAt(QPoint point, int button)
    {
        QSignalSpy modifiers(delegate.globalInput().globalInputMonitor(), &GlobalInputMonitor::modifiersChanged);
        QCursor::setPos(point);
        // The Shift tap brings two modifier changes, its press and its release, so a count of two
        // means it was read to the end. A failed xdotool or a time-out gives false, which the
        // callers assert on.
        if (!server.xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()), "click",
                             QString::number(button), "key", "shift"}) ||
            !waitUntil([&] { return modifiers.count() >= 2; }))
            return false;
        // The press and the Shift that follows it can be read in one batch:
        // the press's verdict is then still posted. Deliver it while the
        // pointer is still here, as it reads where the pointer is.
        QCoreApplication::sendPostedEvents();
        return true;
    }

    AppDelegate delegate{MirelTest::settings()};
    FakeShade shade{delegate.appState()};
    QObject observer;
    QList<int> tearOffGroups;
    int navigatorRequests = 0;
};

TEST_F(AppDelegateOnX11, EachDefaultChordActsOnceAlsoWhenHeld)
{
    // The chord is held for a second, long enough for the server to repeat the key. Each repeat
    // must be ignored, or the toggle would open and close the shade in turn.
    ASSERT_TRUE(server.xdotool({"keydown", "ctrl+alt+super+Down", "sleep", "1", "keyup", "ctrl+alt+super+Down"}));
    // A different chord that serves as an end mark. The presses arrive in order, so once its
    // tear-off is seen, every repeat of the held chord has been handled and the count of the
    // toggle's calls is final.
    ASSERT_TRUE(press("ctrl+alt+y"));
    ASSERT_TRUE(waitUntil([&] { return !tearOffGroups.isEmpty(); }));
    EXPECT_EQ(shade.calls, (QStringList{"expand animated"})) << "held, the toggle acted once";
    EXPECT_EQ(tearOffGroups, (QList<int>{0}));

    // The toggle left the fake open. It is set closed again so that the home chord has something
    // to open.
    shade.open = false;
    ASSERT_TRUE(press("ctrl+shift+y"));
    ASSERT_TRUE(press("ctrl+alt+o"));
    ASSERT_TRUE(waitUntil([&] { return navigatorRequests == 1; }));
    EXPECT_EQ(shade.calls, (QStringList{"expand animated", "expand animated"})) << "home opened the shade";

    // In window mode the toggle brings the window forward instead of sliding it shut.
    shade.setWindowMode(true);
    shade.open = true;
    shade.calls.clear();
    ASSERT_TRUE(press("ctrl+alt+super+Down"));
    ASSERT_TRUE(waitUntil([&] { return !shade.calls.isEmpty(); }));
    EXPECT_EQ(shade.calls, (QStringList{"bring forward"}));
    EXPECT_NE(delegate.globalInput().lastHotkeyPressTime(), 0u);
}

TEST_F(AppDelegateOnX11, AChangedSettingTakesEffectWithItsNotification)
{
    // Changes the stored setting and nothing else. The grab on the server stays as it was until
    // the notification below, so the old chord must still work.
    delegate.prefs().setStickyNoteKeyCode(32); // U
    ASSERT_TRUE(press("ctrl+alt+y"));
    ASSERT_TRUE(waitUntil([&] { return tearOffGroups.size() == 1; })) << "the old chord until the notification";

    NotificationCenter::defaultCenter().post(Notifications::stickyNoteHotkeyChanged);
    // The old chord should do nothing now, and nothing cannot be waited for. The navigator's chord
    // is pressed after it, and once that has acted the old one would have acted too.
    ASSERT_TRUE(press("ctrl+alt+y"));
    ASSERT_TRUE(press("ctrl+alt+o"));
    ASSERT_TRUE(waitUntil([&] { return navigatorRequests == 1; }));
    EXPECT_EQ(tearOffGroups.size(), 1);
    ASSERT_TRUE(press("ctrl+alt+u"));
    ASSERT_TRUE(waitUntil([&] { return tearOffGroups.size() == 2; }));
}

// One notification with the change it announces. The old key code and modifiers are kept so that a
// second client can test whether the delegate still holds the chord it started with.
struct ChangedChord {
    int id;
    QLatin1String notification;
    std::function<void(AppPreferences&)> change;
    qint64 oldKeyCode;
    quint64 oldModifiers;
};

TEST_F(AppDelegateOnX11, EachNotificationSwapsItsOwnChordOnly)
{
    constexpr quint64 option = KeyBinding::option, command = KeyBinding::command, control = KeyBinding::control;
    const std::vector<ChangedChord> changes{
        {1, Notifications::globalHotkeyChanged, [](AppPreferences& p) { p.setToggleShadeKeyCode(126); }, 125,
         control | option | command},
        {2, Notifications::stickyNoteHotkeyChanged, [](AppPreferences& p) { p.setStickyNoteModifiers(option); }, 16,
         option | command},
        {4, Notifications::navigatorHotkeyChanged, [](AppPreferences& p) { p.setNavigatorKeyCode(35); }, 31,
         option | command},
    };
    // A second client of the same server. X lets only one client grab a given key and modifiers,
    // so its result shows from outside whether the delegate holds a chord.
    GlobalHotKeys other(server.displayName());
    for (const ChangedChord& change : changes) {
        // Tried before the change and expected to fail. Without this, the success after the change
        // could also mean that the delegate never held the chord.
        other.registerHotKey(change.id, change.oldKeyCode, change.oldModifiers);
        EXPECT_EQ(other.state(change.id), GlobalHotKeys::State::inUse) << change.id;
        change.change(delegate.prefs());
        NotificationCenter::defaultCenter().post(change.notification);
        EXPECT_EQ(delegate.globalInput().hotkeyState(change.id), GlobalHotKeys::State::registered) << change.id;
        // The same chord again, now expected to succeed. It shows that the delegate let go of the
        // old grab and did not just add the new one beside it.
        other.registerHotKey(change.id, change.oldKeyCode, change.oldModifiers);
        EXPECT_EQ(other.state(change.id), GlobalHotKeys::State::registered) << "old chord released: " << change.id;
    }
    // The one chord without a notification in the table. It is still in use, so swapping the other
    // three did not touch it.
    other.registerHotKey(3, 16, KeyBinding::shift | command);
    EXPECT_EQ(other.state(3), GlobalHotKeys::State::inUse) << "the home chord was left alone";
}

TEST_F(AppDelegateOnX11, AChordAnotherClientHoldsIsInUseAndLogged)
{
    GlobalHotKeys other(server.displayName());
    // Taken before the delegate asks for it. Only the key code is changed below, so the delegate
    // ends up wanting exactly this chord.
    other.registerHotKey(2, 32, KeyBinding::option | KeyBinding::command);
    ASSERT_EQ(other.state(2), GlobalHotKeys::State::registered);
    LogStore::shared().clear();
    delegate.prefs().setStickyNoteKeyCode(32);
    NotificationCenter::defaultCenter().post(Notifications::stickyNoteHotkeyChanged);
    EXPECT_EQ(delegate.globalInput().hotkeyState(2), GlobalHotKeys::State::inUse);
    EXPECT_EQ(loggedCount(QStringLiteral("Hot key 2 (key code 32")), 1);
    // One refused chord leaves the others in place.
    EXPECT_EQ(delegate.globalInput().hotkeyState(1), GlobalHotKeys::State::registered);
}

// A window of another X client, mapped where the test says.
class ForeignWindow {
public:
    // Opens its own connection, so that the server sees the window as belonging to another program
    // than the one under test.
    ForeignWindow(const QByteArray& display, QRect frame)
        : m_connection(xcb_connect(display.constData(), nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        // Tells the server that no window manager is to handle this window, so it is mapped at
        // once and stays exactly at the frame it was given.
        const quint32 overrideRedirect = 1;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, qint16(frame.x()), qint16(frame.y()),
                          quint16(frame.width()), quint16(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(m_connection, window);
        // A round trip: the window is mapped when the constructor returns.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    // Closing the connection is enough, as the server then destroys the windows the client made.
    ~ForeignWindow() { xcb_disconnect(m_connection); }
    // The object owns its connection, and a copy would close it a second time.
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

private:
    xcb_connection_t* m_connection;
};

TEST_F(AppDelegateOnX11, ScrollsAndClicksReachTheHandlersAsTheRulesSay)
{
    delegate.prefs().setScrollDirection(ScrollDirection::down);
    // The rectangles are chosen so that each click below has one meaning. The shade covers y from
    // 0 to 199, and the two windows start at y 300 with a gap between them.
    shade.frame = QRect(0, 0, 800, 200);
    QWidget ours;
    ours.setGeometry(100, 300, 200, 150);
    ours.show();
    const ForeignWindow theirs(server.displayName(), QRect(400, 300, 200, 150));

    // Below the band nothing happens; in it a scroll down opens, a scroll up pushes.
    ASSERT_TRUE(clickAt({700, 500}, 5));
    EXPECT_TRUE(shade.calls.isEmpty());
    // X reports the wheel as buttons: 5 is a step down and 4 a step up. The first opens the closed
    // shade, and the second then finds it open and is passed on as "scroll 1".
    ASSERT_TRUE(clickAt({600, 10}, 5));
    ASSERT_TRUE(clickAt({600, 10}, 4));
    EXPECT_EQ(shade.calls, (QStringList{"expand animated", "scroll 1"}));

    // Clicks in our window and in the shade leave it; one in another client's closes it.
    ASSERT_TRUE(clickAt({200, 350}, 1));
    ASSERT_TRUE(clickAt({600, 100}, 3));
    // Still the two calls from the scrolls. The point (200, 350) lies in our window and (600, 100)
    // in the shade's frame, so neither click may close it.
    EXPECT_EQ(shade.calls.size(), 2);
    // The point (500, 375) lies in the other client's window, which spans x from 400 to 599 and y
    // from 300 to 449.
    ASSERT_TRUE(clickAt({500, 375}, 1));
    EXPECT_EQ(shade.calls, (QStringList{"expand animated", "scroll 1", "close"}));
}

TEST_F(AppDelegateOnX11, AfterShutdownAnotherClientCanGrabEveryChord)
{
    delegate.applicationWillTerminate();
    // The observers stay; a change announced after the shutdown (say, while
    // the quit dialog shows) grabs nothing again.
    for (const QLatin1String name : {Notifications::globalHotkeyChanged, Notifications::stickyNoteHotkeyChanged,
                                     Notifications::navigatorHotkeyChanged})
        NotificationCenter::defaultCenter().post(name);
    GlobalHotKeys other(server.displayName());
    for (int id = 1; id <= 4; ++id) {
        // Asks for the chord the preferences currently give, so the test needs no list of the
        // defaults and tries exactly what the delegate would grab.
        const HotKeyActions::Chord chord = HotKeyActions::chordFor(id, delegate.prefs());
        other.registerHotKey(id, chord.keyCode, chord.modifiers);
        EXPECT_EQ(other.state(id), GlobalHotKeys::State::registered) << id;
        // The delegate's own view has to agree with the server's: the notifications above must not
        // have left it registered or inUse.
        EXPECT_EQ(delegate.globalInput().hotkeyState(id), GlobalHotKeys::State::unregistered) << id;
    }
}

TEST_F(AppDelegateOnX11, ANaturalScrollOverOurWindowActsAsItDoesOverTheMenuBar)
{
    // Qt on X11 never marks a wheel event inverted: the device's setting tells.
    X11TestClient settings(server.displayName());
    const std::optional<quint16> pointerId = settings.deviceId(testPointer);
    ASSERT_TRUE(pointerId.has_value());
    // Carries the id the server uses for its test pointer, which lets the delegate find that
    // device's setting when an event comes from it.
    const QPointingDevice pointer(QStringLiteral("test pointer"), *pointerId, QInputDevice::DeviceType::Mouse,
                                  QPointingDevice::PointerType::Generic, QInputDevice::Capability::Scroll, 1, 5);
    delegate.prefs().setScrollDirection(ScrollDirection::automatic);
    CountingWidget pullTab;
    pullTab.setGeometry(300, zoneTop() + 100, 100, 30);
    pullTab.show();
    shade.pullTab = pullTab.frameGeometry();
    QCursor::setPos(350, zoneTop() + 110);

    // With natural scrolling the driver turns a pull-down gesture into a scroll up.
    ASSERT_TRUE(settings.setDeviceProperty(testPointer, naturalScrolling, 1));
    // The event is not marked as inverted, so only the device's property can turn this scroll up
    // into a pull that opens the shade.
    sendWheel(pullTab, 120, false, &pointer);
    EXPECT_EQ(shade.calls, (QStringList{"expand animated"}));
    shade.open = false;
    // The same event from a device with no such setting. The shade is closed again, and a plain
    // scroll up leaves it closed.
    sendWheel(pullTab, 120, false, QPointingDevice::primaryPointingDevice());
    EXPECT_EQ(shade.calls, (QStringList{"expand animated"})) << "another device scrolls plainly";

    // Changed while the delegate is running. The next event must follow the new value, so the
    // setting cannot be read once and kept.
    ASSERT_TRUE(settings.setDeviceProperty(testPointer, naturalScrolling, 0));
    sendWheel(pullTab, 120, false, &pointer);
    EXPECT_EQ(shade.calls, (QStringList{"expand animated"})) << "a plain scroll up pulls nothing";
    EXPECT_EQ(pullTab.wheels, 3);
}

// How many keys the server holds down, as any client reads them: a round
// trip that answers only once the server has taken in what came before it.
int keysHeld(const X11TestClient& client)
{
    xcb_connection_t* connection = client.connection();
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    int held = 0;
    // The reply holds 32 bytes with one bit for each of 256 key codes, so adding up the set bits
    // gives the keys that are down: four for a chord of three modifiers and one key. Without a
    // reply the loop does not run and the result is 0.
    for (int i = 0; reply && i < 32; ++i)
        held += std::popcount(quint8(reply->keys[i]));
    // xcb leaves the reply to its caller to free, and a null pointer is fine here.
    std::free(reply);
    return held;
}

// Has no delegate of its own, so the test can press the chord in the middle of the launch.
class AppDelegateLaunchOnX11 : public XvfbTest {};

// A shade that notes whether the application's icon was drawn when it was
// asked to open.
class IconWatchingShade : public FakeShade {
public:
    using FakeShade::FakeShade;
    void expandShade(bool animated) override
    {
        // Noted before the call is passed on, so it shows the state at the moment the shade was
        // asked to open.
        iconDrawnBeforeExpand = !QApplication::windowIcon().isNull();
        FakeShade::expandShade(animated);
    }
    bool iconDrawnBeforeExpand = false;
};

// The toggle chord pressed as the pull tab shows, while the rest of the shade
// is still being built, opens the shade as soon as the start-up has built what
// a hot key reaches: before the slow icon and without waiting for the event
// loop's first turn.
TEST_F(AppDelegateLaunchOnX11, AHotKeyPressedWhileTheShadeIsBuiltActsAsSoonAsItIsBuilt)
{
    if (!serverReady())
        return;
    const QString chord = QStringLiteral("ctrl+alt+super+Down");
    // A separate connection that reads the server's keyboard state, which does not depend on the
    // delegate handling anything.
    X11TestClient observer(server.displayName());
    QApplication::setWindowIcon(QIcon()); // an earlier case's launch drew one
    AppDelegate delegate{MirelTest::settings()};
    delegate.setSession(PlatformSession::Kind::x11, server.displayName());
    // A plain pointer to look at the shade; the delegate owns it through the returned unique_ptr.
    // It is read only while the delegate is alive.
    IconWatchingShade* built = nullptr;
    int heldWhileBuilding = 0;
    delegate.setShadeFactory([&](AppDelegate& launching, const ShadeHooks&) -> std::unique_ptr<ShadeControl> {
        // No event loop runs here: the press can only wait.
        if (server.xdotool({QStringLiteral("keydown"), chord})) {
            // Waits until the server reports all four keys down, so the press surely came before
            // the shade existed. After five seconds the loop gives up, and the assertion after the
            // launch reports the lower number.
            const QDeadlineTimer deadline(5000);
            while (heldWhileBuilding < 4 && !deadline.hasExpired())
                heldWhileBuilding = keysHeld(observer);
        }
        auto shade = std::make_unique<IconWatchingShade>(launching.appState());
        built = shade.get();
        return shade;
    });
    delegate.applicationDidFinishLaunching();
    // Released before the first assertion, since a failing ASSERT would return and leave the keys
    // held. Whether the release worked is checked last.
    const bool released = server.xdotool({QStringLiteral("keyup"), chord});
    ASSERT_EQ(heldWhileBuilding, 4) << "the server took the press while the shade was built";
    ASSERT_NE(built, nullptr);
    // No events were processed between the launch and this check, so the press must have been
    // handled inside the launch itself.
    EXPECT_EQ(built->calls, (QStringList{QStringLiteral("expand animated")}))
        << "the waiting press opened the shade within the start-up, not on a later turn of the loop";
    EXPECT_FALSE(built->iconDrawnBeforeExpand) << "the slow icon is drawn after the shade opens";
    EXPECT_FALSE(QApplication::windowIcon().isNull()) << "the start-up still draws the icon";
    // Turns the loop once, so that a second delivery of the same press would show up as another
    // call.
    QCoreApplication::processEvents();
    EXPECT_EQ(built->calls, (QStringList{QStringLiteral("expand animated")})) << "the press acted once";
    EXPECT_TRUE(released);
}

TEST_F(AppDelegateTest, StartUpInstallsThePreviewWindowsUntilTheDelegateEnds)
{
    // Both slots belong to the whole program. Emptying them first means that what is found after
    // the launch was put there by this delegate.
    ImagePreviewPresenter::install(nullptr);
    NotePreviewOpener::setRegistered(nullptr);
    {
        AppDelegate local{MirelTest::settings()};
        local.setShadeFactory(noShade);
        local.applicationDidFinishLaunching();
        // Checks the type and not just that something is there, as a different presenter would
        // also fill the slot.
        EXPECT_NE(dynamic_cast<ImagePreviewWindowController*>(ImagePreviewPresenter::installed()), nullptr)
            << "the views offer \"Preview\" from start-up";
        EXPECT_NE(dynamic_cast<NotePreviewWindowOpener*>(NotePreviewOpener::registered()), nullptr)
            << "the navigator's \"Open in Preview Window\" reaches the window";
        local.applicationWillTerminate();
        QCoreApplication::processEvents(); // its start-up log lines land here, not in a later case
    }
    // Checked once the delegate is gone, because the slots hold plain pointers that nobody may use
    // after the objects behind them have ended.
    EXPECT_EQ(ImagePreviewPresenter::installed(), nullptr);
    EXPECT_EQ(NotePreviewOpener::registered(), nullptr);
}

TEST_F(AppDelegateTest, StartUpMakesTheRevisionHistoryWindowReachableUntilTheDelegateEnds)
{
    {
        AppDelegate local{MirelTest::settings()};
        local.setShadeFactory(noShade);
        local.applicationDidFinishLaunching();
        // Asserted, so a missing registration ends the test before the pointers are used below.
        ASSERT_NE(RevisionHistoryOpener::registered(), nullptr) << "the toolbar's button can open it";
        ASSERT_NE(RevisionWindowControl::registered(), nullptr) << "the editor's Escape can close it";
        EXPECT_FALSE(RevisionWindowControl::registered()->isWindowVisible()) << "the window waits for a show";
        local.applicationWillTerminate();
        QCoreApplication::processEvents(); // its start-up log lines land here, not in a later case
    }
    // The shutdown alone is not what is tested here; the slots must be empty once the delegate has
    // been destroyed.
    EXPECT_EQ(RevisionHistoryOpener::registered(), nullptr);
    EXPECT_EQ(RevisionWindowControl::registered(), nullptr);
}

} // namespace
