/*
 * Drives the assembled sidebar as a user would: its width, tabs, search results, rename requests
 * and menus. A search goes from keys in the field to the store and comes back as rows of the
 * results list, so tests wait for the store before they read or click rows. Rename requests arrive
 * through the shared notification center instead. The last part takes pictures on a real X server:
 * one test starts the server and runs the child fixture on it in a separate process.
 */
#include "MirelNotes/Sidebar/SidebarView.h"

#include "MirelNotes/Sidebar/FileList.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Sidebar/SidebarBarButton.h"
#include "MirelNotes/Sidebar/SidebarBottomBar.h"
#include "MirelNotes/Sidebar/SidebarRowList.h"
#include "MirelNotes/Sidebar/SidebarSearchRow.h"
#include "MirelNotes/Sidebar/SidebarTabButton.h"
#include "MirelNotes/Sidebar/SidebarThemeList.h"
#include "MirelNotes/Sidebar/InlineRenameField.h"
#include "SidebarListsFixture.h"
#include "SidebarViewFixture.h"
#include "Support/App/XvfbChildTest.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbServer.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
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

    // Goes through the center that the whole process shares, so the view gets the request without
    // being called directly. It has to react within the post, as the tests look at the recorded
    // edits right afterwards.
    void requestRename(const QVariantMap& userInfo)
    {
        NotificationCenter::defaultCenter().post(Notifications::renameNote, userInfo);
    }
};

TEST_F(SidebarViewLayoutTest, TheWidthFollowsTheSharedState)
{
    EXPECT_EQ(view->width(), int(appState.sidebarWidth()));
    // No events are processed before the check, so the view has to resize within this call.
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
    // The buttons stand in the order of allCases. The indexes below rely on that: 3 is plugins, 4
    // is themes and 0 is home.
    EXPECT_EQ(tabs, (QList<SidebarTab>{SidebarTabs::allCases.begin(), SidebarTabs::allCases.end()}));

    auto* plugins = new QLabel(QStringLiteral("plug-ins"));
    view->setPluginSection(plugins);
    QTest::mouseClick(buttons[3], Qt::LeftButton);
    EXPECT_EQ(appState.sidebarTab(), SidebarTab::plugins);
    // Compared by pointer: the view has to show the very widget it was given, not a copy or a page
    // around it.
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
    // Folder/c.md is among the three, and it too is a plain file row at depth 0 without its folder
    // above it.
    for (const SidebarRow& row : view->resultsList()->rows()) {
        EXPECT_EQ(row.kind, SidebarRow::Kind::file);
        EXPECT_EQ(row.item.depth, 0);
    }
}

TEST_F(SidebarViewLayoutTest, ARenameRequestForANoteOfTheTreeStartsItsEdit)
{
    // The URL has to travel as a QUrl inside the variant; as the next test shows, its text alone
    // is ignored. A folder can be renamed this way just like a note.
    requestRename({{NotificationUserInfo::url, QVariant::fromValue(url("Folder/c.md"))}});
    requestRename({{NotificationUserInfo::url, QVariant::fromValue(url("Folder"))}});
    EXPECT_EQ(editing.edited, (QList<QUrl>{url("Folder/c.md"), url("Folder")}));
}

TEST_F(SidebarViewLayoutTest, OtherRenameRequestsAreIgnored)
{
    const QTemporaryDir elsewhere;
    // This note really exists, so only its place outside the file tree can be the reason for
    // ignoring it.
    NotesTest::writeFile(elsewhere.path() + QStringLiteral("/x.md"), "x");
    // Each request fails for its own reason: no entry, text or a number in place of a URL, a key
    // in other letters, a missing note, a note outside the tree, a web address and an empty URL.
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
    // A press without the release, because the menu must open on the press. It does not block, so
    // the test can look at it and close it before letting the button go.
    QTest::mousePress(more, Qt::LeftButton);
    ASSERT_TRUE(view->searchRow()->openMenu());
    EXPECT_EQ(view->searchRow()->openMenu()->actions().first()->text(), QStringLiteral("New Note"));
    view->searchRow()->openMenu()->close();
    QTest::mouseRelease(more, Qt::LeftButton);
}

TEST_F(SidebarViewLayoutTest, OffscreenScreenshotWithResults)
{
    // Switched on before the search, so that the rows in the picture carry their previews.
    store->setShowPreviews(true);
    QTest::keyClicks(view->searchRow()->field(), QStringLiteral("Note"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isSearching(); }));
    EXPECT_TRUE(view->grab().save(MirelTest::screenshotPath(QStringLiteral("SidebarView-results-offscreen"))));
}

// The search results over a real store with the sidebar's own inline rename:
// what the rows show and what a click opens after the notes change under them.
class SidebarSearchResultsTest : public SidebarListsTest {
protected:
    SidebarSearchResultsTest()
        : SidebarListsTest(QStringLiteral("sidebar.results"))
    {
    }

