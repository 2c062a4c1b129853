/*
 * Opens real preview windows on notes in a temporary folder and checks their whole life: one
 * window per note, loading, live text, rename, stored frame, and closing. The fixture builds the
 * stores, passes them to the window table through show(), and open() also waits until the note is
 * loaded and rendered. A closed window's controller is deleted later by the event loop, so the
 * tests watch it through guarded pointers and run the pending deletions themselves. Teardown
 * removes the windows before the stores they read. The parameterised tests repeat the checks that
 * depend on the preview back end for each of them.
 */
#include "App/Preview/PreviewFixture.h"
#include "MirelNotes/HistoryPanels/DiffGutterView.h"
#include "MirelNotes/HistoryPanels/NoteOutlineView.h"
#include "MirelNotes/HistoryPanels/SidebarDividerView.h"
#include "MirelNotes/HistoryPanels/GutterAttachment.h"
#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Preview/PreviewBackendView.h"
#include "MirelNotes/Preview/PreviewRenderReport.h"
#include "MirelNotes/Preview/PreviewLineGeometry.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Windows/NotePreviewTitleBar.h"
#include "MirelNotes/Windows/NotePreviewWindowController.h"
#include "MirelNotes/Windows/NotePreviewWindowMath.h"
#include "MirelNotes/Windows/NotePreviewWindowView.h"
#include "MirelNotes/Windows/NotePreviewWindows.h"
#include "MirelNotes/Windows/OutlineSidebarPanel.h"
#include "MirelNotes/Windows/WindowFrameAutosave.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/SharedDocument.h"
#include "MirelNotesCore/Notes/VaultOperations.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/EmptiedSuite.h"
#include "Support/TestEnvironment.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include <atomic>

namespace {

using namespace std::chrono_literals;

// A history that holds its next fetch until released, as a slow git does.
class HeldPreviewHistory : public PreviewHistorySource {
public:
    // Atomic because the test clears it while a fetch polls it on another thread.
    std::atomic<bool> hold{true};

    void cancelLowPriorityOp() override {}
    QList<NoteRevision> revisions(const QString&, const QList<FileTreeConfig>&) override
    {
        // Blocks the fetching thread until the flag is cleared, so a test must clear it before it
        // ends or that thread goes on waiting.
        while (hold)
            QThread::msleep(1);
        return {};
    }
    std::optional<QString> content(const QString&, const QList<FileTreeConfig>&, const NoteRevision&) override
    {
        return std::nullopt;
    }
    void record(const QString&, const QList<FileTreeConfig>&, const QString&) override {}
};

// Swallows what a load reports, so that a test can supply its own history without touching the
// application's note tracking.
class SilentPreviewTracker : public PreviewNoteTracker {
public:
    void cancelDiffScan() override {}
    void notePreviewedURL(const QUrl&) override {}
    void recordPreviewedContent(const QUrl&, const QString&) override {}
    void setPreviewDiffCount(const QUrl&, int) override {}
};

// Holds the stores and the window table of one test. Windows are opened through show() or open(),
// which remember them, so that TearDown can delete whatever a test leaves open.
class NotePreviewWindowOnScreen : public PreviewFixture {
protected:
    void SetUp() override
    {
        PreviewFixture::SetUp();
        defaults = MirelTest::emptiedSuite(QStringLiteral("NotePreviewWindowTests.%1").arg(counter()));
        // Comes after the base setup and the defaults, since the store is built from both.
        store = std::make_unique<NoteStore>(MirelTest::settings(), *defaults, 0, prefs.get(), documents);
        // A fixed back end, so that a test may rely on the view's concrete type.
        prefs->setPreviewBackend(PreviewBackend::wholeNote);
        standardDefaults = UserDefaults::standard(MirelTest::settings());
        // Removes a width left by an earlier test; the divider test expects the default of 260 at
        // the start.
        standardDefaults->remove(NotePreviewWindowView::sidebarWidthKey);
    }
    void TearDown() override
    {
        // The windows go before the store. Those already closed read as null, and deleting null
        // does nothing; a controller remembered twice is null by its second turn for the same
        // reason.
        for (const QPointer<NotePreviewWindowController>& controller : std::as_const(shown))
            delete controller.data();
        // Deleting a controller must also take it out of the table, so anything left here is a
        // stale entry.
        ASSERT_EQ(windows.openCount(), 0);
        store.reset();
        PreviewFixture::TearDown();
    }

