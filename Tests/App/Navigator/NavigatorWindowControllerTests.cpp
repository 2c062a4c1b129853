/*
 * Runs the whole navigator window against a real note store, vault folder and history, and
 * operates it as a user does: clicks, keys, wheel, window activation and outside file changes. The
 * fixture starts a store and waits for its first walk; each test then makes a controller, brings
 * it forward and turns its content on. Selecting a URL loads the note into the focused pane in the
 * background, and the marks, outline and history follow from that. Most steps are therefore polled
 * with a timeout before the next one relies on them. Helpers at file level inspect painted pixels,
 * because correct scroll values alone do not prove that text was drawn.
 */
#include "MirelNotes/HistoryPanels/HistoryContentView.h"
#include "MirelNotes/HistoryPanels/OutlineLogSidebar.h"
#include "MirelNotes/HistoryPanels/RevisionRowDelegate.h"
#include "MirelNotes/HistoryPanels/DiffGutterView.h"
#include "MirelNotes/HistoryPanels/NoteOutlineView.h"
#include "MirelNotes/HistoryPanels/ResizableSidebar.h"
#include "MirelNotes/HistoryPanels/GutterAttachment.h"
#include "MirelNotes/Navigator/NavigatorFolderWatch.h"
#include "MirelNotes/Navigator/NavigatorLifecycle.h"
#include "MirelNotes/Navigator/NavigatorSplitPane.h"
#include "MirelNotes/Navigator/NavigatorView.h"
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotes/Navigator/NavigatorSearchBar.h"
#include "MirelNotes/Navigator/NavigatorWindowController.h"
#include "MirelNotes/Navigator/SinglePreviewPane.h"
#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Preview/PreviewBackendView.h"
#include "MirelNotes/Preview/PreviewLineGeometry.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/VirtualDocumentView.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotePreviewOpener.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Navigator/DiffNavigation.h"
#include "MirelNotesCore/Navigator/FolderWatcher.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FolderWalker.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/VaultWatcher.h"
#include "MirelNotesCore/Platform/FolderWatchHub.h"
#include "MirelNotesCore/Notes/WelcomeNote.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Remembers what it was asked to open, and with which stores.
class RecordingPreviewOpener : public NotePreviewOpener {
public:
    // The stores are kept as plain addresses so that a test can compare them with the fixture's
    // own objects; the record owns none of them.
    struct Call {
        QUrl url;
        qint64 groupIndex;
        NoteStore* notes;
        NoteHistoryStore* history;
        AppPreferences* prefs;
        AppState* appState;
    };
    QList<Call> calls;
    void open(const QUrl& url, qint64 groupIndex, NoteStore& notes, NoteHistoryStore& history,
              AppPreferences& prefs, AppState& appState) override
    {
        calls.append({url, groupIndex, &notes, &history, &prefs, &appState});
    }
};

// The opener in use for one test.
struct RegisteredPreviewOpener {
    // Registration is global, so it is tied to a scope: the destructor clears it even when an
    // ASSERT leaves the test early. It clears to no opener and does not bring back an earlier one,
    // so these objects must not be nested.
    explicit RegisteredPreviewOpener(NotePreviewOpener* opener) { NotePreviewOpener::setRegistered(opener); }
    ~RegisteredPreviewOpener() { NotePreviewOpener::setRegistered(nullptr); }
    // A copy would clear the registration when it is destroyed, while the first object still
    // counts on it.
    RegisteredPreviewOpener(const RegisteredPreviewOpener&) = delete;
    RegisteredPreviewOpener& operator=(const RegisteredPreviewOpener&) = delete;
};

// The members are declared in the order in which they depend on each other, so the controller,
// last in the list, is destroyed first. The store is started and at rest when a test begins, which
// lets a test write notes and build its window without racing the first walk.
class NavigatorWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("NavigatorWindow"));
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 0, prefs.get(), documents);
        store->start();
        // Without this wait a test could start on a half-read vault. The spinner test needs
        // exactly that state and builds a store of its own for it.
        MirelTest::waitForTreeWalks(*store);
    }
    void TearDown() override
    {
        // The controller works on the store, the preferences and the app state, so it goes first.
        // Workers and deferred deletions it leaves behind then run while those objects are still
        // there.
        controller.reset();
        MirelTest::settle({.waitForWorkers = true, .deferredDeletes = true});
    }

    NavigatorWindowController& make(NavigatorWindowMode mode = NavigatorWindowMode::normal)
    {
        // The old controller is gone before the new one is built. Assigning directly would build
        // the new one first, so two windows would exist at once over the same defaults. References
        // from an earlier call are invalid afterwards.
        controller.reset();
        controller = std::make_unique<NavigatorWindowController>(*store, *prefs, appState, imageLoader, revealer.revealer,
                                                                 *standardDefaults, mode);
        return *controller;
    }
    QUrl writeNote(const QString& name, const QString& text)
    {
        const QString path = store->vaultURL().toLocalFile() + u'/' + name;
        // The name may contain folders, as in "Sub/Added.md"; they are created first because
        // opening a file for writing does not create them.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return QUrl::fromLocalFile(path);
    }
    // The user moves and resizes the shown window.
    static void placeShown(NavigatorWindowController& window, const QRect& frame)
    {
        // The window is shown before it is moved, so the new geometry counts as a user's
        // placement. Settling afterwards lets the frame reach the defaults, where the tests read
        // it.
        window.bringForward();
        window.panel().setGeometry(frame);
        MirelTest::settle({});
    }
    QString frameOf(NavigatorWindowMode mode) const
    {
        return standardDefaults->object(NavigatorWindowController::frameKey(mode)).toString();
    }

    AppState appState;
    ImageLoader imageLoader;

    RecordingRevealer revealer;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    std::unique_ptr<NavigatorWindowController> controller;
};

