// The editor pane in real X11 windows: the keys of the find field as the
// server delivers them (a window's shortcut on the same chord included), and
// what the user sees of the banner, the find bar, the toast and the diff window.
#include "EditorTestFixture.h"

#include "MirelNotes/Editor/Conflict/ConflictBanner.h"
#include "MirelNotes/Editor/Conflict/ConflictDiffView.h"
#include "MirelNotes/Editor/Conflict/ConflictDiffWindowController.h"
#include "MirelNotes/Editor/EditorPane.h"
#include "MirelNotes/Editor/Find/FindBarButton.h"
#include "MirelNotes/Editor/Find/FindReplaceBar.h"
#include "MirelNotes/Editor/Find/FindSearchField.h"
#include "MirelNotes/Ui/ToastOverlay.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"
#include "Support/XvfbApp.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QUuid>

namespace {

// Each test gets its own settings, preferences and vault in SetUp, then calls showPane once to
// write a note, open it through a NoteStore and show it in a QMainWindow. Input goes in by two
// routes: xdotool sends it through the X server, so focus and shortcuts take part, while QTest
// hands events straight to a widget. Results arrive later through the event loop, so the tests
// poll with waitUntil on the pane, the toast and the shared AppState before they go on.
class EditorPaneOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Returning here leaves the pointers below null and does not by itself keep gtest from
        // running the test body, so each test repeats this check before it touches them.
        if (!serverReady())
            return;
        // xdotool's key names are turned into key codes through the server's layout, so a fixed
        // layout keeps the chords and typed letters the same on every machine.
        ASSERT_TRUE(server().run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
        // The random part gives every test settings of its own, so nothing stored by an earlier
        // run can change the find bar or the theme.
        const QString suite = QStringLiteral("editor.pane.x11.") + QUuid::createUuid().toString(QUuid::Id128);
        defaults = UserDefaults::suite(MirelTest::settings(), suite).defaults;
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suite + QStringLiteral(".prefs"));
        prefs->setBodyFontName(QStringLiteral("DejaVu Sans"));
        prefs->setHeadingFontName(QStringLiteral("DejaVu Sans"));
        prefs->setTheme(Theme::light);
        prefs->setConflictResolutionMode(ConflictResolutionMode::alwaysAsk);
        appState = std::make_unique<AppState>();
        appState->setIsDarkTheme(false);
    }

    void TearDown() override
    {
        // The pane is a child of the window and was built with references to the store, so the
        // window has to go first. Afterwards pane and toast dangle.
        window.reset();
        store.reset();
    }

    // The pane in a window whose action also claims Ctrl+G, as a menu would.
    EditorPane& showPane(const QByteArray& text)
    {
        QFile file(vault.path(QStringLiteral("note.md")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-10), QFileDevice::FileModificationTime);
        store = std::make_unique<NoteStore>(MirelTest::settings(), *defaults, 0, prefs.get(), documents);
        store->start();
        MirelTest::waitForTreeWalks(*store);
        store->tabs().openTab(vault.url(QStringLiteral("note.md")));
        window = std::make_unique<QMainWindow>();
        // The window owns this action. Qt asks the focused widget about a chord before it fires a
        // shortcut, so menuTriggers rises only when that widget lets Ctrl+G pass.
        auto* action = new QAction(window.get());
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
        QObject::connect(action, &QAction::triggered, [this] { ++menuTriggers; });
        window->addAction(action);
        pane = new EditorPane(*store, *appState, imageLoader, *prefs, conflictWindow);
        pane->setAutoFillBackground(true);
        // From here the window owns the pane, which is why the fixture keeps only a raw pointer to
        // it.
        window->setCentralWidget(pane);
        // As the shade's content area lays it over its pane.
        toast = new ToastOverlay(*appState, pane);
        window->setGeometry(100, 100, 760, 420);
        window->show();
        EXPECT_TRUE(waitUntil([this] { return window->isVisible() && pane->editor() && pane->editor()->isVisible(); }));
        window->activateWindow();
        return *pane;
    }

    // True means that xdotool succeeded, not that the application has handled the key, so callers
    // wait for the effect.
    bool key(const QString& keys) const { return server().xdotool({QStringLiteral("key"), keys}); }

    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<AppState> appState;
    ImageLoader imageLoader;
    TempVault vault;
    DocumentRegistry documents{TextUndoHandle::factory()};
    std::unique_ptr<NoteStore> store;
    ConflictDiffWindowController conflictWindow; // outlives the pane that shows it
    std::unique_ptr<QMainWindow> window;
    EditorPane* pane = nullptr;
    ToastOverlay* toast = nullptr;
    int menuTriggers = 0;
};

