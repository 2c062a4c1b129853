/*
 * Drives the sidebar's file list with mouse, key, menu and drag events over a temporary vault,
 * then checks the store, the selection and the disk. A click or a committed rename changes the
 * store at once, while the rows follow later, so the tests call settle() before they look at rows
 * or their positions. The last part repeats the rename on a private X server: FileListOnX11 starts
 * a child process that runs the FileListOnX11Child tests and judges its output.
 */
#include "MirelNotes/Sidebar/FileList.h"

#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Sidebar/InlineRenameField.h"
#include "MirelNotes/Sidebar/RowDropHandler.h"
#include "MirelNotes/Sidebar/SidebarMenus.h"
#include "MirelNotes/Sidebar/SidebarSelection.h"
#include "SidebarListsFixture.h"
#include "Support/App/XvfbChildTest.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbServer.h"

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class FileListTest : public SidebarListsTest {
protected:
    FileListTest()
        : SidebarListsTest(QStringLiteral("sidebar.filelist"))
    {
    }

    void SetUp() override
    {
        // Written before the base class sets up, so the picture is in the vault from the start.
        // The capital extension must not keep it out of the list.
        NotesTest::writeFile(vault.path(QStringLiteral("pic.PNG")), "not really an image");
        SidebarListsTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; going on would use
        // members that may not be set.
        if (HasFatalFailure())
            return;
        // Without file trees the home tab lists the vault, rescanned at once.
        prefs->setFileTrees({});
        // The store takes over the changed preference with a delay, and the vault list is looked
        // up after that.
        ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().isEmpty(); }));
        settle();
        list = view->homeTab()->vaultList();
        ASSERT_TRUE(list->isVisible());
        ASSERT_TRUE(list->rowFor(url("a.md")));
    }

    // Waits until the field has the focus, since showing it and focusing it take some turns of the
    // event loop. The result can be null, so callers assert on it before typing.
    InlineRenameField* waitForField() const
    {
        const bool focused =
            QTest::qWaitFor([this] { return list->renameField() && list->renameField()->hasFocus(); });
        EXPECT_TRUE(focused) << "the field takes the focus";
        return list->renameField();
    }

    // Belongs to the view; the fixture merely points to it.
    FileList* list = nullptr;
};

TEST_F(FileListTest, APlainClickOpensTheNoteAndSelectsItAlone)
{
    // A different note is selected beforehand, so the test shows that the click replaces the
    // selection instead of adding to it.
    appState.setSelectedURLs({url("b.md")});
    click(*list, url("a.md"));
    EXPECT_EQ(store->selectedURL(), url("a.md"));
    EXPECT_EQ(appState.selectedURLs(), QSet<QUrl>{url("a.md")});
}

TEST_F(FileListTest, ShiftGrowsAndShrinksTheSelectionAndOpensTheOneLeft)
{
    click(*list, url("a.md"));
    click(*list, url("b.md"), Qt::ShiftModifier);
    EXPECT_EQ(appState.selectedURLs(), (QSet<QUrl>{url("a.md"), url("b.md")}));
    EXPECT_EQ(store->selectedURL(), url("a.md")) << "growing opens nothing";
    // Taking a out of {a, b} leaves one note, and that one is opened; growing the selection before
    // did not open b.
    click(*list, url("a.md"), Qt::ShiftModifier);
    EXPECT_EQ(appState.selectedURLs(), QSet<QUrl>{url("b.md")});
    EXPECT_EQ(store->selectedURL(), url("b.md"));
}

TEST_F(FileListTest, AltRevealsInTheFileManagerAndPostsOneClose)
{
    click(*list, url("a.md"));
    int closes = 0;
    QObject context;
    // Counts the posts, because a single click must ask for one close and not several.
    const int observer = NotificationCenter::defaultCenter().addObserver(
        Notifications::shadeWindowShouldClose, &context, [&closes](const QVariantMap&, QObject*) { ++closes; });
    // Shift is held too, which shows that Alt takes precedence: the selection does not grow.
    click(*list, url("b.md"), Qt::AltModifier | Qt::ShiftModifier);
    // The observer refers to the local counter, so it goes before the test's scope ends.
    NotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_EQ(closes, 1);
    // Either list of the revealer may take the request, so their sum must be one.
    ASSERT_EQ(revealer.requests.size() + revealer.opened.size(), 1);
    EXPECT_EQ(store->selectedURL(), url("a.md"));
    EXPECT_EQ(appState.selectedURLs(), QSet<QUrl>{url("a.md")});
}

