#include "MirelNotesCore/Settings/WorkspaceOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

using namespace WorkspaceOperations;

QList<WorkspaceConfig> namedWorkspaces(const QStringList& names)
{
    QList<WorkspaceConfig> workspaces;
    for (const QString& name : names) {
        WorkspaceConfig workspace = WorkspaceConfig::makeDefault(workspaces.size());
        workspace.name = name;
        workspaces.append(workspace);
    }
    return workspaces;
}

QStringList names(const QList<WorkspaceConfig>& workspaces)
{
    QStringList result;
    for (const WorkspaceConfig& workspace : workspaces)
        result.append(workspace.name);
    return result;
}

const qint64 hugeIndex = qint64(1) << 40;
const qint64 largest = std::numeric_limits<qint64>::max();

// "é" composed (U+00E9) and decomposed (e + U+0301).
const QString composed = QStringLiteral("/notes/caf\u00e9.md");
const QString decomposed = QStringLiteral("/notes/cafe\u0301.md");

} // namespace

TEST(WorkspaceOperations, IndexIsValidOnlyInsideTheList)
{
    const QList<WorkspaceConfig> three = namedWorkspaces({"A", "B", "C"});
    for (qint64 index : {qint64(-1), qint64(3), hugeIndex, largest, std::numeric_limits<qint64>::min()})
        EXPECT_FALSE(isValidIndex(three, index)) << index;
    EXPECT_TRUE(isValidIndex(three, 0));
    EXPECT_TRUE(isValidIndex(three, 2));
    EXPECT_FALSE(isValidIndex({}, 0));
}

TEST(WorkspaceOperations, VisibleCountLimitKeepsAtLeastOne)
{
    struct Case {
        qint64 requested;
        qsizetype count;
        qint64 limit;
    };
    for (const Case& c : std::vector<Case>{{0, 20, 1}, {-4, 20, 1}, {3, 20, 3}, {25, 20, 20}, {hugeIndex, 20, 20},
                                           {5, 0, 1}}) {
        EXPECT_EQ(visibleCountLimit(c.requested, c.count), c.limit) << c.requested << " of " << c.count;
    }
}

TEST(WorkspaceOperations, ReorderNeedsEveryPositionOnce)
{
    const QList<WorkspaceConfig> abc = namedWorkspaces({"A", "B", "C"});
    struct Case {
        QList<qint64> order;
        std::optional<QStringList> result;
    };
    const std::vector<Case> cases{
        {{2, 0, 1}, QStringList{"C", "A", "B"}},
        {{0, 1, 2}, QStringList{"A", "B", "C"}},
        // Positions outside the list are skipped, so the full reset order keeps the list.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, QStringList{"A", "B", "C"}},
        {{-1, 1, 0, 2}, QStringList{"B", "A", "C"}},
        {{0, 1}, std::nullopt},
        {{0, 1, 5}, std::nullopt},
        {{0, 0, 1}, std::nullopt},
        {{0, 0, 1, 2}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto reorderedList = reordered(abc, c.order);
        ASSERT_EQ(reorderedList.has_value(), c.result.has_value()) << c.order.size();
        if (reorderedList) {
            EXPECT_EQ(names(*reorderedList), *c.result);
        }
    }
    EXPECT_EQ(reordered({}, {}).value_or(abc).size(), 0);
}

TEST(WorkspaceOperations, ReorderSourcesTellWhereEachPositionComesFrom)
{
    struct Case {
        qsizetype count;
        QList<qint64> order;
        std::optional<QList<qint64>> sources;
    };
    const std::vector<Case> cases{
        {3, {2, 0, 1}, QList<qint64>{2, 0, 1}},
        {3, {0, 1, 2}, QList<qint64>{0, 1, 2}},
        {3, {-1, 1, 0, 7, 2}, QList<qint64>{1, 0, 2}},
        {1, {0}, QList<qint64>{0}},
        {0, {}, QList<qint64>{}},
        {3, {0, 1}, std::nullopt},
        {3, {0, 0, 1}, std::nullopt},
        {3, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reorderSources(c.count, c.order), c.sources) << c.count << " " << c.order.size();
}

// Each new position names where its workspace stands now, by ascending
// colour; equal colours keep their present order.
TEST(WorkspaceOperations, TheFirstOrderGoesByColour)
{
    const struct {
        QList<qint64> colours;
        QList<qint64> order;
    } cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 3}},
        {{3, 0, 2, 1}, {1, 3, 2, 0}},
        {{1, 0}, {1, 0}},
        {{19, 19, 0, 19}, {2, 0, 1, 3}},
        {{5, -4, 400}, {1, 0, 2}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        QList<WorkspaceConfig> workspaces = namedWorkspaces(QStringList(c.colours.size(), QStringLiteral("W")));
        for (qsizetype i = 0; i < c.colours.size(); ++i)
            workspaces[i].colorIndex = c.colours.at(i);
        EXPECT_EQ(firstOrder(workspaces), c.order) << c.colours.size();
        ASSERT_TRUE(reordered(workspaces, c.order));
        const QList<WorkspaceConfig> back = *reordered(workspaces, c.order);
        EXPECT_TRUE(std::is_sorted(back.begin(), back.end(), [](const WorkspaceConfig& a, const WorkspaceConfig& b) {
            return a.colorIndex < b.colorIndex;
        }));
    }
}

