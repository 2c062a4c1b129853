// The navigator's keys, bars and tabs driven as a user drives them, on the
// real window offscreen: key events through the application, clicks on the
// real buttons, state read from the view state, the preferences and the panes.
#include "MirelNotes/Navigator/NavigatorCapsuleButton.h"
#include "MirelNotes/Navigator/NavigatorFilterBar.h"
#include "MirelNotes/Navigator/NavigatorKeyboard.h"
#include "MirelNotes/Navigator/NavigatorLifecycle.h"
#include "MirelNotes/Navigator/SinglePreviewPane.h"
#include "MirelNotes/Navigator/NavigatorSearchBar.h"
#include "MirelNotes/Navigator/NavigatorTabStrip.h"
#include "MirelNotes/Navigator/NavigatorView.h"
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotes/Navigator/NavigatorWindowController.h"
#include "MirelNotes/Platform/KeyCodeMap.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/EditorAction.h"
#include "Core/Notes/HeldPool.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Special = NavigatorListFilter::SpecialFilter;

// Builds a real store, preferences and navigator window for each test. A test that needs
// workspaces calls makeWorkspaces() before showWith(), which creates the controller; the helpers
// that read the field or the selection work only after that.
class NavigatorKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The preferences come first because the store is given both their defaults and a pointer
        // to them.
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("NavigatorKeys"));
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 0, prefs.get(), documents);
        store->start();
        // The store's first walks are over before a test starts to remove and write notes.
        MirelTest::waitForTreeWalks(*store);
    }
    void TearDown() override
    {
        // The window goes while the store and preferences it refers to still exist. Settling then
        // lets the workers finish and carries out deferred deletes before the members themselves
        // are destroyed.
        controller.reset();
        MirelTest::settle({.waitForWorkers = true, .deferredDeletes = true});
    }

    // The file is closed when the QFile goes out of scope, so the text is on disk once the
    // function returns. A note of the same name is overwritten.
    QUrl writeNote(const QString& name)
    {
        const QString path = store->vaultURL().toLocalFile() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# " + name.toUtf8() + "\n\ntext\n");
        return QUrl::fromLocalFile(path);
    }
    // Three workspaces, shown; the first two linked to trees.
    void makeWorkspaces()
    {
        // The test notes are written into the vault and not into these folders, so no listed note
        // lies in a tree.
        const QList<FileTreeConfig> trees = {
            FileTreeConfig::make(QUuid::createUuid(), QDir::tempPath() + QStringLiteral("/nav-work"),
                                 QStringLiteral("Work"), false, true),
            FileTreeConfig::make(QUuid::createUuid(), QDir::tempPath() + QStringLiteral("/nav-home"), std::nullopt,
                                 false, true)};
        prefs->setFileTrees(trees);
        QList<WorkspaceConfig> workspaces;
        for (const QString& name : {QStringLiteral("Work"), QStringLiteral("Home"), QStringLiteral("Ideas")}) {
            WorkspaceConfig workspace = WorkspaceConfig::makeDefault(workspaces.size());
            workspace.name = name;
            workspace.isVisible = true;
            // The size is read before the append, so it is the index of the workspace being made:
            // 0 and 1 get a tree, and 2, "Ideas", stays without one.
            if (workspaces.size() < trees.size())
                workspace.fileTreeID = trees.at(workspaces.size()).id;
            workspaces.append(workspace);
        }
        prefs->setWorkspaces(workspaces);
    }
    // The navigator shown with `notes` listed.
    NavigatorWindowController& showWith(const QStringList& notes)
    {
        // Only these notes: the welcome note an empty vault starts with goes.
        const QDir vault(store->vaultURL().toLocalFile());
        for (const QString& name : vault.entryList({QStringLiteral("*.md")}, QDir::Files))
            QFile::remove(vault.filePath(name));
        for (const QString& name : notes)
            writeNote(name);
        // The files were changed behind the store's back, so it has to look again before the
        // window lists them.
        store->rescan();
        controller = std::make_unique<NavigatorWindowController>(*store, *prefs, appState, imageLoader, revealer.revealer,
                                                                 *standardDefaults, NavigatorWindowMode::normal);
        controller->bringForward();
        controller->setContentVisible(true);
        // The list is filled asynchronously. A list that does not reach the expected size within
        // five seconds is reported as a failure, but the test goes on.
        const bool listed =
            QTest::qWaitFor([&] { return controller->viewState().filteredItems().size() == notes.size(); }, 5000);
        EXPECT_TRUE(listed) << "the notes were not listed";
        return *controller;
    }
    // Looked up by object name at each call and dereferenced directly, so the window must already
    // exist.
    QLineEdit& field() const { return *controller->panel().findChild<QLineEdit*>(QStringLiteral("navigatorSearchField")); }
    // A key press (and release) aimed at the search field, through the application.
    void press(int key, Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false, quint32 nativeModifiers = 0,
               QWidget* target = nullptr)
    {
        // Another target lets a test send the same key to a widget outside the navigator.
        QWidget* receiver = target ? target : &field();
        // The event carries no text, so a letter pressed this way can trigger a chord but types
        // nothing. Tests that type use QTest::keyClicks instead.
        QKeyEvent down(QEvent::KeyPress, key, modifiers, 0, 0, nativeModifiers, QString(), autoRepeat);
        // Sending through the application runs its event filters first, and the call returns after
        // the event was handled, so results can be checked on the next line.
        QApplication::sendEvent(receiver, &down);
        // A repeat press stands for a key still held down, so no release follows; the test sends
        // that one itself when it wants the key let go.
        if (!autoRepeat) {
            QKeyEvent up(QEvent::KeyRelease, key, modifiers, 0, 0, nativeModifiers);
            QApplication::sendEvent(receiver, &up);
        }
    }
    // Takes the chord from the preferences and translates its key code and modifiers to Qt's, so
    // the tests do not depend on which keys the default binding uses. A key code without an entry
    // fails the test and returns from this helper.
    void pressBinding(EditorAction action)
    {
        const KeyBinding binding = prefs->binding(action);
        const std::optional<KeyCodeEntry> entry = KeyCodeMap::entryForMacCode(binding.keyCode);
        ASSERT_TRUE(entry);
        press(entry->qtKey, KeyCodeMap::qtModifiers(binding.modifiers));
    }
    // A list of one name or none, so that "nothing selected" can be compared in the same way as a
    // name.
    QStringList selectedName() const
    {
        const std::optional<QUrl> url = controller->viewState().selectedURL();
        return url ? QStringList{url->fileName()} : QStringList{};
    }
    // The tests name notes by their place in the list rather than by the order in which they were
    // written, since the list has an order of its own. The index must be inside the current list.
    QString listedName(qsizetype at) const { return controller->viewState().filteredItems().at(at).url.fileName(); }

    AppState appState;
    ImageLoader imageLoader;

    RecordingRevealer revealer;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    // A store of settings apart from the preferences' own suite. The window gets it too, which
    // lets a test check what a button wrote there.
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    // Declared last, so it would be destroyed before the objects it was handed by reference even
    // without the reset in TearDown().
    std::unique_ptr<NavigatorWindowController> controller;
};