TEST_F(NavigatorWindowTest, EachModeKeepsItsOwnFrameAcrossANewController)
{
    // The frame is stored as x, y, width and height with one decimal, under a key for each mode.
    // After the floating window is placed, the normal window's entry is read again to show that
    // the second mode did not overwrite it.
    placeShown(make(NavigatorWindowMode::normal), QRect(40, 50, 700, 400));
    EXPECT_EQ(frameOf(NavigatorWindowMode::normal), QStringLiteral("40.0,50.0,700.0,400.0"));
    placeShown(make(NavigatorWindowMode::floating), QRect(10, 20, 600, 300));
    EXPECT_EQ(frameOf(NavigatorWindowMode::floating), QStringLiteral("10.0,20.0,600.0,300.0"));
    EXPECT_EQ(frameOf(NavigatorWindowMode::normal), QStringLiteral("40.0,50.0,700.0,400.0"));

    // Each call replaces the controller, so these geometries can only come from the stored frames,
    // not from a window that is still open.
    EXPECT_EQ(make(NavigatorWindowMode::normal).panel().geometry(), QRect(40, 50, 700, 400));
    EXPECT_EQ(make(NavigatorWindowMode::floating).panel().geometry(), QRect(10, 20, 600, 300));
    EXPECT_TRUE(controller->panel().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(controller->panel().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(make(NavigatorWindowMode::normal).panel().windowTitle(), QStringLiteral("Navigator"));
    EXPECT_FALSE(controller->panel().windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(NavigatorWindowTest, AnUnusableFrameGivesTheDefault)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int height = int(std::lround(screen.height() * 0.8));
    const int width = std::min(1400, screen.width()); // never wider than the screen
    // The default is centred, 80 percent of the available height and at most 1400 wide. QRect
    // counts its right edge as left + width - 1, so its centre falls one short for even sizes,
    // which the + 1 makes up for. On an area of 1920 by 1080 at the origin: height 864, x = 959 +
    // 1 - 700 = 260, y = 539 + 1 - 432 = 108.
    const QRect expected(int(screen.center().x() + 1 - width / 2.0), int(screen.center().y() + 1 - height / 2.0), width,
                         height);
    // Among these are a frame with a number missing, one whose parts are not numbers, and one that
    // is well formed but lies far away from an ordinary screen. A stored frame thus has to be
    // checked for its place as well as its form.
    for (const QString& stored : {QStringLiteral("1,2,3"), QStringLiteral("x,y,w,h"),
                                  QStringLiteral("90000,90000,100,100"), QString()}) {
        standardDefaults->set(NavigatorWindowController::frameKey(NavigatorWindowMode::normal), stored);
        EXPECT_EQ(make().panel().geometry(), expected) << stored.toStdString();
    }
}

TEST_F(NavigatorWindowTest, HidingKeepsEverythingAndTheCloseButtonDisposes)
{
    NavigatorWindowController& window = make();
    int disposals = 0;
    window.setOnDispose([&disposals] { ++disposals; });
    window.bringForward();
    window.setContentVisible(true);
    ASSERT_TRUE(window.panel().isVisible());
    EXPECT_TRUE(window.lifecycle().hasKeyMonitor());
    // The added pane takes the focus. Holding its address lets the test tell after hiding whether
    // the same pane is still there, not merely one like it.
    PreviewPaneNode& pane = window.navState().addPane();
    appState.setShowThemePicker(true);

    // Hiding through the controller ends what belongs to a visible window, such as the key monitor
    // and the theme picker, but does not report a disposal.
    window.close();
    EXPECT_FALSE(window.panel().isVisible());
    EXPECT_FALSE(window.navState().isVisible());
    EXPECT_FALSE(appState.showThemePicker());
    EXPECT_FALSE(window.lifecycle().hasKeyMonitor());
    EXPECT_EQ(&window.navState().focusedPane(), &pane) << "the panes stay";
    EXPECT_EQ(disposals, 0);

    // The same controller is shown again after hiding, so the second half covers a window that has
    // already been through one hide.
    window.bringForward();
    window.setContentVisible(true);
    int announced = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(Notifications::navigatorWillDispose, &context,
                                                    [&announced](const QVariantMap&, QObject*) { ++announced; });
    const QUrl note = writeNote(QStringLiteral("Loading.md"), QStringLiteral("text"));
    // The load is started and deliberately not awaited, so that the close below meets it in
    // flight.
    pane.load(note, false, window.viewState().previewStores(), prefs->fileTrees());
    window.panel().close(); // the title bar's close button
    // Waiting for the workers gives the load every chance to finish. The pane can still be read
    // because the fixture holds the controller, and with it the navigator state, beyond the
    // disposal.
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_FALSE(pane.content().has_value()) << "the load in flight never lands";
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(disposals, 1);
    EXPECT_FALSE(window.panel().isVisible());
    EXPECT_FALSE(window.lifecycle().hasKeyMonitor());
    EXPECT_EQ(window.folderWatch().watcher(), nullptr);
}

TEST_F(NavigatorWindowTest, TheThemePickerCoversTheContentAndGivesTheFocusBack)
{
    NavigatorWindowController& window = make();
    window.bringForward();
    auto* bar = window.panel().findChild<NavigatorSearchBar*>();
    ASSERT_NE(bar, nullptr);
    QLineEdit* field = &bar->field();
    // A widget gets the keyboard focus only in an active window, so the window is activated before
    // the field asks for it.
    window.panel().activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));

    appState.setShowThemePicker(true);
    // The picker must not be there right after the flag is set: the window reacts in a later turn
    // of the event loop, so code that sets the flag cannot use the picker at once.
    EXPECT_EQ(window.themePicker(), nullptr) << "applied one turn later";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.themePicker() != nullptr; }, 2000));
    EXPECT_EQ(window.themePicker()->geometry(), window.view().geometry());
    EXPECT_FALSE(field->hasFocus()) << "the picker takes the keys while it covers the content";
    QTest::qWait(10);
    QImage shot = window.panel().grab().toImage();
    shot.save(MirelTest::screenshotPath(QStringLiteral("navigator-theme-picker")));

    appState.setShowThemePicker(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.themePicker() == nullptr; }, 2000));
    // Checked without another wait: by the time the picker is gone, the focus has to be back in
    // the field that held it before.
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(NavigatorWindowTest, ShowsANoteWithItsMarksAndTheSidebar)
{
    const QUrl note = writeNote(QStringLiteral("Plans.md"),
                                QStringLiteral("# Plans\n\nFirst line\nSecond line\n\n- one\n- two\n"));
    // Its history holds it without its fourth line: that line is its change.
    ASSERT_TRUE(store->historyStore().record(note.toLocalFile(), prefs->fileTrees(),
                                             QStringLiteral("# Plans\n\nFirst line\n\n- one\n- two\n"), true));
    ASSERT_TRUE(store->historyStore().waitForQueuedRecords(QDeadlineTimer(30'000)));
    NavigatorWindowController& window = make();
    window.viewState().settings().setSidebarVisible(true);
    window.viewState().settings().setSidebarTab(NavigatorSidebarTab::outline);
    window.panel().setGeometry(0, 0, 1200, 600);
    window.bringForward();
    window.setContentVisible(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.viewState().allItems().isEmpty(); }, 5000));
    window.viewState().setSelectedURL(note);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.navState().focusedPane().content().has_value(); }, 5000));
    // The text has seven line feeds, the last one at its end, and so counts as eight lines.
    EXPECT_EQ(window.viewState().focusedPreviewLineCount(), 8);
    EXPECT_TRUE(window.view().split().isVisible());
    EXPECT_TRUE(window.view().sidebarBox().isVisible());
    EXPECT_FALSE(window.view().tabStripSlot().isVisible()) << "one pane, no tab strip";
    ASSERT_NE(window.view().focusedPaneView(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.view().sidebarBox().sidebar().inputs().structure.has_value(); }, 5000));
    PreviewPaneNode& shown = window.navState().focusedPane();
    // The marks are worked out after the note is shown. Their keys are line numbers that start at
    // 1, so the added "Second line" is 4.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.lineMarks().keys() == QList<qint64>{4}; }, 5000));
    auto* marksButton = window.view().focusedPaneView()->findChild<QToolButton*>(QStringLiteral("diffMarksButton"));
    ASSERT_NE(marksButton, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marksButton->isVisible(); }, 5000)) << "the note is tracked";
    // The marks are known to the pane before this click but are not drawn; the button switches the
    // drawing on, and the gutter is looked for only after that.
    marksButton->click();
    ASSERT_TRUE(shown.showDiffMarkers());
    GutterAttachment& gutters = window.view().focusedPaneView()->gutters();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gutters.gutter() != nullptr; }, 5000)) << "the default back end has a gutter";
    DiffGutterView* gutter = gutters.gutter();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& rows = gutter->paintedRows();
            // Looks at the rows the gutter really painted, since a mark in the pane's data does
            // not prove that it reached the screen.
            return std::any_of(rows.begin(), rows.end(),
                               [](const DiffGutterView::PaintedRow& row) { return row.line == 4 && row.marked; });
        },
        5000))
        << "the change mark is drawn";
    window.panel().grab().toImage().save(MirelTest::screenshotPath(QStringLiteral("navigator-note-sidebar")));

    auto* newTab = window.view().focusedPaneView()->findChild<QToolButton*>(QStringLiteral("newTabButton"));
    ASSERT_NE(newTab, nullptr);
    const PreviewPaneNode* first = &window.navState().focusedPane();
    newTab->click();
    ASSERT_EQ(window.navState().panes().size(), 2u);
    EXPECT_NE(&window.navState().focusedPane(), first) << "the new pane is selected";
    // The new pane is compared by address above and by URL here: it has to be another pane, yet
    // show the same note.
    EXPECT_EQ(window.navState().focusedPane().url(), note) << "and shows the same note";
    EXPECT_TRUE(window.view().tabStripSlot().isVisible());
    EXPECT_EQ(window.view().tabStripSlot().height(), 30);
}

