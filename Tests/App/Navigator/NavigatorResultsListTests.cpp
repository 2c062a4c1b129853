/*
 * Drives the navigator's result list with synthetic mouse, key and context menu events and checks
 * what reaches the view state, the store and the recorded callbacks. Notes are written into the
 * store's vault, a rescan makes the store see them, and refreshItems brings them into the list's
 * model; a test has to follow that order before it clicks a row. A second fixture opens the whole
 * navigator window to follow the status bar and the empty state as notes load and the query
 * changes. The last tests check fixed texts without a store.
 */
#include "MirelNotes/Navigator/NavigatorEmptyState.h"
#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Navigator/NavigatorResultsArea.h"
#include "MirelNotes/Navigator/NavigatorResultsList.h"
#include "MirelNotes/Navigator/NavigatorResultsModel.h"
#include "MirelNotes/Navigator/NavigatorRowBadge.h"
#include "MirelNotes/Navigator/NavigatorRowDelegate.h"
#include "MirelNotes/Navigator/NavigatorStatusBar.h"
#include "MirelNotes/Navigator/NavigatorView.h"
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotes/Navigator/NavigatorWindowController.h"
#include "MirelNotes/Navigator/SinglePreviewPane.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotePreviewOpener.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class NavigatorResultsListTest : public testing::Test {
protected:
    void SetUp() override
    {
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("NavigatorResultsList"));
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 0, prefs.get(), documents);
        store->start();
        MirelTest::waitForTreeWalks(*store);
        // The view and navigator states keep their values in these standard defaults, while the
        // preferences were given a named set of their own.
        defaults = UserDefaults::standard(MirelTest::settings());
        navState = std::make_unique<NavigatorState>(*defaults);
        state = std::make_unique<NavigatorViewState>(*store, *prefs, *navState, *defaults);
    }
    void TearDown() override
    {
        // The list works on *state, so it goes before the state does. The store is still alive
        // while the workers finish and is destroyed afterwards with the other members.
        list.reset();
        state.reset();
        MirelTest::settle({.waitForWorkers = true, .deferredDeletes = true});
    }

    // Returns the file URL that the list is later asked for. EXPECT is used because an ASSERT
    // cannot return from a function with a result.
    QUrl writeNote(const QString& name)
    {
        const QString path = store->vaultURL().toLocalFile() + u'/' + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
        return QUrl::fromLocalFile(path);
    }
    // Notes a.md, b.md, ... listed as the store gives them.
    void makeList(int notes = 5)
    {
        // Counts up from the letter a, so 20 notes are a.md to t.md; more than 26 would run past
        // the letters.
        for (int i = 0; i < notes; ++i)
            urls.append(writeNote(QString(QChar(u'a' + i)) + QStringLiteral(".md")));
        // The store has to finish this scan before refreshItems below, or the new files would not
        // be listed yet.
        store->rescan();
        MirelTest::settle({.waitForWorkers = true});
        NavigatorResultsList::Actions actions;
        // The callbacks write down what was asked for instead of opening anything, so a test can
        // compare the requests.
        actions.openAndClose = [this](const QUrl& url, int group) { openedAndClosed.append({url, group}); };
        actions.openInNewTab = [this](const QUrl& url) { newTabs.append(url); };
        list = std::make_unique<NavigatorResultsList>(*state, appState, revealer.revealer, actions);
        list->resize(520, 400);
        list->show();
        state->refreshItems({});
        // The store's own welcome note is listed too.
        ASSERT_GE(list->resultsModel().rowCount(), notes);
        MirelTest::settle({});
    }
    // A note that is not listed gives -1.
    int rowOf(const QUrl& url) const { return list->resultsModel().indexOf(url).value_or(-1); }
    // In viewport coordinates, which is why the mouse events are sent to the viewport and not to
    // the list itself.
    QPoint middleOf(const QUrl& url) const { return list->rowRect(rowOf(url)).center(); }
    void clickRow(const QUrl& url, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, middleOf(url));
    }
    void hover(const QPoint& point) { QTest::mouseMove(list->viewport(), point); }
    // The tests take notes by row through this, so they need not know how the store sorts them or
    // where its welcome note lands. The row must exist.
    QUrl listed(int row) const { return list->resultsModel().items().at(row).url; }
    // Needs an open menu. Separators become "-", and a title may carry its shortcut after a tab,
    // which callers cut off where they compare whole titles.
    QStringList menuTitles() const
    {
        QStringList titles;
        for (QAction* action : list->openMenu()->actions())
            titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles;
    }

    AppState appState;
    RecordingRevealer revealer;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    // Members are destroyed from the bottom up, so the store goes before the documents and
    // preferences it was built on, and after the states and the list that use it.
    std::unique_ptr<NoteStore> store;
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<NavigatorState> navState;
    std::unique_ptr<NavigatorViewState> state;
    std::unique_ptr<NavigatorResultsList> list;
    QList<QUrl> urls;
    QList<std::pair<QUrl, int>> openedAndClosed;
    QList<QUrl> newTabs;
};