    // Replaces an existing file of the same name, which lets a test change a note behind the
    // window's back. The text reaches the disk when the file object goes out of scope on return.
    QUrl write(const QString& text, const QString& name = QStringLiteral("note.md"))
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return QUrl::fromLocalFile(file.fileName());
    }

    // Returns null for an address the table refuses. It does not wait for anything, so it also
    // serves notes that cannot be loaded.
    NotePreviewWindowController* show(const QUrl& url, qint64 group = 0)
    {
        NotePreviewWindowController* controller =
            windows.show(url, group,
                         {*store, documents, *prefs, store->historyStore(), appState, *standardDefaults,
                          imageLoader});
        if (controller)
            shown << controller;
        return controller;
    }

    // Shows the note and waits for its text, the preview's scroll area and
    // the renders that follow.
    NotePreviewWindowController& open(const QUrl& url, qint64 group = 0)
    {
        NotePreviewWindowController* controller = show(url, group);
        EXPECT_NE(controller, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&controller->window()));
        // The waits follow the order in which things appear: the exposed window, the note's text,
        // then the scroll area of the preview. This suits notes that do load.
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller->pane().content().has_value(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller->view().scrollArea() != nullptr; }, 5000));
        settle();
        return *controller;
    }

    // Finds a button by its object name, so the names used in the tests must match those the title
    // bar sets.
    static QToolButton& titleButton(NotePreviewWindowController& controller, const QString& name)
    {
        auto* button = controller.view().titleBar().findChild<QToolButton*>(name);
        EXPECT_NE(button, nullptr) << name.toStdString();
        return *button;
    }

    // Closes the window as a user would and lets the deletion happen now. The caller's reference
    // is dangling afterwards and must not be used again.
    static void closeAndForget(NotePreviewWindowController& controller)
    {
        const QPointer<NotePreviewWindowController> gone = &controller;
        controller.window().close();
        // The controller is only marked for deletion by the close; this delivers the pending
        // deletions without waiting for the main loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(gone.isNull()) << "the controller ends with its window";
    }

    // The sidebar opens and closes over time, so its visibility and width are read only after the
    // animation has ended.
    static void waitForSidebar(NotePreviewWindowView& view)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isSidebarAnimating(); }, 3000));
    }

    // Numbered lines with exactly one heading among them, so the outline has a single entry and
    // the heading's line number is known.
    static QString headedNote(int lines, int headingLine)
    {
        QStringList out;
        for (int i = 1; i <= lines; ++i)
            out << (i == headingLine ? QStringLiteral("## Target heading") : QStringLiteral("line %1").arg(i));
        return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    QTemporaryDir folder;
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<UserDefaults> standardDefaults;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    // Guarded pointers, because closing a window deletes its controller while it is still in this
    // list.
    QList<QPointer<NotePreviewWindowController>> shown;
    // Declared last and therefore destroyed first, before the documents, the store and the folder.
    NotePreviewWindows windows;
};

// The table belongs to whoever shows the windows: the windows still open when
// it ends close with it, and one closed earlier is not counted twice.
TEST_F(NotePreviewWindowOnScreen, TheWindowsStillOpenCloseWithTheirTable)
{
    const QUrl plans = write(QStringLiteral("# Plans\n"), QStringLiteral("Plans.md"));
    const QUrl ideas = write(QStringLiteral("# Ideas\n"), QStringLiteral("Ideas.md"));
    // A table of its own, so that the test can end it while the fixture's stores live on.
    auto table = std::make_unique<NotePreviewWindows>();
    const NotePreviewWindowController::Stores stores{*store, documents, *prefs, store->historyStore(),
                                                     appState, *standardDefaults, imageLoader};
    const QPointer<NotePreviewWindowController> open = table->show(plans, 0, stores);
    const QPointer<NotePreviewWindowController> closed = table->show(ideas, 0, stores);
    ASSERT_TRUE(open && closed);
    EXPECT_EQ(table->openCount(), 2);
    EXPECT_EQ(windows.openCount(), 0) << "another table sees none of them";
    // Two steps are told apart here: the table forgets the window during the close, while the
    // controller object lives until its deferred deletion runs.
    closed->window().close();
    EXPECT_EQ(table->openCount(), 1) << "a closed window leaves its table at once";
    EXPECT_EQ(table->find(ideas), nullptr);
    // The remaining window goes within this call, so the next check needs no event loop.
    table.reset();
    EXPECT_TRUE(open.isNull()) << "the window still open ends with its table";
    // Retries while running events, which is what lets the deferred deletion take place.
    QTRY_VERIFY2(closed.isNull(), "the closed window's controller ends by its own deferred deletion");
}