// A tap on the history row of `id`, as the user's click.
void tapHistoryRow(HistoryContentView& panel, const QString& id)
{
    QListWidget& list = panel.revisionList();
    for (int row = 0; row < list.count(); ++row) {
        // Rows are matched by the revision id in their data, not by their text, so the helper does
        // not depend on how a row is worded. The click goes to the viewport, as that is the widget
        // in which the row's rectangle is measured. It returns straight after the click, because
        // the panel may rebuild its rows in response.
        if (list.item(row)->data(RevisionRowDelegate::idRole).toString() == id) {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
            return;
        }
    }
    ADD_FAILURE() << "no row " << id.toStdString();
}

// The user answers the restore's question with its "Restore" button.
void confirmRestoreWhenAsked()
{
    // Has to be called before the restore button is clicked. That click does not return until the
    // question is answered, so the answer must come from a timer that fires while the message box
    // is waiting.
    auto* answer = new QTimer(qApp);
    QObject::connect(answer, &QTimer::timeout, answer, [answer] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible())
                continue;
            for (QAbstractButton* button : box->buttons()) {
                // The button is found by its exact text, so a renamed button leaves the box open
                // and the timer running.
                if (button->text() == QStringLiteral("Restore")) {
                    button->click();
                    // Deleted later and not at once, because the timer is still in the middle of
                    // its own signal. This also ends the polling, so one call answers one
                    // question.
                    answer->deleteLater();
                    return;
                }
            }
        }
    });
    answer->start(20);
}

// Until the vault's first walk has landed the list has read nothing: a
// spinner stands where "Start typing to search" or "No results" would say
// so. A query typed meanwhile is kept and filters the notes when they come.
TEST_F(NavigatorWindowTest, TheListWaitsWithASpinnerForTheVaultsNotesAndKeepsTheQueryTyped)
{
    writeNote(QStringLiteral("Plan.md"), QStringLiteral("# Plan\n"));
    writeNote(QStringLiteral("Other.md"), QStringLiteral("# Other\n"));
    // One query matches a single note, one matches none and one filters nothing. This covers a
    // filtered list, the "No results" state and the full list with the same steps.
    for (const QString& query : {QStringLiteral("Plan"), QStringLiteral("zqxj"), QString()}) {
        SCOPED_TRACE(query.toStdString());
        // The controller goes before the store is replaced, since it refers to the old one.
        controller.reset();
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 0, prefs.get(), documents);
        store->start();
        // This store has been started but not waited for, unlike the fixture's, so its walk is
        // still under way when the window is built. If it were not, the spinner checks below would
        // prove nothing.
        ASSERT_TRUE(store->isWalkingTrees());
        NavigatorWindowController& window = make();
        window.panel().setGeometry(0, 0, 1000, 600);
        window.bringForward();
        window.setContentVisible(true);
        QWidget& slot = window.view().emptyStateSlot();
        QWidget* waiting = slot.findChild<QWidget*>(QStringLiteral("navigatorLoadingState"));
        ASSERT_NE(waiting, nullptr);
        auto* emptyState = slot.findChild<QWidget*>(QStringLiteral("navigatorEmptyState"));
        // Visibility is asked relative to the panel, so the answer concerns the slot's own choice
        // between its two states and not whether the panel itself is on screen.
        EXPECT_TRUE(waiting->isVisibleTo(&window.panel())) << "a spinner while the notes are read";
        EXPECT_FALSE(emptyState->isVisibleTo(&window.panel())) << "no \"Start typing to search\" over notes not read";
        // Typed before the wait below, so the query is entered while there are no notes to filter.
        if (!query.isEmpty())
            QTest::keyClicks(window.view().findChild<QLineEdit*>(QStringLiteral("navigatorSearchField")), query);
        // Both conditions are needed: the store's walk ends first, and the list still has to take
        // over its result before the names are worth reading.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isWalkingTrees() && !window.viewState().isListLoading(); }, 10'000));
        QStringList names;
        for (const RecentItem& item : window.viewState().filteredItems())
            names.append(item.url.fileName());
        EXPECT_EQ(window.view().findChild<QLineEdit*>(QStringLiteral("navigatorSearchField"))->text(), query);
        if (query == QStringLiteral("Plan"))
            EXPECT_EQ(names, QStringList{QStringLiteral("Plan.md")}) << "the query typed meanwhile filters the notes";
        else if (query.isEmpty())
            EXPECT_TRUE(names.contains(QStringLiteral("Plan.md")) && names.contains(QStringLiteral("Other.md")));
        else
            EXPECT_TRUE(names.isEmpty());
        EXPECT_FALSE(waiting->isVisibleTo(&window.panel()));
        EXPECT_EQ(emptyState->isVisibleTo(&window.panel()), names.isEmpty()) << "\"No results\" once the notes are read";
    }
}

// The History tab shows the selected note's history as soon as it is in
// sight, however it comes there: the sidebar shown (its toolbar button) after
// a note was picked while it was hidden, or a note picked before the list had
// loaded it.
TEST_F(NavigatorWindowTest, TheHistoryTabShowsTheSelectedNoteAsSoonAsItIsInSight)
{
    enum class Way { sidebarShownAfterThePick, pickedBeforeTheListLoaded };
    for (const Way way : {Way::sidebarShownAfterThePick, Way::pickedBeforeTheListLoaded}) {
        SCOPED_TRACE(int(way));
        // Each round uses a note of its own, so the history address found at the end cannot be
        // left over from the round before.
        const QUrl note = writeNote(QStringLiteral("Plans %1.md").arg(int(way)), QStringLiteral("# Plans\n"));
        NavigatorWindowController& window = make();
        NavigatorViewSettings& settings = window.viewState().settings();
        settings.setSidebarTab(NavigatorSidebarTab::history);
        // In the first way the sidebar is hidden during the pick and must catch up when shown. In
        // the second it is visible from the start, and the pick comes without waiting for the
        // list.
        settings.setSidebarVisible(way == Way::pickedBeforeTheListLoaded);
        window.panel().setGeometry(0, 0, 1200, 700);
        window.bringForward();
        window.setContentVisible(true);
        if (way == Way::pickedBeforeTheListLoaded) {
            window.viewState().setSelectedURL(note);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window.viewState().allItems().isEmpty(); }, 5000));
            window.viewState().setSelectedURL(note);
            settings.setSidebarVisible(true);
        }
        const OutlineLogSidebar& sidebar = window.view().sidebarBox().sidebar();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sidebar.historyView() && sidebar.inputs().historyURL == note; }, 10'000))
            << "the tab says \"Select a file to view history\" while a note is selected";
    }
}

