#include "MirelNotes/Navigator/NavigatorSearchBarModel.h"
#include "MirelNotes/Navigator/NavigatorTabStrip.h"
#include "MirelNotes/Navigator/WorkspaceFilterModel.h"
#include "MirelNotes/Platform/KeyNames.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using WorkspaceFilterModel::SpecialFilter;

TEST(NavigatorTabTitle, IsTheFileNameWithoutItsLastExtension)
{
    const QList<std::pair<QUrl, QString>> cases = {
        {QUrl(), QStringLiteral("New Tab")},
        {QUrl::fromLocalFile(QStringLiteral("/v/a.b.md")), QStringLiteral("a.b")},
        {QUrl::fromLocalFile(QStringLiteral("/v/x.tar.gz.md")), QStringLiteral("x.tar.gz")},
        {QUrl::fromLocalFile(QStringLiteral("/v/Plain")), QStringLiteral("Plain")},
        {QUrl::fromLocalFile(QStringLiteral("/v/My note.md")), QStringLiteral("My note")},
        {QUrl::fromLocalFile(QStringLiteral("/v/.hidden.md")), QStringLiteral(".hidden")},
    };
    for (const auto& [url, title] : cases)
        EXPECT_EQ(NavigatorTabStrip::tabTitle(url), title) << url.toString().toStdString();
}

TEST(NavigatorSearchBarModel, GivesEachButtonItsSymbolHelpAndAccent)
{
    using Button = NavigatorSearchBarModel::Button;
    // Offscreen there is no keymap to name T by: the name comes from the same function.
    const QString themeHelp =
        QStringLiteral("Theme Picker (Ctrl+Alt+%1)").arg(shortcutKeyName(17));
    NavigatorSearchBarModel::Inputs off;
    off.searchInContent = false;
    off.layoutIsHorizontal = false;
    NavigatorSearchBarModel::Inputs on;
    on.searchInContent = true;
    on.layoutIsHorizontal = true;
    on.showStatusBar = true;
    on.themePickerShown = true;
    on.sidebarVisible = true;
    on.sidebarTab = NavigatorSidebarTab::log;
    const QList<NavigatorSearchBarModel::ButtonLook> offLooks = NavigatorSearchBarModel::buttons(off);
    const QList<NavigatorSearchBarModel::ButtonLook> onLooks = NavigatorSearchBarModel::buttons(on);
    const QList<NavigatorSearchBarModel::ButtonLook> expectedOff = {
        {Button::contentSearch, "doc.text.magnifyingglass", "Content search off — click to also search file contents",
         false},
        {Button::layout, "rectangle.split.2x1", "Show preview to the right", false},
        {Button::statusBar, "info.circle", "Show status bar", false},
        {Button::themePicker, "paintpalette", themeHelp, false},
        {Button::log, "terminal", "Show log", false},
        {Button::sidebar, "sidebar.right", "Show sidebar (History / Outline / Log)", false},
    };
    const QList<NavigatorSearchBarModel::ButtonLook> expectedOn = {
        {Button::contentSearch, "doc.text.magnifyingglass", "Content search on — click to search filenames only", true},
        {Button::layout, "rectangle.split.1x2", "Stack preview below results", false},
        {Button::statusBar, "info.circle", "Hide status bar", true},
        {Button::themePicker, "paintpalette", themeHelp, true},
        {Button::log, "terminal", "Hide log", true},
        {Button::sidebar, "sidebar.right", "Hide sidebar", true},
    };
    ASSERT_EQ(offLooks.size(), expectedOff.size());
    for (qsizetype i = 0; i < offLooks.size(); ++i) {
        EXPECT_EQ(offLooks.at(i), expectedOff.at(i)) << offLooks.at(i).help.toStdString();
        EXPECT_EQ(onLooks.at(i), expectedOn.at(i)) << onLooks.at(i).help.toStdString();
    }
    on.sidebarTab = NavigatorSidebarTab::history;
    const NavigatorSearchBarModel::ButtonLook log = NavigatorSearchBarModel::buttons(on).at(4);
    EXPECT_EQ(log.help, QStringLiteral("Show log")) << "the sidebar shows another tab";
    EXPECT_FALSE(log.accent);
}