TEST_F(NotePreviewWindowOnScreen, OneWindowPerNoteAndTwoNotesTwoWindows)
{
    const QUrl plans = write(QStringLiteral("# Plans\n\nSome text.\n"), QStringLiteral("Plans.md"));
    const QUrl ideas = write(QStringLiteral("# Ideas\n"), QStringLiteral("Ideas.md"));
    NotePreviewWindowController& first = open(plans);
    EXPECT_EQ(first.window().windowTitle(), QStringLiteral("Plans"));
    EXPECT_EQ(first.window().size(), NotePreviewWindowController::defaultSize);
    EXPECT_EQ(first.pane().previewMode(), PreviewMode::preview);
    EXPECT_FALSE(first.pane().showLineNumbers());
    EXPECT_TRUE(first.view().showSidebar());
    EXPECT_EQ(first.view().titleBar().noteName(), QStringLiteral("Plans"));
    EXPECT_EQ(first.view().titleBar().folder(), QDir::cleanPath(folder.path()));
    EXPECT_EQ(first.view().titleBar().workspaceName(), prefs->workspaceName(0));

    // Sent to the back, so that showing the note again has something to raise.
    first.window().lower();
    // Another spelling of the same path finds the same window.
    const QUrl samePlans = QUrl::fromLocalFile(folder.path() + QStringLiteral("/./Plans.md"));
    // The path differs only by "/./", so the table must compare cleaned paths. The controller is
    // now remembered twice, which TearDown allows for.
    EXPECT_EQ(show(samePlans), &first);
    EXPECT_EQ(windows.openCount(), 1);
    EXPECT_TRUE(first.window().isVisible());
    // The window system grants activation later, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.window().isActiveWindow(); }, 2000)) << "raised and activated";

    NotePreviewWindowController& second = open(ideas);
    EXPECT_NE(&second, &first);
    EXPECT_EQ(windows.openCount(), 2);
    EXPECT_EQ(windows.find(ideas), &second);

    // Each window keeps its frame under a name of its own.
    const QString firstKey = WindowFrameAutosave::key(NotePreviewWindowMath::autosaveName(plans.toLocalFile()));
    const QString secondKey = WindowFrameAutosave::key(NotePreviewWindowMath::autosaveName(ideas.toLocalFile()));
    EXPECT_NE(firstKey, secondKey);
    // The frames are looked up after both windows have closed, when they must have been written.
    closeAndForget(second);
    closeAndForget(first);
    EXPECT_TRUE(standardDefaults->object(firstKey).isValid());
    EXPECT_TRUE(standardDefaults->object(secondKey).isValid());
}

TEST_F(NotePreviewWindowOnScreen, ClosingAndShowingAgainMakesAFreshWindowAndLoad)
{
    const QString before = QStringLiteral("# Before\n");
    const QUrl url = write(before);
    NotePreviewWindowController& first = open(url);
    EXPECT_EQ(first.pane().content(), before);
    // The window is watched apart from its controller, since both have to end.
    const QPointer<QWidget> oldWindow = &first.window();
    closeAndForget(first);
    EXPECT_TRUE(oldWindow.isNull());
    EXPECT_EQ(windows.find(url), nullptr);

    const QString after = QStringLiteral("# After\n\nchanged outside\n");
    // Written while no window is open, so the new text can only come from a new load, not from
    // following a change.
    write(after);
    NotePreviewWindowController& second = open(url);
    EXPECT_EQ(second.pane().content(), after) << "a new load";
    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reads the file back to show that opening and closing left it as the test wrote it.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), after) << "the window never writes the note";
}

TEST_F(NotePreviewWindowOnScreen, TheFrameComesBackWhenTheNoteIsShownAgain)
{
    const QUrl url = write(QStringLiteral("# Framed\n"));
    NotePreviewWindowController& first = open(url);
    const QRect moved(40, 50, 700, 420);
    // Differs from the default in place and size, so a window that ignored the stored frame would
    // fail.
    first.window().setGeometry(moved);
    closeAndForget(first);
    NotePreviewWindowController& second = open(url);
    EXPECT_EQ(second.window().geometry(), moved);
    closeAndForget(second);

    // A frame off every screen gives a centred window.
    const QString key = WindowFrameAutosave::key(NotePreviewWindowMath::autosaveName(url.toLocalFile()));
    // Puts an unreachable frame in the store by hand, under the same key that the window will look
    // up.
    standardDefaults->set(key, WindowFrameAutosave::format(QRect(-90000, -90000, 700, 420)));
    NotePreviewWindowController& third = open(url);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(third.window().geometry()));
    // The default size and not the stored 700 x 420: the whole frame is dropped, not just its
    // position.
    EXPECT_EQ(third.window().size(), NotePreviewWindowController::defaultSize);
}