// The sidebar's history follows a restore: the text it replaced joins the
// list, and the comparison of the restored version with the current text has
// nothing left to show. With two versions picked nothing is offered for
// restoring, since which one is meant is not clear.
TEST_F(NavigatorWindowTest, TheHistoryFollowsARestoreAndTwoPicksOfferNone)
{
    const QString first = QStringLiteral("# Plans\n\nFirst line\n");
    const QString second = QStringLiteral("# Plans\n\nFirst line\nSecond line\n");
    // This text is on disk but not in the history, which receives just the two shorter ones. The
    // restore therefore has something to save before it overwrites the file.
    const QString now = QStringLiteral("# Plans\n\nFirst line\nSecond line\nThird line\n");
    const QUrl note = writeNote(QStringLiteral("Plans.md"), now);
    for (const QString& text : {first, second})
        ASSERT_TRUE(store->historyStore().record(note.toLocalFile(), prefs->fileTrees(), text, true));
    ASSERT_TRUE(store->historyStore().waitForQueuedRecords(QDeadlineTimer(30'000)));
    NavigatorWindowController& window = make();
    window.viewState().settings().setSidebarVisible(true);
    // The window starts on the outline tab and switches to the history once the note is loaded, so
    // the history view is built for a note that is already selected.
    window.viewState().settings().setSidebarTab(NavigatorSidebarTab::outline);
    window.panel().setGeometry(0, 0, 1200, 700);
    window.bringForward();
    window.setContentVisible(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.viewState().allItems().isEmpty(); }, 5000));
    window.viewState().setSelectedURL(note);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.navState().focusedPane().content() == now; }, 5000));
    window.viewState().settings().setSidebarTab(NavigatorSidebarTab::history);
    HistoryContentView* panel = nullptr;
    // The panel is looked up again in each poll because it may not exist until the tab is shown.
    // The message below allows for a panel that was never found.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        panel = window.panel().findChild<HistoryContentView*>();
        return panel && panel->countLabel().text() == QStringLiteral("2 revisions");
    }, 10'000)) << "the history lists the note's two versions; it says "
                << (panel ? panel->countLabel().text().toStdString() : std::string("nothing"));
    // A copy of the list, so that the ids stay available after the restore has changed the panel's
    // revisions. The newest version comes first: index 0 is the second text recorded.
    const QList<NoteRevision> versions = panel->inputs().revisions;
    const QString newer = versions.at(0).id;
    const QString older = versions.at(1).id;

    // The newest is picked; the older one as a second pick compares the two.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->restoreButton().isVisible(); }, 10'000));
    // The newest version is already picked, so this tap adds a second pick instead of replacing
    // the first.
    tapHistoryRow(*panel, older);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isLoading(); }, 10'000));
    EXPECT_EQ(panel->picks().secondID(), older);
    EXPECT_FALSE(panel->restoreButton().isVisible()) << "two picks offer no restore";

    // The older one alone, restored.
    tapHistoryRow(*panel, newer); // clears
    tapHistoryRow(*panel, older);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->restoreButton().isVisible() && !panel->isLoading(); }, 10'000));
    ASSERT_FALSE(panel->diffEntries().empty()) << "the older version lacks the current text's last lines";
    // Armed before the click, which returns after the question has been answered. That is why the
    // file can be read right below without a poll.
    confirmRestoreWhenAsked();
    panel->restoreButton().click();
    QFile file(note.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), first);

    // Two versions were there. The restore adds the replaced three-line text and then its own
    // version, which makes four, even though the restored text equals the oldest one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->countLabel().text() == QStringLiteral("4 revisions"); }, 10'000))
        << "the replaced text and the restore's own version are listed, as the history holds them; the list says "
        << panel->countLabel().text().toStdString();
    EXPECT_EQ(panel->revisionList().count(), 5) << "the current text and four versions";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isLoading() && panel->diffEntries().empty(); }, 10'000))
        << "the restored version and the current text are the same";
    // The pick stays on the version that was restored although newer ones have joined the list
    // above it.
    EXPECT_EQ(panel->picks().selectedID(), older);
    EXPECT_TRUE(panel->emptyMessage().isVisible());
    window.panel().grab().toImage().save(MirelTest::screenshotPath(QStringLiteral("navigator-history-after-restore")));
}

TEST_F(NavigatorWindowTest, HidingStopsTheWatcherAndCancelsLoads)
{
    FileTreeConfig tree;
    tree.id = QUuid::createUuid();
    tree.rootPath = store->vaultURL().toLocalFile();
    // The workspace points at a tree over the whole vault. This gives the watcher a known root,
    // which the test compares with its paths.
    prefs->setFileTrees({tree});
    WorkspaceConfig workspace = WorkspaceConfig::makeDefault(0);
    workspace.fileTreeID = tree.id;
    prefs->setWorkspaces({workspace});
    NavigatorWindowController& window = make();
    window.bringForward();
    window.setContentVisible(true);
    ASSERT_NE(window.folderWatch().watcher(), nullptr);
    EXPECT_EQ(window.folderWatch().watcher()->paths(), QStringList{tree.rootPath});

    const QUrl note = writeNote(QStringLiteral("Held.md"), QStringLiteral("text"));
    // With a key held down, a selection waits instead of loading, which gives the test a pending
    // load to cancel.
    window.viewState().setKeyRepeat(true);
    window.viewState().setSelectedURL(note);
    EXPECT_TRUE(window.viewState().hasPendingPreviewLoad());
    // A second kind of load: this one has already begun in a pane of its own. Hiding must drop the
    // waiting selection and also stop this one from delivering.
    PreviewPaneNode& loading = window.navState().addPane();
    loading.load(note, false, window.viewState().previewStores(), prefs->fileTrees());
    window.close();
    EXPECT_FALSE(window.viewState().hasPendingPreviewLoad());
    EXPECT_EQ(window.folderWatch().watcher(), nullptr);
    // The workers are allowed to finish, so an empty pane afterwards means that the result was
    // dropped, not that it was late.
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_FALSE(loading.content().has_value()) << "the load in flight never lands";
}

TEST_F(NavigatorWindowTest, AHeldArrowLoadsAfterAQuietSpellAndItsReleaseAtOnce)
{
    const QUrl first = writeNote(QStringLiteral("First.md"), QStringLiteral("one"));
    const QUrl second = writeNote(QStringLiteral("Second.md"), QStringLiteral("two"));
    NavigatorWindowController& window = make();
    window.bringForward();
    window.setContentVisible(true);
    NavigatorViewState& state = window.viewState();
    PreviewPaneNode& pane = window.navState().focusedPane();

    state.setKeyRepeat(true);
    state.setSelectedURL(first);
    EXPECT_TRUE(pane.url().isEmpty()) << "nothing while the key repeats";
    // No key event is sent here; the load comes from the quiet time alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.url() == first; }, 2000)) << "waited for pane.url()";

    state.setSelectedURL(second);
    // The last argument marks the release as auto-repeat. A held key produces such releases
    // between its repeats, and treating one as the end would load every note that is passed on the
    // way.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&window.view(), &repeated);
    EXPECT_EQ(pane.url(), first) << "an auto-repeat release is no release";
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    // The event is delivered directly, so its effect is complete when the call returns and the
    // checks need no wait. The release also ends the repeat state and leaves no load behind that
    // could fire a second time.
    QCoreApplication::sendEvent(&window.view(), &released);
    EXPECT_EQ(pane.url(), second) << "the real release loads at once";
    EXPECT_FALSE(state.isKeyRepeat());
    EXPECT_FALSE(state.hasPendingPreviewLoad());
}