TEST_F(NavigatorResultsListTest, ClicksWithEachModifierSelectAsTheUserExpects)
{
    makeList();
    const QUrl first = listed(0);
    const QUrl second = listed(1);
    const QUrl fourth = listed(3);

    // Set beforehand so that the click has something to reset.
    state->setKeyRepeat(true);
    clickRow(second);
    EXPECT_EQ(state->selectedURL(), second);
    EXPECT_FALSE(state->isKeyRepeat()) << "a click is never a key repeat";
    EXPECT_EQ(navState->focusedPane().url(), second) << "the note loads into the focused pane";

    // The range runs from the focused row 1 to the clicked row 3 and takes in row 2 between them.
    clickRow(fourth, Qt::ShiftModifier);
    EXPECT_EQ(state->selectedURL(), second) << "the anchor stays focused";
    EXPECT_EQ(state->selectedURLs(), (QSet<QUrl>{second, listed(2), fourth}));

    // Ctrl on a selected row takes it out again and leaves the focus where it was; Ctrl on an
    // unselected row, as in the next step, adds it and moves the focus there.
    clickRow(listed(2), Qt::ControlModifier);
    EXPECT_EQ(state->selectedURLs(), (QSet<QUrl>{second, fourth}));
    EXPECT_EQ(state->selectedURL(), second);

    clickRow(first, Qt::ControlModifier);
    EXPECT_EQ(state->selectedURLs(), (QSet<QUrl>{first, second, fourth}));
    EXPECT_EQ(state->selectedURL(), first);

    clickRow(fourth, Qt::AltModifier);
    EXPECT_EQ(newTabs, QList<QUrl>{fourth});
    EXPECT_EQ(state->selectedURL(), first) << "Alt leaves the selection alone";

    // A plain click empties the set. selectedURLs holds a multiple selection, while a single
    // selected note is found in selectedURL alone.
    clickRow(first);
    EXPECT_TRUE(state->selectedURLs().isEmpty());
    EXPECT_EQ(state->selectedURL(), first);
}

TEST_F(NavigatorResultsListTest, HoverShowsTheStarAndMenuButtonAndTheyWork)
{
    makeList();
    const QUrl note = listed(1);
    const int row = rowOf(note);
    // The same point is clicked twice, without and then with the pointer over the row, so hovering
    // is what makes the difference.
    const QPoint star = list->starRect(row).center();
    const QPoint more = list->menuButtonRect(row).center();

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, star);
    EXPECT_FALSE(store->stars().isStarred(note)) << "a hidden star ignores clicks";
    EXPECT_EQ(state->selectedURL(), note) << "the click went to the row instead";

    // Enters the row first and then moves on to the star, which is how the star gets shown before
    // it is clicked.
    hover(middleOf(note));
    EXPECT_EQ(list->hoveredRow(), row);
    hover(star);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, star);
    EXPECT_TRUE(store->stars().isStarred(note));

    hover(more);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, more);
    ASSERT_TRUE(list->openMenu());
    EXPECT_TRUE(list->openMenu()->isVisible());
    // The star was set just above, so the title shows that the menu reflects the note's present
    // state.
    EXPECT_TRUE(menuTitles().contains(QStringLiteral("Unstar")));
    list->openMenu()->close();

    // Sent straight to the viewport, since a simulated move gives a position inside it and would
    // not tell the list that the pointer has left.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list->viewport(), &leave);
    EXPECT_EQ(list->hoveredRow(), -1);
    // Taken with no row hovered but with the star already set, so the later difference comes from
    // hovering and not from the star.
    const QImage away = list->viewport()->grab().toImage();
    hover(middleOf(listed(3)));
    EXPECT_EQ(list->hoveredRow(), rowOf(listed(3)));
    list->viewport()->grab().save(MirelTest::screenshotPath(QStringLiteral("navigator-results-hover")));
    EXPECT_NE(list->viewport()->grab().toImage(), away) << "a hovered row looks different";
}

