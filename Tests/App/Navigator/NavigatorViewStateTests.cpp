/*
 * Checks the state behind the navigator's list and panes without any window: line counting, what a
 * folder report triggers, re-reading of a shown note and the tracking of new notes. A report
 * enters through refreshItems, which reloads the list at once and may start background scans or
 * pane loads. Tests therefore poll for results that should come, and settle the workers before
 * checking that something did not happen. The fixture stacks preferences, store, navigator state
 * and view state, each built on the earlier ones.
 */
#include "MirelNotes/Navigator/NavigatorListRefresher.h"
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/EmptiedSuite.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(NavigatorFilteredItems, CountsLinesAsTheStatusBarShowsThem)
{
    // The count is one more than the number of bare line feeds; a carriage return with its line
    // feed does not count as a break. So "a\r\nb\nc" gives 2, and "one\r\ntwo\r\n" gives 1. No
    // text at all gives no count, while an empty text has one line.
    const QList<std::pair<std::optional<QString>, std::optional<int>>> cases = {
        {std::nullopt, std::nullopt},
        {QString(), 1},
        {QStringLiteral("one"), 1},
        {QStringLiteral("one\n"), 2},
        {QStringLiteral("one\ntwo"), 2},
        {QStringLiteral("one\r\ntwo\r\n"), 1},
        {QStringLiteral("\n\n"), 3},
        {QStringLiteral("a\r\nb\nc"), 2},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NavigatorViewState::lineCount(text), expected) << text.value_or(QStringLiteral("<none>")).toStdString();
}

class NavigatorViewStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("NavigatorViewState"));
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 0, prefs.get(), documents);
        defaults = UserDefaults::standard(MirelTest::settings());
        navState = std::make_unique<NavigatorState>(*defaults);
        state = std::make_unique<NavigatorViewState>(*store, *prefs, *navState, *defaults);
    }
    void TearDown() override
    {
        // The view state refers to the store and the other members, so it goes first; the workers
        // then finish while the store still exists.
        state.reset();
        MirelTest::settle({.waitForWorkers = true});
    }

    std::unique_ptr<AppPreferences> prefs;
    // Handed to the store by reference, so it is declared ahead of it and outlives it.
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<NavigatorState> navState;
    std::unique_ptr<NavigatorViewState> state;
};

TEST_F(NavigatorViewStateTest, ReportsOutsideTheChosenWorkspaceReloadButScanNothing)
{
    FileTreeConfig tree;
    tree.id = QUuid::createUuid();
    tree.rootPath = QStringLiteral("/notes/work");
    prefs->setFileTrees({tree});
    WorkspaceConfig workspace = WorkspaceConfig::makeDefault(0);
    workspace.fileTreeID = tree.id;
    prefs->setWorkspaces({workspace});
    // Chooses workspace 0, which makes /notes/work the visible root that the reported paths are
    // held against.
    state->filter().setGroupFilter(0);
    ASSERT_EQ(prefs->rootPath(0), QStringLiteral("/notes/work"));
    // The log is shared by the whole process; clearing it ensures that the entry found below comes
    // from this refresh.
    LogStore::shared().clear();
    int reloads = 0;
    QObject::connect(state.get(), &NavigatorViewState::itemsChanged, [&reloads] { ++reloads; });
    state->refreshItems({QStringLiteral("/elsewhere/a"), QStringLiteral("/other")});
    EXPECT_EQ(reloads, 1);
    MirelTest::settle({});
    const QString skipped = QStringLiteral("refreshItems: skipped scan — changed paths outside visible workspace");
    bool logged = false;
    for (const LogEntry& entry : LogStore::shared().entries())
        logged = logged || (entry.message == skipped && entry.category == QLatin1String("navigator"));
    EXPECT_TRUE(logged);
    EXPECT_FALSE(state->refresher().lastDiffScanChangedURLs()) << "no scan ran";

    // One path under the visible root is enough to start the scan, even with a path from elsewhere
    // in the same report.
    state->refreshItems({QStringLiteral("/elsewhere/a"), *prefs->rootPath(0) + QStringLiteral("/sub")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->refresher().lastDiffScanChangedURLs().has_value(); }, 3000));
}