TEST_F(NavigatorWindowTest, TheFloatingWindowHidesWhenAnotherWindowTakesOverButNotForItsOwnDialog)
{
    NavigatorWindowController& window = make(NavigatorWindowMode::floating);
    window.bringForward();
    window.setContentVisible(true);
    QApplication::setActiveWindow(&window.panel());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.panel().isActiveWindow(); }, 2000));

    // The panel is the dialog's parent, which is what sets it apart from the parentless widget
    // used further down.
    QDialog confirmation(&window.panel());
    confirmation.show();
    QApplication::setActiveWindow(&confirmation);
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmation.isActiveWindow(); }, 2000));
    // The panel may react to losing activation in a later turn, so pending events run before it is
    // found still visible.
    MirelTest::settle({});
    EXPECT_TRUE(window.panel().isVisible()) << "its own confirmation keeps it";
    confirmation.hide();
    // The panel is made active again first, so that the last part starts from the floating window
    // losing activation to a stranger.
    QApplication::setActiveWindow(&window.panel());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.panel().isActiveWindow(); }, 2000));

    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.panel().isVisible(); }, 2000));
    EXPECT_FALSE(window.navState().isVisible());
}

TEST_F(NavigatorWindowTest, TheNormalWindowStaysWhenAnotherWindowTakesOver)
{
    NavigatorWindowController& window = make(NavigatorWindowMode::normal);
    window.bringForward();
    QApplication::setActiveWindow(&window.panel());
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere.isActiveWindow(); }, 2000));
    // The other window is active at this point; the pending events run so that a late hide would
    // show before the check.
    MirelTest::settle({});
    EXPECT_TRUE(window.panel().isVisible());
}

TEST_F(NavigatorWindowTest, OpenInWindowHandsTheNoteAndItsWorkspaceToThePreviewWindowAndClosesThePane)
{
    const QString vault = store->vaultURL().toLocalFile();
    QDir().mkpath(vault + QStringLiteral("/Work"));
    QList<FileTreeConfig> trees;
    QList<WorkspaceConfig> workspaces;
    // The second root lies inside the first, so the note in Work is under both trees. Workspace 0
    // has the vault and workspace 1 has Work, and the test expects the note to be handed over with
    // index 1.
    for (const QString& root : {vault, vault + QStringLiteral("/Work")}) {
        FileTreeConfig tree;
        tree.id = QUuid::createUuid();
        tree.rootPath = root;
        trees.append(tree);
        WorkspaceConfig workspace = WorkspaceConfig::makeDefault(workspaces.size());
        workspace.fileTreeID = tree.id;
        workspaces.append(workspace);
    }
    prefs->setFileTrees(trees);
    prefs->setWorkspaces(workspaces);
    const QUrl listed = writeNote(QStringLiteral("Work/Listed.md"), QStringLiteral("in the second workspace"));
    const QUrl unlisted = writeNote(QStringLiteral("Hidden.md"), QStringLiteral("filtered out"));

    RecordingPreviewOpener opener;
    // Declared after the opener, so the registration is cleared before the opener goes out of
    // scope.
    const RegisteredPreviewOpener registered(&opener);
    NavigatorWindowController& window = make();
    window.panel().setGeometry(0, 0, 1200, 600);
    window.bringForward();
    window.setContentVisible(true);
    NavigatorViewState& state = window.viewState();
    // Both notes must be in the list before the query is set, so that the second one is missing
    // because it is filtered out and not because it was not read yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.allItems().size() >= 2; }, 5000));
    state.filter().setSearchQuery(QStringLiteral("listed"));

    // Each note in a pane of its own beside the first, then opened in a window from its pane.
    for (const QUrl& url : {listed, unlisted}) {
        // The added pane becomes the focused one, so the button below is the one of the pane that
        // shows this note. The first pane stays throughout and keeps the window from running out
        // of panes.
        window.navState().addPane().load(url, false, state.previewStores(), prefs->fileTrees());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.navState().focusedPane().content().has_value(); }, 5000));
        ASSERT_NE(window.view().focusedPaneView(), nullptr);
        auto* button =
            window.view().focusedPaneView()->findChild<QToolButton*>(QStringLiteral("openInWindowButton"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisibleTo(&window.panel()));
        const qsizetype panes = window.navState().panes().size();
        // The count is checked straight after the click: handing the note over and closing the
        // pane happen before the click returns.
        button->click();
        EXPECT_EQ(window.navState().panes().size(), panes - 1) << "the pane closes";
    }
    ASSERT_EQ(opener.calls.size(), 2);
    EXPECT_EQ(opener.calls[0].url, listed);
    EXPECT_EQ(opener.calls[0].groupIndex, 1) << "the workspace the list gives";
    EXPECT_EQ(opener.calls[1].url, unlisted);
    // The query hides this note from the list, so no workspace can be read from there and the
    // index is 0.
    EXPECT_EQ(opener.calls[1].groupIndex, 0) << "a note outside the list";
    // Addresses are compared, since the preview window must work on the same store, history,
    // preferences and app state as the navigator, not on equal ones.
    for (const RecordingPreviewOpener::Call& call : opener.calls) {
        EXPECT_EQ(call.notes, store.get());
        EXPECT_EQ(call.history, &store->historyStore());
        EXPECT_EQ(call.prefs, prefs.get());
        EXPECT_EQ(call.appState, &appState);
    }
}

TEST_F(NavigatorWindowTest, WithoutAPreviewWindowThePaneOffersNoOpenInWindow)
{
    const QUrl note = writeNote(QStringLiteral("Plain.md"), QStringLiteral("text"));
    // Registers the absence of an opener before the window is made, so the result does not depend
    // on what was registered earlier.
    const RegisteredPreviewOpener none(nullptr);
    NavigatorWindowController& window = make();
    window.bringForward();
    window.setContentVisible(true);
    window.viewState().setSelectedURL(note);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.navState().focusedPane().content().has_value(); }, 5000));
    // The action is an empty function here. The button still exists in the pane but is hidden, so
    // it is looked up first and then checked for visibility.
    EXPECT_FALSE(window.view().actions().onOpenInPreviewWindow);
    auto* button = window.view().focusedPaneView()->findChild<QToolButton*>(QStringLiteral("openInWindowButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisibleTo(&window.panel()));
    EXPECT_TRUE(window.view().focusedPaneView()->findChild<QToolButton*>(QStringLiteral("newTabButton"))
                    ->isVisibleTo(&window.panel()))
        << "the pane's other buttons are there";
}

// A click on a heading of the outline centres its line in the focused pane,
// under each back end.
TEST_F(NavigatorWindowTest, AnOutlineClickCentresItsLineInThePane)
{
    QStringList lines;
    for (int line = 1; line <= 300; ++line)
        lines.append(line == 150 ? QStringLiteral("## Middle") : QStringLiteral("line %1").arg(line));
    lines[0] = QStringLiteral("# Top");
    const QUrl note = writeNote(QStringLiteral("Long.md"), lines.join(u'\n'));
    for (const PreviewBackend backend : {PreviewBackend::visiblePart, PreviewBackend::wholeNote, PreviewBackend::virtualText}) {
        SCOPED_TRACE(int(backend));
        // Set before the controller is made, so that the window builds its pane with this back end
        // from the start.
        prefs->setPreviewBackend(backend);
        NavigatorWindowController& window = make();
        window.viewState().settings().setSidebarVisible(true);
        window.viewState().settings().setSidebarTab(NavigatorSidebarTab::outline);
        window.panel().setGeometry(0, 0, 1200, 600);
        window.bringForward();
        window.setContentVisible(true);
        window.viewState().setSelectedURL(note);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.navState().focusedPane().content().has_value(); }, 5000));
        NoteOutlineView* outline = window.view().sidebarBox().sidebar().outlineView();
        ASSERT_NE(outline, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outline->list().count() == 2; }, 5000)) << "waited for outline->list().count()";
        SinglePreviewPane* pane = window.view().focusedPaneView();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->preview() && pane->preview()->backendView(); }, 5000));
        QAbstractScrollArea* scroller = pane->preview()->backendView()->scrollArea();
        // A maximum above zero means the text has been laid out and is taller than the viewport.
        // Clicking earlier would ask for a scroll that has no range yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return scroller->verticalScrollBar()->maximum() > 0; }, 5000));
        ASSERT_EQ(scroller->verticalScrollBar()->value(), 0);

        window.panel().grab().toImage().save(MirelTest::screenshotPath(QStringLiteral("navigator-outline-before-%1").arg(int(backend))));
        QListWidget& rows = outline->list();
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.visualItemRect(rows.item(1)).center());
        const auto geometry = PreviewLineGeometry::of(pane->preview()->backendView());
        ASSERT_NE(geometry, nullptr);
        const std::optional<double> middle =
            geometry->lineMiddle(DiffNavigation::lineStartOffset(*window.navState().focusedPane().content(), 150));
        ASSERT_TRUE(middle.has_value());
        EXPECT_GT(scroller->verticalScrollBar()->value(), 0);
        // Subtracting the scroll value turns the document position into one in the viewport. With
        // a viewport 500 high and the line's middle at 3250, the scroll value should be 3000, give
        // or take 2 pixels.
        EXPECT_NEAR(*middle - scroller->verticalScrollBar()->value(), geometry->viewportHeight() / 2, 2);
        QTest::qWait(200);
        window.panel().grab().toImage().save(MirelTest::screenshotPath(QStringLiteral("navigator-outline-centred-%1").arg(int(backend))));

        // Line numbers below 1 leave the view where it is; one past the end goes to the last line.
        const int centred = scroller->verticalScrollBar()->value();
        // Compared with the position after the click and not with the top, so a jump back to the
        // start would be noticed as well.
        window.view().scrollToLine(0);
        window.view().scrollToLine(-3);
        EXPECT_EQ(scroller->verticalScrollBar()->value(), centred);
        window.view().scrollToLine(100000);
        EXPECT_EQ(scroller->verticalScrollBar()->value(), scroller->verticalScrollBar()->maximum());
    }
}