// The release after a held arrow loads the note it stopped on normally even
// when the delayed key-repeat load has already run; a later release of an
// arrow that did not repeat loads nothing.
TEST_F(NavigatorKeysTest, AReleaseAfterTheDelayedLoadRanStillLoadsNormally)
{
    NavigatorWindowController& window = showWith({"One.md", "Two.md", "Three.md"});
    NavigatorViewState& state = window.viewState();
    PreviewPaneNode& pane = window.navState().focusedPane();
    field().setText(QString());
    // A plain press with its release selects and loads the first note, which gives the repeat
    // below a loaded note to start from.
    press(Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.url().fileName() == listedName(0); }, 3000));

    // No release follows, so the load of the second note can come only from the delay running out.
    press(Qt::Key_Down, {}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.url().fileName() == listedName(1); }, 3000))
        << "the delayed load ran";
    ASSERT_FALSE(state.hasPendingPreviewLoad());
    // The spy starts after the delayed load, so it counts only what the releases cause. It watches
    // the selection time because the address stays the same when a note is loaded again.
    QSignalSpy loads(&pane, &PreviewPaneNode::selectionTimeChanged);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&field(), &release);
    EXPECT_EQ(loads.count(), 1) << "the release loads the note again, not as a repeat";
    EXPECT_FALSE(state.isKeyRepeat());
    EXPECT_EQ(pane.url().fileName(), listedName(1));

    // The first release ended the repeat, so the same event sent again finds no held arrow to
    // finish.
    QApplication::sendEvent(&field(), &release);
    EXPECT_EQ(loads.count(), 1) << "a second release has nothing to load";
}

TEST_F(NavigatorKeysTest, AHeldDownArrowMovesAtOnceAndLoadsOnItsRelease)
{
    NavigatorWindowController& window = showWith({"One.md", "Two.md", "Three.md"});
    NavigatorViewState& state = window.viewState();
    PreviewPaneNode& pane = window.navState().focusedPane();
    field().setText(QString());

    press(Qt::Key_Down);
    EXPECT_EQ(selectedName(), QStringList{listedName(0)}) << "nothing selected: the first note";
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.url().fileName() == listedName(0); }, 3000));

    // The two repeats move the selection from index 0 to 2 at once, while the pane still shows the
    // note at index 0.
    press(Qt::Key_Down, {}, true);
    press(Qt::Key_Down, {}, true);
    EXPECT_EQ(selectedName(), QStringList{listedName(2)});
    EXPECT_TRUE(state.isKeyRepeat());
    EXPECT_TRUE(state.hasPendingPreviewLoad()) << "held: the load waits for a quiet spell";
    EXPECT_EQ(pane.url().fileName(), listedName(0));
    // Index 2 is the last of three notes, and a further Down neither wraps nor clears the
    // selection.
    press(Qt::Key_Down, {}, true);
    EXPECT_EQ(selectedName(), QStringList{listedName(2)}) << "the last note stays selected";

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&field(), &release);
    EXPECT_FALSE(state.hasPendingPreviewLoad());
    EXPECT_EQ(pane.url().fileName(), listedName(2)) << "the release loads at once";
    EXPECT_TRUE(field().text().isEmpty()) << "the field never saw the arrows";

    // A multiple selection is put in place so that the arrow has one to clear.
    state.setSelectedURLs({pane.url()});
    press(Qt::Key_Up);
    EXPECT_EQ(selectedName(), QStringList{listedName(1)});
    EXPECT_TRUE(state.selectedURLs().isEmpty()) << "an arrow clears the multiple selection";

    const std::optional<QUrl> before = state.selectedURL();
    // With the content search off, the query empties the list straight away and the arrow has no
    // search to wait for.
    state.filter().setSearchInContent(false);
    state.filter().setSearchQuery(QStringLiteral("no such note"));
    state.setSelectedURLs({pane.url()});
    press(Qt::Key_Down);
    EXPECT_EQ(state.selectedURL(), before) << "an empty list changes nothing";
    // With no note to move to, the arrow leaves the multiple selection alone too, unlike the Up
    // before it.
    EXPECT_EQ(state.selectedURLs().size(), 1);
}

