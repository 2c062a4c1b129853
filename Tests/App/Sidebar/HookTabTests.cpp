/*
 * Drives the tab that shows the root folder of the active group, with the starred notes of that
 * group above it and a movable divider between them. Every test begins on this tab with one file
 * tree in the store. Until a usable root is set the tab shows an empty state, whose button sets
 * one. Coming on screen opens the root folder, so tests that need its rows set the root first and
 * then show the tab again. Results are read from the preferences, the expanded folders of the
 * store and the split ratio in appState.
 */
#include "MirelNotes/Sidebar/HookTab.h"

#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Sidebar/EmptyStateView.h"
#include "MirelNotes/Sidebar/SidebarSelection.h"
#include "MirelNotes/Sidebar/SplitDivider.h"
#include "SidebarListsFixture.h"
#include "Support/TestEnvironment.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class HookTabTest : public SidebarListsTest {
protected:
    HookTabTest()
        : SidebarListsTest(QStringLiteral("sidebar.hooktab"))
    {
    }

    void SetUp() override
    {
        SidebarListsTest::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function. Without this check
        // the lines below would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().size() == 1; }));
        appState.setSidebarTab(SidebarTab::hook);
        settle();
    }

    HookTab& tab() const { return *view->hookTab(); }

    // The vault becomes the group's root, and the tab comes on screen again.
    void makeVaultTheRoot()
    {
        prefs->setRootPath(vault.root(), 0);
        // Leaving and coming back is needed because the root folder is opened when the tab shows,
        // not when the preference changes.
        appState.setSidebarTab(SidebarTab::home);
        appState.setSidebarTab(SidebarTab::hook);
        settle();
    }

    // Drags the divider by `travel` pixels from its centre.
    void dragDivider(int travel)
    {
        SplitDivider* divider = tab().divider();
        const QPoint start = divider->rect().center();
        QTest::mousePress(divider, Qt::LeftButton, {}, start);
        QTest::mouseMove(divider, start + QPoint(0, travel / 2));
        QTest::mouseMove(divider, start + QPoint(0, travel));
        QTest::mouseRelease(divider, Qt::LeftButton, {}, start + QPoint(0, travel));
    }
};

TEST_F(HookTabTest, AGroupWithoutARootShowsTheEmptyState)
{
    EXPECT_EQ(view->currentContent(), &tab());
    EXPECT_TRUE(tab().showsEmptyState());
    EXPECT_EQ(tab().emptyState()->title(), QStringLiteral("No folder assigned"));
    EXPECT_EQ(tab().emptyState()->detail(),
              QStringLiteral("Right-click a folder in Home view\nto set it as this group's root."));
    EXPECT_EQ(tab().emptyState()->button()->text(), QStringLiteral("Open Folder…"));

    prefs->setRootPath(vault.path(QStringLiteral("nowhere")), 0);
    settle();
    EXPECT_TRUE(tab().showsEmptyState()) << "a root that is no tree and not on disk";
}

TEST_F(HookTabTest, OpenFolderWithATreesRootAddsNoTreeAndMakesItTheRoot)
{
    // The first click is cancelled, the second picks the folder that the one existing tree already
    // has as its root.
    chooser.answers = {std::nullopt, vault.root()};
    QTest::mouseClick(tab().emptyState()->button(), Qt::LeftButton);
    EXPECT_TRUE(tab().showsEmptyState()) << "cancelled";
    QTest::mouseClick(tab().emptyState()->button(), Qt::LeftButton);
    EXPECT_EQ(chooser.acceptLabels, QStringList(2, QStringLiteral("Set as Group Root")));
    // Still one tree, because the chosen folder matches the root of a tree that is already there.
    EXPECT_EQ(prefs->fileTrees().size(), 1);
    EXPECT_EQ(prefs->rootPath(0), vault.root());
    settle();
    EXPECT_FALSE(tab().showsEmptyState());
    ASSERT_FALSE(tab().treeList()->rows().isEmpty());
    // The first row is the root folder itself, not its first child.
    EXPECT_EQ(tab().treeList()->rows().front().url(), fileUrl(vault.root()));
}

TEST_F(HookTabTest, OpenFolderWithANewFolderAddsAnOpenTreeAndRescans)
{
    // Written after the store has scanned the vault, so its tree lacks this file until another
    // scan.
    NotesTest::writeFile(vault.path(QStringLiteral("Folder/fresh.md")), "# Fresh\n");
    chooser.answers = {vault.path(QStringLiteral("Folder"))};
    tab().openFolderForActiveGroup();
    ASSERT_EQ(prefs->fileTrees().size(), 2);
    const FileTreeConfig added = prefs->fileTrees().back();
    EXPECT_EQ(added.rootPath, vault.path(QStringLiteral("Folder")));
    EXPECT_TRUE(appState.expandedTreeIDs().contains(added.id));
    EXPECT_EQ(prefs->rootPath(0), added.rootPath);
    // Nothing waits between the call and this check, so the new scan has to be finished when
    // openFolderForActiveGroup() returns.
    EXPECT_TRUE(SidebarSelection::findNode(url("Folder/fresh.md"), store->tree())) << "rescanned";
    // The nodes of the group arrive later than the scan of the vault, and the optional stays empty
    // until then.
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->hookNodes(0).has_value(); }));
    view->hide();
    view->show(); // the tab comes on screen again
    settle();
    EXPECT_FALSE(tab().showsEmptyState());
    // This row exists only if the root folder has been expanded, which happened when the view was
    // shown again.
    EXPECT_TRUE(tab().treeList()->rowFor(url("Folder/c.md")));
}