// Whether the pane shows the line starting at `offset` about the middle of
// its viewport, laid out and painted: the line is among the visible lines and
// the viewport's pixels in its band are not all background. Nothing counts
// while the virtual back end still waits to load the window it scrolled to.
bool paneShowsLineAtMiddle(SinglePreviewPane& pane, qsizetype offset, QString& why)
{
    PreviewBackendView* backend = pane.preview() ? pane.preview()->backendView() : nullptr;
    const std::unique_ptr<PreviewLineGeometry> geometry = PreviewLineGeometry::of(backend);
    if (!geometry) {
        why = QStringLiteral("no back end");
        return false;
    }
    // The virtual back end holds a part of the note at a time. During a pending load its visible
    // lines belong to the old part, so any answer would be about the wrong text.
    if (const auto* window = qobject_cast<VirtualTextPreviewView*>(backend); window && window->isReloadPending()) {
        why = QStringLiteral("a window load is pending");
        return false;
    }
    const std::vector<PreviewLineGeometry::Fragment> lines = geometry->visibleFragments();
    const auto line = std::find_if(lines.begin(), lines.end(), [offset](const PreviewLineGeometry::Fragment& fragment) {
        // The range includes its start but not its end. An empty line has both at the same offset,
        // so it is treated as one character long: a range of 40 to 40 still holds offset 40.
        return fragment.range.start <= offset && offset < std::max(fragment.range.end, fragment.range.start + 1);
    });
    if (line == lines.end()) {
        why = QStringLiteral("the line is not among the %1 visible lines (first at %2)")
                  .arg(lines.size())
                  .arg(lines.empty() ? -1 : lines.front().range.start);
        // Adds the scroll position, the placed text view and the loaded range to the reason, so
        // that a failed run shows whether the wrong part was loaded or the right part stood in the
        // wrong place.
        if (const auto* window = qobject_cast<VirtualTextPreviewView*>(backend)) {
            why += QStringLiteral(" window: scroll %1/%2 vh %3 text view %4..%5 doc %6 loaded %7..%8 lh %9")
                       .arg(geometry->scrollOffset()).arg(backend->scrollArea()->verticalScrollBar()->maximum())
                       .arg(geometry->viewportHeight()).arg(window->textView().y()).arg(window->textView().y() + window->textView().height())
                       .arg(window->documentView().height()).arg(window->loadedLines()->start).arg(window->loadedLines()->end)
                       .arg(window->lineHeight());
        }
        return false;
    }
    // Measured from the middle of the line to the middle of the viewport. With a height of 500, a
    // line at 240 that is 20 high is 0 off; the same line at 290 is 50 off and fails the limit of
    // 24.
    const double offCentre = line->top + line->height / 2 - geometry->viewportHeight() / 2;
    // The slack is one line height but at least 24 pixels, so tall lines such as headings are not
    // held to a stricter measure than their own size.
    if (std::abs(offCentre) > std::max(line->height, 24.0)) {
        why = QStringLiteral("the line stands %1 px from the middle").arg(offCentre);
        return false;
    }
    const QImage shot = backend->scrollArea()->viewport()->grab().toImage();
    // A line partly outside the viewport is cut to the picture, as reading pixels beyond its edge
    // is not valid.
    const int top = std::max(0, int(line->top));
    const int bottom = std::min(shot.height(), int(line->top + line->height));
    // The right-most pixel of the band stands for the background, on the assumption that the text
    // does not reach that far.
    const QRgb background = shot.pixel(shot.width() - 1, top);
    int inked = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < shot.width(); ++x)
            inked += std::abs(qGray(shot.pixel(x, y)) - qGray(background)) > 60;
    }
    if (inked < 10) {
        why = QStringLiteral("the line's band is blank");
        return false;
    }
    return true;
}

// The tallest band of the pane's viewport, in pixels, whose rows hold no ink:
// where the welcome note's text should be, no gap between its lines comes
// near a third of the pane.
int tallestBlankBand(SinglePreviewPane& pane)
{
    const QImage shot = pane.preview()->backendView()->scrollArea()->viewport()->grab().toImage();
    const QRgb background = shot.pixel(shot.width() - 1, shot.height() / 2);
    int tallest = 0;
    int run = 0;
    for (int y = 0; y < shot.height(); ++y) {
        int inked = 0;
        for (int x = 0; x < shot.width(); ++x)
            inked += std::abs(qGray(shot.pixel(x, y)) - qGray(background)) > 24;
        // A row with any ink ends the run. Five blank rows, three inked and seven blank give runs
        // of 5 and 7, and the result is 7.
        run = inked > 0 ? 0 : run + 1;
        tallest = std::max(tallest, run);
    }
    return tallest;
}

