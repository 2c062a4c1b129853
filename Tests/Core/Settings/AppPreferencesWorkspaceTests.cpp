/*
 * Checks the workspace side of AppPreferences: how many workspaces are visible, their order,
 * names, stars, home pages, root folders and accent colours. Most tests start from the 20
 * workspaces that loading builds, change them through setters and compare the getters with the
 * signals sent or with the stored JSON. Workspaces are addressed by position, so the active index
 * has to follow when they are reordered or hidden. Indices and counts outside the list are part of
 * the contract, and the tests pin what they give.
 */
#include "AppPreferencesFixture.h"

#include <QSignalSpy>

namespace {

// 2^40 has only zeros in its low 32 bits. Code that narrowed it to 32 bits would get 0, a valid
// index, and change the first workspace by mistake.
const qint64 huge = qint64(1) << 40;

// An index outside the stored array gives an empty object, so a missing record looks like one
// without keys.
QJsonObject storedWorkspace(const QJsonDocument& stored, qsizetype index)
{
    return stored.array().at(index).toObject();
}

} // namespace

using AppPreferencesWorkspaceTest = AppPreferencesFixture;

// The count is held between 1 and 20, and that many leading workspaces become visible. An active
// index that is now hidden goes back to 0.
TEST_F(AppPreferencesWorkspaceTest, VisibleCountChangesEachWorkspaceAndResetsTheActiveOne)
{
    struct Case {
        qint64 count;
        qint64 active;
        qint64 visible;
        qint64 activeAfter;
    };
    // With count 3, active 7 is hidden and becomes 0, while active 2 is the last visible one and
    // stays. The counts 0 and -5 both give 1; 25 and 2^40 both give 20.
    for (const Case& c : std::vector<Case>{{0, 0, 1, 0}, {25, 19, 20, 19}, {3, 7, 3, 0}, {3, 2, 3, 2}, {-5, 4, 1, 0},
                                           {huge, 5, 20, 5}}) {
        const auto preferences = make();
        // Set before the spies exist, so its own signal isn't counted.
        preferences->setActiveTabGroup(c.active);
        QSignalSpy workspaceChanges(preferences.get(), &AppPreferences::workspacesChanged);
        QSignalSpy activeChanges(preferences.get(), &AppPreferences::activeTabGroupChanged);
        preferences->setTabGroupVisibleCount(c.count);
        // One signal per workspace, even for those whose visibility doesn't change. Listeners must
        // expect 20 in a row.
        EXPECT_EQ(workspaceChanges.count(), 20) << c.count;
        EXPECT_EQ(preferences->tabGroupVisibleCount(), c.visible) << c.count;
        EXPECT_EQ(preferences->activeTabGroup(), c.activeAfter) << c.count;
        EXPECT_EQ(activeChanges.count(), c.active == c.activeAfter ? 0 : 1);
        const QList<qint64> visible = preferences->visibleWorkspaceIndices();
        EXPECT_EQ(visible.size(), c.visible);
        // The last visible index is one below the count, so the visible ones are the first in the
        // list, without gaps.
        EXPECT_EQ(visible.isEmpty() ? -1 : visible.last(), c.visible - 1);
        EXPECT_EQ(storedWorkspace(storedJson(QStringLiteral("workspaces")), 0).value(u"isVisible"), true);
    }
}

TEST_F(AppPreferencesWorkspaceTest, VisibleCountWithoutWorkspacesOnlyResetsTheActiveOne)
{
    const auto preferences = make();
    preferences->setWorkspaces({});
    QSignalSpy workspaceChanges(preferences.get(), &AppPreferences::workspacesChanged);
    preferences->setActiveTabGroup(0);
    preferences->setTabGroupVisibleCount(3);
    EXPECT_EQ(workspaceChanges.count(), 0);
    EXPECT_EQ(preferences->activeTabGroup(), 0);
    // Index 2 would fit a count of 3, but with no workspaces it names nothing, so it is reset to
    // 0.
    preferences->setActiveTabGroup(2);
    preferences->setTabGroupVisibleCount(3);
    EXPECT_EQ(preferences->activeTabGroup(), 0);
    EXPECT_FALSE(preferences->activeWorkspace());
}