// The same window over each preview back end, the default first.
class NotePreviewWindowOnEachBackEnd : public NotePreviewWindowOnScreen,
                                       public testing::WithParamInterface<PreviewBackend> {
protected:
    void SetUp() override
    {
        NotePreviewWindowOnScreen::SetUp();
        // Set after the base setup, which selects the whole-note back end, and before a test opens
        // a window.
        prefs->setPreviewBackend(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(EachBackEnd, NotePreviewWindowOnEachBackEnd, testing::ValuesIn(everyPreviewBackend),
                         previewBackendTestName);

TEST_P(NotePreviewWindowOnEachBackEnd, TheLineNumberButtonShowsAndHidesTheRuler)
{
    NotePreviewWindowController& controller = open(write(headedNote(40, 3)));
    DiffGutterView* gutter = controller.view().gutters().gutter();
    ASSERT_NE(gutter, nullptr) << "every back end has a ruler";
    // Line numbers are off at first, though the ruler object exists already.
    EXPECT_FALSE(gutter->isRulerVisible());
    QToolButton& lineNumbers = titleButton(controller, QStringLiteral("lineNumbersButton"));
    EXPECT_EQ(lineNumbers.toolTip(), QStringLiteral("Show line numbers"));

    QTest::mouseClick(&lineNumbers, Qt::LeftButton);
    EXPECT_TRUE(controller.pane().showLineNumbers());
    EXPECT_TRUE(gutter->isRulerVisible());
    EXPECT_TRUE(gutter->showLineNumbers());
    EXPECT_FALSE(gutter->showDiffMarkers());
    // The ruler is shared with the diff display, so turning on numbers must not bring any diff
    // marks with it.
    EXPECT_TRUE(gutter->lineMarks().isEmpty());
    EXPECT_EQ(lineNumbers.toolTip(), QStringLiteral("Hide line numbers"));
    // Rows are recorded when the ruler paints, which happens some time after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gutter->paintedRows().empty(); }, 3000)) << "the numbers are drawn";
    EXPECT_EQ(gutter->paintedRows().front().line, 1);
    // The back end's number is part of the name, so the pictures do not overwrite each other.
    screenshot(controller.window(), QStringLiteral("note-preview-window-line-numbers-%1").arg(int(GetParam())));

    QTest::mouseClick(&lineNumbers, Qt::LeftButton);
    EXPECT_FALSE(controller.pane().showLineNumbers());
    EXPECT_FALSE(gutter->isRulerVisible());
}

TEST_F(NotePreviewWindowOnScreen, TheModeSwitchAndTheRawKeyFromInsideThePreview)
{
    prefs->setBinding({124, 0, true}, EditorAction::toggleRawMode); // the Right arrow
    NotePreviewWindowController& controller = open(write(QStringLiteral("# Title\n\n**bold**\n")));
    const QList<QToolButton*>& modes = controller.view().titleBar().modeButtons();
    ASSERT_EQ(modes.size(), 2) << "no diff segment";
    EXPECT_EQ(modes[0]->text(), QStringLiteral("Preview"));
    EXPECT_EQ(modes[1]->text(), QStringLiteral("Raw"));
    // The cast holds because the fixture selected the whole-note back end.
    auto* wholeText = qobject_cast<WholeNotePreviewView*>(controller.view().preview().backendView());
    ASSERT_NE(wholeText, nullptr);

    QTest::mouseClick(modes[1], Qt::LeftButton);
    EXPECT_EQ(controller.pane().previewMode(), PreviewMode::raw);
    EXPECT_TRUE(wholeText->textView().renderer().rawMode());
    QTest::mouseClick(modes[0], Qt::LeftButton);
    EXPECT_EQ(controller.pane().previewMode(), PreviewMode::preview);
    EXPECT_FALSE(wholeText->textView().renderer().rawMode());

    // The key goes to the text view inside the preview, so it must reach the window's mode switch
    // before the view uses it to move or scroll.
    QTest::keyClick(&wholeText->textView(), Qt::Key_Right);
    EXPECT_EQ(controller.pane().previewMode(), PreviewMode::raw);
    QTest::keyClick(&wholeText->textView(), Qt::Key_Right);
    EXPECT_EQ(controller.pane().previewMode(), PreviewMode::preview);
    // Any mode other than raw turns into raw.
    controller.pane().setPreviewMode(PreviewMode::diff);
    // The diff mode was set directly on the pane, as the title bar has no button for it. The key
    // turns raw into preview and any other mode into raw.
    QTest::keyClick(&wholeText->textView(), Qt::Key_Right);
    EXPECT_EQ(controller.pane().previewMode(), PreviewMode::raw);
}

TEST_P(NotePreviewWindowOnEachBackEnd, AnOutlineClickCentresTheHeadingsLine)
{
    const int headingLine = 150;
    NotePreviewWindowController& controller = open(write(headedNote(300, headingLine)));
    NoteOutlineView& outline = controller.view().outlinePanel().outline();
    // The outline is filled in after the note has loaded, so its single row has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outline.list().count() == 1; }, 5000));
    // Measures lines in the same way for every back end, which lets one test serve them all.
    const std::unique_ptr<PreviewLineGeometry> geometry =
        PreviewLineGeometry::of(controller.view().preview().backendView());
    ASSERT_NE(geometry, nullptr);
    QScrollBar& bar = *geometry->view()->verticalScrollBar();
    // Starting from 0 makes any larger value after the click proof of scrolling.
    ASSERT_EQ(bar.value(), 0);

    QListWidget& rows = outline.list();
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.visualItemRect(rows.item(0)).center());
    ASSERT_GT(bar.value(), 0);
    // Turns the line number into a text offset, the unit in which the visible fragments are given;
    // the next check confirms that the heading really starts there.
    const qsizetype offset = NotePreviewWindowMath::lineScrollOffset(*controller.pane().content(), headingLine).value();
    EXPECT_TRUE(controller.pane().content()->mid(offset).startsWith(QStringLiteral("## Target heading")));
    const std::vector<PreviewLineGeometry::Fragment> lines = geometry->visibleFragments();
    // Ranges are half open: the end of a fragment belongs to the one after it.
    const auto heading = std::find_if(lines.begin(), lines.end(), [offset](const PreviewLineGeometry::Fragment& line) {
        return line.range.start <= offset && offset < line.range.end;
    });
    ASSERT_NE(heading, lines.end()) << "the heading's line is on screen";
    // Compares the middle of the line with the middle of the viewport and allows one line height
    // of difference.
    EXPECT_NEAR(heading->top + heading->height / 2, geometry->viewportHeight() / 2, heading->height)
        << "centred vertically";

    // Line 0 or below moves nothing.
    const int centred = bar.value();
    controller.view().scrollToLine(0);
    controller.view().scrollToLine(-3);
    EXPECT_EQ(bar.value(), centred);
}

TEST_F(NotePreviewWindowOnScreen, ADividerDragWritesTheWidthOnceAtItsEnd)
{
    NotePreviewWindowController& controller = open(write(headedNote(20, 2)));
    NotePreviewWindowView& view = controller.view();
    OutlineSidebarPanel& panel = view.outlinePanel();
    EXPECT_EQ(panel.liveWidth(), 260) << "the default before any drag";
    SidebarDividerView& divider = panel.divider();
    const QPoint start = divider.rect().center();
    QTest::mousePress(&divider, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step) {
        // The event is built by hand so that it carries the held left button, which marks it as
        // part of a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(10 * step, 0)),
                         divider.mapToGlobal(QPointF(start - QPoint(10 * step, 0))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&divider, &move);
        // Moving left widens the panel, by 10 for each step: 270, 280, 290 and 300.
        EXPECT_EQ(panel.liveWidth(), 260 + 10 * step);
        EXPECT_FALSE(standardDefaults->object(NotePreviewWindowView::sidebarWidthKey).isValid())
            << "nothing is written while dragging";
    }
    QTest::mouseRelease(&divider, Qt::LeftButton, {}, start - QPoint(40, 0));
    // Only the release stores the width: 260 plus the 40 dragged.
    EXPECT_EQ(standardDefaults->real(NotePreviewWindowView::sidebarWidthKey), 300);
    // The panel also contains the divider's strip, so it is wider than the width that is stored.
    EXPECT_EQ(panel.width(), SidebarDividerView::stripWidth + 300);

    // Hiding and showing the outline brings it back at the stored width.
    QToolButton& outlineButton = titleButton(controller, QStringLiteral("outlineButton"));
    EXPECT_EQ(outlineButton.toolTip(), QStringLiteral("Hide outline"));
    QTest::mouseClick(&outlineButton, Qt::LeftButton);
    EXPECT_FALSE(view.showSidebar());
    EXPECT_EQ(outlineButton.toolTip(), QStringLiteral("Show outline"));
    waitForSidebar(view);
    EXPECT_FALSE(panel.isVisible());
    // Changed while the outline is hidden, so 420 after the next click shows that the stored value
    // is read again and no earlier one is kept.
    standardDefaults->set(NotePreviewWindowView::sidebarWidthKey, 420.0);
    QTest::mouseClick(&outlineButton, Qt::LeftButton);
    waitForSidebar(view);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.liveWidth(), 420);
    EXPECT_EQ(panel.width(), SidebarDividerView::stripWidth + 420);

    // A stored width out of bounds shows clamped.
    standardDefaults->set(NotePreviewWindowView::sidebarWidthKey, 5000.0);
    // One click hides and the next shows, because the stored width takes effect when the outline
    // comes back.
    QTest::mouseClick(&outlineButton, Qt::LeftButton);
    waitForSidebar(view);
    QTest::mouseClick(&outlineButton, Qt::LeftButton);
    waitForSidebar(view);
    EXPECT_EQ(panel.liveWidth(), 600);
}

// The mounted back end's own text view reports this window's renders; a
// report from anywhere else leaves the spinner and the time alone.
TEST_F(NotePreviewWindowOnScreen, ItsOwnRenderReportHidesTheSpinnerInEveryBackEnd)
{
    const QUrl url = write(QStringLiteral("# Spin\n\ntext\n"));
    for (PreviewBackend backend : {PreviewBackend::wholeNote, PreviewBackend::visiblePart, PreviewBackend::virtualText}) {
        prefs->setPreviewBackend(backend);
        NotePreviewWindowController& controller = open(url);
        PreviewPaneNode& pane = controller.pane();
        // Reports are matched by their sender, so the test needs the very object that the mounted
        // back end posts from.
        const QPointer<QObject> own = PreviewRenderReport::textViewOf(controller.view().preview().backendView());
        ASSERT_FALSE(own.isNull()) << int(backend);
        auto history = std::make_shared<HeldPreviewHistory>();
        // Loads again with a history that does not answer, which keeps the spinner up until a
        // render report ends it.
        pane.load(url, true, {history, std::make_shared<SilentPreviewTracker>()}, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane.showSpinner(); }, 5000)) << int(backend);
        EXPECT_TRUE(controller.view().spinner().isVisible());

        QObject stranger;
        // Carries a valid time, so the sender is the only reason for ignoring it.
        NotificationCenter::defaultCenter().post(Notifications::rendererDidRender,
                                                 {{NotificationUserInfo::ms, 5.0}}, &stranger);
        EXPECT_TRUE(pane.showSpinner()) << "another preview's report";

        // The time is text instead of a number: the report still counts as a render and hides the
        // spinner, but it records no time.
        NotificationCenter::defaultCenter().post(Notifications::rendererDidRender,
                                                 {{NotificationUserInfo::ms, QStringLiteral("7")}}, own.data());
        EXPECT_FALSE(pane.showSpinner()) << int(backend);
        EXPECT_FALSE(controller.view().spinner().isVisible());
        EXPECT_EQ(pane.lastRenderMs(), std::nullopt) << "a mistyped time records none";
        NotificationCenter::defaultCenter().post(Notifications::rendererDidRender,
                                                 {{NotificationUserInfo::ms, 7.5}}, own.data());
        EXPECT_EQ(pane.lastRenderMs(), 7.5);
        // Sent after 7.5 was recorded, so it shows that a report without a time clears the older
        // one.
        NotificationCenter::defaultCenter().post(Notifications::rendererDidRender, {}, own.data());
        EXPECT_EQ(pane.lastRenderMs(), std::nullopt) << "a missing time records none";

        // Released before the load is cancelled and the window closed, so the held fetch can
        // return before the next back end takes its turn.
        history->hold = false;
        pane.cancelLoad();
        closeAndForget(controller);
        settle();
    }
}

