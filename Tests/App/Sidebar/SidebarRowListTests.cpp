/*
 * Sends mouse, key and help events to the list of sidebar rows and checks what reaches the store,
 * the notifications, the image preview and the list's own signals. The fixture writes a small
 * vault, builds a store on it, gives the list six rows by hand and opens a.md once the list is on
 * screen. Points to click come from the list's rowRect and partRect, so the tests do not repeat
 * its layout. Renaming is driven from outside: the test hands in a RenameState and the list
 * reports typing and committing through signals. The last tests take a picture on a real X server
 * by running a second process.
 */
#include "MirelNotes/Sidebar/SidebarRowList.h"

#include "Core/Notes/NotesTestFiles.h"
#include "Core/Notes/NotesTestSupport.h"
#include "Support/StoreTestFixture.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Sidebar/InlineRenameField.h"
#include "MirelNotes/Ui/ImagePreviewPresenter.h"
#include "MirelNotes/Windows/ImagePreviewView.h"
#include "MirelNotes/Windows/ImagePreviewWindowController.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "App/Editor/TestImages.h"
#include "Support/App/XvfbChildTest.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbServer.h"

#include <QScreen>

#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Remembers what it was asked to show.
class RecordingPresenter : public ImagePreviewPresenter {
public:
    struct Call {
        QList<QUrl> urls;
        int index;
        bool animated;
        bool hasReturnFocus;
    };

    // Constructing one makes it the installed presenter, so a test creates it at the point from
    // which the preview button should be there.
    RecordingPresenter() { install(this); }
    void show(const QList<QUrl>& urls, int index, bool animated, std::function<void()> returnFocus) override
    {
        // Only whether a focus callback was given is kept; the callback itself is not run.
        calls.append({urls, index, animated, bool(returnFocus)});
    }

    QList<Call> calls;
};

// A real note store on a temporary vault: notes "a.md" and "b.md", a folder
// "pics" with three images, listed as a folder row and file rows.
class SidebarRowListTest : public StoreTestFixture {
protected:
    SidebarRowListTest()
        : StoreTestFixture(QStringLiteral("sidebar.rowlist"))
    {
    }

    void SetUp() override
    {
        // The images are written out of order and one has an upper-case extension, so a preview
        // list of A.png, b.PNG, c.png shows both sorting and matching of extensions. The image in
        // "other" must stay out of that list. All of these files hold plain text, so a test that
        // needs real pixels has to overwrite one.
        for (const char* file : {"a.md", "b.md", "pics/c.png", "pics/A.png", "pics/b.PNG", "other/z.png"})
            NotesTest::writeFile(vault.path(QString::fromUtf8(file)), "A first line of text\n");
        WorkspaceConfig workspace = WorkspaceConfig::makeDefault(0);
        workspace.homePage.reset();
        prefs->setFileTrees({NotesTest::fileTree(vault.root())});
        prefs->setWorkspaces({workspace});
        makeStore();
        list = std::make_unique<SidebarRowList>(*store, appState, *prefs);
        list->resize(320, 420);
        list->setRows({row(SidebarRow::Kind::folder, "pics"), row(SidebarRow::Kind::file, "pics/A.png", 1),
                       row(SidebarRow::Kind::file, "pics/b.PNG", 1), row(SidebarRow::Kind::file, "pics/c.png", 1),
                       row(SidebarRow::Kind::file, "a.md"), row(SidebarRow::Kind::file, "b.md")});
        list->show();
        // The clicks below depend on row positions, so the window has to be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        // An open, editable note is what makes the insert button available; the tests for that
        // button rely on this line.
        store->tabs().openTab(url("a.md"));
    }

    QUrl url(const char* relative) const { return fileUrl(vault.path(QString::fromUtf8(relative))); }

