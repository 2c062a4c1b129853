/*
 * Checks that changes to the store, its stars, the app state and the sidebar state are gathered
 * into one refresh signal, sent on a later turn of the event loop.
 */
#include "MirelNotes/Sidebar/SidebarRefresh.h"

#include "MirelNotes/Sidebar/SidebarState.h"
#include "SidebarTestFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SidebarRefreshTest : public SidebarStoreTest {
protected:
    SidebarRefreshTest()
        : SidebarStoreTest(QStringLiteral("sidebar.refresh"))
    {
    }
};

TEST_F(SidebarRefreshTest, ABurstOfPublishedChangesGivesOneRefreshOnTheNextTurn)
{
    SidebarState state;
    SidebarRefresh refresh(*store, appState, *prefs, state);
    QSignalSpy refreshes(&refresh, &SidebarRefresh::refresh);
    store->setExpandedFolders({url("Folder")});
    store->stars().toggleStar(url("a.md"));
    appState.setSelectedURLs({url("b.md")});
    state.setEditingName(QStringLiteral("typed"));
    store->rescan();
    EXPECT_EQ(refreshes.count(), 0) << "nothing is rebuilt inside the change";
    EXPECT_TRUE(refresh.isPending());
    ASSERT_TRUE(refreshes.wait(1000));
    // One more turn of the event loop gives a surplus refresh the chance to arrive before the
    // count is taken.
    QTest::qWait(0);
    EXPECT_EQ(refreshes.count(), 1);

    // A change after the first refresh must schedule another one; this time it comes from the
    // preferences.
    prefs->setFileTrees({});
    ASSERT_TRUE(refreshes.wait(1000));
    EXPECT_EQ(refreshes.count(), 2);
}

} // namespace