// A held arrow reads the list the filters kept before it: moving the
// selection is no reason to filter the whole list again.
TEST_F(NavigatorKeysTest, AHeldArrowMovesWithoutFilteringTheListAgain)
{
    NavigatorWindowController& window = showWith({"One.md", "Two.md", "Three.md"});
    NavigatorViewState& state = window.viewState();
    field().setText(QString());
    // A QList copy shares its buffer with the original. Comparing constData() later tells whether
    // the state still holds that same buffer, and because this copy keeps the buffer alive, a
    // newly built list cannot turn up at its address.
    const QList<RecentItem> listed = state.filteredItems();

    // From no selection the three Downs reach indexes 0, 1 and 2, and the Up goes back to 1.
    press(Qt::Key_Down, {}, true);
    press(Qt::Key_Down, {}, true);
    press(Qt::Key_Down, {}, true);
    press(Qt::Key_Up, {}, true);
    EXPECT_EQ(selectedName(), QStringList{listedName(1)});
    EXPECT_EQ(state.filteredItems().constData(), listed.constData()) << "the list was filtered again";

    // Shows that the list kept above is not simply frozen: typing must still produce a new one.
    QTest::keyClicks(&field(), QStringLiteral("Tw"));
    EXPECT_EQ(state.filteredItems().size(), 1) << "a query still filters the list";
}

// Arrow keys pressed while the query's content search is on its way wait for
// it, then move the selection once, by all their steps taken in turn, each
// stopping at the ends: the list and the pane follow only where they end.
TEST_F(NavigatorKeysTest, ArrowKeysThatWaitedForTheSearchMoveOnceWhenItLands)
{
    NavigatorWindowController& window = showWith({"Note 1.md", "Note 2.md", "Note 3.md", "Note 4.md", "Note 5.md"});
    NavigatorViewState& state = window.viewState();
    PreviewPaneNode& pane = window.navState().focusedPane();
    // The start and end are indexes into the five listed notes; a start without a value means that
    // nothing is selected.
    struct WaitCase {
        const char* what;
        std::optional<int> from;
        QList<Qt::Key> keys;
        int to;
    };
    const Qt::Key down = Qt::Key_Down;
    const Qt::Key up = Qt::Key_Up;
    // The steps must be taken one by one and not added up. From index 3, Down, Down, Up goes to 4,
    // stays at 4 and returns to 3, whereas the sum of +2 and -1 would end at 4.
    const QList<WaitCase> cases = {
        {"Down three times with nothing selected", std::nullopt, {down, down, down}, 2},
        {"Up three times from the fourth note", 3, {up, up, up}, 0},
        {"Down past the end", 3, {down, down, down, down}, 4},
        {"Up past the top", 1, {up, up, up}, 0},
        {"a step stopped at the end is not taken back", 3, {down, down, up}, 3},
        {"Up with nothing selected takes the first note, then Down", std::nullopt, {up, down}, 1},
    };
    // Each case types the query in the other case of its first letter, so the text changes and a
    // new search starts, while the same five notes are still found.
    bool capital = false;
    for (const WaitCase& waitCase : cases) {
        const QList<RecentItem> listed = state.filteredItems();
        ASSERT_EQ(listed.size(), 5) << waitCase.what;
        // Set before the spies exist, so placing the start is not counted as a move.
        state.setSelectedURL(waitCase.from ? std::optional(listed.at(*waitCase.from).url) : std::nullopt);
        // While this object lives, the pool is held and the content search cannot finish, which
        // keeps the keys waiting for as long as the test needs.
        auto pool = std::make_unique<HeldPool>();
        ASSERT_TRUE(pool->isHeld());
        // Selects the earlier query, so the typing that follows replaces it instead of adding to
        // it.
        QTest::keyClick(&field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field(), (capital = !capital) ? QStringLiteral("Note") : QStringLiteral("note"));
        // The spies begin after the typing, so they see only what the arrows bring about.
        QSignalSpy moves(&state, &NavigatorViewState::selectedURLChanged);
        QSignalSpy shown(&pane, &PreviewPaneNode::urlChanged);
        for (qsizetype at = 0; at < waitCase.keys.size(); ++at) {
            // The first key is a real press and the others are repeats, as when an arrow is held;
            // no release is sent until the search has landed.
            QKeyEvent held(QEvent::KeyPress, waitCase.keys.at(at), Qt::NoModifier, 0, 0, 0, QString(), at > 0);
            QApplication::sendEvent(&field(), &held);
        }
        ASSERT_EQ(window.keyboard().waitingKeyCount(), waitCase.keys.size()) << waitCase.what;

        // Frees the pool. The search can now finish, and the waiting keys are taken when it lands.
        pool.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.keyboard().waitingKeyCount() == 0; }, 5000))
            << waitCase.what;
        // The list is read again, because the finished search may have replaced the one the case
        // started with.
        const QUrl expected = state.filteredItems().at(waitCase.to).url;
        EXPECT_EQ(state.selectedURL(), std::optional(expected)) << waitCase.what;
        // In the case that starts and ends at index 3 the selection must not be announced at all.
        // A case that starts with nothing selected counts as one move.
        EXPECT_EQ(moves.count(), waitCase.from == waitCase.to ? 0 : 1) << waitCase.what;
        EXPECT_EQ(shown.count(), 0) << waitCase.what << ": the pane shows no note the keys passed";
        // The keys were repeats, so the pane's load is still waiting, and the release is what
        // brings it about.
        QKeyEvent release(QEvent::KeyRelease, waitCase.keys.last(), Qt::NoModifier);
        QApplication::sendEvent(&field(), &release);
        EXPECT_EQ(pane.url(), expected) << waitCase.what << ": the release loads where the keys ended";
    }
    window.panel().grab().save(MirelTest::screenshotPath(QStringLiteral("navigator-waited-arrows-moved")));
}