TEST_F(FileListTest, ImageRowsIgnoreClicks)
{
    // Without a visible row the click would hit nothing and the checks below would pass for the
    // wrong reason.
    ASSERT_TRUE(list->rowFor(url("pic.PNG")));
    const std::optional<QUrl> selected = store->selectedURL();
    const QList<QUrl> tabs = store->openTabs();
    click(*list, url("pic.PNG"));
    EXPECT_EQ(store->selectedURL(), selected);
    EXPECT_EQ(store->openTabs(), tabs);
    EXPECT_TRUE(appState.selectedURLs().isEmpty());
}

// The checks right after a click run before the event loop could let the
// store's watcher rescan on its own.
TEST_F(FileListTest, OpeningAFolderRescansClosingDoesNotAndOpenFoldersStayOpen)
{
    // Added while the folder is still closed, so the store can know the note right after the click
    // just by having rescanned.
    NotesTest::writeFile(vault.path(QStringLiteral("Folder/late.md")), "# Late\n");
    click(*list, url("Folder"));
    EXPECT_TRUE(store->expandedFolders().contains(url("Folder")));
    // Looks in the store's tree and not at the rows, which are not up to date before settle().
    EXPECT_TRUE(SidebarSelection::findNode(url("Folder/late.md"), store->tree())) << "opening rescanned";
    settle();
    EXPECT_TRUE(list->rowFor(url("Folder/late.md")));

    // A rescan builds the tree anew but must keep the folder open.
    store->rescan();
    settle();
    EXPECT_TRUE(store->expandedFolders().contains(url("Folder")));
    EXPECT_TRUE(list->rowFor(url("Folder/c.md")));

    // A marker at the top level: if closing the folder rescanned, this note would be in the tree
    // straight after the click.
    NotesTest::writeFile(vault.path(QStringLiteral("later.md")), "# Later\n");
    click(*list, url("Folder"));
    EXPECT_FALSE(store->expandedFolders().contains(url("Folder")));
    EXPECT_FALSE(SidebarSelection::findNode(url("later.md"), store->tree())) << "closing does not rescan";
    settle();
    EXPECT_FALSE(list->rowFor(url("Folder/c.md")));
}

TEST_F(FileListTest, ADoubleClickShowsTheFieldWithAllItsTextSelected)
{
    doubleClick(*list, url("b.md"));
    EXPECT_EQ(store->selectedURL(), url("b.md")) << "the first click opened the note";
    InlineRenameField* field = waitForField();
    ASSERT_TRUE(field);
    // The field holds the name without ".md".
    EXPECT_EQ(field->text(), QStringLiteral("b"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("b"));
    EXPECT_EQ(field->height(), 18);
    // The field must fit into its row, so it does not cover its neighbours.
    EXPECT_TRUE(list->rowRect(url("b.md")).contains(field->geometry()));

    doubleClick(*list, url("b.md"));
    // The same pointer means the running edit was neither ended nor begun again.
    EXPECT_EQ(list->renameField(), field) << "a double click on the edited row starts nothing new";
}

TEST_F(FileListTest, AnInvalidNameTurnsRedAndReturnIsIgnoredEscapeRestores)
{
    doubleClick(*list, url("a.md"));
    InlineRenameField* field = waitForField();
    ASSERT_TRUE(field);
    // "b" is taken by b.md, ".hidden" starts with a dot, "x/y" contains a path separator and the
    // last one is blank.
    for (const char* bad : {"b", ".hidden", "x/y", "   "}) {
        // Replaces the previous attempt; otherwise the names would pile up in the field.
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(bad));
        EXPECT_FALSE(field->isValid()) << bad;
        QTest::keyClick(field, Qt::Key_Return);
        // Return on an invalid name neither renames nor closes the field.
        EXPECT_EQ(list->renameField(), field) << bad;
        EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("a.md"))));
    }
    // The field still holds the last bad name, so it is still red.
    EXPECT_EQ(field->palette().color(QPalette::Text), InlineRenameField::invalidTextColor());
    QTest::keyClick(field, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(list->renameField());
    // The edit has to end in the shared state as well as on screen.
    EXPECT_FALSE(view->state().editingURL());
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("a.md"))));
}

