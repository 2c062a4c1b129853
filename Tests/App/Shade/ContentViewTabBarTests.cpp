// The tab bar in the shade's content view: shown with two or more tabs, and
// carrying the restore button while the shade is minimised.
#include "ShadeViewFixture.h"

#include "MirelNotes/Shade/RestoreFromMinimizeButton.h"
#include "MirelNotes/Shade/TabBar.h"
#include "MirelNotes/Shade/TabBarDragArea.h"
#include "MirelNotes/Shade/TabStripLayout.h"

#include <QTest>

namespace {

using ContentViewTabBarTest = ShadeViewFixture;

// Three tabs are opened through the store, and the bar is checked against the store's own list.
// The state is then minimised directly but restored by a real click, so the button's path back to
// the state is tested too.
TEST_F(ContentViewTabBarTest, TheBarListsTheTabsAndCarriesTheRestoreButtonWhileMinimised)
{
    ContentView& content = make({700, 420});
    store->tabs().openTab(note("a"));
    store->tabs().openTab(board);
    store->tabs().openTab(note("b"));
    settle();
    TabBar& bar = content.tabBar();
    ASSERT_TRUE(bar.isVisibleTo(&content));
    EXPECT_EQ(bar.height(), TabStripLayout::height);
    EXPECT_EQ(bar.width(), content.width());
    QList<QUrl> shown;
    for (const TabItem* item : bar.items())
        shown.append(item->url());
    // Comparing whole lists checks the order of the tabs as well as which ones are there.
    EXPECT_EQ(shown, store->openTabs());
    // The note opened last is the active tab.
    EXPECT_TRUE(bar.item(note("b"))->look().active);
    EXPECT_FALSE(bar.restoreButton().isVisibleTo(&content));

    appState.setIsMinimized(true);
    settle();
    EXPECT_TRUE(bar.isVisibleTo(&content));
    ASSERT_TRUE(bar.restoreButton().isVisibleTo(&content));
    // QRect::right() is x + width - 1, so in a bar 700 wide the last column is 699 and the margin
    // counts back from there.
    EXPECT_EQ(bar.restoreButton().geometry().right(), bar.width() - 1 - TabStripLayout::restoreMargin);
    // The drag area ends on the column just before the button, with neither gap nor overlap.
    EXPECT_EQ(bar.dragArea().geometry().right(), bar.restoreButton().x() - 1);
    QTest::mouseClick(&bar.restoreButton(), Qt::LeftButton);
    EXPECT_FALSE(appState.isMinimized());
    settle();
    EXPECT_FALSE(bar.restoreButton().isVisibleTo(&content));
}

} // namespace