TEST_F(NotePreviewWindowOnScreen, AThemeChangeRecoloursTheWindow)
{
    NotePreviewWindowController& controller = open(write(headedNote(30, 4)));
    NotePreviewWindowView& view = controller.view();
    const QColor light = view.palette().color(QPalette::Window);
    EXPECT_EQ(light, ShadeStyle::color(::palette(Theme::light).background));
    prefs->setTheme(Theme::dark);
    settle();
    // The title bar is checked separately below because it carries a palette of its own.
    EXPECT_EQ(view.palette().color(QPalette::Window), ShadeStyle::color(::palette(Theme::dark).background));
    EXPECT_EQ(view.titleBar().palette().color(QPalette::Window), ShadeStyle::color(::palette(Theme::dark).background));
    DiffGutterView* gutter = view.gutters().gutter();
    ASSERT_NE(gutter, nullptr);
    // The ruler is still hidden at this point and must have followed the theme all the same.
    EXPECT_TRUE(gutter->isDark());
    QTest::mouseClick(&titleButton(controller, QStringLiteral("lineNumbersButton")), Qt::LeftButton);
    screenshot(controller.window(), QStringLiteral("note-preview-window-dark"));
}

// The window reads the note store while it shows; the store going first
// takes the window with it rather than leave it reading a dead store.
TEST_F(NotePreviewWindowOnScreen, TheWindowGoesWithItsNoteStore)
{
    const QUrl url = write(QStringLiteral("# Kept\n"));
    const QPointer<QWidget> window = &open(url).window();
    // The window is gone when this returns, with no events run in between; the table has dropped
    // it too. TearDown then finds a null guarded pointer and an empty store pointer, and both are
    // harmless.
    store.reset();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(windows.find(url), nullptr);
    EXPECT_EQ(windows.openCount(), 0);
}