TEST_F(NavigatorResultsListTest, RightClickOpensTheRowMenuAndItsItemsAct)
{
    makeList();
    const QUrl note = listed(2);
    // The plain click focuses row 0, and the two Ctrl clicks build the set from rows 1 and 2. The
    // menu therefore counts 2 and not 3, and tracking the selection leaves row 0 alone.
    clickRow(listed(0));
    clickRow(listed(1), Qt::ControlModifier);
    clickRow(note, Qt::ControlModifier);

    // The event carries the same point twice, in viewport and in screen coordinates: one finds the
    // row, the other is on the screen where the menu belongs.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, middleOf(note), list->viewport()->mapToGlobal(middleOf(note)));
    QApplication::sendEvent(list->viewport(), &menuEvent);
    ASSERT_TRUE(list->openMenu());
    EXPECT_TRUE(list->openMenu()->isVisible());
    const QStringList titles = menuTitles();
    EXPECT_EQ(titles.first().section(u'\t', 0, 0), QStringLiteral("Show in File Manager"));
    EXPECT_TRUE(titles.contains(QStringLiteral("Open in New Tab")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Open in Preview Window"))) << "no preview window is registered";
    // The last three items in order. The numbers come from the selection made above, so a change
    // to those clicks changes these titles.
    EXPECT_EQ(titles.mid(titles.size() - 3),
              (QStringList{QStringLiteral("Track"), QStringLiteral("Track 2 Selected"),
                           QStringLiteral("Untrack 2 Selected")}));
    list->openMenu()->grab().save(MirelTest::screenshotPath(QStringLiteral("navigator-row-menu")));

    // Compares the title in front of the tab and triggers the first match. openMenu() is asked
    // again on each call, so the menu has to survive the earlier actions. An unknown title is
    // reported as a failure without ending the test.
    const auto trigger = [this](const QString& title) {
        for (QAction* action : list->openMenu()->actions()) {
            if (action->text().section(u'\t', 0, 0) == title) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << title.toStdString();
    };
    trigger(QStringLiteral("Show in File Manager"));
    ASSERT_EQ(revealer.requests.size(), 1);
    EXPECT_EQ(revealer.requests.first(), FileRevealer::request(note, FileRevealer::Target::item));
    trigger(QStringLiteral("Copy Absolute Path"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), note.toLocalFile());
    trigger(QStringLiteral("Track 2 Selected"));
    // Both selected notes are tracked although the menu was opened on just one of them.
    EXPECT_TRUE(store->previewedURLs().contains(listed(1)));
    EXPECT_TRUE(store->previewedURLs().contains(note));
    EXPECT_FALSE(store->previewedURLs().contains(listed(0)));
    // Goes through the openAndClose callback, so the request ends up in the recorded list and no
    // window opens.
    trigger(QStringLiteral("Show in Workspace"));
    ASSERT_EQ(openedAndClosed.size(), 1);
    EXPECT_EQ(openedAndClosed.first().first, note);
}

// The row menu and its workspace submenu are windows of their own: they take
// the theme's darkness, on the default theme (dark) and on a light one.
TEST_F(NavigatorResultsListTest, TheRowMenuIsDrawnDarkOrLightAsTheThemeIs)
{
    makeList();
    const QUrl note = listed(0);
    // The empty optional leaves the preferences as they are and so covers the default theme; the
    // second pass sets the light one.
    for (const std::optional<Theme> theme : {std::optional<Theme>(), std::optional(Theme::light)}) {
        if (theme)
            prefs->setTheme(*theme);
        SCOPED_TRACE(rawValue(prefs->theme()).toStdString());
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, middleOf(note),
                                    list->viewport()->mapToGlobal(middleOf(note)));
        QApplication::sendEvent(list->viewport(), &menuEvent);
        ASSERT_TRUE(list->openMenu());
        QMenu* submenu = nullptr;
        // Keeps the last item that has a submenu, or null if none has one.
        for (QAction* action : list->openMenu()->actions())
            submenu = action->menu() ? action->menu() : submenu;
        ASSERT_NE(submenu, nullptr) << "Copy to Workspace";
        const QPalette expected = appearancePalette(isDark(prefs->theme()));
        for (const QMenu* menu : {list->openMenu(), submenu}) {
            for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Highlight})
                EXPECT_EQ(menu->palette().color(role), expected.color(role)) << int(role);
        }
        // A lightness under one half counts as dark. That must hold in the pass without a set
        // theme and must fail in the light pass.
        EXPECT_EQ(list->openMenu()->palette().color(QPalette::Window).lightnessF() < 0.5, !theme)
            << "the default theme is dark";
        list->openMenu()->grab().save(MirelTest::screenshotPath(
            QStringLiteral("navigator-row-menu-") + rawValue(prefs->theme())));
        // Closed and settled, so the next pass opens a new menu under the new theme.
        list->openMenu()->close();
        MirelTest::settle();
    }
}