TEST(NavigatorSearchBarModel, TheLogButtonSwitchesToTheLogBeforeItHides)
{
    using Tab = NavigatorSidebarTab;
    using Choice = NavigatorSearchBarModel::SidebarChoice;
    EXPECT_EQ(NavigatorSearchBarModel::afterLogClick(true, Tab::history), (Choice{true, Tab::log}));
    EXPECT_EQ(NavigatorSearchBarModel::afterLogClick(true, Tab::log), (Choice{false, Tab::log}));
    EXPECT_EQ(NavigatorSearchBarModel::afterLogClick(false, Tab::log), (Choice{true, Tab::log}));
    EXPECT_EQ(NavigatorSearchBarModel::afterLogClick(false, Tab::outline), (Choice{true, Tab::log}));
}

TEST(WorkspaceFilterModel, ListsTheVisibleWorkspacesInTheShadesOrder)
{
    EXPECT_EQ(WorkspaceFilterModel::visibleWorkspaces({0, 1, 2, 3}, {0, 2, 3}), (QList<qint64>{0, 2, 3}));
    EXPECT_EQ(WorkspaceFilterModel::visibleWorkspaces({3, 1, 0, 2}, {0, 1, 3}), (QList<qint64>{3, 1, 0}));
    EXPECT_EQ(WorkspaceFilterModel::visibleWorkspaces({0, 1}, {}), QList<qint64>{});
    EXPECT_EQ(WorkspaceFilterModel::visibleWorkspaces({0, 1}, {5}), QList<qint64>{}) << "an index beyond the list";
}

TEST(WorkspaceFilterModel, CyclesTheWorkspaceFilterThroughAll)
{
    struct CycleCase {
        const char* what;
        QList<qint64> visible;
        std::optional<int> current;
        bool forward;
        std::optional<int> expected;
    };
    const QList<CycleCase> cases = {
        {"all to the first", {0, 2, 3}, std::nullopt, true, 0},
        {"first to second", {0, 2, 3}, 0, true, 2},
        {"second to third", {0, 2, 3}, 2, true, 3},
        {"last to all", {0, 2, 3}, 3, true, std::nullopt},
        {"all back to the last", {0, 2, 3}, std::nullopt, false, 3},
        {"third back to second", {0, 2, 3}, 3, false, 2},
        {"first back to all", {0, 2, 3}, 0, false, std::nullopt},
        {"a workspace hidden on its own counts as all", {0, 2, 3}, 1, true, 0},
        {"a filter beyond the visible ones starts from all, backwards", {0, 2, 3}, 9, false, 3},
        {"none visible stays at all", {}, std::nullopt, true, std::nullopt},
        {"none visible, a stale filter, goes to all", {}, 2, false, std::nullopt},
        {"one visible, forward", {4}, std::nullopt, true, 4},
        {"one visible, back to all", {4}, 4, true, std::nullopt},
        {"the shade's order, not the index order", {3, 0}, 3, true, 0},
    };
    for (const CycleCase& c : cases)
        EXPECT_EQ(WorkspaceFilterModel::cycledFilter(c.visible, c.current, c.forward), c.expected) << c.what;
}

RecentItem filterModelItem(const QString& path, int group, const std::optional<FileTreeConfig>& tree)
{
    RecentItem item;
    item.url = QUrl::fromLocalFile(path);
    item.name = QFileInfo(path).fileName();
    item.groupIndex = group;
    item.treeConfig = tree;
    return item;
}

FileTreeConfig filterModelTree(const QString& root, bool autoTrack, std::optional<QString> label = std::nullopt)
{
    FileTreeConfig tree;
    tree.id = QUuid::createUuid();
    tree.rootPath = root;
    tree.label = std::move(label);
    tree.autoTrackNewFiles = autoTrack;
    return tree;
}