TEST_F(NavigatorKeysTest, PageKeysScrollTheFocusedPreview)
{
    NavigatorWindowController& window = showWith({"Long.md"});
    QString text;
    // 400 paragraphs are far taller than a window of 600 pixels, so the preview has to scroll.
    for (int line = 0; line < 400; ++line)
        text += QStringLiteral("Line %1 of a long note\n\n").arg(line);
    // The note is rewritten before anything is selected, so the first load in the pane already
    // reads the long text.
    QFile file(window.viewState().filteredItems().first().url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    window.panel().resize(900, 600);
    press(Qt::Key_Down);
    QAbstractScrollArea* area = nullptr;
    // The pane may build or swap its views while the note loads, so each poll searches afresh and
    // drops the area found before. An area counts once it is visible within the pane and has
    // something to scroll.
    const bool scrollable = QTest::qWaitFor(
        [&] {
            area = nullptr;
            for (QAbstractScrollArea* candidate :
                 window.view().focusedPaneView()->findChildren<QAbstractScrollArea*>()) {
                if (candidate->isVisibleTo(window.view().focusedPaneView()) && candidate->verticalScrollBar()->maximum() > 0)
                    area = candidate;
            }
            return area != nullptr;
        },
        5000);
    ASSERT_TRUE(scrollable) << "the note never filled a scroll area";
    QScrollBar* bar = area->verticalScrollBar();
    press(Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The page keys are checked only for leaving the end they start from, because the size of a
    // page depends on the layout. Home and End are checked exactly.
    press(Qt::Key_PageUp);
    EXPECT_LT(bar->value(), bar->maximum());
    press(Qt::Key_Home);
    EXPECT_EQ(bar->value(), bar->minimum());
    press(Qt::Key_PageDown);
    EXPECT_GT(bar->value(), bar->minimum());
    // The keys scrolled the preview and left nothing behind in the search field.
    EXPECT_TRUE(field().text().isEmpty());
}

// Down and Return typed right after a query act on that query's list, not
// on the list of the query before it, whose notes matched by their text. They
// wait for the query's content search, which runs on the pool (held here), never
// on the window's thread.
TEST_F(NavigatorKeysTest, DownAndReturnRightAfterTypingActOnTheTypedQuerysListWhenItsSearchLands)
{
    NavigatorWindowController& window = showWith({"Tab Colors.md", "Animals.md"});
    NavigatorViewState& state = window.viewState();
    const QDir vault(store->vaultURL().toLocalFile());
    QFile animals(vault.filePath(QStringLiteral("Animals.md")));
    ASSERT_TRUE(animals.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The word searched for below stands only in this text and not in either file name, so finding
    // the note proves that the text was searched.
    animals.write("# Animals\n\nA zebra and a lion.\n");
    // The note matched by its text is the newest, so it leads the list.
    ASSERT_TRUE(animals.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    animals.close();
    store->rescan();
    const QUrl animalsURL = QUrl::fromLocalFile(animals.fileName());
    const QUrl tabColors = QUrl::fromLocalFile(vault.filePath(QStringLiteral("Tab Colors.md")));
    // Animals has to lead the list, or a Down that acted on the wrong list could reach Tab Colors
    // by chance.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.allItems().isEmpty() && state.allItems().first().url == animalsURL; }, 5000))
        << "the newest note leads the list";
    QList<QUrl> opened;
    window.setOnOpenFile([&opened](const QUrl& url, int, bool) { opened.append(url); });
    ASSERT_TRUE(state.filter().searchInContent()) << "the default searches the notes' text";

    QTest::keyClicks(&field(), QStringLiteral("zebra"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.filteredItems().size() == 1; }, 5000)) << "the text search lists Animals";
    ASSERT_EQ(state.filteredItems().first().url, animalsURL);
    // No work of the first search is left on the pool when it is held below.
    MirelTest::settle({.waitForWorkers = true});

    auto pool = std::make_unique<HeldPool>();
    ASSERT_TRUE(pool->isHeld());
    QTest::keyClick(&field(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&field(), QStringLiteral("Tab C"));
    const std::optional<QUrl> before = state.selectedURL();
    // If Tab Colors were already selected, the last checks could not tell whether Down had done
    // anything.
    ASSERT_NE(before, std::optional(tabColors));
    // Both keys are put in the queue in this order. A Return that overtook the Down would open the
    // note selected before.
    QTest::keyClick(&field(), Qt::Key_Down);
    QTest::keyClick(&field(), Qt::Key_Return);
    EXPECT_EQ(state.filter().searchQuery(), QStringLiteral("Tab C"));
    EXPECT_TRUE(state.filter().isContentSearchPending()) << "the search did not run on the window's thread";
    EXPECT_EQ(window.keyboard().waitingKeyCount(), 2);
    EXPECT_EQ(state.selectedURL(), before) << "Down waits for the search";
    EXPECT_TRUE(opened.isEmpty()) << "Return waits behind it";

    pool.reset();
    // Opening is the last effect of the two keys, so once it is seen the selection and the queue
    // can be checked without further waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000)) << "the keys act when the search lands";
    EXPECT_EQ(state.selectedURL(), std::optional(tabColors));
    EXPECT_EQ(opened, QList<QUrl>{tabColors});
    EXPECT_EQ(window.keyboard().waitingKeyCount(), 0);
}

TEST_F(NavigatorKeysTest, EscapeFirstEmptiesTheSearchThenHides)
{
    NavigatorWindowController& window = showWith({"Alpha.md", "Beta.md"});
    // "alp" matches Alpha alone, so the list shrinks from two notes to one.
    QTest::keyClicks(&field(), QStringLiteral("alp"));
    EXPECT_EQ(window.viewState().filter().searchQuery(), QStringLiteral("alp")) << "letters reach the field";
    EXPECT_EQ(window.viewState().filteredItems().size(), 1);
    // The first Escape finds text in the search and only empties it; the second finds it empty and
    // closes the window.
    press(Qt::Key_Escape);
    EXPECT_TRUE(window.viewState().filter().searchQuery().isEmpty());
    EXPECT_TRUE(field().text().isEmpty());
    EXPECT_TRUE(window.panel().isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(window.panel().isVisible());
    EXPECT_FALSE(window.navState().isVisible());
}

TEST_F(NavigatorKeysTest, CtrlDigitFiltersAndMetaCtrlDigitSwitchesAWorkspace)
{
    // Made before the window, so its filter bar and keys start out with three visible workspaces.
    makeWorkspaces();
    NavigatorWindowController& window = showWith({"Alpha.md"});
    NavigatorViewState& state = window.viewState();
    // A special filter is set beforehand to show that choosing a workspace by digit clears it.
    state.filter().setSpecialFilter(Special::starred);
    // Digit 2 stands for position 1, which here is also the workspace's index because all three
    // are visible.
    press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(state.filter().groupFilter(), 1);
    EXPECT_EQ(state.filter().specialFilter(), std::nullopt);
    press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(state.filter().groupFilter(), std::nullopt) << "a second press clears it";

    // With Meta added, the digit changes the workspace's active flag in the preferences instead of
    // the filter.
    press(Qt::Key_3, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_FALSE(prefs->workspaces().at(2).isActive);
    EXPECT_EQ(state.filter().groupFilter(), std::nullopt) << "the filters stay";
    press(Qt::Key_3, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_TRUE(prefs->workspaces().at(2).isActive);

    // Digit 4 stands for position 3, which is not below the count of three, so the key matches no
    // workspace.
    press(Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(state.filter().groupFilter(), std::nullopt) << "no fourth visible workspace";
}

TEST_F(NavigatorKeysTest, AChordWithCapsLockOnMatchesNothing)
{
    makeWorkspaces();
    NavigatorWindowController& window = showWith({"Alpha.md"});
    // Qt has no modifier of its own for Caps Lock, so its state travels in the event's native
    // modifiers; this is the bit X11 uses for it.
    constexpr quint32 x11Lock = 0x2;
    press(Qt::Key_2, Qt::ControlModifier, false, x11Lock);
    EXPECT_EQ(window.viewState().filter().groupFilter(), std::nullopt);
    press(Qt::Key_S, Qt::ControlModifier, false, x11Lock);
    EXPECT_EQ(window.viewState().filter().specialFilter(), std::nullopt);
    // Without this check the test would also pass if the chord did nothing at all.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window.viewState().filter().specialFilter(), Special::starred) << "the same chord without Caps Lock";
}

TEST_F(NavigatorKeysTest, ShiftCtrlHTogglesTheHistoryAndSwitchesToIt)
{
    NavigatorWindowController& window = showWith({"Alpha.md"});
    NavigatorViewState& state = window.viewState();
    // The history belongs to the note in the focused pane, and before the first Down there is
    // none.
    press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(state.settings().sidebarVisible()) << "the pane shows nothing yet";
    press(Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.navState().focusedPane().url().isEmpty(); }, 3000));
    press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(state.settings().sidebarVisible());
    EXPECT_EQ(state.settings().sidebarTab(), NavigatorSidebarTab::history);
    press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(state.settings().sidebarVisible());
    // A sidebar open on another tab must be switched and not hidden, so the state is set up by
    // hand here.
    state.settings().setSidebarTab(NavigatorSidebarTab::outline);
    state.settings().setSidebarVisible(true);
    press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(state.settings().sidebarVisible());
    EXPECT_EQ(state.settings().sidebarTab(), NavigatorSidebarTab::history);
}

TEST_F(NavigatorKeysTest, MetaTabCyclesThePanesAndTheStripFollows)
{
    NavigatorWindowController& window = showWith({"Alpha.md"});
    NavigatorState& nav = window.navState();
    // A lone pane leaves nothing to cycle to, yet the key is still consumed and does not reach the
    // field.
    press(Qt::Key_Tab, Qt::MetaModifier);
    EXPECT_EQ(nav.panes().size(), 1u) << "one pane: swallowed, nothing changes";
    EXPECT_TRUE(field().text().isEmpty());

    press(Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !nav.focusedPane().url().isEmpty(); }, 3000));
    press(Qt::Key_Right, Qt::MetaModifier | Qt::AltModifier);
    ASSERT_EQ(nav.panes().size(), 2u);
    EXPECT_EQ(nav.panes().at(1)->url().fileName(), QStringLiteral("Alpha.md")) << "the focused note in a new tab";
    // Without a note this adds an empty pane, whose tab is titled "New Tab" further down.
    window.viewState().openInNewTab(std::nullopt);
    ASSERT_EQ(nav.panes().size(), 3u);
    // The ids are copied because panes are closed later on, and an id can still be compared then.
    const QUuid ids[] = {nav.panes().at(0)->id(), nav.panes().at(1)->id(), nav.panes().at(2)->id()};
    EXPECT_EQ(nav.selectedPaneID(), ids[2]);
    // The cycle starts at the third pane and wraps, so the four presses visit the first, second,
    // third and first again. The tab check below relies on ending at the first.
    for (const QUuid& expected : {ids[0], ids[1], ids[2], ids[0]}) {
        press(Qt::Key_Tab, Qt::MetaModifier);
        EXPECT_EQ(nav.selectedPaneID(), expected);
    }

    // Tabs replaced while cycling are really gone before the strip's tabs are counted and read.
    MirelTest::settle({.deferredDeletes = true});
    auto* strip = window.panel().findChild<NavigatorTabStrip*>();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisibleTo(&window.panel()));
    ASSERT_EQ(strip->tabs().size(), 3);
    QStringList titles;
    for (QWidget* tab : strip->tabs())
        titles.append(tab->findChild<QLabel*>(QStringLiteral("tabTitle"))->text());
    EXPECT_EQ(titles, (QStringList{"Alpha", "Alpha", "New Tab"}));
    EXPECT_TRUE(strip->tabs().at(0)->property("selected").toBool());
    // The click selects the third pane again, which is the one the close key removes below.
    QTest::mouseClick(strip->tabs().at(2), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(nav.selectedPaneID(), ids[2]) << "a click on a tab selects its pane";
    window.panel().resize(900, 600);
    MirelTest::settle({.deferredDeletes = true});
    window.panel().grab().save(MirelTest::screenshotPath(QStringLiteral("navigator-three-tabs")));

    // The third pane is selected and closed, and the selection moves to its left neighbour, not
    // round to the first.
    press(Qt::Key_W, Qt::MetaModifier | Qt::AltModifier);
    ASSERT_EQ(nav.panes().size(), 2u);
    EXPECT_EQ(nav.selectedPaneID(), ids[1]) << "the pane to its left";
    MirelTest::settle({.deferredDeletes = true});
    // The tabs are asked for anew after settling, since a pointer to an earlier tab may no longer
    // be valid. Closing this one leaves a single pane.
    strip->tabs().at(0)->findChild<QToolButton*>(QStringLiteral("tabCloseButton"))->click();
    EXPECT_EQ(nav.panes().size(), 1u);
    MirelTest::settle({.deferredDeletes = true});
    EXPECT_FALSE(strip->isVisibleTo(&window.panel())) << "no strip with one pane";
}

TEST_F(NavigatorKeysTest, TheRawModeBindingCyclesThreeModes)
{
    NavigatorWindowController& window = showWith({"Alpha.md"});
    PreviewPaneNode& pane = window.navState().focusedPane();
    ASSERT_EQ(pane.previewMode(), PreviewMode::preview);
    QList<PreviewMode> seen;
    // The third press has to come back to the mode at the start, so three presses cover the whole
    // cycle and its wrap.
    for (int i = 0; i < 3; ++i) {
        pressBinding(EditorAction::toggleRawMode);
        // The mode is read from whichever pane has the focus after the press.
        seen.append(window.navState().focusedPane().previewMode());
    }
    EXPECT_EQ(seen, (QList<PreviewMode>{PreviewMode::raw, PreviewMode::diff, PreviewMode::preview}));
}

// The window shows its selection in the file manager it was handed.
TEST_F(NavigatorKeysTest, TheShowInFileManagerBindingRevealsTheSelectedNote)
{
    showWith({"Alpha.md", "Beta.md"});
    field().setText(QString());
    // A note must be selected first, because this binding does nothing without a selection.
    press(Qt::Key_Down);
    const std::optional<QUrl> selected = controller->viewState().selectedURL();
    ASSERT_TRUE(selected);
    pressBinding(EditorAction::navigatorShowInFinder);
    // Exactly one request, and it asks for the note itself rather than for its folder.
    ASSERT_EQ(revealer.requests.size(), 1);
    EXPECT_EQ(revealer.requests.first(), FileRevealer::request(*selected, FileRevealer::Target::item));
    EXPECT_TRUE(revealer.opened.isEmpty()) << "the file manager answered: no folder is opened";
}

TEST_F(NavigatorKeysTest, KeysOfAnotherWindowPassThroughUntouched)
{
    NavigatorWindowController& window = showWith({"Alpha.md", "Beta.md"});
    NavigatorViewState& state = window.viewState();
    bool disposed = false;
    // Both callbacks are set before any key goes to the editor, so an action triggered there by
    // mistake would be noticed.
    window.setOnDispose([&disposed] { disposed = true; });
    QList<QUrl> opened;
    window.setOnOpenFile([&opened](const QUrl& url, int, bool) { opened.append(url); });
    press(Qt::Key_Down);
    const std::optional<QUrl> selected = state.selectedURL();
    ASSERT_TRUE(selected);

    // An editor in a window of its own, as the shade's editor is.
    QPlainTextEdit editor;
    editor.show();
    editor.setFocus();
    QTest::keyClicks(&editor, QStringLiteral("ab"));
    // Each of these keys means something in the navigator, so any of them that leaked would move
    // the selection, hide or dispose the window, or change a filter.
    for (const auto& [key, modifiers] : QList<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_Down, {}}, {Qt::Key_Escape, {}}, {Qt::Key_W, Qt::ControlModifier},
             {Qt::Key_S, Qt::ControlModifier}, {Qt::Key_2, Qt::ControlModifier}, {Qt::Key_PageDown, {}}})
        press(key, modifiers, false, 0, &editor);
    // Return goes on its own because it must also have an effect in the editor: the line break
    // between "ab" and "c".
    press(Qt::Key_Return, {}, false, 0, &editor);
    QTest::keyClicks(&editor, QStringLiteral("c"));

    EXPECT_EQ(editor.toPlainText(), QStringLiteral("ab\nc")) << "Return reached the editor";
    EXPECT_FALSE(disposed);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(state.selectedURL(), selected);
    EXPECT_EQ(state.filter().specialFilter(), std::nullopt);
    EXPECT_TRUE(window.panel().isVisible());
    // The key filter is still installed, so the keys went through because of the window they were
    // aimed at and not because nobody was listening.
    EXPECT_TRUE(window.lifecycle().hasKeyMonitor());

    // The same key aimed at the navigator's field has its usual effect, which shows that the
    // editor case was decided by the target.
    press(Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1) << "the navigator's own Return still opens";
    EXPECT_EQ(opened.first(), *selected);
    EXPECT_FALSE(window.panel().isVisible()) << "and closes the navigator";
}

TEST_F(NavigatorKeysTest, CtrlWRemovesTheKeyFilterThenDisposes)
{
    NavigatorWindowController& window = showWith({"Alpha.md"});
    // Starts as true, so the check also fails if the dispose callback is never called.
    bool monitorAtDisposal = true;
    // Reads the state at the very moment of disposal, which is what fixes the order: the filter
    // has to be gone before the callback runs.
    window.setOnDispose([&] { monitorAtDisposal = window.lifecycle().hasKeyMonitor(); });
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(monitorAtDisposal);
    EXPECT_FALSE(window.panel().isVisible());
}

TEST_F(NavigatorKeysTest, TheSearchBarDrivesTheQueryAndItsButtons)
{
    NavigatorWindowController& window = showWith({"Alpha.md", "Beta.md"});
    NavigatorViewState& state = window.viewState();
    auto* bar = window.panel().findChild<NavigatorSearchBar*>();
    ASSERT_NE(bar, nullptr);
    using Button = NavigatorSearchBarModel::Button;
    // Asks whether the button is hidden within the bar, so the answer does not depend on the
    // window being on a screen.
    EXPECT_FALSE(bar->clearButton().isVisibleTo(bar));
    QTest::keyClicks(&bar->field(), QStringLiteral("bet"));
    EXPECT_EQ(state.filter().searchQuery(), QStringLiteral("bet"));
    EXPECT_TRUE(bar->clearButton().isVisibleTo(bar));
    window.panel().resize(1000, 500);
    MirelTest::settle({});
    bar->grab().save(MirelTest::screenshotPath(QStringLiteral("navigator-search-bar")));
    // The button has to empty the query and the field together, as they are two separate pieces of
    // state.
    bar->clearButton().click();
    EXPECT_TRUE(state.filter().searchQuery().isEmpty());
    EXPECT_TRUE(bar->field().text().isEmpty());

    // The value is read first and then compared with its opposite, so the test holds whichever way
    // the default is set.
    const bool inContent = state.filter().searchInContent();
    bar->button(Button::contentSearch).click();
    EXPECT_EQ(state.filter().searchInContent(), !inContent);

    const bool shown = state.settings().showStatusBar();
    bar->button(Button::statusBar).click();
    // The new value is in the standard defaults as soon as the click returns.
    EXPECT_EQ(standardDefaults->object(QStringLiteral("navigatorShowStatusBar")), QVariant(!shown));
    // The tooltip names what the next click would do: a bar that was shown is now hidden, so it
    // offers to show it.
    EXPECT_EQ(bar->button(Button::statusBar).toolTip(),
              shown ? QStringLiteral("Show status bar") : QStringLiteral("Hide status bar"));

    // The sidebar is opened on another tab, so the first click on the log button switches the tab
    // and the second one hides the sidebar.
    state.settings().setSidebarTab(NavigatorSidebarTab::history);
    state.settings().setSidebarVisible(true);
    bar->button(Button::log).click();
    EXPECT_TRUE(state.settings().sidebarVisible());
    EXPECT_EQ(state.settings().sidebarTab(), NavigatorSidebarTab::log);
    bar->button(Button::log).click();
    EXPECT_FALSE(state.settings().sidebarVisible());
    // This button changes the visibility alone, so the sidebar comes back on the log tab it was
    // last showing.
    bar->button(Button::sidebar).click();
    EXPECT_TRUE(state.settings().sidebarVisible());
    EXPECT_EQ(state.settings().sidebarTab(), NavigatorSidebarTab::log);

    // The lit look has to follow the application's state both when the button sets it and when
    // other code clears it.
    bar->button(Button::themePicker).click();
    EXPECT_TRUE(appState.showThemePicker());
    EXPECT_TRUE(bar->button(Button::themePicker).property("lit").toBool());
    appState.setShowThemePicker(false);
    EXPECT_FALSE(bar->button(Button::themePicker).property("lit").toBool());
}

TEST_F(NavigatorKeysTest, TheFilterBarSetsFiltersAndSwitchesWorkspaces)
{
    makeWorkspaces();
    NavigatorWindowController& window = showWith({"Alpha.md"});
    NavigatorViewState& state = window.viewState();
    auto* bar = window.panel().findChild<NavigatorFilterBar*>();
    ASSERT_NE(bar, nullptr);
    // One pill for each visible workspace, in their order.
    ASSERT_EQ(bar->pills().size(), 3);
    EXPECT_EQ(bar->pills().at(0)->look().text, QStringLiteral("Work"));

    // Workspace filter first and chip second, to show that the chip adds to the filter instead of
    // replacing it.
    QTest::mouseClick(bar->pills().at(1), Qt::LeftButton);
    EXPECT_EQ(state.filter().groupFilter(), 1);
    QTest::mouseClick(bar->chips().at(0), Qt::LeftButton);
    EXPECT_EQ(state.filter().specialFilter(), Special::starred);
    EXPECT_EQ(state.filter().groupFilter(), 1) << "chips leave the workspace filter";
    window.panel().resize(1000, 500);
    MirelTest::settle({});
    bar->grab().save(MirelTest::screenshotPath(QStringLiteral("navigator-filter-bar-starred")));
    QTest::mouseClick(bar->pills().at(0), Qt::LeftButton);
    EXPECT_EQ(state.filter().groupFilter(), 0);
    EXPECT_EQ(state.filter().specialFilter(), std::nullopt) << "a pill clears the special filter";
    // "Ideas" has no tree, so the filter set by the pill before it stays.
    QTest::mouseClick(bar->pills().at(2), Qt::LeftButton);
    EXPECT_EQ(state.filter().groupFilter(), 0) << "a pill without a tree ignores plain clicks";
    bar->grab().save(MirelTest::screenshotPath(QStringLiteral("navigator-filter-bar")));

    // With Alt held, the click changes the active flag and leaves the filter at 0, though the pill
    // clicked is number 1.
    QTest::mouseClick(bar->pills().at(1), Qt::LeftButton, Qt::AltModifier);
    EXPECT_FALSE(prefs->workspaces().at(1).isActive) << "Alt+click switches the workspace off";
    EXPECT_EQ(state.filter().groupFilter(), 0) << "and leaves the filter";

    // The caller owns the menu. It is made after the Alt+click, so the first entry offers to
    // activate; the empty texts in the list below are separators.
    std::unique_ptr<QMenu> menu(bar->makePillMenu(1));
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->text());
    EXPECT_EQ(texts, (QStringList{"Activate", "", "Filter", "", "Track All", "Untrack All"}))
        << "no listed note lies in a tree, so no auto-track items";
    menu->actions().at(0)->trigger();
    EXPECT_TRUE(prefs->workspaces().at(1).isActive) << "the menu's Activate does what Alt+click does";
    std::unique_ptr<QMenu> ideas(bar->makePillMenu(2));
    // Entry 2 is Filter, after the activation entry and a separator. A plain click on this same
    // pill was ignored earlier.
    ideas->actions().at(2)->trigger();
    EXPECT_EQ(state.filter().groupFilter(), 2) << "Filter works without a tree";

    // The chip for all notes clears both kinds of filter at once.
    QTest::mouseClick(&bar->allChip(), Qt::LeftButton);
    EXPECT_EQ(state.filter().groupFilter(), std::nullopt);
    EXPECT_EQ(state.filter().specialFilter(), std::nullopt);

    // This menu belongs to the button and is not deleted here. Its second entry switches all the
    // workspaces off and its first switches them on again.
    QMenu* all = bar->workspacesMenuButton().menu();
    all->actions().at(1)->trigger();
    for (const WorkspaceConfig& workspace : prefs->workspaces())
        EXPECT_FALSE(workspace.isActive) << workspace.name.toStdString();
    all->actions().at(0)->trigger();
    for (const WorkspaceConfig& workspace : prefs->workspaces())
        EXPECT_TRUE(workspace.isActive) << workspace.name.toStdString();
}

TEST_F(NavigatorKeysTest, TrackAllReachesNotesTheSearchHides)
{
    NavigatorWindowController& window = showWith({"Alpha.md", "Beta.md"});
    NavigatorViewState& state = window.viewState();
    // No workspaces are made in this test, so the pill's index is taken from a note that is really
    // listed.
    const int group = state.allItems().first().groupIndex;
    // Hides Beta, which leaves one note in the list while the group still holds two.
    state.filter().setSearchQuery(QStringLiteral("alp"));
    auto* bar = window.panel().findChild<NavigatorFilterBar*>();
    std::unique_ptr<QMenu> menu(bar->makePillMenu(group));
    // Entries are found by their text, because their positions depend on which optional entries
    // the menu contains. An unknown text triggers nothing, and the counts below would then fail.
    const auto act = [&menu](const QString& text) {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                action->trigger();
        }
    };
    act(QStringLiteral("Track All"));
    // Both notes are tracked, the hidden one included, so the action works on the group and not on
    // the filtered list.
    EXPECT_EQ(store->previewedURLs().size(), 2);
    act(QStringLiteral("Untrack All"));
    EXPECT_TRUE(store->previewedURLs().isEmpty());
}

} // namespace