    SidebarRow row(SidebarRow::Kind kind, const char* relative, int depth = 0) const
    {
        const QUrl address = url(relative);
        QString name = address.fileName();
        // Notes are shown without their extension, so "a.md" is named "a", while "b.PNG" keeps its
        // full name. The fixed date lets a test set the clock at a known distance from it.
        if (name.endsWith(QStringLiteral(".md")))
            name.chop(3);
        FileNode node{address, name, kind == SidebarRow::Kind::folder, {}, TempVault::at(0)};
        return SidebarRow{kind, TreeItem{node, depth}, std::nullopt};
    }

    QPoint centerOf(const char* relative, RowPart part) const { return list->partRect(url(relative), part).center(); }

    void hover(const QPoint& point) { QTest::mouseMove(list->viewport(), point); }

    // Moves the pointer there before clicking, as a real mouse would. It also serves for a button
    // that is not shown: the click then goes to the place where it would be.
    void clickPart(const char* relative, RowPart part)
    {
        const QPoint point = centerOf(relative, part);
        hover(point);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    }

    // Reads the stars from the stored defaults and not from the store's memory, so a toggle that
    // was never written would be noticed. The entries are local file paths, not URLs.
    QStringList storedStars() const
    {
        QStringList paths;
        for (const QVariant& entry : defaults->object(QStringLiteral("starredURLs")).toList())
            paths.append(entry.toString());
        return paths;
    }

    // Declared before the list that is built with it, so that the list is destroyed first.
    AppState appState;
    std::unique_ptr<SidebarRowList> list;
};

TEST_F(SidebarRowListTest, HoverFollowsThePointerAndClearsOnLeave)
{
    hover(centerOf("b.md", RowPart::star));
    EXPECT_EQ(list->hoveredURL(), url("b.md"));
    EXPECT_EQ(list->hoveredPart(), RowPart::star);
    // This point lies inside the row but away from its buttons, so the row is hovered while the
    // part is none.
    hover(list->rowRect(url("a.md")).topLeft() + QPoint(40, 5));
    EXPECT_EQ(list->hoveredURL(), url("a.md"));
    EXPECT_EQ(list->hoveredPart(), RowPart::none);
    // The leave event is sent by hand because no real pointer moves out of the window.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list->viewport(), &leave);
    EXPECT_FALSE(list->hoveredURL());
}

TEST_F(SidebarRowListTest, AStarClickTogglesTheStarWritesItAndBounces)
{
    // Time stands still unless the test sets it, and the scheduled returns are collected and run
    // by hand, so nothing here depends on real timing.
    qint64 now = 0;
    QList<std::function<void()>> resets;
    list->starBounces().setClock([&now] { return now; });
    list->starBounces().setScheduler([&resets](int ms, QObject*, std::function<void()> action) {
        EXPECT_EQ(ms, 350);
        resets.append(std::move(action));
    });
    clickPart("b.md", RowPart::star);
    EXPECT_TRUE(store->stars().isStarred(url("b.md")));
    EXPECT_EQ(storedStars(), QStringList{url("b.md").toLocalFile()});
    now = 350;
    // At 350 ms the star stands at its full size of 1.3 because the return has not been run yet.
    // It is the scheduled action that ends the bounce, not the clock passing 350.
    EXPECT_DOUBLE_EQ(list->starBounces().scale(url("b.md")), 1.3);

    now = 200; // a second click inside the bounce toggles back
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centerOf("b.md", RowPart::star));
    EXPECT_FALSE(store->stars().isStarred(url("b.md")));
    EXPECT_TRUE(storedStars().isEmpty());
    // Each click has scheduled its own return, so two are waiting; only the first is run.
    ASSERT_EQ(resets.size(), 2);
    resets.takeFirst()();
    EXPECT_DOUBLE_EQ(list->starBounces().scale(url("b.md")), 1.0) << "the first return ends the bounce";
}