TEST_F(NavigatorResultsListTest, ASelectionScrollsItsRowToTheMiddle)
{
    makeList(20);
    // About four rows fit, so most of the 20 notes lie outside the view and the selection has to
    // scroll.
    list->resize(520, 4 * NavigatorRowDelegate::rowHeight());
    MirelTest::settle({});
    // Two rows stay below the chosen one. With 21 rows this is row 18; centring it in a view four
    // rows high needs one and a half rows beneath it, and rows 19 and 20 supply them. The very
    // last row could not reach the middle.
    const int last = list->resultsModel().rowCount() - 3;
    state->setSelectedURL(listed(last));
    const QRect row = list->rowRect(last);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    // One pixel of slack, because the centres of the two rectangles are rounded to whole pixels.
    EXPECT_LE(std::abs(row.center().y() - list->viewport()->rect().center().y()), 1);
}

// Stands in for the preview window and keeps the note and group of each request.
class ResultsRecordingOpener : public NotePreviewOpener {
public:
    QList<std::pair<QUrl, qint64>> opened;
    void open(const QUrl& url, qint64 groupIndex, NoteStore&, NoteHistoryStore&, AppPreferences&, AppState&) override
    {
        opened.append({url, groupIndex});
    }
};

TEST_F(NavigatorResultsListTest, PreviewWindowItemOnlyWithAnOpenerAndBoundKeysWorkInTheOpenMenu)
{
    makeList();
    const QUrl note = listed(1);
    const QPoint at = list->viewport()->mapToGlobal(middleOf(note));
    ResultsRecordingOpener opener;
    // Registered just while the menu is built, because that is when the item is added or left out.
    // The opener is a local object, so it is unregistered before the ASSERT below, which could
    // leave the test at once and keep a pointer to it registered.
    NotePreviewOpener::setRegistered(&opener);
    list->showMenu(rowOf(note), at);
    NotePreviewOpener::setRegistered(nullptr);
    QAction* preview = nullptr;
    for (QAction* action : list->openMenu()->actions()) {
        if (action->text() == QLatin1String("Open in Preview Window"))
            preview = action;
    }
    ASSERT_TRUE(preview);
    // Needed again for the trigger, and taken back before the next ASSERT for the same reason.
    NotePreviewOpener::setRegistered(&opener);
    preview->trigger();
    NotePreviewOpener::setRegistered(nullptr);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().first, note);

    // Bound before the menu is shown, so the new menu is built with the binding in place.
    prefs->setBinding({15, KeyBinding::command | KeyBinding::shift, true}, EditorAction::navigatorShowInFinder);
    list->showMenu(rowOf(note), at);
    // Kept for the key press. Afterwards the menu may already be deleted, so the last check asks
    // openMenu() again and allows for null.
    QMenu* menu = list->openMenu();
    ASSERT_TRUE(menu && menu->isVisible());
    QTest::keyClick(menu, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    MirelTest::settle({});
    ASSERT_EQ(revealer.requests.size(), 1) << "the bound key works while the menu is open";
    EXPECT_EQ(revealer.requests.first(), FileRevealer::request(note, FileRevealer::Target::item));
    EXPECT_FALSE(list->openMenu() && list->openMenu()->isVisible()) << "the menu closes";
}