TEST_F(AppPreferencesWorkspaceTest, IndividuallyHiddenWorkspacesAreNotCounted)
{
    const auto preferences = make();
    preferences->setTabGroupVisibleCount(20);
    QList<WorkspaceConfig> workspaces = preferences->workspaces();
    // Hiding two in the middle separates counting from taking the highest index: 20 - 2 = 18,
    // although index 19 is still visible.
    workspaces[2].isVisible = false;
    workspaces[5].isVisible = false;
    preferences->setWorkspaces(workspaces);
    const QList<qint64> visible = preferences->visibleWorkspaceIndices();
    EXPECT_EQ(visible.size(), 18);
    EXPECT_FALSE(visible.contains(2) || visible.contains(5));
    EXPECT_TRUE(std::is_sorted(visible.begin(), visible.end()));
    EXPECT_EQ(preferences->tabGroupVisibleCount(), 18);
}

TEST_F(AppPreferencesWorkspaceTest, ReorderChangesOnceOrNotAtAll)
{
    const auto preferences = make();
    QList<WorkspaceConfig> three = preferences->workspaces().mid(0, 3);
    preferences->setWorkspaces(three);
    QSignalSpy changes(preferences.get(), &AppPreferences::workspacesChanged);
    // An order must name each of the three positions once. Those rejected here are too short, out
    // of range, twice the same index, one index throughout, or empty.
    for (const QList<qint64>& rejected : {QList<qint64>{0, 1}, QList<qint64>{0, 1, 5}, QList<qint64>{0, 0, 1},
                                          QList<qint64>{2, 2, 2}, QList<qint64>{}}) {
        preferences->setTabGroupOrder(rejected);
    }
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(preferences->workspaces(), three);

    // Each entry is the old position of the workspace that moves there: {2, 0, 1} puts the old
    // third one first.
    preferences->setTabGroupOrder({2, 0, 1});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(preferences->workspaces(), (QList<WorkspaceConfig>{three[2], three[0], three[1]}));
    // Positions are numbered afresh after the move, so the order reads 0, 1, 2 again. Applying the
    // same order twice would move the workspaces twice.
    EXPECT_EQ(preferences->tabGroupOrder(), (QList<qint64>{0, 1, 2}));
    EXPECT_EQ(make()->workspaces(), preferences->workspaces());
}

// The active index follows its workspace and not its position, and the signal passes the order on
// so that listeners can rearrange their own lists alike.
TEST_F(AppPreferencesWorkspaceTest, ReorderMovesTheActiveGroupWithItsWorkspaceAndSaysWhere)
{
    const auto preferences = make();
    preferences->setWorkspaces(preferences->workspaces().mid(0, 4));
    QSignalSpy reordered(preferences.get(), &AppPreferences::tabGroupsReordered);
    QSignalSpy active(preferences.get(), &AppPreferences::activeTabGroupChanged);
    struct Step {
        qint64 activeBefore;
        QList<qint64> order;
        qint64 activeAfter;
    };
    // The new index is where the old one appears in the order: active 0 in {3, 2, 1, 0} is found
    // at position 3, and active 3 in {3, 0, 1, 2} at position 0.
    const std::vector<Step> steps{
        {1, {1, 0, 2, 3}, 0}, {0, {3, 2, 1, 0}, 3}, {2, {0, 1, 2, 3}, 2}, {3, {3, 0, 1, 2}, 0},
        {7, {1, 0, 2, 3}, 7}, // an active index naming no workspace stays as it is
    };
    for (const Step& step : steps) {
        preferences->setActiveTabGroup(step.activeBefore);
        // Cleared after the active index is set, so that the counts below cover the reorder alone.
        reordered.clear();
        active.clear();
        preferences->setTabGroupOrder(step.order);
        EXPECT_EQ(preferences->activeTabGroup(), step.activeAfter) << step.activeBefore;
        // The signal comes even for {0, 1, 2, 3}, which moves nothing. The active index signals
        // only if its number changes.
        ASSERT_EQ(reordered.count(), 1);
        EXPECT_EQ(reordered.first().first().value<QList<qint64>>(), step.order);
        EXPECT_EQ(active.count(), step.activeAfter == step.activeBefore ? 0 : 1);
    }
    reordered.clear();
    active.clear();
    preferences->setTabGroupOrder({0, 0, 1, 2});
    EXPECT_EQ(reordered.count(), 0) << "a refused order says nothing";
    EXPECT_EQ(active.count(), 0);
}