TEST_F(SidebarRowListTest, AStarPressedAndReleasedElsewhereDoesNothing)
{
    const QPoint star = centerOf("a.md", RowPart::star);
    hover(star);
    // Press and release fall on different rows, and neither the row pressed nor the row released
    // on may change its star.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, star);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->rowRect(url("b.md")).center());
    EXPECT_FALSE(store->stars().isStarred(url("a.md")));
    EXPECT_FALSE(store->stars().isStarred(url("b.md")));
}

TEST_F(SidebarRowListTest, InsertAtCursorPostsOnceWithTheFilesURL)
{
    // The list is declared before the observer, so it outlives the object the callback is
    // registered with.
    QList<QVariantMap> posts;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(Notifications::insertImageAtCursor, &observer,
                                                    [&posts](const QVariantMap& info, QObject*) { posts.append(info); });
    clickPart("pics/b.PNG", RowPart::insertButton);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(NotificationUserInfo::urlValue(posts.first(), NotificationUserInfo::url), url("pics/b.PNG"));
    // The URL is the only entry in the notification.
    EXPECT_EQ(posts.first().size(), 1);
}

TEST_F(SidebarRowListTest, InsertAtCursorIsHiddenWhenNoEditableNoteIsSelected)
{
    QList<QVariantMap> posts;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(Notifications::insertImageAtCursor, &observer,
                                                    [&posts](const QVariantMap& info, QObject*) { posts.append(info); });
    // The setups run in order on the same state and build on each other. The second switches
    // read-only off again, so that the plugin page alone is the reason for the missing button; the
    // third leaves no tab open at all.
    const std::function<void()> setups[] = {
        [this] { appState.setReadOnly(true); },
        [this] {
            appState.setReadOnly(false);
            store->tabs().openTab(
                TabAddress::pluginURL(QStringLiteral("builtin.recent"), QStringLiteral("Recent Notes")));
        },
        [this] {
            store->tabs().closeAllTabs();
            // This ASSERT returns from the lambda only; the loop carries on after a failure.
            ASSERT_FALSE(store->selectedURL());
        },
    };
    for (const auto& setup : setups) {
        setup();
        clickPart("pics/b.PNG", RowPart::insertButton);
        EXPECT_EQ(list->hoveredPart(), RowPart::none) << "nothing is under the pointer where the button would be";
    }
    EXPECT_TRUE(posts.isEmpty());
}

TEST_F(SidebarRowListTest, PreviewHandsThePresenterTheFoldersImagesAndTheIndex)
{
    {
        // No presenter is installed yet, so this click must not find a preview button.
        clickPart("pics/b.PNG", RowPart::previewButton);
        EXPECT_NE(list->hoveredPart(), RowPart::previewButton) << "no presenter, no button";
    }
    RecordingPresenter presenter;
    // The setting has to reach the presenter, where it is checked as the animated flag.
    prefs->setAnimateGifs(false);
    clickPart("pics/b.PNG", RowPart::previewButton);
    ASSERT_EQ(presenter.calls.size(), 1);
    const RecordingPresenter::Call& call = presenter.calls.first();
    QStringList names;
    for (const QUrl& image : call.urls)
        names.append(image.fileName());
    EXPECT_EQ(names, (QStringList{"A.png", "b.PNG", "c.png"}));
    // The index is that of the clicked image within the sorted list: b.PNG comes second, so it is
    // 1.
    EXPECT_EQ(call.index, 1);
    EXPECT_FALSE(call.animated);
    EXPECT_FALSE(call.hasReturnFocus);
}