// A note renamed onto the address a window shows: the window follows the
// moved note's live text as it follows a holder that opens the note there.
TEST_F(NotePreviewWindowOnScreen, TheWindowPicksUpANoteMovedToItsAddress)
{
    const QUrl shownUrl = write(QStringLiteral("# Before\n"), QStringLiteral("new.md"));
    NotePreviewWindowView& view = open(shownUrl).view();
    const QUrl oldUrl = QUrl::fromLocalFile(folder.filePath(QStringLiteral("old.md")));
    // No file is written for this note: its text exists only in memory, so the window can show it
    // only by following the registry.
    const auto held = std::make_shared<SharedDocument>(oldUrl, QStringLiteral("# Typed in a sticky note\n"));
    documents.registerDocument(held);
    // Registering a note at another address must not affect the window yet.
    EXPECT_EQ(view.shownText(), QStringLiteral("# Before\n"));

    // Moves the registration to the address that the window already shows.
    documents.rekeyBeneath(oldUrl, shownUrl);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.shownText() == held->text(); }, 5000))
        << view.shownText().toStdString();
    // A second edit shows that the window keeps following the document, not just that it copied
    // the text once at the move.
    held->setText(QStringLiteral("# Typed on\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.shownText() == QStringLiteral("# Typed on\n"); }, 5000))
        << view.shownText().toStdString();
}

// A holder that opens the shown note by another of its names (a link to it,
// or the note a link leads to), there before the window or after it: the
// window follows that holder's live text as it follows one at its own name.
TEST_F(NotePreviewWindowOnScreen, TheWindowFollowsAHolderOfTheNoteByAnotherName)
{
    const QUrl target = write(QStringLiteral("# Shown\n"), QStringLiteral("target.md"));
    const QUrl link = QUrl::fromLocalFile(folder.filePath(QStringLiteral("alias.md")));
    // The target is relative, so it resolves against the folder of the link itself.
    ASSERT_TRUE(QFile::link(QStringLiteral("target.md"), link.toLocalFile()));
    struct Case {
        const char* label;
        QUrl shown;
        QUrl held;
        bool heldFirst;
    };
    const Case cases[] = {
        {"a holder of the link, later", target, link, false},
        {"a holder of the note, later", link, target, false},
        {"a holder of the link, before", target, link, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::shared_ptr<SharedDocument> held;
        // A single step for both orders, so the cases differ only in when it runs. The document is
        // kept in a variable outside it, which holds it alive for the rest of the case.
        const auto hold = [&] {
            held = std::make_shared<SharedDocument>(c.held, QStringLiteral("# Typed in a sticky note\n"));
            documents.registerDocument(held);
        };
        if (c.heldFirst)
            hold();
        NotePreviewWindowController& controller = open(c.shown);
        if (!c.heldFirst)
            hold();
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller.view().shownText() == held->text(); }, 5000))
            << controller.view().shownText().toStdString();
        held->setText(QStringLiteral("# Typed on\n"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller.view().shownText() == QStringLiteral("# Typed on\n"); }, 5000))
            << controller.view().shownText().toStdString();
        // Closed before the next case, because that one may name the same note and would otherwise
        // find this window.
        closeAndForget(controller);
    }
}