TEST(WorkspaceOperations, RootPathFollowsTheTreeIdentifier)
{
    const FileTreeConfig tree = FileTreeConfig::make(QUuid::createUuid(), composed, std::nullopt, false, true);
    QList<WorkspaceConfig> workspaces = namedWorkspaces({"A", "B"});
    workspaces[0].fileTreeID = tree.id;
    workspaces[1].fileTreeID = QUuid::createUuid(); // a removed tree
    EXPECT_EQ(rootPath(workspaces, {tree}, 0), composed);
    EXPECT_FALSE(rootPath(workspaces, {tree}, 1));
    EXPECT_FALSE(rootPath(workspaces, {tree}, 2));
    EXPECT_FALSE(rootPath(workspaces, {tree}, -1));

    EXPECT_EQ(treeIdForRootPath({tree}, decomposed), tree.id);
    EXPECT_FALSE(treeIdForRootPath({tree}, composed + QLatin1Char('/')));
    EXPECT_FALSE(treeIdForRootPath({tree}, std::nullopt));
}

// Four workspaces, each linked (or not) to the vault's tree, another tree or
// a tree the list does not hold; the answer is the vault's workspace.
TEST(WorkspaceOperations, TheVaultsWorkspaceIsFoundByItsLinkNotItsPlace)
{
    const FileTreeConfig vaultTree = FileTreeConfig::make(QUuid::createUuid(), composed, std::nullopt, false, true);
    const FileTreeConfig otherTree = FileTreeConfig::make(QUuid::createUuid(), QStringLiteral("/work"), std::nullopt, false, true);
    enum class Link { none, vault, other, lost };
    const struct {
        const char* name;
        QList<Link> links;
        QList<FileTreeConfig> trees;
        qint64 expected;
    } cases[] = {
        {"rooted first", {Link::vault, Link::none, Link::other, Link::none}, {vaultTree, otherTree}, 0},
        {"rooted third", {Link::other, Link::none, Link::vault, Link::none}, {vaultTree, otherTree}, 2},
        {"rooted after a lost link", {Link::lost, Link::vault, Link::none, Link::none}, {vaultTree, otherTree}, 1},
        {"unreadable list, link kept second", {Link::none, Link::lost, Link::none, Link::none}, {}, 1},
        {"unreadable list, links kept", {Link::none, Link::none, Link::lost, Link::lost}, {}, 2},
        {"other trees only", {Link::none, Link::other, Link::none, Link::none}, {vaultTree, otherTree}, 0},
        {"no links", {Link::none, Link::none, Link::none, Link::none}, {}, 0},
        {"no workspaces", {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<WorkspaceConfig> workspaces = namedWorkspaces(QStringList(c.links.size(), QStringLiteral("W")));
        for (qsizetype i = 0; i < c.links.size(); ++i) {
            switch (c.links.at(i)) {
            case Link::none: workspaces[i].fileTreeID.reset(); break;
            case Link::vault: workspaces[i].fileTreeID = vaultTree.id; break;
            case Link::other: workspaces[i].fileTreeID = otherTree.id; break;
            case Link::lost: workspaces[i].fileTreeID = QUuid::createUuid(); break;
            }
        }
        EXPECT_EQ(vaultWorkspace(workspaces, c.trees, decomposed + QStringLiteral("/")), c.expected);
    }
}

// The first workspace bound to a second folder and the vault's workspace
// (the first one a fresh start made, so the first colour) moved to each later
// place of four; then the tree list damaged in each way. Whatever was lost,
// the vault's workspace is the one that held the vault.
TEST(WorkspaceOperations, TheVaultsWorkspaceSurvivesADamagedListAtEveryPlace)
{
    const FileTreeConfig vaultTree = FileTreeConfig::make(QUuid::createUuid(), composed, std::nullopt, false, true);
    const FileTreeConfig second = FileTreeConfig::make(QUuid::createUuid(), QStringLiteral("/second"), std::nullopt, false, true);
    const auto withoutFolder = [](FileTreeConfig tree) {
        tree.rootPath.clear();
        return tree;
    };
    const struct {
        const char* name;
        QList<FileTreeConfig> trees;
    } damages[] = {
        {"the list unreadable", {}},
        {"the second folder's entry lost", {vaultTree}},
        {"the vault's entry without its folder", {withoutFolder(vaultTree), second}},
        {"both entries without their folders", {withoutFolder(vaultTree), withoutFolder(second)}},
        {"the list whole", {vaultTree, second}},
    };
    for (qint64 place = 1; place < 4; ++place) {
        QList<WorkspaceConfig> workspaces = namedWorkspaces({"V", "A", "B", "C"});
        workspaces[0].fileTreeID = vaultTree.id;
        workspaces.move(0, place);
        workspaces[0].fileTreeID = second.id;
        for (const auto& damage : damages) {
            SCOPED_TRACE(testing::Message() << damage.name << ", the vault's workspace at " << place);
            EXPECT_EQ(vaultWorkspace(workspaces, damage.trees, decomposed), place);
        }
    }
}

TEST(WorkspaceOperations, ToggleStarAppendsOrRemovesTheFirstCopy)
{
    const QString a = QStringLiteral("/a.md");
    const QString b = QStringLiteral("/b.md");
    EXPECT_EQ(toggledStar({}, a), QStringList{a});
    EXPECT_EQ(toggledStar({a}, a), QStringList{});
    // Twice on an entry that is not last moves it to the end.
    EXPECT_EQ(toggledStar(toggledStar({a, b}, a), a), (QStringList{b, a}));
    EXPECT_EQ(toggledStar({a, b, a}, a), (QStringList{b, a}));
    // Composed and decomposed accents name the same note.
    EXPECT_EQ(toggledStar({composed, b}, decomposed), QStringList{b});
}

TEST(WorkspaceOperations, NamesFallBackToTheirNumber)
{
    const QList<WorkspaceConfig> workspaces = namedWorkspaces({"Work", "", "  "});
    EXPECT_EQ(workspaceName(workspaces, 0), u"Work");
    EXPECT_EQ(workspaceName(workspaces, 1), u"Workspace 2");
    EXPECT_EQ(workspaceName(workspaces, 2), u"  ");
    EXPECT_EQ(workspaceName(workspaces, 40), u"Workspace 41");
    EXPECT_EQ(workspaceName(workspaces, largest), u"Workspace 9223372036854775808");
    EXPECT_EQ(workspaceName(workspaces, -1), u"Workspace 0");
}

TEST(WorkspaceOperations, HomePageTextsBecomeUrls)
{
    QList<WorkspaceConfig> workspaces = namedWorkspaces({"A", "B", "C", "D", "E"});
    workspaces[1].homePage = QStringLiteral("mirelview://board?id=7");
    workspaces[2].homePage = QStringLiteral("/notes/My Home.md");
    workspaces[3].homePage = QStringLiteral("mirelplugin://a b%zz");
    workspaces[4].homePage = QString();

    EXPECT_EQ(homePage(workspaces, 0), QUrl(recentNotesPage()));
    EXPECT_EQ(homePage(workspaces, 1), QUrl(QStringLiteral("mirelview://board?id=7")));
    EXPECT_EQ(homePage(workspaces, 2), QUrl::fromLocalFile(QStringLiteral("/notes/My Home.md")));
    EXPECT_FALSE(homePage(workspaces, 3)); // does not parse
    EXPECT_FALSE(homePage(workspaces, 4));
    EXPECT_EQ(homePage({}, 0), QUrl(recentNotesPage()));
    EXPECT_FALSE(homePage(workspaces, 9));
    EXPECT_FALSE(homePage(workspaces, -1));
}

TEST(WorkspaceOperations, HomePageTextRoundTrips)
{
    const std::vector<QUrl> urls{QUrl(recentNotesPage()), QUrl::fromLocalFile(QStringLiteral("/notes/Ünïcode home.md")),
                                 QUrl(QStringLiteral("mirelview://graph"))};
    for (const QUrl& url : urls) {
        QList<WorkspaceConfig> workspaces = namedWorkspaces({"A", "B"});
        workspaces[1].homePage = homePageText(url);
        EXPECT_EQ(homePage(workspaces, 1), url) << url.toString().toStdString();
    }
    EXPECT_EQ(homePageText(QUrl::fromLocalFile(QStringLiteral("/a b.md"))), u"/a b.md");
    EXPECT_EQ(homePageText(QUrl(recentNotesPage())), recentNotesPage());
    EXPECT_FALSE(homePageText(std::nullopt));
}
