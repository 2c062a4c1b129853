/*
 * Drives the popover that makes a folder the root of tab groups, with mouse and tooltip events
 * sent to the widget. A click on a dot goes through FileTreeActions into AppPreferences, and the
 * tests read the outcome back from either of them. The fixture must create the preferences first
 * and the actions on top of them before a picker can be made.
 */
#include "MirelNotes/Sidebar/DotPickerPopover.h"

#include "Core/Settings/AppPreferencesFixture.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Sidebar/FileTreeActions.h"

#include <QHelpEvent>
#include <QPointer>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

class DotPickerPopoverTest : public AppPreferencesFixture {
protected:
    void SetUp() override
    {
        AppPreferencesFixture::SetUp();
        prefs = make();
        QList<WorkspaceConfig> workspaces;
        // Four workspaces with default names, so the dot at position i belongs to group i and is
        // called "Workspace i+1".
        for (int i = 0; i < 4; ++i)
            workspaces.append(WorkspaceConfig::makeDefault(i));
        prefs->setWorkspaces(workspaces);
        // Clearing the trees first leaves the one added below as the only tree, which the tree
        // count in a later test relies on.
        prefs->setFileTrees({});
        // The callback never answers its question, so an action that waits for a yes would not go
        // ahead.
        actions.emplace(*prefs, appState, [](const FileTreeActions::Question&, std::function<void(bool)>) {});
        actions->addTree(folder);
    }

    // A picker shown on screen; it deletes itself when closed.
    DotPickerPopover* open()
    {
        auto* picker = new DotPickerPopover(*prefs, *actions, folder);
        picker->popUp(QRect(100, 100, 20, 10), Qt::BottomEdge);
        // EXPECT rather than ASSERT, because a fatal assertion returns void and this function
        // returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
        return picker;
    }

    void click(DotPickerPopover& picker, int position)
    {
        QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.dotRect(position).center());
    }

    QString helpAt(DotPickerPopover& picker, int position)
    {
        const QPoint point = picker.dotRect(position).center();
        // The event is sent directly, so no hover delay has to pass and the tooltip's text can be
        // read as soon as sendEvent returns.
        QHelpEvent help(QEvent::ToolTip, point, picker.mapToGlobal(point));
        QCoreApplication::sendEvent(&picker, &help);
        return QToolTip::text();
    }

    const QString folder = QStringLiteral("/v/projects");
    std::unique_ptr<AppPreferences> prefs;
    AppState appState;
    // Declared after the preferences and the app state it is built from, so it is destroyed before
    // them.
    std::optional<FileTreeActions> actions;
};

TEST_F(DotPickerPopoverTest, OneDotPerVisibleGroupInOrderWithItsWorkspacesName)
{
    for (const qint64 visible : {4, 3, 1}) {
        prefs->setTabGroupVisibleCount(visible);
        DotPickerPopover* picker = open();
        QList<qint64> expected;
        for (qint64 g = 0; g < visible; ++g)
            expected.append(g);
        EXPECT_EQ(picker->groups(), expected);
        for (int i = 0; i < visible; ++i)
            EXPECT_EQ(helpAt(*picker, i), QStringLiteral("Workspace %1").arg(i + 1)) << "unnamed: by its number";
        EXPECT_EQ(picker->dotRect(0).size(), QSize(18, 18));
        EXPECT_GE(picker->width(), picker->dotRect(int(visible) - 1).right() + 12);
        picker->close();
    }
    // The tooltip belongs to the whole application and would otherwise outlive this test.
    QToolTip::hideText();
}

TEST_F(DotPickerPopoverTest, ClicksAssignAndReleaseWhileThePickerStaysOpen)
{
    // The picker deletes itself when closed; a QPointer turns null then, so the check below can
    // tell whether it survived the clicks.
    QPointer<DotPickerPopover> picker = open();
    click(*picker, 1);
    EXPECT_TRUE(actions->isRoot(folder, 1));
    click(*picker, 3);
    EXPECT_TRUE(actions->isRoot(folder, 3));
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible()) << "the picker stays open";
    // The second click on dot 1 takes back its root, while group 3 keeps the same folder.
    click(*picker, 1);
    EXPECT_FALSE(prefs->rootPath(1)) << "a checked dot releases its group";
    EXPECT_TRUE(actions->isRoot(folder, 3));
    picker->close();
}

TEST_F(DotPickerPopoverTest, AFolderOutsideEveryTreeBecomesARootThroughANewTree)
{
    // Lives on the stack, so it must not be closed in the test: closing makes a picker delete
    // itself.
    DotPickerPopover picker(*prefs, *actions, QStringLiteral("/v/projects/sub"));
    picker.popUp(QRect(0, 0, 10, 10), Qt::RightEdge);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    click(picker, 0);
    EXPECT_EQ(prefs->rootPath(0), QStringLiteral("/v/projects/sub"));
    // The tree from SetUp plus one for the subfolder; lying below an existing tree did not make a
    // new one needless.
    EXPECT_EQ(prefs->fileTrees().size(), 2);
}

TEST_F(DotPickerPopoverTest, ItFollowsThePreferencesAndGrowsAndShrinksWithTheGroups)
{
    DotPickerPopover picker(*prefs, *actions, folder);
    picker.popUp(QRect(0, 0, 10, 10), Qt::BottomEdge);
    const int wide = picker.width();
    prefs->setTabGroupVisibleCount(1);
    EXPECT_LT(picker.width(), wide);
    EXPECT_EQ(picker.groups(), QList<qint64>{0});
    // Group 2 has no dot while one group is visible, yet its root is stored and still there when
    // the picker grows again.
    actions->assignRoot(folder, 2);
    prefs->setTabGroupVisibleCount(4);
    EXPECT_EQ(picker.width(), wide);
    EXPECT_TRUE(actions->isRoot(folder, 2));
}

} // namespace
