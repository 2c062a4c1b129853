#include "MirelNotes/Shell/AppDelegate.h"

#include "MirelNotes/Shell/NotificationCenter.h"
#include "MirelNotes/Shell/Notifications.h"
#include "MirelNotes/Platform/UpdaterService.h"
#include "ShellTestDoubles.h"

#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/LogStore.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString stickyKey = QStringLiteral("openStickyNotes");

QList<LogEntry> loggedEntries()
{
    QCoreApplication::processEvents(); // the logger appends on the next turn
    return LogStore::shared().entries();
}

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
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/MirelNotes/")
               + prefs.defaults().domain() + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class AppDelegateTest : public ::testing::Test {
protected:
    AppDelegate delegate;
    FakeShade shade{delegate.appState()};

    void attachShade() { delegate.setShadeController(&shade); }
};

TEST_F(AppDelegateTest, StartUpLogsFirstThenBuildsMenusAndTheStatusItem)
{
    LogStore::shared().clear();
    delegate.applicationDidFinishLaunching();
    const QList<LogEntry> entries = loggedEntries();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first().category, QStringLiteral("startup"));
    EXPECT_TRUE(entries.first().message.endsWith(QStringLiteral("] applicationDidFinishLaunching")));
    ASSERT_EQ(delegate.mainMenus().size(), 4u);
    ASSERT_NE(delegate.statusItem(), nullptr);
    EXPECT_EQ(delegate.statusItem()->toolTip(), QStringLiteral("Mirel Notes"));
    EXPECT_FALSE(delegate.statusItem()->icon().isNull());
    EXPECT_EQ(delegate.statusItem()->contextMenu(), delegate.statusItemMenu());
    EXPECT_FALSE(UpdaterService::shared().hasController());
}

TEST_F(AppDelegateTest, WithoutATraySaysSoOnceAndRunsOn)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    LogStore::shared().clear();
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(loggedCount(QStringLiteral("No system tray")), 1);
}

TEST_F(AppDelegateTest, ShutdownWritesPendingSavesFirstAndSnapshotsOnlyWithHistoryOn)
{
    for (const bool history : {false, true}) {
        AppDelegate local;
        FakeShade fake(local.appState());
        local.setShadeController(&fake);
        local.prefs().setRevisionHistoryEnabled(history);
        bool stickyOnDiskAtSnapshot = false;
        bool stickyOnDiskAtPrune = false;
        fake.onSticky = [&] { local.prefs().defaults().set(stickyKey, QVariantList{QStringLiteral("note")}); };
        fake.onSnapshot = [&] { stickyOnDiskAtSnapshot = suiteOnDisk(local.prefs()).contains(stickyKey); };
        local.applicationWillTerminate();
        stickyOnDiskAtPrune = suiteOnDisk(local.prefs()).contains(stickyKey);
        const QStringList expected = history
            ? QStringList{QStringLiteral("flush"), QStringLiteral("sticky"), QStringLiteral("snapshot"), QStringLiteral("prune")}
            : QStringList{QStringLiteral("flush"), QStringLiteral("sticky"), QStringLiteral("prune")};
        EXPECT_EQ(fake.calls, expected) << history;
        EXPECT_EQ(stickyOnDiskAtSnapshot, history) << "the suite is synchronised before the snapshot";
        EXPECT_TRUE(stickyOnDiskAtPrune);
        local.prefs().defaults().remove(stickyKey);
        local.prefs().defaults().synchronize();
    }
}

TEST_F(AppDelegateTest, ARealNoteStoreKeepsAnEditMadeJustBeforeQuitting)
{
    const QString typed = QStringLiteral("typed just before quitting");
    for (const bool history : {false, true}) {
        QTemporaryDir vault;
        const QString note = vault.filePath(QStringLiteral("note.md"));
        QFile file(note);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        AppDelegate local;
        local.prefs().setRevisionHistoryEnabled(history);
        local.prefs().setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        NoteStore store(local.prefs().defaults(), 1, &local.prefs());
        ASSERT_EQ(store.selectedURL(), QUrl::fromLocalFile(note)) << "the start-up opens the newest note";
        StoreShade shade(local.appState(), store);
        local.setShadeController(&shade);

        store.updateContent(typed); // well within the half second before a save
        EXPECT_TRUE(local.applicationWillTerminate().isEmpty()) << history;
        EXPECT_TRUE(local.waitForBackgroundWork(QDeadlineTimer(60'000))) << history;

        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), typed) << history;
        file.close();
        QStringList snapshots;
        for (const Snapshot& snapshot : store.revisionStore().snapshots(note, vault.path()))
            snapshots << snapshot.trigger + QStringLiteral(": ")
                             + store.revisionStore().content(snapshot, note, vault.path()).value_or(QString());
        EXPECT_EQ(snapshots, history ? QStringList{QStringLiteral("quit: ") + typed} : QStringList()) << history;
    }
}

TEST_F(AppDelegateTest, ShutdownWithoutAShadeStillSynchronisesThePreferences)
{
    delegate.prefs().defaults().set(QStringLiteral("probe"), 42);
    EXPECT_TRUE(delegate.applicationWillTerminate().isEmpty());
    const QJsonObject disk = suiteOnDisk(delegate.prefs());
    EXPECT_TRUE(disk.contains(QStringLiteral("probe"))) << QJsonDocument(disk).toJson().toStdString();
}

TEST_F(AppDelegateTest, ShutdownRunsOnce)
{
    attachShade();
    delegate.applicationWillTerminate();
    delegate.applicationWillTerminate();
    EXPECT_EQ(shade.calls.count(QStringLiteral("flush")), 1);
    EXPECT_EQ(shade.calls.count(QStringLiteral("prune")), 1);
}

TEST_F(AppDelegateTest, AFailingSaveIsLoggedAndTheOtherStepsStillRun)
{
    attachShade();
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
    delegate.showQuitFailures = [&](const QStringList& failures) { shown = failures; };
    shade.flushFailures = {QStringLiteral("/vault/b.md: Permission denied")};
    bool quitSeen = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quitSeen = true; });
    QTimer::singleShot(0, &delegate, [&] { delegate.quitFromMenu(); });
    QTimer::singleShot(5000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_EQ(shown, shade.flushFailures);
    EXPECT_TRUE(quitSeen);
}