// One notch of the mouse wheel over the pane's viewport, up or down.
void wheelNotch(SinglePreviewPane& pane, int direction)
{
    QWidget* viewport = pane.preview()->backendView()->scrollArea()->viewport();
    const QPointF at = QRectF(viewport->rect()).center();
    // Qt gives wheel angles in eighths of a degree and a usual notch is 15 degrees, hence 120. A
    // positive direction scrolls up and a negative one down. The pixel delta stays empty, as it
    // does for a plain mouse.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * direction), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

// The welcome note, with its varied blocks (tables, fences, lists), under
// each back end: a click on an outline heading far down, then another, then
// Super+K to the last change, each show their line at the pane's middle,
// laid out and painted, and stay there once every deferred load has run.
// The pane is painted all over after each jump (the second one upward) and
// after a notch of the wheel either way.
TEST_F(NavigatorWindowTest, OutlineClicksAndChangeJumpsShowTheirLineOnEveryBackEnd)
{
    const QString text = WelcomeNote::text();
    QStringList older = text.split(u'\n');
    // The index starts at 0 and line numbers at 1, hence the + 1. A line that is not found would
    // give 0, which the check below catches together with a line too near the top to need
    // scrolling.
    const qint64 lastChange = older.indexOf(QStringLiteral("Link to another note by its name: [[Ideas]]")) + 1;
    ASSERT_GT(lastChange, 100);
    // The later line is removed first; removing index 4 before it would move it up by one, and
    // this index would then hit its neighbour. The number itself stays right for the full text,
    // where both lines are still present and appear as the two changes.
    older.removeAt(int(lastChange - 1));
    older.removeAt(4);
    const QUrl note = writeNote(QStringLiteral("Welcome.md"), text);
    ASSERT_TRUE(store->historyStore().record(note.toLocalFile(), prefs->fileTrees(), older.join(u'\n'), true));
    ASSERT_TRUE(store->historyStore().waitForQueuedRecords(QDeadlineTimer(30'000)));
    for (const PreviewBackend backend : {PreviewBackend::visiblePart, PreviewBackend::wholeNote, PreviewBackend::virtualText}) {
        SCOPED_TRACE(int(backend));
        prefs->setPreviewBackend(backend);
        NavigatorWindowController& window = make();
        window.viewState().settings().setSidebarVisible(true);
        window.viewState().settings().setSidebarTab(NavigatorSidebarTab::outline);
        window.panel().setGeometry(0, 0, 1200, 600);
        window.bringForward();
        window.setContentVisible(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.viewState().allItems().isEmpty(); }, 5000));
        window.viewState().setSelectedURL(note);
        PreviewPaneNode& shown = window.navState().focusedPane();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.content() == text; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.lineMarks().size() == 2; }, 5000)) << "the two changes";
        NoteOutlineView* outline = window.view().sidebarBox().sidebar().outlineView();
        ASSERT_NE(outline, nullptr);
        QListWidget& rows = outline->list();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows.count() > 5; }, 5000)) << "the outline lists the headings";
        SinglePreviewPane* pane = window.view().focusedPaneView();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->preview() && pane->preview()->backendView(); }, 5000));
        // The back end's first loads are finished before any jump, so what the checks see
        // afterwards was caused by the jump.
        MirelTest::settle({.waitForWorkers = true});

        QString why;
        const auto showsLine = [&](qsizetype offset, const QString& label) {
            // The line is looked for twice. The poll accepts the first moment at which it stands
            // right; after the workers have settled it is checked once more without waiting, which
            // catches a late load that moves the view away again. The picture is saved before the
            // result is judged, so a failure leaves one too.
            const bool shows = QTest::qWaitFor([&] { return paneShowsLineAtMiddle(*pane, offset, why); }, 3000);
            window.panel().grab().toImage().save(MirelTest::screenshotPath(
                QStringLiteral("navigator-jump-%1-%2").arg(int(backend)).arg(label)));
            EXPECT_TRUE(shows) << label.toStdString() << ": " << why.toStdString();
            MirelTest::settle({.waitForWorkers = true});
            EXPECT_TRUE(paneShowsLineAtMiddle(*pane, offset, why))
                << label.toStdString() << ", once settled: " << why.toStdString();
            const int pane3rd = pane->preview()->backendView()->scrollArea()->viewport()->height() / 3;
            EXPECT_LT(tallestBlankBand(*pane), pane3rd) << label.toStdString() << ": a blank band";
        };
        const auto wheelKeepsThePanePainted = [&](int direction, const QString& label) {
            wheelNotch(*pane, direction);
            MirelTest::settle({.waitForWorkers = true});
            // Null for the other two back ends, for which the wait below ends at once.
            const auto* virtualView = qobject_cast<VirtualTextPreviewView*>(pane->preview()->backendView());
            ASSERT_TRUE(QTest::qWaitFor([&] { return !virtualView || !virtualView->isReloadPending(); }, 3000));
            // Settled a second time because the awaited window load can itself leave work in the
            // event queue.
            MirelTest::settle({.waitForWorkers = true});
            window.panel().grab().toImage().save(MirelTest::screenshotPath(
                QStringLiteral("navigator-jump-%1-%2").arg(int(backend)).arg(label)));
            const int pane3rd = pane->preview()->backendView()->scrollArea()->viewport()->height() / 3;
            EXPECT_LT(tallestBlankBand(*pane), pane3rd) << label.toStdString() << ": a blank band";
        };
        for (const QString& heading : {QStringLiteral("Code Blocks"), QStringLiteral("Tables")}) {
            const QList<QListWidgetItem*> found = rows.findItems(heading, Qt::MatchExactly);
            // The heading must occur once in the outline; otherwise the row clicked and the text
            // offset computed below could belong to different places.
            ASSERT_EQ(found.size(), 1) << heading.toStdString();
            QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.visualItemRect(found.first()).center());
            showsLine(text.indexOf(QStringLiteral("## ") + heading), heading);
        }
        wheelKeepsThePanePainted(1, QStringLiteral("wheel-up"));
        wheelKeepsThePanePainted(-1, QStringLiteral("wheel-down"));

        // The key goes to the widget that has the focus after the clicks, as a real key press
        // would, and to the panel when nothing has it.
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : &window.panel();
        QTest::keyClick(keys, Qt::Key_K, Qt::MetaModifier);
        // The index starts at 0, so 1 is the second of the two changes: the line removed from the
        // recorded version far down in the note.
        ASSERT_EQ(shown.currentDiffIndex(), std::optional<qint64>(1)) << "Super+K goes to the last change";
        showsLine(DiffNavigation::lineStartOffset(text, lastChange), QStringLiteral("last-change"));
    }
}

