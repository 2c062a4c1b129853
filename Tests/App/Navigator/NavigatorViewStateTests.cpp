#include "MirelNotes/Navigator/NavigatorListRefresher.h"
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/EmptiedSuite.h"
#include "Support/Settle.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Special = NavigatorViewState::SpecialFilter;

RecentItem listItem(const QString& file, int group)
{
    RecentItem item;
    item.url = QUrl::fromLocalFile(QStringLiteral("/vault/") + file);
    item.name = file;
    item.groupIndex = group;
    return item;
}

QStringList namesOf(const QList<RecentItem>& items)
{
    QStringList names;
    for (const RecentItem& item : items)
        names.append(item.name);
    return names;
}

QList<WorkspaceConfig> listWorkspaces(std::initializer_list<bool> active)
{
    QList<WorkspaceConfig> workspaces;
    for (bool isActive : active) {
        WorkspaceConfig workspace = WorkspaceConfig::makeDefault(workspaces.size());
        workspace.isActive = isActive;
        workspaces.append(workspace);
    }
    return workspaces;
}

struct FilterCase {
    const char* what;
    std::function<void(NavigatorViewState::FilterInputs&)> set;
    QStringList expected;
};

// Workspace 1 is inactive; "missing.md" is starred but not among the files.
QList<RecentItem> filterFixtureItems()
{
    return {listItem(QStringLiteral("Alpha.md"), 0), listItem(QStringLiteral("beta.MD"), 1),
            listItem(QStringLiteral("gamma.markdown"), 0), listItem(QStringLiteral("Delta.md"), 2),
            listItem(QStringLiteral("notes.md.png"), 0), listItem(QStringLiteral("a.b.md"), 7)};
}

NavigatorViewState::FilterInputs filterFixtureInputs()
{
    NavigatorViewState::FilterInputs inputs;
    inputs.workspaces = listWorkspaces({true, false, true});
    inputs.isStarred = [](const QUrl& url) {
        return url.fileName() == QLatin1String("Delta.md") || url.fileName() == QLatin1String("beta.MD");
    };
    inputs.missingStarredItems = [] { return QList<RecentItem>{listItem(QStringLiteral("missing.md"), 0)}; };
    inputs.changedURLs = {listItem(QStringLiteral("Alpha.md"), 0).url};
    inputs.previewedURLs = {listItem(QStringLiteral("Alpha.md"), 0).url, listItem(QStringLiteral("beta.MD"), 1).url};
    return inputs;
}

TEST(NavigatorFilteredItems, KeepsTheStoreOrderThroughEachFilter)
{
    const QUrl deltaURL = listItem(QStringLiteral("Delta.md"), 2).url;
    const QList<FilterCase> cases = {
        {"no filter: inactive workspace dropped, unknown group kept, other extensions dropped", {},
         {"Alpha.md", "Delta.md", "a.b.md"}},
        {"a workspace filter lists an inactive workspace", [](auto& in) { in.groupFilter = 1; }, {"beta.MD"}},
        {"a workspace filter keeps only its group", [](auto& in) { in.groupFilter = 0; }, {"Alpha.md"}},
        {"starred, then the missing starred notes", [](auto& in) { in.specialFilter = Special::starred; },
         {"beta.MD", "Delta.md", "missing.md"}},
        {"a special filter ignores the workspace filter",
         [](auto& in) {
             in.specialFilter = Special::tracked;
             in.groupFilter = 2;
         },
         {"Alpha.md", "beta.MD"}},
        {"changed", [](auto& in) { in.specialFilter = Special::changed; }, {"Alpha.md"}},
        {"a capital query matches a small name", [](auto& in) { in.query = QStringLiteral("ALP"); }, {"Alpha.md"}},
        {"the query is not trimmed", [](auto& in) { in.query = QStringLiteral(" alp"); }, {}},
        {"content matches count while content search is on",
         [deltaURL](auto& in) {
             in.query = QStringLiteral("zzz");
             in.contentMatches = {deltaURL};
         },
         {"Delta.md"}},
        {"content matches are ignored while content search is off",
         [deltaURL](auto& in) {
             in.query = QStringLiteral("zzz");
             in.contentMatches = {deltaURL};
             in.searchInContent = false;
         },
         {}},
        {"the missing starred notes pass the query too",
         [](auto& in) {
             in.specialFilter = Special::starred;
             in.query = QStringLiteral("miss");
         },
         {"missing.md"}},
    };
    for (const FilterCase& filterCase : cases) {
        NavigatorViewState::FilterInputs inputs = filterFixtureInputs();
        if (filterCase.set)
            filterCase.set(inputs);
        EXPECT_EQ(namesOf(NavigatorViewState::filterItems(filterFixtureItems(), inputs)), filterCase.expected)
            << filterCase.what;
    }
}

