// The note preview window as a real X11 window, opened the way the navigator
// opens it (through the registered opener), driven with the real pointer.
#include "MirelNotes/HistoryPanels/DiffGutterView.h"
#include "MirelNotes/HistoryPanels/NoteOutlineView.h"
#include "MirelNotes/HistoryPanels/GutterAttachment.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotePreviewOpener.h"
#include "MirelNotes/Windows/NotePreviewTitleBar.h"
#include "MirelNotes/Windows/NotePreviewWindowController.h"
#include "MirelNotes/Windows/NotePreviewWindowOpener.h"
#include "MirelNotes/Windows/NotePreviewWindowView.h"
#include "MirelNotes/Windows/OutlineSidebarPanel.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/PinnedRendererPrefs.h"
#include "Support/EmptiedSuite.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Runs the note preview against a private note store and a real X server. SetUp builds the
// preferences, the store and the registration; the test opens a note through the registered
// opener, then clicks with xdotool and polls for the result, since pointer events arrive through
// the X server and not by direct call. The store and the preview opener share one
// DocumentRegistry, and TearDown takes the pieces down in dependency order.
class NotePreviewWindowOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Without a server, prefs and store stay null and nothing is registered; TearDown copes,
        // because deleting a null controller and resetting an empty store do nothing.
        if (!serverReady())
            return;
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("NotePreviewWindowXvfb"));
        MirelTest::pinRendererPrefs(*prefs, Theme::light);
        prefs->setPreviewBackend(PreviewBackend::wholeNote);
        defaults = MirelTest::emptiedSuite(QStringLiteral("NotePreviewWindowXvfb.store"));
        store = std::make_unique<NoteStore>(MirelTest::settings(), *defaults, 0, prefs.get(), documents);
        // As the application registers it at start-up.
        NotePreviewOpener::setRegistered(&previewOpener);
    }
    void TearDown() override
    {
        // The controller goes first because it was opened with references to the store and its
        // history store. Workers are settled after that, while the registry, preferences and image
        // loader still exist.
        delete controller.data();
        store.reset();
        MirelTest::settle({.waitForWorkers = true});
        NotePreviewOpener::setRegistered(nullptr);
    }

    bool clickAt(QWidget& widget) const
    {
        // xdotool moves the pointer in screen coordinates, so the widget's centre is mapped out of
        // its local space first.
        const QPoint global = widget.mapToGlobal(widget.rect().center());
        return server().xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                                 QStringLiteral("click"), QStringLiteral("1")});
    }

    QTemporaryDir folder;
    AppState appState;
    ImageLoader imageLoader;
    std::unique_ptr<AppPreferences> prefs;
    std::shared_ptr<UserDefaults> defaults;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    // Declared after standardDefaults, imageLoader and documents, so it is built after them and
    // destroyed before them. Its initializer dereferences standardDefaults, so moving it above
    // that member would read an unbuilt pointer.
    NotePreviewWindowOpener previewOpener{*standardDefaults, imageLoader,
                                          [this]() -> DocumentRegistry& { return documents; }};
    // Null until the test looks the window up, and cleared by Qt if the controller dies earlier,
    // so TearDown cannot delete it twice.
    QPointer<NotePreviewWindowController> controller;
};

TEST_F(NotePreviewWindowOnX11, TheRegisteredOpenerShowsTheWindowWithOutlineAndLineNumbers)
{
    QString text = QStringLiteral("# Field notes\n\nWritten on the ridge.\n\n## Morning\n\n");
    for (int i = 1; i <= 60; ++i)
        text += QStringLiteral("Observation %1 with **bold** and `code`.\n").arg(i);
    text += QStringLiteral("\n## Evening\n\n- [ ] pack the tent\n- [x] light the stove\n");
    QFile file(folder.filePath(QStringLiteral("Field notes.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing flushes the buffered text to disk before the opener reads the file.
    file.close();
    const QUrl url = QUrl::fromLocalFile(file.fileName());

    NotePreviewOpener* opener = NotePreviewOpener::registered();
    ASSERT_NE(opener, nullptr);
    opener->open(url, 1, *store, store->historyStore(), *prefs, appState);
    controller = previewOpener.windows().find(url);
    ASSERT_NE(controller, nullptr);
    QWidget& window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Field notes"));
    NotePreviewWindowView& view = controller->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->pane().content() == text; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.gutters().gutter() != nullptr; }, 5000));
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_EQ(view.titleBar().workspaceName(), prefs->workspaceName(1));

    ASSERT_TRUE(clickAt(view.titleBar().lineNumbersButton()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->pane().showLineNumbers(); }, 3000));
    EXPECT_TRUE(view.gutters().gutter()->isRulerVisible());
    NoteOutlineView& outline = view.outlinePanel().outline();
    // Three headings give three rows: Field notes, Morning and Evening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outline.list().count() == 3; }, 5000));
    EXPECT_TRUE(view.outlinePanel().isVisible());

    // A real click on "Evening" brings its line into view.
    QListWidget& rows = outline.list();
    // visualItemRect answers in viewport coordinates, so the viewport does the mapping, not the
    // list. Rows count from 0, which makes Evening item 2.
    const QPoint evening = rows.viewport()->mapToGlobal(rows.visualItemRect(rows.item(2)).center());
    ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(evening.x()),
                                  QString::number(evening.y()), QStringLiteral("click"), QStringLiteral("1")}));
    const int eveningLine = 68;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const VisibleLines lines = controller->pane().visibleLines();
            return lines.first > 1 && lines.first <= eveningLine && lines.last >= eveningLine;
        },
        3000))
        << "the ruler reports the heading's line as visible";
    EXPECT_TRUE(window.grab().save(MirelTest::screenshotPath(QStringLiteral("note-preview-window-xvfb"))));

    // Asking again raises the same window.
    opener->open(url, 1, *store, store->historyStore(), *prefs, appState);
    EXPECT_EQ(previewOpener.windows().find(url), controller.data());
    // The same controller alone would not rule out a second window, so the count is checked too.
    EXPECT_EQ(previewOpener.windows().openCount(), 1);
}

} // namespace