TEST_F(EditorPaneOnX11, TheFindFieldsKeysStepReplaceAndCloseBeforeTheWindowsShortcut)
{
    if (!serverReady())
        return;
    showPane("tea for two and tea for three\n");
    // The coordinates are the screen's. The window covers x 100 to 860 and y 100 to 520, so
    // 300,300 falls inside it, and the click gives the text view the focus that Ctrl+R needs.
    ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300"),
                                  QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([this] { return QApplication::focusWidget() == pane->editor()->textView(); }));
    ASSERT_TRUE(key(QStringLiteral("ctrl+r")));
    ASSERT_TRUE(waitUntil([this] { return pane->findBar() && QApplication::focusWidget() == pane->findBar()->replaceField(); }));
    EXPECT_EQ(pane->findBar()->replaceToggle()->toolTip(), QStringLiteral("Toggle Replace (Ctrl+R)"));
    ASSERT_TRUE(key(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(waitUntil([this] { return QApplication::focusWidget() == pane->findBar()->findField(); }));
    ASSERT_TRUE(server().xdotool({QStringLiteral("type"), QStringLiteral("tea")}));
    // "tea" stands at offsets 0 and 16 of the note, hence two matches. The current index counts
    // from 1.
    ASSERT_TRUE(waitUntil([this] { return appState->findMatchCount() == 2; })) << qPrintable(appState->findQuery());
    EXPECT_EQ(appState->findCurrentIndex(), 1);
    ASSERT_TRUE(key(QStringLiteral("ctrl+g")));
    ASSERT_TRUE(waitUntil([this] { return appState->findCurrentIndex() == 2; }));
    // This is read only after the index has moved to 2, when the chord has been handled; a count
    // of 0 then shows that the find field took it and not the window's action.
    EXPECT_EQ(menuTriggers, 0);
    // Index 2 is the last of the two matches, so stepping on wraps round to 1.
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([this] { return appState->findCurrentIndex() == 1; }));
    ASSERT_TRUE(key(QStringLiteral("Tab")));
    ASSERT_TRUE(waitUntil([this] { return QApplication::focusWidget() == pane->findBar()->replaceField(); }));
    ASSERT_TRUE(server().xdotool({QStringLiteral("type"), QStringLiteral("coffee")}));
    ASSERT_TRUE(key(QStringLiteral("alt+shift+Return")));
    ASSERT_TRUE(waitUntil([this] { return pane->editor()->text() == QStringLiteral("coffee for two and coffee for three\n"); }))
        << qPrintable(pane->editor()->text());
    EXPECT_EQ(appState->toastMessage(), QStringLiteral("Made 2 replacements"));
    // The toast must have stopped moving, or the screenshot would catch it partway.
    ASSERT_TRUE(waitUntil([this] { return toast->isVisible() && !toast->isAnimating(); }));
    EXPECT_TRUE(window->grab().save(MirelTest::screenshotPath(QStringLiteral("editor-pane-x11-find-bar-and-toast"))));
    // The focus is still in the replace field, so this covers closing the bar from there and
    // handing the focus back to the text.
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([this] { return !appState->showFindBar(); }));
    EXPECT_TRUE(waitUntil([this] { return QApplication::focusWidget() == pane->editor()->textView(); }));
}

TEST_F(EditorPaneOnX11, TheBannerAndTheMergeConflictWindowAsTheUserSeesThem)
{
    if (!serverReady())
        return;
    showPane("# Plan\nmonday\ntuesday\n");
    EditorTextView& view = *pane->editor()->textView();
    // "# Plan" and its line break take 7 characters and "monday" 6, so 13 is the end of that word
    // and the typing makes it "monday early".
    view.setSelection(TextSelection::caret(13));
    QTest::keyClicks(&view, QStringLiteral(" early"));
    QFile file(vault.path(QStringLiteral("note.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file now has "monday late" where the editor has "monday early", so both sides changed
    // the same line and neither can simply replace the other.
    file.write("# Plan\nmonday late\ntuesday\nwednesday\n");
    file.close();
    file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-10), QFileDevice::FileModificationTime);
    // Asking the store to look at the file now spares the test from waiting for a change notice.
    NoteStoreTestAccess::checkOpenFile(*store);
    ASSERT_TRUE(waitUntil([this] { return pane->banner() && pane->banner()->isVisible(); }));
    appState->setShowFindBar(true);
    appState->setFindShowReplace(true);
    appState->setFindQuery(QStringLiteral("day"));
    // The query was set on AppState and not typed into the field, so the test posts the change
    // itself.
    NotificationCenter::defaultCenter().post(Notifications::findQueryChanged);
    // Set before the toast is raised, so that its animation is over almost at once.
    toast->setAnimationDuration(1);
    appState->toast(QStringLiteral("File changed externally — your edits saved"), 30);
    ASSERT_TRUE(waitUntil([this] { return toast->isVisible() && pane->findBar() && pane->findBar()->isVisible(); }));
    ASSERT_TRUE(waitUntil([this] { return !toast->isAnimating(); }));
    EXPECT_TRUE(window->grab().save(MirelTest::screenshotPath(QStringLiteral("editor-pane-x11-conflict-banner"))));

    QTest::mouseClick(pane->banner()->button(QStringLiteral("View diff")), Qt::LeftButton);
    // The controller owns this window, not the banner, so the pointer stays good after the banner
    // goes.
    QWidget* diff = conflictWindow.window();
    ASSERT_NE(diff, nullptr);
    ASSERT_TRUE(waitUntil([diff] { return diff->isVisible(); }));
    EXPECT_EQ(diff->size(), QSize(660, 500));
    EXPECT_TRUE(diff->grab().save(MirelTest::screenshotPath(QStringLiteral("merge-conflict-window-mine"))));
    // The window opens on the user's own version, saved above; this button switches it to the one
    // from disk.
    QTest::mouseClick(conflictWindow.view()->button(QStringLiteral("Their changes")), Qt::LeftButton);
    EXPECT_TRUE(diff->grab().save(MirelTest::screenshotPath(QStringLiteral("merge-conflict-window-theirs"))));
    QTest::mouseClick(pane->banner()->button(QStringLiteral("Keep theirs")), Qt::LeftButton);
    // Settling the conflict has to do both: remove the banner and leave the text open to typing.
    EXPECT_TRUE(waitUntil([this] { return !pane->banner() && !pane->editor()->textView()->isReadOnly(); }));
    // Choosing a side in the banner does not close the diff window.
    EXPECT_TRUE(diff->isVisible());
}

} // namespace