TEST_F(NavigatorResultsListTest, AMissingNotesRowSaysSoWithoutABadge)
{
    makeList(2);
    const QUrl gone = listed(0);
    // Both notes are tracked in the same way, so the missing file is what sets their rows apart.
    store->navigatorTracking().notePreviewedURL(gone);
    store->navigatorTracking().notePreviewedURL(listed(1));
    ASSERT_TRUE(QFile::remove(gone.toLocalFile()));
    // Taken after the file is removed but before the refresh, so it shows the row as it was while
    // the note counted as present.
    const QImage before = list->viewport()->grab().toImage();
    state->refreshItems({});
    MirelTest::settle({});
    // The row has to remain in the list, marked as missing; a deleted note is not dropped by the
    // refresh.
    const NavigatorRow row = list->resultsModel().row(rowOf(gone));
    EXPECT_FALSE(row.fileExists);
    EXPECT_FALSE(NavigatorRowBadge::of(row, Qt::gray));
    EXPECT_TRUE(list->resultsModel().row(rowOf(listed(1))).fileExists);
    list->viewport()->grab().save(MirelTest::screenshotPath(QStringLiteral("navigator-results-missing")));
    EXPECT_NE(list->viewport()->grab().toImage(), before);
}

class NavigatorResultsAreaTest : public testing::Test {
protected:
    void SetUp() override
    {
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("NavigatorResultsArea"));
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 0, prefs.get(), documents);
        store->start();
        MirelTest::waitForTreeWalks(*store);
    }
    void TearDown() override
    {
        // The window controller was built on the store, the preferences and the other members, so
        // it goes first, and settling then runs the deletes it leaves behind.
        controller.reset();
        MirelTest::settle({.waitForWorkers = true, .deferredDeletes = true});
    }
    void writeNote(const QString& name, const QByteArray& text)
    {
        QFile file(store->vaultURL().toLocalFile() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    AppState appState;
    ImageLoader imageLoader;
    RecordingRevealer revealer;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    // Set when the fixture is constructed, which is before SetUp runs.
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    std::unique_ptr<NavigatorWindowController> controller;
};

TEST_F(NavigatorResultsAreaTest, StatusBarAndEmptyStateTextsInTheWindow)
{
    // Only the test's notes: the store's welcome note goes.
    const QDir vaultDir(store->vaultURL().toLocalFile());
    for (const QString& name : vaultDir.entryList({QStringLiteral("*.md")}, QDir::Files))
        ASSERT_TRUE(QFile::remove(vaultDir.filePath(name)));
    // Three lines with no line break at the end, which the status bar must count as 3.
    writeNote(QStringLiteral("Alpha.md"), "one\ntwo\nthree");
    writeNote(QStringLiteral("Beta.md"), "one");
    controller = std::make_unique<NavigatorWindowController>(*store, *prefs, appState, imageLoader, revealer.revealer,
                                                             *standardDefaults, NavigatorWindowMode::normal);
    NavigatorViewState& state = controller->viewState();
    state.settings().setShowStatusBar(true);
    controller->bringForward();
    controller->setContentVisible(true);
    NavigatorResultsArea& area = controller->results();
    NavigatorStatusBar& bar = area.statusBar();
    // Runs the event loop until the text matches, for up to 3000 ms, because the labels are filled
    // after the action that changes them. On failure the caller prints the text that was there.
    const auto shows = [](const QLabel& label, const QString& text) {
        return QTest::qWaitFor([&] { return label.text() == text; }, 3000);
    };
    EXPECT_TRUE(shows(bar.resultsLabel(), QStringLiteral("2 results"))) << bar.resultsLabel().text().toStdString();
    EXPECT_TRUE(area.list().isVisible());
    EXPECT_FALSE(area.emptyState().isVisible());
    EXPECT_FALSE(bar.lineLabel().isVisible()) << "no line count while the pane shows nothing";

    const int alpha = area.list().resultsModel().indexOf(
        QUrl::fromLocalFile(store->vaultURL().toLocalFile() + QStringLiteral("/Alpha.md"))).value_or(-1);
    // Stops here if the note is not listed, as the click below needs a real row.
    ASSERT_GE(alpha, 0);
    QTest::mouseClick(area.list().viewport(), Qt::LeftButton, Qt::NoModifier, area.list().rowRect(alpha).center());
    EXPECT_TRUE(shows(bar.lineLabel(), QStringLiteral("3 lines"))) << bar.lineLabel().text().toStdString();
    EXPECT_TRUE(bar.lineLabel().isVisible());

    // The query matches Beta and not Alpha. The count is expected at once here, whereas the empty
    // result further down is waited for.
    state.filter().setSearchQuery(QStringLiteral("Bet"));
    EXPECT_EQ(bar.resultsLabel().text(), QStringLiteral("1 result"));
    // The quote inside the query must appear unchanged in the message, without escaping.
    state.filter().setSearchQuery(QStringLiteral("zz\"q"));
    EXPECT_TRUE(shows(bar.resultsLabel(), QStringLiteral("0 results"))) << bar.resultsLabel().text().toStdString();
    EXPECT_TRUE(area.emptyState().isVisible());
    EXPECT_EQ(area.emptyState().accessibleName(), QStringLiteral("No results for \"zz\"q\""));
    MirelTest::settle({});
    EXPECT_TRUE(controller->panel().grab().save(MirelTest::screenshotPath(QStringLiteral("navigator-no-results"))));
}

TEST(NavigatorStatusBarTexts, SingularPluralAndRounding)
{
    EXPECT_EQ(NavigatorStatusBar::lineText(1), QStringLiteral("1 line"));
    EXPECT_EQ(NavigatorStatusBar::lineText(0), QStringLiteral("0 lines"));
    EXPECT_EQ(NavigatorStatusBar::lineText(42), QStringLiteral("42 lines"));
    EXPECT_EQ(NavigatorStatusBar::resultsText(1), QStringLiteral("1 result"));
    EXPECT_EQ(NavigatorStatusBar::resultsText(0), QStringLiteral("0 results"));
    // Times are rounded to the nearest millisecond: 12.4 becomes 12, 99.6 becomes 100 and 0.4
    // becomes 0.
    EXPECT_EQ(NavigatorStatusBar::timingText(130, 12.4), QStringLiteral("130ms wall / 12ms render"));
    EXPECT_EQ(NavigatorStatusBar::timingText(0.4, 99.6), QStringLiteral("0ms wall / 100ms render"));

    NavigatorStatusBar bar;
    // The values are the line count, the wall time, the render time and the number of results.
    // Here the render time is missing, so the known 130 is not shown alone.
    bar.setValues({std::nullopt, 130, std::nullopt, 5});
    // isHidden and not isVisible, because the bar itself is never shown and its labels would count
    // as invisible in either case.
    EXPECT_TRUE(bar.lineLabel().isHidden());
    EXPECT_TRUE(bar.timingLabel().isHidden()) << "no timing until both are known";
    bar.setValues({7, 130, 12.4, 1});
    EXPECT_EQ(bar.timingLabel().text(), QStringLiteral("130ms wall / 12ms render"));
    EXPECT_FALSE(bar.timingLabel().isHidden());
}

TEST(NavigatorEmptyStateTexts, SymbolAndMessageByQuery)
{
    EXPECT_EQ(NavigatorEmptyState::symbolName(QString()), QStringLiteral("magnifyingglass"));
    EXPECT_EQ(NavigatorEmptyState::message(QString()), QStringLiteral("Start typing to search"));
    EXPECT_EQ(NavigatorEmptyState::symbolName(QStringLiteral("x")), QStringLiteral("doc.text.magnifyingglass"));
    // The query is put into the message with its surrounding spaces.
    EXPECT_EQ(NavigatorEmptyState::message(QStringLiteral(" plan ")), QStringLiteral("No results for \" plan \""));
}

} // namespace
