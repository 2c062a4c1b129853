// Every place that marks a workspace with its colour, after the workspace was
// dragged to another place: the colour goes with the workspace, never with the
// position. The places stand in the sidebar, the shade, Recent Notes and the
// navigator; the test stands with the navigator, the highest of those rooms.
#include "MirelNotes/BuiltinPages/Recent/RecentFilterBar.h"
#include "MirelNotes/BuiltinPages/Recent/RecentListModel.h"
#include "MirelNotes/BuiltinPages/Recent/RecentView.h"
#include "MirelNotes/BuiltinPages/Recent/RecentWorkspaceDot.h"
#include "MirelNotes/BuiltinPages/Shared/PageServices.h"
#include "MirelNotes/Navigator/NavigatorResultsModel.h"
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Shade/SidebarDivider.h"
#include "MirelNotes/Sidebar/DotPickerPopover.h"
#include "MirelNotes/Sidebar/FileList.h"
#include "MirelNotes/Sidebar/FileTreeActions.h"
#include "MirelNotes/Sidebar/HomeTab.h"
#include "MirelNotes/Sidebar/HomeTreeSection.h"
#include "MirelNotes/Sidebar/HookTab.h"
#include "MirelNotes/Sidebar/SidebarView.h"
#include "MirelNotes/Ui/TreeItem.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Notes/FileNode.h"

#include "Support/App/RecordingRevealer.h"
#include "Support/Settle.h"
#include "Support/StoreTestFixture.h"

#include <QFile>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <functional>

namespace {

// Three workspaces as they come, each of its own colour (0, 1, 2); the third
// owns the tree "work" with a starred note and is active. The drag then puts
// it first.
// Public: the table's rows reach into it.
class WorkspaceColoursAfterReorderTest : public StoreTestFixture {
public:
    WorkspaceColoursAfterReorderTest()
        : StoreTestFixture(QStringLiteral("workspace.colours.reorder"))
    {
        QList<WorkspaceConfig> workspaces;
        for (int i = 0; i < 3; ++i) { // unnamed, as they come: a reorder keeps every name by number
            workspaces.append(WorkspaceConfig::makeDefault(i));
            workspaces.last().homePage.reset();
        }
        prefs->setWorkspaces(workspaces);
        workTree = FileTreeConfig::make(QUuid::createUuid(), work.root(), std::nullopt, false, true);
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.root(), std::nullopt, false, true), workTree});
        prefs->setRootPath(work.root(), moved);
        prefs->setTabGroupVisibleCount(3);
        QFile note(planPath());
        EXPECT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("# Plan\n\nwork to do\n");
        note.close();
        prefs->toggleStar(planPath(), moved);
        makeStore(int(moved));
    }

    void TearDown() override { MirelTest::settle({.waitForWorkers = true, .deferredDeletes = true}); }

    QString planPath() const { return work.path(QStringLiteral("plan.md")); }

    // Every place on screen at once, as the user has them when dragging.
    void showEverything()
    {
        const FileTreeActions::Confirmer refuse = [](const FileTreeActions::Question&, std::function<void(bool)> answer) {
            answer(false);
        };
        actions.emplace(*prefs, appState, refuse);
        divider = std::make_unique<SidebarDivider>(*store, *prefs);
        divider->resize(SidebarDivider::dividerWidth, 100);
        // The header the home tab shows over the tree, whose dots name the
        // workspaces the tree is the root of.
        section = std::make_unique<HomeTreeSection>(*prefs, *actions, workTree);
        section->resize(260, section->sizeHint().height());
        picker = std::make_unique<DotPickerPopover>(*prefs, *actions, work.root());
        // A pop-up closes when another window shows; the test keeps it to read it.
        picker->setAttribute(Qt::WA_DeleteOnClose, false);
        sidebar = std::make_unique<SidebarView>(*store, appState, *prefs, revealer.revealer,
                                                SidebarServices{refuse, {}});
        sidebar->resize(260, 480);
        recent = std::make_unique<RecentView>(PageServices{*store, appState, {*prefs, imageLoader}}, *prefs);
        recent->resize(720, 480);
        navigatorDefaults = UserDefaults::standard(MirelTest::settings());
        navigatorState = std::make_unique<NavigatorState>(*navigatorDefaults);
        navigator = std::make_unique<NavigatorViewState>(*store, *prefs, *navigatorState, *navigatorDefaults);
        results = std::make_unique<NavigatorResultsModel>(*navigator);
        for (QWidget* widget : std::initializer_list<QWidget*>{divider.get(), section.get(), picker.get(),
                                                               sidebar.get(), recent.get()})
            widget->show();
        appState.setExpandedTreeIDs({workTree.id});
        MirelTest::settle({.turns = 3, .waitForWorkers = true, .deferredDeletes = true});
        navigator->refreshItems({});
    }

    static QColor pixel(QWidget& widget, QPoint at) { return widget.grab().toImage().pixelColor(at); }


    // A row of the home tree for the folder: its group dots.
    QList<QColor> folderRowDots() const
    {
        const FileList* list = sidebar->homeTab()->sectionList(workTree.id);
        const TreeItem folder{FileNode{fileUrl(work.root()), QStringLiteral("work"), true, {}, {}}, 0};
        return list ? list->rowInputs().folder(folder).groupColors : QList<QColor>();
    }

    std::optional<QColor> navigatorRowOf(const QString& path) const
    {
        for (int i = 0; i < results->rowCount(); ++i) {
            if (results->row(i).item.url == fileUrl(path))
                return results->row(i).accentColor;
        }
        return std::nullopt;
    }

    std::optional<QColor> recentRowOf(const QString& path) const
    {
        for (const RecentListModel::Row& row : recent->rows().rows()) {
            if (row.item && row.item->url == fileUrl(path))
                return row.accent;
        }
        return std::nullopt;
    }

    static constexpr qint64 moved = 2; // its position before the drag, and its colour
    TempVault work;
    FileTreeConfig workTree;
    AppState appState;
    ImageLoader imageLoader;
    RecordingRevealer revealer;
    std::optional<FileTreeActions> actions;
    std::unique_ptr<SidebarDivider> divider;
    std::unique_ptr<HomeTreeSection> section;
    std::unique_ptr<DotPickerPopover> picker;
    std::unique_ptr<SidebarView> sidebar;
    std::unique_ptr<RecentView> recent;
    std::shared_ptr<UserDefaults> navigatorDefaults;
    std::unique_ptr<NavigatorState> navigatorState;
    std::unique_ptr<NavigatorViewState> navigator;
    std::unique_ptr<NavigatorResultsModel> results;
};