TEST_F(SidebarRowListTest, PreviewOpensTheImagePreviewWindowOnTheFoldersImages)
{
    // Replaces the fixture's text with a real 64 by 48 picture before the click, so that the size
    // of the loaded image can be checked.
    NotesTest::writeFile(vault.path(QStringLiteral("pics/b.PNG")), TestImages::png({64, 48}, Qt::darkRed));
    // Held here for the whole test because the controller is handed a plain reference to it.
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    ImagePreviewWindowController preview(*standardDefaults);
    ImagePreviewPresenter::install(&preview);
    clickPart("pics/b.PNG", RowPart::previewButton);
    QCoreApplication::processEvents();
    ASSERT_NE(preview.window(), nullptr);
    EXPECT_TRUE(preview.window()->isVisible());
    EXPECT_EQ(preview.window()->windowTitle(), QStringLiteral("b.PNG"));
    ASSERT_NE(preview.view(), nullptr);
    // The three images of "pics" are listed; the one in "other" is not.
    EXPECT_EQ(preview.view()->imageURLs().size(), 3);
    EXPECT_EQ(preview.view()->currentIndex(), 1);
    EXPECT_EQ(preview.view()->image().size(), QSize(64, 48));
    preview.window()->hide();
    // The controller lives on this function's stack, so it is taken out as presenter before it is
    // destroyed. A presenter left behind would also upset the test that expects no preview button
    // without one.
    ImagePreviewPresenter::install(nullptr);
}

TEST_F(SidebarRowListTest, TheImageButtonsExplainThemselves)
{
    // Without a presenter there would be no preview button to explain.
    RecordingPresenter presenter;
    const struct {
        RowPart part;
        const char* text;
    } cases[] = {{RowPart::previewButton, "Preview"}, {RowPart::insertButton, "Insert at Cursor"}};
    for (const auto& c : cases) {
        const QPoint point = centerOf("pics/c.png", c.part);
        hover(point);
        // Sending the help event directly avoids waiting for the tooltip delay. It needs the point
        // both within the viewport and on the screen.
        QHelpEvent help(QEvent::ToolTip, point, list->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(list->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), QLatin1String(c.text));
    }
    // The tooltip is shared by the whole application, so it is hidden before the next test.
    QToolTip::hideText();
}

TEST_F(SidebarRowListTest, FolderButtonsBecomeSignals)
{
    QSignalSpy chevrons(list.get(), &SidebarRowList::chevronClicked);
    QSignalSpy pickers(list.get(), &SidebarRowList::groupPickerRequested);
    clickPart("pics", RowPart::chevron);
    ASSERT_EQ(chevrons.count(), 1);
    EXPECT_EQ(chevrons.first().first().toUrl(), url("pics"));
    clickPart("pics", RowPart::plus);
    ASSERT_EQ(pickers.count(), 1);
    // The picker signal carries a plain path, while the chevron signal carries a URL.
    EXPECT_EQ(pickers.first().first().toString(), url("pics").path());
    const QRect plus = list->partRect(url("pics"), RowPart::plus);
    // The button's rectangle is reported in screen coordinates: the corner is mapped from the
    // viewport and the size stays the same.
    EXPECT_EQ(pickers.first().at(1).toRect(), QRect(list->viewport()->mapToGlobal(plus.topLeft()), plus.size()));
}

TEST_F(SidebarRowListTest, TheRenameFieldSitsOverTheRowAndReportsTheEdit)
{
    QSignalSpy edited(list.get(), &SidebarRowList::renameTextEdited);
    QSignalSpy committed(list.get(), &SidebarRowList::renameCommitted);
    // The flag at the end says whether the name is valid; below, false turns the text to the
    // invalid colour.
    list->setRename(RenameState{url("a.md"), QStringLiteral("a"), true});
    InlineRenameField* field = list->renameField();
    ASSERT_TRUE(field);
    // Focus may arrive only after some events have run, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
    // The whole name is selected, so typing replaces it: the result is "Idea" and not "aIdea".
    EXPECT_EQ(field->selectedText(), QStringLiteral("a"));
    EXPECT_EQ(field->height(), 18);
    EXPECT_TRUE(list->rowRect(url("a.md")).contains(field->geometry()));
    QTest::keyClicks(field, QStringLiteral("Idea"));
    // The letters are typed one at a time, so only the last signal is looked at for the whole
    // word.
    EXPECT_EQ(edited.last().first().toString(), QStringLiteral("Idea"));
    list->setRename(RenameState{url("a.md"), QStringLiteral("Idea"), false});
    EXPECT_EQ(list->renameField(), field) << "the same edit keeps its field";
    EXPECT_EQ(field->palette().color(QPalette::Text), InlineRenameField::invalidTextColor());
    // The name is marked valid again before Return is pressed, so the commit is tested on a valid
    // name.
    list->setRename(RenameState{url("a.md"), QStringLiteral("Idea"), true});
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(committed.count(), 1);
    list->setRename(std::nullopt);
    EXPECT_FALSE(list->renameField());
}