TEST_F(AppPreferencesWorkspaceTest, InvalidIndicesAnswerDefaultsAndChangeNothing)
{
    const auto preferences = make();
    QSignalSpy changes(preferences.get(), &AppPreferences::changed);
    // 20 is the first index past the end. The smallest 64-bit value would overflow if it were
    // negated or had 1 subtracted.
    for (qint64 index : {qint64(-1), qint64(20), huge, std::numeric_limits<qint64>::min()}) {
        EXPECT_FALSE(preferences->rootPath(index));
        EXPECT_TRUE(preferences->starredPaths(index).isEmpty());
        EXPECT_FALSE(preferences->homePage(index));
        EXPECT_TRUE(preferences->workspaceName(index).startsWith(QStringLiteral("Workspace ")));
        preferences->setRootPath(QStringLiteral("/x"), index);
        preferences->toggleStar(QStringLiteral("/x.md"), index);
        preferences->setWorkspaceName(QStringLiteral("X"), index);
        preferences->setHomePage(QUrl(QStringLiteral("mirelview://x")), index);
    }
    // Covers the four setters for all four indices: a refused index must not cause a write that
    // signals.
    EXPECT_EQ(changes.count(), 0);
}

// A workspace stores the id of a tree and not a path, so its root path exists only while that tree
// does.
TEST_F(AppPreferencesWorkspaceTest, RootPathLinksToAnExistingTreeOnly)
{
    const auto preferences = make();
    const FileTreeConfig tree =
        FileTreeConfig::make(QUuid::createUuid(), QStringLiteral("/notes/caf\u00e9"), std::nullopt, false, true);
    preferences->setFileTrees({tree});
    // The same folder name with the accent as a separate combining character. It must match the
    // composed spelling, and the getter then returns the tree's own text.
    preferences->setRootPath(QStringLiteral("/notes/cafe\u0301"), 1);
    EXPECT_EQ(preferences->workspaces()[1].fileTreeID, tree.id);
    EXPECT_EQ(preferences->rootPath(1), tree.rootPath);

    preferences->setFileTrees({});
    EXPECT_FALSE(preferences->rootPath(1)); // the tree was removed
    // A path without a tree clears the link and doesn't create a tree.
    preferences->setRootPath(QStringLiteral("/elsewhere"), 1);
    EXPECT_FALSE(preferences->workspaces()[1].fileTreeID);
    EXPECT_TRUE(preferences->fileTrees().isEmpty());
}

TEST_F(AppPreferencesWorkspaceTest, StarsToggleAndPersist)
{
    const auto preferences = make();
    const QString composed = QStringLiteral("/n/\u00e9t\u00e9.md");
    const QString decomposed = QStringLiteral("/n/e\u0301te\u0301.md");
    preferences->toggleStar(composed, 4);
    preferences->toggleStar(QStringLiteral("/n/b.md"), 4);
    EXPECT_EQ(preferences->starredPaths(4), (QSet<QString>{composed, QStringLiteral("/n/b.md")}));
    // The decomposed spelling names the star set above, so this toggle removes it. A plain text
    // comparison would add a second entry for the same file.
    preferences->toggleStar(decomposed, 4);
    EXPECT_EQ(preferences->starredPaths(4), QSet<QString>{QStringLiteral("/n/b.md")});
    EXPECT_EQ(storedWorkspace(storedJson(QStringLiteral("workspaces")), 4).value(u"starredPaths").toArray(),
              QJsonArray{QStringLiteral("/n/b.md")});
}

TEST_F(AppPreferencesWorkspaceTest, NamesAreNumberedWhenEmpty)
{
    const auto preferences = make();
    EXPECT_EQ(preferences->workspaceName(3), u"Workspace 4");
    // The fallback name is the index plus one and needs no existing workspace, so 40 gives
    // "Workspace 41".
    EXPECT_EQ(preferences->workspaceName(40), u"Workspace 41");
    // Blanks count as a name and are kept. Only the empty text brings the numbered name back.
    preferences->setWorkspaceName(QStringLiteral("  "), 3);
    EXPECT_EQ(preferences->workspaceName(3), u"  ");
    preferences->setWorkspaceName(QString(), 3);
    EXPECT_EQ(preferences->workspaceName(3), u"Workspace 4");
}