TEST_F(HookTabTest, TheRootOpensAgainEachTimeTheTabShows)
{
    makeVaultTheRoot();
    const QUrl root = fileUrl(vault.root());
    EXPECT_TRUE(store->expandedFolders().contains(root));
    EXPECT_TRUE(tab().treeList()->rowFor(url("a.md")));

    // A click on the open root closes it, so the expansion seen later cannot be left over from
    // makeVaultTheRoot().
    click(*tab().treeList(), root);
    EXPECT_FALSE(store->expandedFolders().contains(root));
    settle();
    EXPECT_FALSE(tab().treeList()->rowFor(url("a.md")));

    // Leaving the tab must not open the root. Only the return below does, and it does so before
    // settle() runs.
    appState.setSidebarTab(SidebarTab::starred);
    EXPECT_FALSE(store->expandedFolders().contains(root));
    appState.setSidebarTab(SidebarTab::hook);
    EXPECT_TRUE(store->expandedFolders().contains(root));
    settle();
    EXPECT_TRUE(tab().treeList()->rowFor(url("a.md")));
}

TEST_F(HookTabTest, TheSplitShowsOnlyWhileTheGroupHasStarredNotes)
{
    makeVaultTheRoot();
    EXPECT_FALSE(tab().starredSection()->isVisible());
    EXPECT_FALSE(tab().divider()->isVisible());

    store->stars().toggleStar(url("b.md"), 0);
    settle();
    EXPECT_TRUE(tab().starredSection()->isVisible());
    EXPECT_TRUE(tab().divider()->isVisible());
    ASSERT_EQ(tab().starredList()->rows().size(), 1);
    EXPECT_EQ(tab().starredList()->rows().front().kind, SidebarRow::Kind::starred);
    EXPECT_EQ(tab().starredList()->rows().front().starColor, groupColor(0));
    // The split starts at a ratio of 0.35, and int() drops the fraction. A split height of 401
    // would give 140.35 and so 140 pixels.
    EXPECT_EQ(tab().starredSection()->height(), int(tab().splitHeight() * 0.35));

    click(*tab().starredList(), url("b.md"));
    EXPECT_EQ(store->selectedURL(), url("b.md")) << "a starred row follows the click rule";

    // A second toggle takes away the only star, and the section has to go with it.
    store->stars().toggleStar(url("b.md"), 0);
    settle();
    EXPECT_FALSE(tab().starredSection()->isVisible());
}

TEST_F(HookTabTest, TheDividerFollowsTheDragAndStopsAtItsBounds)
{
    makeVaultTheRoot();
    store->stars().toggleStar(url("b.md"), 0);
    settle();
    const int height = tab().splitHeight();
    // The division by 10 below loses less than one pixel. Above a height of 100 that is less than
    // 0.01 of the ratio, the tolerance of the check.
    ASSERT_GT(height, 100);
    // A tenth of the height moves the ratio from 0.35 to about 0.45.
    dragDivider(height / 10);
    EXPECT_NEAR(appState.starredSplitRatio(), 0.45, 0.01);
    // Two full heights up would take 0.45 to about -1.55, so the lower bound of 0.1 holds it.
    dragDivider(-height * 2);
    EXPECT_DOUBLE_EQ(appState.starredSplitRatio(), 0.1);
    EXPECT_EQ(tab().starredSection()->height(), int(height * 0.1));
    // From 0.1 the same way down would end at 2.1, and the upper bound of 0.8 stops it.
    dragDivider(height * 2);
    EXPECT_DOUBLE_EQ(appState.starredSplitRatio(), 0.8);
    EXPECT_EQ(tab().starredSection()->height(), int(height * 0.8));
}

TEST_F(HookTabTest, ADoubleClickOnAStarredRowRenamesInTheTreeOnly)
{
    makeVaultTheRoot();
    store->stars().toggleStar(url("b.md"), 0);
    settle();
    // The note has a row in both lists, and both belong to the one editingURL. Only the tree may
    // open a field for it, otherwise two fields would edit the same name.
    doubleClick(*tab().starredList(), url("b.md"));
    EXPECT_EQ(view->state().editingURL(), url("b.md"));
    settle();
    EXPECT_FALSE(tab().starredList()->renameField());
    EXPECT_TRUE(tab().treeList()->renameField());
}

TEST_F(HookTabTest, OffscreenScreenshotWithTheSplit)
{
    makeVaultTheRoot();
    store->stars().toggleStar(url("b.md"), 0);
    store->stars().toggleStar(url("Folder/c.md"), 0);
    settle();
    // The shot shows the split: both starred notes above the divider, the
    // divider inside the sidebar.
    EXPECT_EQ(tab().starredList()->rows().size(), 2);
    ASSERT_TRUE(tab().divider()->isVisible());
    // Both rects are mapped into the view, since positions relative to different parents cannot be
    // compared.
    const QRect section(tab().starredSection()->mapTo(view.get(), QPoint()), tab().starredSection()->size());
    const QRect divider(tab().divider()->mapTo(view.get(), QPoint()), tab().divider()->size());
    // QRect::bottom() is the last row inside the rect. A section of height 100 at the top ends at
    // 99, and a divider directly below it starts at 100.
    EXPECT_GE(divider.top(), section.bottom());
    EXPECT_TRUE(view->rect().contains(divider));
    EXPECT_TRUE(view->grab().save(MirelTest::screenshotPath(QStringLiteral("HookTab-split-offscreen"))));
}

} // namespace