TEST_F(SidebarRowListTest, VanishedFilesAndOutsideNamesDrawWithoutTrouble)
{
    // This note is never written to disk. It is starred first so that the click at the end has a
    // star to take off.
    const QUrl gone = url("gone.md");
    store->stars().toggleStar(gone);
    store->setShowPreviews(true);
    store->setShowDates(true);
    RecordingPresenter presenter;
    // Combines a line break, a right-to-left override character, 5000 further letters and a date
    // in the year 1. Below it is given a depth of 400, so its indentation is extreme as well.
    FileNode strange{url("deep/x.md"), QStringLiteral("line\nbreak \u202Eevil ") + QString(5000, u'n'), false, {},
                     QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)};
    // An invalid date stands for a file whose modification time is not known.
    FileNode missing{gone, QStringLiteral("gone"), false, {}, QDateTime()};
    list->setRows({SidebarRow::file(TreeItem{strange, 400}), SidebarRow::file(TreeItem{missing, 0}),
                   SidebarRow::starred(missing), SidebarRow::starred(strange, QColor(Qt::red)),
                   row(SidebarRow::Kind::file, "pics/b.PNG", 60)});
    QFile::remove(vault.path(QStringLiteral("pics/c.png"))); // still in the image index
    hover(list->rowRect(url("pics/b.PNG")).center());
    // Grabbing the widget makes it paint, so the odd rows really go through the drawing code.
    EXPECT_FALSE(list->grab().isNull());
    clickPart("pics/b.PNG", RowPart::previewButton);
    EXPECT_EQ(presenter.calls.size(), 1);
    clickPart("gone.md", RowPart::star);
    EXPECT_FALSE(store->stars().isStarred(gone)) << "a star of a missing file can be taken off";
}

TEST_F(SidebarRowListTest, DatesRepaintEachMinuteWhileShown)
{
    // Only the switch is checked, in both directions; no minute is waited for.
    EXPECT_FALSE(list->refreshesDates());
    store->setShowDates(true);
    EXPECT_TRUE(list->refreshesDates());
    store->setShowDates(false);
    EXPECT_FALSE(list->refreshesDates());
}

TEST_F(SidebarRowListTest, Screenshot)
{
    store->setShowPreviews(true);
    store->setShowDates(true);
    store->stars().toggleStar(url("b.md"));
    // The clock is fixed five minutes after the files' date, so the dates shown do not change from
    // run to run.
    list->setClock([] { return TempVault::at(0).addSecs(5 * 60); });
    list->setHighlightedURLs({url("a.md")});
    // The drop mark goes on the row that is already highlighted, so the picture shows both
    // together.
    list->setDropTarget(FileDropTarget{FileDropTarget::Kind::insertAfter, url("a.md")});
    RecordingPresenter presenter;
    hover(centerOf("pics/c.png", RowPart::insertButton));
    list->setRename(RenameState{url("pics/A.png"), QStringLiteral("bad/name"), false});
    QCoreApplication::processEvents();
    // The shot shows the hovered insert button and the rename field over its row.
    EXPECT_EQ(list->hoveredURL(), std::optional<QUrl>(url("pics/c.png")));
    EXPECT_EQ(list->hoveredPart(), RowPart::insertButton);
    ASSERT_NE(list->renameField(), nullptr);
    EXPECT_TRUE(list->renameField()->isVisible());
    EXPECT_EQ(list->renameField()->text(), QStringLiteral("bad/name"));
    // The row's rectangle is relative to the viewport and the field's to the field itself, so both
    // are moved to screen coordinates before they are compared.
    const QRect renamed = list->rowRect(url("pics/A.png")).translated(list->viewport()->mapToGlobal(QPoint()));
    EXPECT_TRUE(renamed.intersects(QRect(list->renameField()->mapToGlobal(QPoint()), list->renameField()->size())));
    const QImage shot = list->grab().toImage();
    EXPECT_TRUE(shot.save(MirelTest::screenshotPath(QStringLiteral("SidebarRowList-offscreen"))));
}