TEST_F(AppPreferencesWorkspaceTest, HomePagesRoundTripAndNoneRemovesTheKey)
{
    const auto preferences = make();
    // The first workspace has a built-in home page, while the second has none.
    EXPECT_EQ(preferences->homePage(0), QUrl(QStringLiteral("mirelplugin://builtin.recent?name=Recent%20Notes")));
    EXPECT_FALSE(preferences->homePage(1));

    const QUrl note = QUrl::fromLocalFile(QStringLiteral("/notes/Home page.md"));
    preferences->setHomePage(note, 1);
    EXPECT_EQ(preferences->homePage(1), note);
    // A local file is stored as a plain path with a real space, not as a URL. Other schemes must
    // keep their percent encoding, as the board address below shows after a reload.
    EXPECT_EQ(storedWorkspace(storedJson(QStringLiteral("workspaces")), 1).value(u"homePage").toString(), u"/notes/Home page.md");

    const QUrl board(QStringLiteral("mirelview://board?path=%2Fa%20b"));
    preferences->setHomePage(board, 2);
    EXPECT_EQ(make()->homePage(2), board);

    preferences->setHomePage(std::nullopt, 1);
    EXPECT_FALSE(storedWorkspace(storedJson(QStringLiteral("workspaces")), 1).contains(u"homePage"));
    // Removing the page of workspace 0 brings back its built-in page, so that workspace can't be
    // left without one.
    preferences->setHomePage(std::nullopt, 0);
    EXPECT_EQ(preferences->homePage(0), QUrl(QStringLiteral("mirelplugin://builtin.recent?name=Recent%20Notes")));
}

TEST_F(AppPreferencesWorkspaceTest, ManualOrderReplacesOneFolderOnly)
{
    const auto preferences = make();
    preferences->setManualOrder({QStringLiteral("b"), QStringLiteral("a")}, QStringLiteral("/one"));
    preferences->setManualOrder({QStringLiteral("y")}, QStringLiteral("/two"));
    // The second call for "/one" replaces its whole list, so "b" is gone, and "/two" is left
    // alone.
    preferences->setManualOrder({QStringLiteral("a")}, QStringLiteral("/one"));
    const ManualOrders expected{{QStringLiteral("/one"), {QStringLiteral("a")}},
                                {QStringLiteral("/two"), {QStringLiteral("y")}}};
    EXPECT_EQ(preferences->manualOrders(), expected);
    EXPECT_EQ(make()->manualOrders(), expected);
    preferences->setFileSortMode(FileSortMode::manual);
    // The scan settings must carry the sort mode together with the orders, as the manual mode
    // needs both.
    const FolderScanSettings scan = preferences->folderScanSettings();
    EXPECT_EQ(scan.fileSortMode, FileSortMode::manual);
    EXPECT_EQ(scan.manualOrders, expected);
}

TEST_F(AppPreferencesWorkspaceTest, AccentColourUsesTheActiveWorkspace)
{
    const auto preferences = make();
    QList<WorkspaceConfig> workspaces = preferences->workspaces().mid(0, 5);
    // Colour indices outside the palette are brought to its ends, so -3 gives entry 0. The 11 is
    // within the palette and is used as it is.
    workspaces[2].colorIndex = -3;
    workspaces[1].colorIndex = 11;
    preferences->setWorkspaces(workspaces);
    const auto& colors = AppPreferences::tabGroupColors();
    // There are five workspaces, so 25 names none. The index itself then picks the colour and is
    // held to the last entry, 19.
    EXPECT_EQ(preferences->accentColor(25, false), colors[19].normal);
    EXPECT_EQ(preferences->accentColor(2, true), colors[0].hover);
    preferences->setActiveTabGroup(1);
    EXPECT_EQ(preferences->accentColor(), colors[11].normal);
    EXPECT_EQ(preferences->activeWorkspace(), workspaces[1]);
    // With no workspace at -4, the accent falls back to the first palette entry, while
    // activeWorkspace() reports none.
    preferences->setActiveTabGroup(-4);
    EXPECT_EQ(preferences->accentColor(std::nullopt, true), colors[0].hover);
    EXPECT_FALSE(preferences->activeWorkspace());
}