// The note renamed in the app while its window shows: the window's title, its
// title bar and the table's key follow the new name, and a holder that opens
// the note at its new address is followed as at the old one.
TEST_F(NotePreviewWindowOnScreen, TheWindowFollowsARenameInTheApp)
{
    const QUrl url = write(QStringLiteral("# Plan\n"), QStringLiteral("plan.md"));
    NotePreviewWindowController& controller = open(url);
    // The new name is given without an extension; the returned address is used below instead of
    // one put together by the test.
    const std::optional<QUrl> renamed = store->operations().renameFile(url, QStringLiteral("Renamed plan"));
    ASSERT_TRUE(renamed.has_value());

    // No wait here or in the next checks: title, address and table key must have changed by the
    // time the rename returns.
    EXPECT_EQ(controller.window().windowTitle(), QStringLiteral("Renamed plan"));
    EXPECT_EQ(controller.view().titleBar().noteName(), QStringLiteral("Renamed plan"));
    EXPECT_EQ(controller.url(), *renamed);
    EXPECT_EQ(windows.find(*renamed), &controller);
    EXPECT_EQ(windows.find(url), nullptr);
    // Registered only at the new address, so following it proves that the window looks there now.
    const auto held = std::make_shared<SharedDocument>(*renamed, QStringLiteral("# Typed in a sticky note\n"));
    documents.registerDocument(held);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.view().shownText() == held->text(); }, 5000))
        << controller.view().shownText().toStdString();
}