    FileList& results() const { return *view->resultsList(); }

    // Types the query into the search field and waits for its results.
    void searchFor(const QString& query)
    {
        QTest::keyClicks(view->searchRow()->field(), query);
        // A failed assertion here leaves only this helper. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that the test itself stops too.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isSearching(); }, 10'000));
        settle();
        ASSERT_EQ(view->currentContent(), &results());
    }

    // Waits until the rename field exists and has the focus. If that never happens the result can
    // be null, so the caller checks it before typing.
    InlineRenameField* waitForField() const
    {
        const bool focused =
            QTest::qWaitFor([this] { return results().renameField() && results().renameField()->hasFocus(); });
        EXPECT_TRUE(focused) << "the field takes the focus";
        return results().renameField();
    }

    QList<QUrl> rowURLs() const
    {
        QList<QUrl> urls;
        for (const SidebarRow& row : results().rows())
            urls.append(row.item.node.url);
        return urls;
    }
};

TEST_F(SidebarSearchResultsTest, ANoteRenamedInTheResultsKeepsItsRowUnderTheNewNameAndOpensFromIt)
{
    ASSERT_NO_FATAL_FAILURE(searchFor(QStringLiteral("Note")));
    ASSERT_TRUE(results().rowFor(url("b.md")));
    // Taken before the rename, because afterwards no row has the old URL. The new name must then
    // be found at the same index.
    const qsizetype place = rowURLs().indexOf(url("b.md"));
    doubleClick(results(), url("b.md"));
    InlineRenameField* field = waitForField();
    ASSERT_TRUE(field);
    // The typed text replaces the old name completely, and the extension is not typed: "Trip"
    // alone has to end as Trip.md.
    QTest::keyClicks(field, QStringLiteral("Trip"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    ASSERT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("Trip.md"))));

    EXPECT_FALSE(results().rowFor(url("b.md")));
    const SidebarRow* row = results().rowFor(url("Trip.md"));
    ASSERT_TRUE(row);
    // The name shown has no extension, while the URL does.
    EXPECT_EQ(row->item.node.name, QStringLiteral("Trip"));
    EXPECT_EQ(rowURLs().indexOf(url("Trip.md")), place) << "the row keeps its place";
    EXPECT_EQ(results().rows().size(), 3);
    EXPECT_TRUE(view->grab().save(MirelTest::screenshotPath(QStringLiteral("SidebarView-results-renamed"))));

    // Another note is opened first, so that the selection checked after the next click comes from
    // that click and not from the rename.
    click(results(), url("a.md"));
    ASSERT_EQ(store->selectedURL(), url("a.md"));
    click(results(), url("Trip.md"));
    EXPECT_EQ(store->selectedURL(), url("Trip.md"));
    // The old note's text under the new name shows that the file was moved, not created anew and
    // empty.
    EXPECT_EQ(store->editingContent(), QStringLiteral("# Note\n"));
    EXPECT_FALSE(store->openTabs().contains(url("b.md")));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("b.md"))));
}

TEST_F(SidebarSearchResultsTest, ANoteDeletedFromTheSidebarLeavesTheResults)
{
    ASSERT_NO_FATAL_FAILURE(searchFor(QStringLiteral("Note")));
    click(results(), url("b.md"));
    // Makes sure the click has selected the note, since the delete button acts on the selection
    // and not on a row given to it.
    ASSERT_EQ(appState.selectedURLs(), QSet<QUrl>{url("b.md")});
    // Alt skips the confirmation, so there is no question to answer before the file goes.
    QTest::mouseClick(view->bottomBar()->deleteButton(), Qt::LeftButton, Qt::AltModifier);
    settle();
    ASSERT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("b.md"))));
    EXPECT_EQ(rowURLs().size(), 2);
    EXPECT_FALSE(results().rowFor(url("b.md")));
    EXPECT_TRUE(results().rowFor(url("a.md")) && results().rowFor(url("Folder/c.md")));
}

// Another program removed the note; no rescan has run yet, so its row is still
// there. The click opens nothing (no empty tab whose first edit would write a
// new file at the old place), says why, and the row goes.
TEST_F(SidebarSearchResultsTest, ARowWhoseNoteIsGoneOpensNothingSaysWhyAndLeaves)
{
    ASSERT_NO_FATAL_FAILURE(searchFor(QStringLiteral("Note")));
    click(results(), url("a.md"));
    // Kept from before the click: a tab opened for the missing note, even in the background, would
    // change this list.
    const QList<QUrl> tabs = store->openTabs();
    ASSERT_TRUE(QFile::remove(vault.path(QStringLiteral("b.md"))));
    // The row has to be there still, otherwise the click would test nothing.
    ASSERT_TRUE(results().rowFor(url("b.md")));
    click(results(), url("b.md"));
    // These checks run before settle(): the click itself must leave the selection and the tabs
    // alone and set the notice, whereas the row may go later.
    EXPECT_EQ(store->selectedURL(), url("a.md"));
    EXPECT_EQ(store->openTabs(), tabs);
    EXPECT_EQ(appState.selectedURLs(), QSet<QUrl>{url("a.md")});
    EXPECT_EQ(store->fileErrorNotice(),
              QStringLiteral("Could not open %1: the note no longer exists").arg(vault.path(QStringLiteral("b.md"))));
    settle();
    EXPECT_FALSE(results().rowFor(url("b.md")));
    EXPECT_EQ(rowURLs().size(), 2);
    // Checked last, after everything pending has run, to show that nothing has written the note
    // anew.
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("b.md"))));
}

} // namespace