// Roots that are gone or are no folders, a root that vanishes while watched,
// and reports from outside every root: the list reloads and nothing fails.
TEST_F(NavigatorWindowTest, OddRootsAndReportsFromOutsideReloadTheList)
{
    const QString vault = store->vaultURL().toLocalFile();
    const QUrl kept = writeNote(QStringLiteral("Kept.md"), QStringLiteral("kept"));
    const QUrl doomed = writeNote(QStringLiteral("Doomed/Gone.md"), QStringLiteral("soon gone"));
    QList<FileTreeConfig> trees;
    QList<WorkspaceConfig> workspaces;
    // The first root exists until the test removes it, the second is a note and not a folder, and
    // the third is not created at all.
    for (const QString& root : {vault + QStringLiteral("/Doomed"), kept.toLocalFile(), vault + QStringLiteral("/Never")}) {
        FileTreeConfig tree;
        tree.id = QUuid::createUuid();
        tree.rootPath = root;
        trees.append(tree);
        WorkspaceConfig workspace = WorkspaceConfig::makeDefault(workspaces.size());
        workspace.fileTreeID = tree.id;
        workspaces.append(workspace);
    }
    prefs->setFileTrees(trees);
    prefs->setWorkspaces(workspaces);
    // The trees were changed after the fixture's walk, so the store has to read again before the
    // list can hold the note in Doomed.
    store->rescan();

    NavigatorWindowController& window = make();
    NavigatorViewState& state = window.viewState();
    int reloads = 0;
    QObject::connect(&state, &NavigatorViewState::itemsChanged, [&reloads] { ++reloads; });
    window.bringForward();
    window.setContentVisible(true);
    ASSERT_NE(window.folderWatch().watcher(), nullptr);
    const auto listed = [&state](const QUrl& url) {
        return std::any_of(state.allItems().begin(), state.allItems().end(),
                           [&url](const RecentItem& item) { return item.url == url; });
    };
    // Proves that the note was listed while its root existed. The two odd roots beside it did not
    // keep the valid one from being read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(doomed); }, 5000));

    // The root goes away; a report naming it reloads the list and nothing fails.
    ASSERT_TRUE(QDir(vault + QStringLiteral("/Doomed")).removeRecursively());
    // Counted just before the report, as loading the window has already caused reloads of its own.
    // The refresh announces itself exactly once and before it returns.
    const int beforeVanished = reloads;
    store->rescanFileTree({vault + QStringLiteral("/Doomed")});
    state.refreshItems({vault + QStringLiteral("/Doomed")});
    EXPECT_EQ(reloads, beforeVanished + 1);
    // The background read of the missing root gets its chance to go wrong before the window is
    // checked.
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_TRUE(window.panel().isVisible());

    // Reports for folders outside every root, with and without a workspace chosen.
    for (const std::optional<int> chosen : {std::optional<int>(), std::optional<int>(0)}) {
        state.filter().setGroupFilter(chosen);
        // Taken after the filter is set, so that a reload caused by the change of filter is not
        // counted as the report's.
        const int before = reloads;
        store->rescanFileTree({QStringLiteral("/nowhere/at/all"), QStringLiteral("/nowhere/else")});
        state.refreshItems({QStringLiteral("/nowhere/at/all"), QStringLiteral("/nowhere/else")});
        EXPECT_EQ(reloads, before + 1);
        MirelTest::settle({});
    }
    window.close();
    EXPECT_EQ(window.folderWatch().watcher(), nullptr);
}

// The store, following the vault with its own watcher as in the application,
// reads the change in the background: the note appears in the list when the
// new tree lands, with no other refresh.
TEST_F(NavigatorWindowTest, ANoteAddedUnderAWatchedRootJoinsTheList)
{
    const QString vault = store->vaultURL().toLocalFile();
    writeNote(QStringLiteral("Sub/First.md"), QStringLiteral("first"));
    FileTreeConfig tree;
    tree.id = QUuid::createUuid();
    // The tree covers Sub alone while the store's watcher below follows the whole vault, so a
    // change in Sub is seen by both watchers.
    tree.rootPath = vault + QStringLiteral("/Sub");
    prefs->setFileTrees({tree});
    WorkspaceConfig workspace = WorkspaceConfig::makeDefault(0);
    workspace.fileTreeID = tree.id;
    prefs->setWorkspaces({workspace});
    store->rescan();
    // Declared before the watcher that uses it, so it is destroyed after it. Both are local and
    // therefore gone before the fixture takes down the store.
    FolderWatchHub folderWatches;
    VaultWatcher vaultWatcher(store.get(), folderWatches, std::chrono::milliseconds(20));
    ASSERT_TRUE(vaultWatcher.start(store->vaultURL()));
    NavigatorWindowController& window = make();
    window.bringForward();
    window.setContentVisible(true);
    ASSERT_NE(window.folderWatch().watcher(), nullptr);
    // A short delay keeps the test fast; changes are gathered for 20 ms instead of the usual time
    // before they are reported.
    window.folderWatch().watcher()->setCoalescingDelayForTesting(std::chrono::milliseconds(20));
    // The first scans have to be over, so that the note written below is found as a change and not
    // by a walk that was still running.
    MirelTest::settle({.waitForWorkers = true});
    NavigatorViewState& state = window.viewState();
    const auto listed = [&state](const QUrl& url) {
        return std::any_of(state.allItems().begin(), state.allItems().end(),
                           [&url](const RecentItem& item) { return item.url == url; });
    };

    const QUrl added = writeNote(QStringLiteral("Sub/Added.md"), QStringLiteral("new"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(added); }, 5000)) << "listed: " << state.allItems().size();
}

// While the navigator shows a workspace, another program's note is read by
// the store's own watcher, as every change is: the navigator's report of the
// same folder walks no tree again, and the list still shows the note.
TEST_F(NavigatorWindowTest, AChangeSeenWhileShownReadsOnlyItsFolder)
{
    // Large enough to tell the two cases apart: walking the whole tree lists at least these 40
    // folders, whereas reading one changed folder takes far fewer listings.
    constexpr int folders = 40;
    const QString vault = store->vaultURL().toLocalFile();
    for (int folder = 0; folder < folders; ++folder)
        writeNote(QStringLiteral("f%1/n.md").arg(folder), QStringLiteral("note"));
    FileTreeConfig tree;
    tree.id = QUuid::createUuid();
    tree.rootPath = vault;
    prefs->setFileTrees({tree});
    WorkspaceConfig workspace = WorkspaceConfig::makeDefault(0);
    workspace.fileTreeID = tree.id;
    prefs->setWorkspaces({workspace});
    store->rescan();
    // The navigator's watcher reports first, as its delay is the shorter.
    FolderWatchHub folderWatches;
    // Ten times the navigator's delay, so the navigator's report arrives while the store has not
    // yet read the change. This is the order in which a second walk would be tempting.
    VaultWatcher vaultWatcher(store.get(), folderWatches, std::chrono::milliseconds(200));
    ASSERT_TRUE(vaultWatcher.start(store->vaultURL()));
    NavigatorWindowController& window = make();
    window.bringForward();
    window.setContentVisible(true);
    ASSERT_NE(window.folderWatch().watcher(), nullptr);
    // Started again, so that the delay holds.
    window.folderWatch().watcher()->setCoalescingDelayForTesting(std::chrono::milliseconds(20));
    window.folderWatch().watcher()->start();
    // A watcher that is still walking has not reached every folder. A file created then could go
    // unnoticed, or its listings would be counted as part of the change.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !vaultWatcher.watcherForTesting().isWalking() && !window.folderWatch().watcher()->isWalking(); },
        5000))
        << "the folders were not all watched";
    MirelTest::settle({.waitForWorkers = true});
    NavigatorViewState& state = window.viewState();
    const auto listed = [&state](const QUrl& url) {
        return std::any_of(state.allItems().begin(), state.allItems().end(),
                           [&url](const RecentItem& item) { return item.url == url; });
    };

    // The counter covers the whole process, so only its growth from here on says anything. It is
    // read after all earlier walks have come to rest.
    const qint64 before = FolderWalker::listingCount();
    QProcess shell;
    shell.setWorkingDirectory(vault);
    // Written by a separate process, so the application can learn of the note only from the file
    // system.
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '# New\\n' > f3/new.md")});
    ASSERT_TRUE(shell.waitForFinished(5000));
    const QUrl added = QUrl::fromLocalFile(vault + QStringLiteral("/f3/new.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(added); }, 5000)) << "the new note was not listed";
    // The note may be listed before the store's watcher has handled everything it gathered.
    // Reading the counter before that would miss listings still to come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vaultWatcher.hasPendingBatch(); }, 5000))
        << "the store's watcher kept a batch";
    MirelTest::settle({.waitForWorkers = true});
    // The two earlier waits and the settling make this count final. Checking that the note is
    // still listed afterwards shows that the saved walk did not cost the list its new entry.
    EXPECT_LT(FolderWalker::listingCount() - before, folders) << "a change walked the whole tree again";
    EXPECT_TRUE(listed(added));
}

} // namespace