TEST_F(AppDelegateTest, MenuQuitWithoutFailuresShowsNothing)
{
    attachShade();
    bool shown = false;
    delegate.showQuitFailures = [&](const QStringList&) { shown = true; };
    delegate.quitFromMenu();
    EXPECT_FALSE(shown);
    EXPECT_EQ(shade.calls.count(QStringLiteral("flush")), 1);
}

TEST_F(AppDelegateTest, QuitPlusSigtermShutsDownOnce)
{
    attachShade();
    delegate.showQuitFailures = [](const QStringList&) {};
    delegate.installEndings();
    QTimer::singleShot(0, &delegate, [&] {
        delegate.quitFromMenu();
        std::raise(SIGTERM);
    });
    QTimer::singleShot(5000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    QCoreApplication::processEvents();
    EXPECT_EQ(shade.calls.count(QStringLiteral("flush")), 1);
}

class QuitSignalTest : public AppDelegateTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuitSignalTest, EachSignalEndsThroughTheShutdown)
{
    attachShade();
    delegate.prefs().setRevisionHistoryEnabled(false);
    delegate.installEndings();
    bool timedOut = false;
    QTimer::singleShot(0, [] { std::raise(GetParam()); });
    QTimer::singleShot(5000, qApp, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(shade.calls, (QStringList{QStringLiteral("flush"), QStringLiteral("sticky"), QStringLiteral("prune")}));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST_F(AppDelegateTest, SessionEndSavesAndRunsOn)
{
    attachShade();
    delegate.commitSessionData();
    EXPECT_EQ(shade.calls, QStringList{QStringLiteral("flush")});
    delegate.applicationWillTerminate();
    EXPECT_EQ(shade.calls.count(QStringLiteral("flush")), 2) << "the session end is not the shutdown";
}

TEST_F(AppDelegateTest, BackgroundWorkIsAwaitedAndATimeOutIsLogged)
{
    EXPECT_TRUE(delegate.waitForBackgroundWork(QDeadlineTimer(0))) << "nothing to wait for without a shade";
    attachShade();
    EXPECT_TRUE(delegate.waitForBackgroundWork(QDeadlineTimer(100)));
    shade.drains = false;
    EXPECT_FALSE(delegate.waitForBackgroundWork(QDeadlineTimer(100)));
    EXPECT_EQ(loggedCount(QStringLiteral("did not finish")), 1);
}

TEST_F(AppDelegateTest, ReopenTurnsOnWindowModeThenBringsTheWindowForward)
{
    EXPECT_FALSE(delegate.applicationShouldHandleReopen());
    attachShade();
    EXPECT_FALSE(delegate.applicationShouldHandleReopen());
    EXPECT_FALSE(delegate.applicationShouldHandleReopen());
    EXPECT_EQ(shade.calls, (QStringList{QStringLiteral("window mode on"), QStringLiteral("bring forward")}));
}

TEST_F(AppDelegateTest, ShowHideNotesTogglesTheShade)
{
    delegate.toggleShade();
    attachShade();
    delegate.applicationDidFinishLaunching();
    QAction* item = findAction(*delegate.statusItemMenu(), QStringLiteral("Show / Hide Notes"));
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
    shade.calls.clear();
    delegate.toggleShade();
    delegate.statusItemClicked(QSystemTrayIcon::Trigger);
    EXPECT_EQ(shade.calls, (QStringList{QStringLiteral("bring forward"), QStringLiteral("bring forward")}));
    EXPECT_TRUE(delegate.appState().isWindowMode());
}

TEST_F(AppDelegateTest, ToggleSidebarNeedsTheShade)
{
    delegate.setupMainMenu();
    QAction* item = findAction(*delegate.mainMenus()[3], QStringLiteral("Toggle Sidebar"));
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
    QObject observer;
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(Notifications::showNavigator, &observer, [&](const QVariantMap& info, QObject* sender) {
        EXPECT_TRUE(info.isEmpty());
        EXPECT_EQ(sender, nullptr);
        ++posts;
    });
    findAction(*delegate.mainMenus()[3], QStringLiteral("Navigator"))->trigger();
    EXPECT_EQ(posts, 1);
    findAction(*delegate.statusItemMenu(), QStringLiteral("Navigator"))->trigger();
    EXPECT_EQ(posts, 2);
}

} // namespace