TEST_F(FileListTest, ReturnWithAValidNameRenamesOnDiskAndTabsAndStarsFollow)
{
    // Starred before the rename, so the star has to move from the old URL to the new one.
    store->stars().toggleStar(url("a.md"));
    doubleClick(*list, url("a.md"));
    InlineRenameField* field = waitForField();
    ASSERT_TRUE(field);
    // The whole text is selected when the field appears, so typing replaces "a". The extension is
    // not typed and is kept: the file becomes Trip.md.
    QTest::keyClicks(field, QStringLiteral("Trip"));
    EXPECT_TRUE(field->isValid());
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("a.md"))));
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("Trip.md"))));
    EXPECT_EQ(store->selectedURL(), url("Trip.md"));
    EXPECT_TRUE(store->openTabs().contains(url("Trip.md")));
    EXPECT_TRUE(store->stars().isStarred(url("Trip.md")));
    EXPECT_TRUE(list->rowFor(url("Trip.md")));
    EXPECT_FALSE(list->renameField());
}

// The press commits the rename, which rescans at once and moves the rows; the
// click still belongs to the row that was under the pointer when pressed.
TEST_F(FileListTest, AClickThatEndsARenameLandsOnTheRowTheUserSaw)
{
    // Sorting by name makes the rename to "c" move the row, from the order a, b to b, c.
    prefs->setFileSortMode(FileSortMode::nameAsc);
    store->rescan();
    settle();
    ASSERT_LT(list->rowRect(url("a.md")).top(), list->rowRect(url("b.md")).top());
    doubleClick(*list, url("a.md"));
    InlineRenameField* field = waitForField();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("c"));
    // Taken before the press, because b's row moves up once the rename is committed.
    const QPoint seen = namePoint(*list, url("b.md"));
    // Press and release are sent separately, so the rows can be laid out again between them.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, seen);
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("c.md")))) << "the press committed the rename";
    settle();
    ASSERT_TRUE(list->rowFor(url("c.md")));
    EXPECT_TRUE(list->rowRect(url("c.md")).contains(seen)) << "the renamed note now sits where the pointer is";
    // The release happens over c.md, yet b.md has to open, so the list must remember the row from
    // the press and not look it up again here.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, seen);
    EXPECT_EQ(store->selectedURL(), url("b.md"));
    EXPECT_EQ(appState.selectedURLs(), QSet<QUrl>{url("b.md")});
}

TEST_F(FileListTest, ARescanDuringARenameKeepsTheFieldItsTextAndItsCaret)
{
    // Kept for the end, as the rescan must not scroll the list either.
    const int scroll = list->verticalScrollBar()->value();
    doubleClick(*list, url("b.md"));
    InlineRenameField* field = waitForField();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("Plan"));
    // Moves the caret from 4 to 3. A field created anew would not have it there, so the position
    // shows that the old one survived.
    QTest::keyClick(field, Qt::Key_Left);
    ASSERT_EQ(field->cursorPosition(), 3);
    // A new note makes the rescan change the rows around the one being edited.
    NotesTest::writeFile(vault.path(QStringLiteral("0 first.md")), "# Above\n");
    store->rescan();
    settle();
    ASSERT_TRUE(list->rowFor(url("0 first.md")));
    EXPECT_EQ(list->renameField(), field);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("Plan"));
    EXPECT_EQ(field->cursorPosition(), 3);
    // The row's place is read again after the rescan, and the field must lie inside it.
    EXPECT_TRUE(list->rowRect(url("b.md")).contains(field->geometry())) << "the field moved with its row";
    EXPECT_EQ(list->verticalScrollBar()->value(), scroll);
}