namespace {

// The sidebar on a real X server: the results with the bottom bar, then each
// menu open, as the user sees them.
class SidebarViewOnX11Child : public SidebarViewLayoutTest {
protected:
    void SetUp() override
    {
        // Skipped before the base SetUp, so an ordinary run builds neither store nor view for this
        // fixture.
        if (!XvfbChildTest::isChild())
            GTEST_SKIP() << "runs in a child process on a private X server";
        SidebarViewLayoutTest::SetUp();
    }

    void shoot(const QString& name)
    {
        // Lets pending paint and layout events run, so that the picture shows the latest state.
        QApplication::processEvents();
        // Window 0 stands for the whole screen. Menus are windows of their own, and a grab of the
        // view alone would leave them out.
        const QImage shot = view->screen()->grabWindow(0).toImage();
        ASSERT_FALSE(shot.isNull());
        // The top left corner is enough: the view is moved to (20, 20) and is 480 high, so it ends
        // near 500 of the 560 rows kept.
        EXPECT_TRUE(shot.copy(QRect(0, 0, 700, 560)).save(MirelTest::screenshotPath(name)));
    }

    // Takes over the menu and destroys it on return. popup() comes back at once, unlike exec(),
    // which would block until the menu closed and leave no moment for the picture.
    void shootMenu(std::unique_ptr<QMenu> menu, const QString& name)
    {
        menu->popup(view->mapToGlobal(QPoint(60, 120)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        QTest::qWait(50); // the X server draws the exposed popup
        shoot(name);
        menu->close();
    }
};

TEST_F(SidebarViewOnX11Child, Screenshots)
{
    store->setShowPreviews(true);
    store->setShowDates(true);
    view->move(20, 20);
    QTest::keyClicks(view->searchRow()->field(), QStringLiteral("Note"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isSearching(); }));
    // Selected through the state and not by a click, so that the picture shows a highlighted row
    // without opening the note.
    appState.setSelectedURLs({url("a.md")});
    shoot(QStringLiteral("SidebarView-results-xvfb"));

    ASSERT_NO_FATAL_FAILURE(shootMenu(view->menus().sidebarMenu(view.get()), QStringLiteral("SidebarView-menu-more-xvfb")));
    // Three groups are set up, and made visible, before the folder menu is built, so that its
    // submenu has them to show.
    prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1), WorkspaceConfig::makeDefault(2)});
    prefs->setTabGroupVisibleCount(3);
    std::unique_ptr<QMenu> folder = view->menus().folderMenu(node("Folder", true), view.get());
    // The submenu is taken from the last entry, so an entry added below it would make the next
    // check fail.
    QMenu* groups = folder->actions().last()->menu();
    ASSERT_TRUE(groups);
    folder->popup(view->mapToGlobal(QPoint(60, 120)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(folder.get()));
    // Both steps that a pointer would cause are done by hand: the entry is marked as active, and
    // its submenu opens at the menu's right edge, 20 pixels above the bottom, beside that last
    // entry.
    folder->setActiveAction(folder->actions().last());
    groups->popup(folder->mapToGlobal(QPoint(folder->width(), folder->height() - 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(groups));
    QTest::qWait(50);
    shoot(QStringLiteral("SidebarView-menu-folder-xvfb"));
    // The submenu is closed before the menu it belongs to.
    groups->close();
    folder->close();
    appState.setSidebarTab(SidebarTab::hook);
    ASSERT_NO_FATAL_FAILURE(shootMenu(view->menus().fileMenu(node("a.md"), view.get()), QStringLiteral("SidebarView-menu-note-xvfb")));
}

class SidebarViewOnX11 : public XvfbTest {};

TEST_F(SidebarViewOnX11, Screenshots)
{
    // Without a running server there is no display to give the child, so the test ends here.
    if (!serverReady())
        return;
    const XvfbChildTest::Result result = XvfbChildTest::run(server.displayName(), QStringLiteral("SidebarViewOnX11Child.*"));
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    // The exit code is also 0 when the child skips its test or the filter matches none, so the
    // output has to report one passed test. A second test in the child fixture would need a new
    // number here.
    EXPECT_TRUE(result.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << result.output.toStdString();
}

} // namespace