TEST(WorkspaceFilterModel, AutoTracksTheUntrackedNotesOfAutoTrackingTrees)
{
    const FileTreeConfig work = filterModelTree(QStringLiteral("/w"), true);
    const FileTreeConfig home = filterModelTree(QStringLiteral("/h"), false);
    // The item carries its own record: a stale root of the same id does not count.
    FileTreeConfig staleWork = work;
    staleWork.rootPath = QStringLiteral("/old-w");
    const QList<RecentItem> items = {
        filterModelItem(QStringLiteral("/w/a.md"), 0, work), filterModelItem(QStringLiteral("/w/b.md"), 0, work),
        filterModelItem(QStringLiteral("/h/c.md"), 1, home), filterModelItem(QStringLiteral("/v/d.md"), 0, std::nullopt),
        filterModelItem(QStringLiteral("/old-w/e.md"), 0, staleWork)};
    const QSet<QUrl> tracked = {QUrl::fromLocalFile(QStringLiteral("/w/b.md"))};

    const auto existing = [](const std::optional<WorkspaceFilterModel::AutoTrack>& found) {
        return found ? std::optional(found->existing) : std::nullopt;
    };
    EXPECT_EQ(existing(WorkspaceFilterModel::autoTrack(items, {work, home}, tracked, {})),
              (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/w/a.md"))}));
    EXPECT_EQ(existing(WorkspaceFilterModel::autoTrack(items, {home}, tracked, {})), std::nullopt)
        << "no tree auto-tracks: no call at all";
    EXPECT_EQ(existing(WorkspaceFilterModel::autoTrack({}, {work}, {}, {})), QList<QUrl>{})
        << "an auto-tracking tree with nothing listed still calls, with no URLs";
    EXPECT_EQ(existing(WorkspaceFilterModel::autoTrack(items, {staleWork}, tracked, {})),
              (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/old-w/e.md"))}))
        << "the item's own record decides";
}

// A note that turns up in a tree whose auto-tracking began before is new; the
// notes there when it began are not.
TEST(WorkspaceFilterModel, NotesOfATreeWhoseTrackingHadBegunAreNew)
{
    const FileTreeConfig work = filterModelTree(QStringLiteral("/w"), true);
    const FileTreeConfig ideas = filterModelTree(QStringLiteral("/i"), true);
    const QList<RecentItem> items = {filterModelItem(QStringLiteral("/w/a.md"), 0, work),
                                     filterModelItem(QStringLiteral("/i/b.md"), 0, ideas),
                                     filterModelItem(QStringLiteral("/w/c.md"), 0, work)};
    const std::optional<WorkspaceFilterModel::AutoTrack> found = WorkspaceFilterModel::autoTrack(
        items, {work, ideas}, {QUrl::fromLocalFile(QStringLiteral("/w/c.md"))}, {QStringLiteral("/w")});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fresh, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/w/a.md"))});
    EXPECT_EQ(found->existing, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/i/b.md"))});
    EXPECT_EQ(found->roots, (QSet<QString>{QStringLiteral("/w"), QStringLiteral("/i")}));
}

TEST(WorkspaceFilterModel, ChipsAndAllFollowTheFilters)
{
    const QList<WorkspaceFilterModel::Chip> none = WorkspaceFilterModel::chips(std::nullopt);
    ASSERT_EQ(none.size(), 3);
    EXPECT_EQ(none.at(0).title, QStringLiteral("Starred"));
    EXPECT_EQ(none.at(0).symbol, QStringLiteral("star.fill"));
    EXPECT_EQ(none.at(1).title, QStringLiteral("Changed"));
    EXPECT_EQ(none.at(1).symbol, QStringLiteral("plusminus"));
    EXPECT_EQ(none.at(2).title, QStringLiteral("Tracked"));
    EXPECT_EQ(none.at(2).symbol, QStringLiteral("circle.fill"));
    for (const auto& chip : none)
        EXPECT_FALSE(chip.active) << chip.title.toStdString();
    const QList<WorkspaceFilterModel::Chip> changed = WorkspaceFilterModel::chips(SpecialFilter::changed);
    EXPECT_EQ((QList<bool>{changed.at(0).active, changed.at(1).active, changed.at(2).active}),
              (QList<bool>{false, true, false}));

    EXPECT_EQ(WorkspaceFilterModel::toggledSpecial(std::nullopt, SpecialFilter::starred), SpecialFilter::starred);
    EXPECT_EQ(WorkspaceFilterModel::toggledSpecial(SpecialFilter::starred, SpecialFilter::starred), std::nullopt);
    EXPECT_EQ(WorkspaceFilterModel::toggledSpecial(SpecialFilter::tracked, SpecialFilter::changed),
              SpecialFilter::changed);

    EXPECT_TRUE(WorkspaceFilterModel::allIsActive(std::nullopt, std::nullopt));
    EXPECT_FALSE(WorkspaceFilterModel::allIsActive(SpecialFilter::tracked, std::nullopt));
    EXPECT_FALSE(WorkspaceFilterModel::allIsActive(std::nullopt, 0));
}

TEST(WorkspaceFilterModel, PillsShowTreeActivityAndSelection)
{
    using Marker = WorkspaceFilterModel::PillMarker;
    const FileTreeConfig tree = filterModelTree(QStringLiteral("/w"), false);
    WorkspaceConfig linked = WorkspaceConfig::makeDefault(0);
    linked.colorIndex = 7;
    linked.fileTreeID = tree.id;
    WorkspaceConfig inactive = linked;
    inactive.isActive = false;
    WorkspaceConfig dangling = WorkspaceConfig::makeDefault(2);
    dangling.fileTreeID = QUuid::createUuid();
    const QList<WorkspaceConfig> workspaces = {linked, inactive, dangling};

    struct PillCase {
        const char* what;
        qint64 index;
        std::optional<SpecialFilter> special;
        std::optional<int> group;
        Marker marker;
        bool selected;
        qint64 colorIndex;
    };
    const QList<PillCase> cases = {
        {"active with a tree: a dot in its own colour", 0, std::nullopt, std::nullopt, Marker::activeDot, false, 7},
        {"selected by the workspace filter", 0, std::nullopt, 0, Marker::activeDot, true, 7},
        {"not selected while a special filter is set", 0, SpecialFilter::starred, 0, Marker::activeDot, false, 7},
        {"inactive with a tree", 1, std::nullopt, std::nullopt, Marker::inactive, false, 7},
        {"a tree id no tree has", 2, std::nullopt, std::nullopt, Marker::noTree, false,
         WorkspaceConfig::makeDefault(2).colorIndex},
        {"beyond the workspaces: its own index as colour", 9, std::nullopt, 9, Marker::noTree, true, 9},
    };
    for (const PillCase& c : cases) {
        const WorkspaceFilterModel::Pill pill =
            WorkspaceFilterModel::pill(c.index, QStringLiteral("n"), {workspaces, {tree}, c.special, c.group});
        EXPECT_EQ(pill.marker, c.marker) << c.what;
        EXPECT_EQ(pill.selected, c.selected) << c.what;
        EXPECT_EQ(pill.colorIndex, c.colorIndex) << c.what;
    }
    const auto pillAt = [&](qint64 index, std::optional<int> group) {
        return WorkspaceFilterModel::pill(index, {}, {workspaces, {tree}, std::nullopt, group});
    };
    EXPECT_TRUE(WorkspaceFilterModel::clickFilters(pillAt(0, std::nullopt), false));
    EXPECT_FALSE(WorkspaceFilterModel::clickFilters(pillAt(0, std::nullopt), true)) << "Alt held";
    EXPECT_FALSE(WorkspaceFilterModel::clickFilters(pillAt(2, std::nullopt), false)) << "no tree";
    EXPECT_EQ(WorkspaceFilterModel::filteredGroup(pillAt(1, std::nullopt)), 1);
    EXPECT_EQ(WorkspaceFilterModel::filteredGroup(pillAt(1, 1)), std::nullopt) << "a selected pill clears";

    EXPECT_FALSE(WorkspaceFilterModel::toggledActive(workspaces, 0).at(0).isActive);
    EXPECT_TRUE(WorkspaceFilterModel::toggledActive(workspaces, 1).at(1).isActive);
    EXPECT_EQ(WorkspaceFilterModel::toggledActive(workspaces, 3), workspaces) << "beyond the list";
    EXPECT_EQ(WorkspaceFilterModel::toggledActive(workspaces, -1), workspaces);
}

TEST(WorkspaceFilterModel, OffersAutoTrackingPerTreeHoldingTheWorkspacesNotes)
{
    const FileTreeConfig work = filterModelTree(QStringLiteral("/notes/work/"), true);
    const FileTreeConfig home = filterModelTree(QStringLiteral("/notes/home"), false, QStringLiteral("Home"));
    const FileTreeConfig idle = filterModelTree(QStringLiteral("/notes/idle"), false);
    const QList<RecentItem> items = {filterModelItem(QStringLiteral("/notes/work/a.md"), 0, work),
                                     filterModelItem(QStringLiteral("/notes/home/b.md"), 0, home),
                                     filterModelItem(QStringLiteral("/notes/idle/c.md"), 1, idle),
                                     filterModelItem(QStringLiteral("/v/d.md"), 0, std::nullopt)};
    using Item = WorkspaceFilterModel::AutoTrackItem;
    EXPECT_EQ(WorkspaceFilterModel::autoTrackItems(0, items, {work, home, idle}),
              (QList<Item>{{0, QStringLiteral("Auto-track: work"), true}, {1, QStringLiteral("Auto-track: Home"), false}}));
    EXPECT_EQ(WorkspaceFilterModel::autoTrackItems(0, items, {work}),
              (QList<Item>{{0, QStringLiteral("Auto-track new files"), true}}));
    EXPECT_EQ(WorkspaceFilterModel::autoTrackItems(5, items, {work, home}), QList<Item>{}) << "no notes listed";
    EXPECT_EQ(WorkspaceFilterModel::autoTrackItems(0, items, {}), QList<Item>{});
}

} // namespace
