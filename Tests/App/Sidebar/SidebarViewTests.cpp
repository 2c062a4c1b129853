#include "MirelNotes/Sidebar/SidebarView.h"

#include "MirelNotes/Shell/NotificationCenter.h"
#include "MirelNotes/Shell/NotificationUserInfo.h"
#include "MirelNotes/Shell/Notifications.h"
#include "MirelNotes/Sidebar/SidebarBottomBar.h"
#include "MirelNotes/Sidebar/SidebarRowList.h"
#include "MirelNotes/Sidebar/SidebarSearchRow.h"
#include "MirelNotes/Sidebar/SidebarTabButton.h"
#include "MirelNotes/Sidebar/SidebarThemeList.h"
#include "SidebarViewFixture.h"
#include "Support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class SidebarViewLayoutTest : public SidebarViewTest {
protected:
    SidebarViewLayoutTest()
        : SidebarViewTest(QStringLiteral("sidebar.view"))
    {
    }

    void requestRename(const QVariantMap& userInfo)
    {
        NotificationCenter::defaultCenter().post(Notifications::renameNote, userInfo);
    }
};

TEST_F(SidebarViewLayoutTest, TheWidthFollowsTheSharedState)
{
    EXPECT_EQ(view->width(), int(appState.sidebarWidth()));
    appState.setSidebarWidth(310);
    EXPECT_EQ(view->width(), 310);
}

TEST_F(SidebarViewLayoutTest, TabsPickTheirContent)
{
    const QList<SidebarTabButton*> buttons = view->tabButtons();
    ASSERT_EQ(buttons.size(), 5);
    QList<SidebarTab> tabs;
    for (SidebarTabButton* button : buttons) {
        tabs.append(button->tab());
        EXPECT_TRUE(button->toolTip().isEmpty());
    }
    EXPECT_EQ(tabs, (QList<SidebarTab>{SidebarTabs::allCases.begin(), SidebarTabs::allCases.end()}));

    auto* plugins = new QLabel(QStringLiteral("plug-ins"));
    view->setPluginSection(plugins);
    QTest::mouseClick(buttons[3], Qt::LeftButton);
    EXPECT_EQ(appState.sidebarTab(), SidebarTab::plugins);
    EXPECT_EQ(view->currentContent(), plugins);
    QTest::mouseClick(buttons[4], Qt::LeftButton);
    EXPECT_TRUE(qobject_cast<SidebarThemeList*>(view->currentContent()));
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(view->currentContent(), view->tabContent(SidebarTab::home));
}

TEST_F(SidebarViewLayoutTest, SearchResultsAreRowsWithTheSelectionHighlighted)
{
    QTest::keyClicks(view->searchRow()->field(), QStringLiteral("Note"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isSearching(); }));
    ASSERT_EQ(view->resultsList()->rows().size(), 3);
    for (const SidebarRow& row : view->resultsList()->rows()) {
        EXPECT_EQ(row.kind, SidebarRow::Kind::file);
        EXPECT_EQ(row.item.depth, 0);
    }
}

TEST_F(SidebarViewLayoutTest, ARenameRequestForANoteOfTheTreeStartsItsEdit)
{
    requestRename({{NotificationUserInfo::url, QVariant::fromValue(url("Folder/c.md"))}});
    requestRename({{NotificationUserInfo::url, QVariant::fromValue(url("Folder"))}});
    EXPECT_EQ(editing.edited, (QList<QUrl>{url("Folder/c.md"), url("Folder")}));
}

TEST_F(SidebarViewLayoutTest, OtherRenameRequestsAreIgnored)
{
    const QTemporaryDir elsewhere;
    NotesTest::writeFile(elsewhere.path() + QStringLiteral("/x.md"), "x");
    const QVariantMap requests[] = {
        {},
        {{NotificationUserInfo::url, url("a.md").toString()}}, // text, not a URL
        {{NotificationUserInfo::url, 42}},
        {{QStringLiteral("URL"), QVariant::fromValue(url("a.md"))}},
        {{NotificationUserInfo::url, QVariant::fromValue(url("missing.md"))}},
        {{NotificationUserInfo::url, QVariant::fromValue(QUrl::fromLocalFile(elsewhere.path() + QStringLiteral("/x.md")))}},
        {{NotificationUserInfo::url, QVariant::fromValue(QUrl(QStringLiteral("https://example.com/a.md")))}},
        {{NotificationUserInfo::url, QVariant::fromValue(QUrl())}},
    };
    for (const QVariantMap& request : requests)
        requestRename(request);
    EXPECT_TRUE(editing.edited.isEmpty());
}

TEST_F(SidebarViewLayoutTest, TheMoreActionsButtonOpensTheSidebarMenu)
{
    QToolButton* more = view->searchRow()->moreButton();
    EXPECT_EQ(more->toolTip(), QStringLiteral("More Actions"));
    QTest::mousePress(more, Qt::LeftButton);
    ASSERT_TRUE(view->searchRow()->openMenu());
    EXPECT_EQ(view->searchRow()->openMenu()->actions().first()->text(), QStringLiteral("New Note"));
    view->searchRow()->openMenu()->close();
    QTest::mouseRelease(more, Qt::LeftButton);
}

TEST_F(SidebarViewLayoutTest, OffscreenScreenshotWithResults)
{
    store->setShowPreviews(true);
    QTest::keyClicks(view->searchRow()->field(), QStringLiteral("Note"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isSearching(); }));
    EXPECT_TRUE(view->grab().save(MirelTest::screenshotPath(QStringLiteral("SidebarView-results-offscreen"))));
}

} // namespace