// A folder report reads again the note a pane shows when the note changed
// or was deleted; a report of another folder leaves the pane as it is.
TEST_F(NavigatorViewStateTest, APaneReadsItsNoteAgainWhenItsFolderReportsItChanged)
{
    const QString folder = QDir::cleanPath(store->vaultURL().toLocalFile());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Shown.md"));
    const auto write = [&path](const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    const PreviewPaneNode& pane = navState->focusedPane();
    const auto shows = [&pane](const QString& text) {
        return QTest::qWaitFor([&] { return pane.content() == text; }, 5000);
    };
    // A failed ASSERT inside the lambda leaves just the lambda, so this wrapper is what ends the
    // test when the file cannot be written.
    ASSERT_NO_FATAL_FAILURE(write("# Shown\n\nfirst\n"));
    state->loadIntoFocusedPane(QUrl::fromLocalFile(path), false);
    ASSERT_TRUE(shows(QStringLiteral("# Shown\n\nfirst\n")));

    ASSERT_NO_FATAL_FAILURE(write("# Shown\n\nsecond\n"));
    state->refreshItems({QDir::cleanPath(folder + QStringLiteral("/elsewhere"))});
    // Waits for the workers, so that a mistaken second read would have landed before the old text
    // is checked.
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_EQ(pane.content(), QStringLiteral("# Shown\n\nfirst\n")) << "another folder's report";

    state->refreshItems({folder});
    EXPECT_TRUE(shows(QStringLiteral("# Shown\n\nsecond\n"))) << "changed by another program";
    ASSERT_TRUE(QFile::remove(path));
    state->refreshItems({folder});
    // A deleted note leaves the pane with an empty text, not without one: an absent content would
    // not compare equal to a string here.
    EXPECT_TRUE(shows(QString())) << "deleted";
}

// The notes a tree holds when its auto-tracking begins are tracked as changed
// but not new; a note that turns up there later, also while the navigator
// was closed, is tracked as new.
TEST_F(NavigatorViewStateTest, ANoteThatTurnsUpAfterAutoTrackingBeganIsNew)
{
    QList<FileTreeConfig> trees = prefs->fileTrees();
    // With no tree configured, one over the vault is made, so that there is an entry to switch
    // auto-tracking on for.
    if (trees.isEmpty())
        trees = {FileTreeConfig::make(QUuid::createUuid(), store->vaultURL().toLocalFile(), std::nullopt, false, true)};
    trees[0].autoTrackNewFiles = true;
    prefs->setFileTrees(trees);
    const QDir vault(store->vaultURL().toLocalFile());
    ASSERT_TRUE(QDir().mkpath(vault.path()));
    const auto write = [&](const QString& name) {
        QFile file(vault.filePath(name));
        // EXPECT and not ASSERT, since an ASSERT needs a function that returns nothing and this
        // lambda returns the note's URL.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# " + name.toUtf8() + "\n");
        return QUrl::fromLocalFile(file.fileName());
    };
    // The tree's section is scanned again in the background, as a folder
    // report would have it; each refresh lists what the section holds.
    const auto trackedAfterRefresh = [&](const QUrl& url) {
        store->rescan();
        store->rescanFileTree({vault.path()});
        // The rescan lands at a moment the test cannot know, so the refresh is repeated in the
        // poll until one of them sees the note.
        return QTest::qWaitFor(
            [&] {
                state->refreshItems({});
                return store->previewedURLs().contains(url);
            },
            5000);
    };

    const QUrl before = write(QStringLiteral("Before.md"));
    // This first refresh marks the beginning of tracking, so it must succeed before the next note
    // is written; otherwise both notes would belong to the initial set.
    ASSERT_TRUE(trackedAfterRefresh(before));
    EXPECT_FALSE(store->autoTrackedURLs().contains(before)) << "there when tracking began: not new";
    EXPECT_TRUE(store->changedPreviewURLs().contains(before));

    const QUrl after = write(QStringLiteral("After.md"));
    ASSERT_TRUE(trackedAfterRefresh(after));
    EXPECT_TRUE(store->autoTrackedURLs().contains(after)) << "turned up later: new";
    EXPECT_FALSE(store->autoTrackedURLs().contains(before));

    // Closes the navigator in effect. The note is written while no view state exists, and the new
    // one is built over the same store and navigator state, from which it must tell that the note
    // is new.
    state.reset();
    const QUrl whileClosed = write(QStringLiteral("While closed.md"));
    state = std::make_unique<NavigatorViewState>(*store, *prefs, *navState, *defaults);
    ASSERT_TRUE(trackedAfterRefresh(whileClosed));
    EXPECT_TRUE(store->autoTrackedURLs().contains(whileClosed)) << "the beginning outlives the navigator";
}

} // namespace