TEST_F(NotePreviewWindowOnScreen, AURLThatIsNoLocalFileIsRefusedAndLogged)
{
    // The log is shared and may hold entries already, so the test compares counts and does not
    // expect exact ones.
    const qsizetype before = LogStore::shared().entries().size();
    // Refused before any window exists: the result is null and the table stays empty, both for a
    // web address and for an empty one.
    EXPECT_EQ(show(QUrl(QStringLiteral("https://example.com/note.md"))), nullptr);
    EXPECT_EQ(show(QUrl()), nullptr);
    EXPECT_EQ(windows.openCount(), 0);
    QCoreApplication::processEvents();
    const QList<LogEntry> entries = LogStore::shared().entries();
    // At least two more, one per refused address. It is an assertion because last() needs a list
    // that is not empty.
    ASSERT_GE(entries.size(), before + 2);
    EXPECT_TRUE(entries.last().message.contains(QStringLiteral("not a local file")));
}

TEST_F(NotePreviewWindowOnScreen, MissingOrUnreadableNotesShowAnEmptyPreview)
{
    QFile binary(folder.filePath(QStringLiteral("binary.md")));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end. The other bytes are not valid UTF-8.
    binary.write(QByteArray("\xff\xfe\x00\x81 not text \xc3\x28", 16));
    binary.close();
    // The first note is simply not created, so the last check can tell whether the window made a
    // file for it.
    const QUrl urls[] = {QUrl::fromLocalFile(folder.filePath(QStringLiteral("deleted.md"))),
                         QUrl::fromLocalFile(binary.fileName())};
    for (const QUrl& url : urls) {
        // Uses show() and not open(), since the text that open() waits for may not arrive for
        // these notes.
        NotePreviewWindowController* controller = show(url);
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller->window()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller->view().scrollArea() != nullptr; }, 5000));
        settle();
        EXPECT_TRUE(controller->window().isVisible()) << url.toString().toStdString();
        closeAndForget(*controller);
    }
    EXPECT_FALSE(QFile::exists(urls[0].toLocalFile())) << "nothing was written";
}

// Ctrl+W and Escape close the window, whatever inside it has the keys (its
// text view first: the editor's keys are shared with it).
TEST_F(NotePreviewWindowOnScreen, CtrlWAndEscapeCloseTheWindow)
{
    const QUrl url = write(QStringLiteral("# Closing\n"));
    for (const QKeyCombination chord : {QKeyCombination(Qt::ControlModifier, Qt::Key_W), QKeyCombination(Qt::Key_Escape)}) {
        SCOPED_TRACE(QKeySequence(chord).toString().toStdString());
        // Closing ends the controller, so each chord gets a new window.
        NotePreviewWindowController& preview = open(url);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview.window()));
        const QPointer<NotePreviewWindowController> controller = &preview;
        // Sends the key to whatever has the focus inside the window, or to the window itself when
        // nothing has.
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : &preview.window();
        QTest::keyClick(keys, chord.key(), chord.keyboardModifiers());
        // Runs the deferred deletion, so the guarded pointer can be checked at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(controller.isNull()) << "closed, as its close button closes it";
        EXPECT_EQ(windows.openCount(), 0);
    }
}

} // namespace