namespace {

TEST_F(NavigatorKeysTest, AltTabCyclesTheVisibleWorkspacesSkippingOneHiddenOnItsOwn)
{
    makeWorkspaces();
    QList<WorkspaceConfig> workspaces = prefs->workspaces();
    // Hides the middle workspace, so 0 and 2 are the indexes left to cycle through.
    workspaces[1].isVisible = false;
    prefs->setWorkspaces(workspaces);
    NavigatorWindowController& window = showWith({"Alpha.md"});
    NavigatorViewState& state = window.viewState();
    // Set so that the last check can show that cycling clears a special filter.
    state.filter().setSpecialFilter(Special::changed);
    QList<std::optional<int>> seen;
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Tab, Qt::AltModifier);
        seen.append(state.filter().groupFilter());
    }
    // Qt reports Tab with Shift as a key of its own, Key_Backtab, and the navigator has to treat
    // it as Tab going backwards.
    press(Qt::Key_Backtab, Qt::AltModifier | Qt::ShiftModifier);
    seen.append(state.filter().groupFilter());
    // The cycle has a place for no filter: forwards it goes 0, 2, none, and one step back from
    // none is 2 again. The values are indexes into all workspaces, so the second visible one is 2
    // and not 1.
    EXPECT_EQ(seen, (QList<std::optional<int>>{0, 2, std::nullopt, 2}));
    EXPECT_EQ(state.filter().specialFilter(), std::nullopt);
    EXPECT_EQ(window.panel().findChild<NavigatorFilterBar*>()->pills().size(), 2);
}

} // namespace