// What the user sees on a real X server, with the pointer really over an image
// row. Runs only as the child of the test below.
class SidebarRowListOnX11Child : public SidebarRowListTest {
protected:
    void SetUp() override
    {
        // Skipping here returns before the base class sets anything up, and the test body is not
        // run either, so an ordinary run opens no window for this test.
        if (!XvfbChildTest::isChild())
            GTEST_SKIP() << "runs in a child process on a private X server";
        SidebarRowListTest::SetUp();
    }
};

TEST_F(SidebarRowListOnX11Child, Screenshot)
{
    const FileTreeConfig pics = NotesTest::fileTree(vault.path(QStringLiteral("pics")));
    prefs->setFileTrees({NotesTest::fileTree(vault.root()), pics});
    prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1), WorkspaceConfig::makeDefault(2)});
    // Groups 0 and 2 share "pics" as their root while group 1 has none, so the picture covers a
    // folder that belongs to more than one group.
    prefs->setRootPath(pics.rootPath, 0);
    prefs->setRootPath(pics.rootPath, 2);
    store->setShowPreviews(true);
    store->setShowDates(true);
    store->stars().toggleStar(url("b.md"));
    list->setClock([] { return TempVault::at(0).addSecs(5 * 60); });
    list->setHighlightedURLs({url("a.md")});
    list->setDropTarget(FileDropTarget{FileDropTarget::Kind::insertAfter, url("a.md")});
    RecordingPresenter presenter;
    list->activateWindow(); // no window manager gives it the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    list->setRename(RenameState{url("pics/A.png"), QStringLiteral("bad/name"), false});
    const QPoint insert = list->viewport()->mapToGlobal(centerOf("pics/c.png", RowPart::insertButton));
    // This moves the server's own pointer, so the hover comes back as a real event and has to be
    // waited for.
    ASSERT_TRUE(XvfbChildTest::pointerTo(insert));
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->hoveredPart() == RowPart::insertButton; }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->renameField() && list->renameField()->hasFocus(); }));
    // Selected text is drawn in the selection's colours, so it is deselected to let the colour of
    // the invalid name show.
    list->renameField()->deselect();
    // Painted and flushed now; the grab asks the server on the same connection, after the flush.
    list->window()->repaint();
    // Reads the window's pixels back from the server, whereas the offscreen test lets the widget
    // render itself with grab().
    const QImage shot = list->screen()->grabWindow(list->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(MirelTest::screenshotPath(QStringLiteral("SidebarRowList-xvfb"))));
}

// The parent's side: it has the X server and starts the child class above on it.
class SidebarRowListOnX11 : public XvfbTest {};

TEST_F(SidebarRowListOnX11, Screenshot)
{
    if (!serverReady())
        return;
    const XvfbChildTest::Result result =
        XvfbChildTest::run(server.displayName(), QStringLiteral("SidebarRowListOnX11Child.*"));
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    // Exit code 0 is not enough, because a skipped test or a filter that matches nothing also ends
    // with 0. The summary must say that one test really passed.
    EXPECT_TRUE(result.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << result.output.toStdString();
}

} // namespace