struct Place {
    const char* name;
    // The colour the place paints or holds for the moved workspace, now first.
    std::function<std::optional<QColor>(WorkspaceColoursAfterReorderTest&)> colour;
    // The divider draws the shade's pair of colours, the brighter one while
    // the pointer is over it; every other place the plain one.
    bool divider = false;
};

TEST_F(WorkspaceColoursAfterReorderTest, EveryPlaceKeepsTheWorkspacesColourAfterADrag)
{
    showEverything();
    appState.setSidebarTab(SidebarTab::hook);
    // What dropping the dragged dot first does.
    prefs->setTabGroupOrder({moved, 0, 1});
    ASSERT_EQ(prefs->workspaces().front().colorIndex, moved);
    ASSERT_EQ(store->activeGroup(), 0) << "the active workspace moved with the drag";
    MirelTest::settle({.turns = 3, .waitForWorkers = true, .deferredDeletes = true});
    navigator->refreshItems({});
    MirelTest::settle({.turns = 3, .waitForWorkers = true});
    results->refresh(false); // as the list does when the state's items change

    const QList<Place> places{
        {"sidebar divider", [](auto& t) { return std::optional(t.divider->groupColor()); }, true},
        {"sidebar section dot",
         [](auto& t) { return std::optional(t.pixel(*t.section, t.section->groupAreaRect().topLeft() + QPoint(3, 3))); }},
        {"home tree folder row",
         [](auto& t) -> std::optional<QColor> {
             const QList<QColor> dots = t.folderRowDots();
             return dots.isEmpty() ? std::nullopt : std::optional(dots.front());
         }},
        {"group dot picker", [](auto& t) { return std::optional(t.pixel(*t.picker, t.picker->dotRect(0).center())); }},
        {"hook tab starred row",
         [](auto& t) -> std::optional<QColor> {
             const QList<SidebarRow>& rows = t.sidebar->hookTab()->starredList()->rows();
             return rows.isEmpty() ? std::nullopt : rows.front().starColor;
         }},
        {"Recent Notes filter dot",
         [](auto& t) -> std::optional<QColor> {
             const QList<RecentWorkspaceDot*>& dots = t.recent->filterBar().dots();
             return dots.isEmpty() ? std::nullopt : std::optional(dots.front()->color());
         }},
        {"Recent Notes row", [](auto& t) { return t.recentRowOf(t.planPath()); }},
        {"navigator row circle and selected row", [](auto& t) { return t.navigatorRowOf(t.planPath()); }},
    };
    for (const Place& place : places) {
        const bool hover = divider->isHovering();
        const QColor own = place.divider ? ShadeStyle::groupColor(int(moved), hover) : groupColor(moved);
        const QColor position = place.divider ? ShadeStyle::groupColor(0, hover) : groupColor(0);
        ASSERT_NE(own.rgb(), position.rgb()) << place.name << ": the position's colour differs from the workspace's";
        const std::optional<QColor> shown = place.colour(*this);
        ASSERT_TRUE(shown.has_value()) << place.name << " shows nothing for the workspace";
        EXPECT_EQ(shown->rgb(), own.rgb()) << place.name << ": " << shown->name().toStdString() << " instead of "
                                           << own.name().toStdString();
    }
    // The picker's help names the workspace as its dot in the toolbar does.
    prefs->setWorkspaceName(QStringLiteral("Work"), 0);
    QHelpEvent help(QEvent::ToolTip, picker->dotRect(0).center(), picker->mapToGlobal(picker->dotRect(0).center()));
    QCoreApplication::sendEvent(picker.get(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Work"));
    QToolTip::hideText();
}

} // namespace