TEST_F(FileListTest, NewSubfolderProposesAFreeNameAndItsCommitCreatesTheFolderOpen)
{
    // Takes the first name the list would propose, so the next free one, "New Folder 2", has to
    // come up.
    vault.folder(QStringLiteral("Folder/New Folder"));
    store->rescan();
    std::unique_ptr<QMenu> menu = view->menus().folderMenu(node("Folder", true), view.get());
    const QList<QAction*> actions = menu->actions();
    // The entry is found by its text, so this test does not depend on its place in the menu.
    const auto item = std::find_if(actions.begin(), actions.end(),
                                   [](QAction* action) { return action->text() == QStringLiteral("New Subfolder"); });
    ASSERT_NE(item, actions.end());
    (*item)->trigger();
    settle();
    InlineRenameField* field = waitForField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("New Folder 2"));
    // The parent must be open, or the row with the field would not be visible.
    EXPECT_TRUE(store->expandedFolders().contains(url("Folder")));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_TRUE(QFileInfo(vault.path(QStringLiteral("Folder/New Folder 2"))).isDir());
    EXPECT_TRUE(store->expandedFolders().contains(url("Folder/New Folder 2")));
    EXPECT_TRUE(list->rowFor(url("Folder/New Folder 2")));
    // Until the commit, the new folder's row carries a placeholder URL; the real folder must
    // replace it and not stand beside it.
    EXPECT_FALSE(list->rowFor(pendingFolderSentinel()));
}

TEST_F(FileListTest, EscapeOnANewFolderCreatesNothing)
{
    view->renameController().startPendingFolder(store->vaultURL());
    settle();
    // A folder started in the vault itself gets the first row, before anything exists on disk.
    EXPECT_EQ(list->rows().front().url(), pendingFolderSentinel());
    InlineRenameField* field = waitForField();
    ASSERT_TRUE(field);
    QTest::keyClick(field, Qt::Key_Escape);
    settle();
    // Nothing is written until a name is committed, so Escape has nothing to undo.
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("New Folder"))));
    EXPECT_FALSE(list->rowFor(pendingFolderSentinel()));
}