TEST(NavigatorFilteredItems, CountsLinesAsTheStatusBarShowsThem)
{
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
        prefs = std::make_unique<AppPreferences>(QStringLiteral("NavigatorViewState"));
        store = std::make_unique<NoteStore>(prefs->defaults(), 0, prefs.get());
        defaults = UserDefaults::standard();
        navState = std::make_unique<NavigatorState>(*defaults);
        state = std::make_unique<NavigatorViewState>(*store, *prefs, *navState, *defaults);
    }
    void TearDown() override
    {
        state.reset();
        MirelTest::settle({.waitForWorkers = true});
    }

    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<NoteStore> store;
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<NavigatorState> navState;
    std::unique_ptr<NavigatorViewState> state;
};

TEST_F(NavigatorViewStateTest, SettingsOfTheWrongKindReadAsTheirDefaults)
{
    EXPECT_TRUE(state->layoutIsHorizontal());
    EXPECT_TRUE(state->diffAutoScroll());
    EXPECT_FALSE(state->sidebarVisible());
    EXPECT_EQ(state->sidebarTab(), NavigatorSidebarTab::history);
    EXPECT_EQ(state->sidebarWidth(), 300);

    defaults->set(QStringLiteral("navigatorLayoutHorizontal"), QStringLiteral("false"));
    defaults->set(QStringLiteral("navigatorSidebarVisible"), 1);
    defaults->set(QStringLiteral("navigatorSidebarTab"), QStringLiteral("Outline"));
    defaults->set(QStringLiteral("navigatorSidebarWidth"), QStringLiteral("420"));
    EXPECT_TRUE(state->layoutIsHorizontal());
    EXPECT_FALSE(state->sidebarVisible());
    EXPECT_EQ(state->sidebarTab(), NavigatorSidebarTab::history);
    EXPECT_EQ(state->sidebarWidth(), 300);

    state->setLayoutIsHorizontal(false);
    state->setSidebarVisible(true);
    state->setSidebarTab(NavigatorSidebarTab::outline);
    state->setSidebarWidth(420);
    EXPECT_EQ(defaults->object(QStringLiteral("navigatorLayoutHorizontal")), QVariant(false));
    EXPECT_EQ(defaults->object(QStringLiteral("navigatorSidebarTab")), QVariant(QStringLiteral("outline")));
    EXPECT_FALSE(state->layoutIsHorizontal());
    EXPECT_TRUE(state->sidebarVisible());
    EXPECT_EQ(state->sidebarTab(), NavigatorSidebarTab::outline);
    EXPECT_EQ(state->sidebarWidth(), 420);
}

TEST_F(NavigatorViewStateTest, TheStatusBarSettingIsReadWhenTheContentIsBuilt)
{
    defaults->set(QStringLiteral("navigatorShowStatusBar"), true);
    EXPECT_FALSE(state->showStatusBar()) << "built before the write";
    NavigatorViewState rebuilt(*store, *prefs, *navState, *defaults);
    EXPECT_TRUE(rebuilt.showStatusBar());
}

