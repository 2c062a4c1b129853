/*
 * Checks the starred tab inside the whole sidebar view: its empty state, its rows and an Alt click
 * on one of them. The fixture selects the tab and lets the view settle; after that, the tests
 * toggle stars in the store and settle again before they read the tab.
 */
#include "MirelNotes/Sidebar/StarredTab.h"

#include "MirelNotes/Sidebar/EmptyStateView.h"
#include "SidebarListsFixture.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class StarredTabTest : public SidebarListsTest {
protected:
    StarredTabTest()
        : SidebarListsTest(QStringLiteral("sidebar.starredtab"))
    {
    }

    void SetUp() override
    {
        SidebarListsTest::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it is checked
        // here before the rest relies on what the base prepared.
        if (HasFatalFailure())
            return;
        appState.setSidebarTab(SidebarTab::starred);
        settle();
    }

    StarredTab& tab() const { return *view->starredTab(); }
};

TEST_F(StarredTabTest, WithoutStarsTheEmptyStateTellsHow)
{
    EXPECT_EQ(view->currentContent(), &tab());
    EXPECT_TRUE(tab().showsEmptyState());
    EXPECT_EQ(tab().emptyState()->title(), QStringLiteral("No starred notes"));
    EXPECT_EQ(tab().emptyState()->detail(), QStringLiteral("Hover over a note and click the star"));
    EXPECT_FALSE(tab().emptyState()->button());
    EXPECT_TRUE(view->grab().save(MirelTest::screenshotPath(QStringLiteral("StarredTab-empty-offscreen"))));
}

TEST_F(StarredTabTest, StarredNotesAreRowsInTheStoresOrder)
{
    store->stars().toggleStar(url("Folder/c.md"));
    store->stars().toggleStar(url("a.md"));
    settle();
    EXPECT_FALSE(tab().showsEmptyState());
    // The expected order is read from the store, so this test fixes that the tab keeps that order,
    // not what the order is.
    QList<QUrl> expected;
    for (const FileNode& node : store->stars().starredNodes())
        expected.append(node.url);
    QList<QUrl> shown;
    for (const SidebarRow& row : tab().list()->rows()) {
        shown.append(row.url());
        EXPECT_EQ(row.kind, SidebarRow::Kind::starred);
        EXPECT_FALSE(row.starColor);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown.size(), 2);

    click(*tab().list(), url("a.md"), Qt::AltModifier);
    // The sum accepts either way of revealing, as long as exactly one of them happened.
    EXPECT_EQ(revealer.requests.size() + revealer.opened.size(), 1) << "Alt reveals from a starred row too";

    // Taking both stars away must bring the empty state back, not leave an empty list.
    store->stars().toggleStar(url("a.md"));
    store->stars().toggleStar(url("Folder/c.md"));
    settle();
    EXPECT_TRUE(tab().showsEmptyState());
}

} // namespace