TEST_F(FileListTest, ARightClickOpensTheRowsMenu)
{
    const QPoint point = namePoint(*list, url("Folder"));
    // Sent to the viewport, whose coordinates the row positions use; the global point places the
    // menu on the screen.
    QContextMenuEvent folderEvent(QContextMenuEvent::Mouse, point, list->viewport()->mapToGlobal(point));
    QApplication::sendEvent(list->viewport(), &folderEvent);
    // The menu is open without blocking, so the test can read it once sendEvent returns.
    ASSERT_TRUE(list->openMenu());
    EXPECT_EQ(list->openMenu()->actions().front()->text(), QStringLiteral("New Note Here"));
    // Closed before the second right click, so the next menu seen is the note's.
    list->openMenu()->close();
    const QPoint note = namePoint(*list, url("a.md"));
    QContextMenuEvent noteEvent(QContextMenuEvent::Mouse, note, list->viewport()->mapToGlobal(note));
    QApplication::sendEvent(list->viewport(), &noteEvent);
    ASSERT_TRUE(list->openMenu());
    QStringList texts;
    for (QAction* action : list->openMenu()->actions())
        texts.append(action->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Show in File Manager")));
    list->openMenu()->close();
}

TEST_F(FileListTest, AFoldersGroupButtonOpensThePickerForThatFolder)
{
    // Emits the signal itself, with the folder's path and the button's place on the screen,
    // instead of clicking the row's button.
    emit list->groupPickerRequested(vault.path(QStringLiteral("Folder")), QRect(list->mapToGlobal(QPoint(10, 10)), QSize(20, 20)));
    ASSERT_TRUE(list->picker());
    EXPECT_EQ(list->picker()->rootPath(), vault.path(QStringLiteral("Folder")));
    // A QPointer, because the second request may delete the first picker or merely hide it; the
    // last check allows both.
    const QPointer<DotPickerPopover> first = list->picker();
    emit list->groupPickerRequested(vault.path(QStringLiteral("Folder")), QRect(list->mapToGlobal(QPoint(10, 10)), QSize(20, 20)));
    EXPECT_NE(list->picker(), first.data()) << "one picker at a time";
    EXPECT_TRUE(!first || !first->isVisible());
}

// Drops are someone else's to judge; the list finds the row and reports.
class RecordingDrops : public RowDropHandler {
public:
    Qt::DropAction dragOver(const SidebarRow& row, const QRect&, const QDropEvent&) override
    {
        over.append(row.url());
        // Accepts whatever comes, so the events run through to the drop and nothing is judged
        // here.
        return Qt::MoveAction;
    }
    void dragLeft(const QUrl& row) override { left.append(row); }
    Qt::DropAction drop(const SidebarRow& row, const QRect&, const QDropEvent& event, const QList<SidebarRow>&) override
    {
        dropped.append({row.url(), event.mimeData()->urls()});
        return Qt::MoveAction;
    }

    QList<QUrl> over;
    QList<QUrl> left;
    // The row dropped on, with the URLs that the drag carried.
    QList<std::pair<QUrl, QList<QUrl>>> dropped;
};

TEST_F(FileListTest, DropsOnRowsGoToTheDropHandler)
{
    RecordingDrops drops;
    // The view does not own the handler, which lives on this test's stack and has to be unset
    // before the test returns.
    view->setDropHandler(&drops);
    QMimeData data;
    data.setUrls({url("a.md")});
    const QPointF overB = namePoint(*list, url("b.md"));
    const QPointF overFolder = namePoint(*list, url("Folder"));
    // Entering the viewport over a row already counts as the first move over that row, so b.md
    // appears in the list of moves.
    QDragEnterEvent enter(overB.toPoint(), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &enter);
    // Moving on to the folder reports two things: b.md was left and the folder is now under the
    // pointer.
    QDragMoveEvent move(overFolder.toPoint(), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(overFolder, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &drop);
    // The drop itself adds no further move, and the folder it lands on is not reported as left.
    EXPECT_EQ(drops.over, (QList<QUrl>{url("b.md"), url("Folder")}));
    EXPECT_EQ(drops.left, QList<QUrl>{url("b.md")});
    ASSERT_EQ(drops.dropped.size(), 1);
    EXPECT_EQ(drops.dropped.front().first, url("Folder"));
    EXPECT_EQ(drops.dropped.front().second, QList<QUrl>{url("a.md")});
    view->setDropHandler(nullptr);
    // Without a handler nobody could judge a drop, so the list stops taking them.
    EXPECT_FALSE(list->acceptDrops());
}

TEST_F(FileListTest, OffscreenScreenshotOfARenameInRed)
{
    doubleClick(*list, url("a.md"));
    InlineRenameField* field = waitForField();
    ASSERT_TRUE(field);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("b"));
    settle();
    // The picture is not compared with anything; the check is that it could be written.
    EXPECT_TRUE(view->grab().save(MirelTest::screenshotPath(QStringLiteral("FileList-rename-invalid-offscreen"))));
}

} // namespace

namespace {

// The sidebar on a real X server, driven with xdotool: the window system's own
// clicks, double clicks and typing.
class FileListOnX11Child : public FileListTest {
protected:
    void SetUp() override
    {
        // These tests are in the same program as the others, so in the parent process they skip
        // before any window is made.
        if (!XvfbChildTest::isChild())
            GTEST_SKIP() << "runs in a child process on a private X server";
        FileListTest::SetUp();
        if (HasFatalFailure())
            return;
        view->move(20, 20);
        view->activateWindow(); // no window manager gives it the focus
        // Keys typed on the X server go to the window with the focus, so the tests cannot begin
        // before it is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    // xdotool works in screen coordinates, while rows are placed in the viewport.
    QPoint globalName(const QUrl& url) const { return list->viewport()->mapToGlobal(namePoint(*list, url)); }

    static bool xdotool(const QStringList& arguments)
    {
        // Waits for the tool to end. If it is missing or crashes, the code is negative, so that
        // also counts as a failure.
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    }

    void shoot(const QString& name)
    {
        settle();
        // Draws at once, so the grab does not catch an earlier state of the window.
        view->window()->repaint();
        const QImage shot = view->screen()->grabWindow(view->winId()).toImage();
        // Returns from this helper alone, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(MirelTest::screenshotPath(name)));
    }
};

TEST_F(FileListOnX11Child, RenameByDoubleClickAndTypingThenAClickOnAnotherRowOpensIt)
{
    // Both points are read before the rename, after which a.md has no row and the others may have
    // moved.
    const QPoint note = globalName(url("a.md"));
    const QPoint other = globalName(url("b.md"));
    // Two clicks 60 ms apart, close enough to count as one double click.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(note.x()), QString::number(note.y()),
                         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                         QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->renameField() && list->renameField()->hasFocus(); }));
    // The text must be selected before typing starts, or "Trip" would be added to "a" instead of
    // replacing it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->renameField()->selectedText() == QStringLiteral("a"); }));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Trip")}));
    // The letters arrive one by one from another process. Clicking away too early would commit
    // part of the name.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->state().editingName() == QStringLiteral("Trip"); }));
    // One click has two effects: it ends the edit, which renames the file, and it opens the row
    // that was clicked.
    ASSERT_TRUE(XvfbChildTest::pointerTo(other, 1));
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->selectedURL() == url("b.md"); }));
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("Trip.md"))));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("a.md"))));
    EXPECT_EQ(appState.selectedURLs(), QSet<QUrl>{url("b.md")});
    EXPECT_FALSE(view->state().editingURL());
}