TEST_F(NavigatorViewStateTest, ReportsOutsideTheChosenWorkspaceReloadButScanNothing)
{
    FileTreeConfig tree;
    tree.id = QUuid::createUuid();
    tree.rootPath = QStringLiteral("/notes/work");
    prefs->setFileTrees({tree});
    WorkspaceConfig workspace = WorkspaceConfig::makeDefault(0);
    workspace.fileTreeID = tree.id;
    prefs->setWorkspaces({workspace});
    state->setGroupFilter(0);
    ASSERT_EQ(prefs->rootPath(0), QStringLiteral("/notes/work"));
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
    ASSERT_NO_FATAL_FAILURE(write("# Shown\n\nfirst\n"));
    state->loadIntoFocusedPane(QUrl::fromLocalFile(path), false);
    ASSERT_TRUE(shows(QStringLiteral("# Shown\n\nfirst\n")));

    ASSERT_NO_FATAL_FAILURE(write("# Shown\n\nsecond\n"));
    state->refreshItems({QDir::cleanPath(folder + QStringLiteral("/elsewhere"))});
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_EQ(pane.content(), QStringLiteral("# Shown\n\nfirst\n")) << "another folder's report";

    state->refreshItems({folder});
    EXPECT_TRUE(shows(QStringLiteral("# Shown\n\nsecond\n"))) << "changed by another program";
    ASSERT_TRUE(QFile::remove(path));
    state->refreshItems({folder});
    EXPECT_TRUE(shows(QString())) << "deleted";
}

// The notes a tree holds when its auto-tracking begins are tracked as changed
// but not new; a note that turns up there later, also while the navigator
// was closed, is tracked as new.
TEST_F(NavigatorViewStateTest, ANoteThatTurnsUpAfterAutoTrackingBeganIsNew)
{
    QList<FileTreeConfig> trees = prefs->fileTrees();
    if (trees.isEmpty())
        trees = {FileTreeConfig::make(QUuid::createUuid(), store->vaultURL().toLocalFile(), std::nullopt, false, true)};
    trees[0].autoTrackNewFiles = true;
    prefs->setFileTrees(trees);
    const QDir vault(store->vaultURL().toLocalFile());
    ASSERT_TRUE(QDir().mkpath(vault.path()));
    const auto write = [&](const QString& name) {
        QFile file(vault.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# " + name.toUtf8() + "\n");
        return QUrl::fromLocalFile(file.fileName());
    };
    // The tree's section is scanned again in the background, as a folder
    // report would have it; each refresh lists what the section holds.
    const auto trackedAfterRefresh = [&](const QUrl& url) {
        store->rescan();
        store->rescanFileTree({vault.path()});
        return QTest::qWaitFor(
            [&] {
                state->refreshItems({});
                return store->previewedURLs().contains(url);
            },
            5000);
    };

    const QUrl before = write(QStringLiteral("Before.md"));
    ASSERT_TRUE(trackedAfterRefresh(before));
    EXPECT_FALSE(store->autoTrackedURLs().contains(before)) << "there when tracking began: not new";
    EXPECT_TRUE(store->changedPreviewURLs().contains(before));

    const QUrl after = write(QStringLiteral("After.md"));
    ASSERT_TRUE(trackedAfterRefresh(after));
    EXPECT_TRUE(store->autoTrackedURLs().contains(after)) << "turned up later: new";
    EXPECT_FALSE(store->autoTrackedURLs().contains(before));

    state.reset();
    const QUrl whileClosed = write(QStringLiteral("While closed.md"));
    state = std::make_unique<NavigatorViewState>(*store, *prefs, *navState, *defaults);
    ASSERT_TRUE(trackedAfterRefresh(whileClosed));
    EXPECT_TRUE(store->autoTrackedURLs().contains(whileClosed)) << "the beginning outlives the navigator";
}

} // namespace