TEST_F(FileListOnX11Child, Screenshots)
{
    store->setShowPreviews(true);
    // Two trees, the vault and a folder inside it, so the home tab shows two sections.
    prefs->setFileTrees({NotesTest::fileTree(vault.root()), NotesTest::fileTree(vault.path(QStringLiteral("Folder")))});
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().size() == 2; }));
    // Only the first section is unfolded. The ids come from the store, so its sections must have
    // arrived before this line.
    appState.setExpandedTreeIDs({store->treeSections().front().config.id});
    store->setExpandedFolders({url("Folder")});
    ASSERT_NO_FATAL_FAILURE(shoot(QStringLiteral("HomeTab-two-sections-xvfb")));

    // With sections, each tree has a list of its own, so the fixture's vault list is not the one
    // to look at here.
    FileList* section = view->homeTab()->sectionList(store->treeSections().front().config.id);
    ASSERT_TRUE(section);
    settle();
    view->renameController().startEditing(FileNode{url("a.md"), QStringLiteral("a"), false, {}, {}});
    ASSERT_TRUE(QTest::qWaitFor([section] { return section->renameField() && section->renameField()->hasFocus(); }));
    // Taken by b.md, so the field turns red for the picture.
    QTest::keyClicks(section->renameField(), QStringLiteral("b"));
    ASSERT_FALSE(section->renameField()->isValid());
    ASSERT_NO_FATAL_FAILURE(shoot(QStringLiteral("FileList-rename-invalid-xvfb")));
    // Ends the edit before the tab changes, so the pictures that follow show no open field.
    QTest::keyClick(section->renameField(), Qt::Key_Escape);

    appState.setSidebarTab(SidebarTab::starred);
    ASSERT_NO_FATAL_FAILURE(shoot(QStringLiteral("StarredTab-empty-xvfb")));

    // Group 0 gets a root and two starred notes, so both parts of the split tab have something to
    // show.
    prefs->setRootPath(vault.root(), 0);
    store->stars().toggleStar(url("b.md"), 0);
    store->stars().toggleStar(url("Folder/c.md"), 0);
    appState.setSidebarTab(SidebarTab::hook);
    ASSERT_NO_FATAL_FAILURE(shoot(QStringLiteral("HookTab-split-xvfb")));
}

class FileListOnX11 : public XvfbTest {};

TEST_F(FileListOnX11, RealInputAndScreenshots)
{
    // Without a running server the child would have no display to draw on.
    if (!serverReady())
        return;
    const XvfbChildTest::Result result = XvfbChildTest::run(server.displayName(), QStringLiteral("FileListOnX11Child.*"));
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    // The exit code alone is not enough, since a run in which the tests were skipped also ends
    // with 0. The number is that of the tests in FileListOnX11Child and has to change with them.
    EXPECT_TRUE(result.output.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << result.output.toStdString();
}

} // namespace
