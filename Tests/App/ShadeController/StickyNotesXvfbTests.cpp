// Sticky notes torn off a real shade on a private X server, driven with xdotool.
#include "MirelNotes/ShadeController/StickyNotes.h"

#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Shade/TabItem.h"
#include "MirelNotes/Shade/ToolbarButton.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/Shell/AppMenus.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Windows/StickyNoteContentView.h"
#include "MirelNotes/Windows/StickyNoteWindow.h"
#include "MirelNotes/Windows/StickyNoteWindowController.h"
#include "MirelNotes/Windows/StickyTitleBar.h"
#include "MirelNotes/Windows/StickyTitleButton.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/SharedDocument.h"
#include "MirelNotesCore/Notes/StickyNoteState.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Core/Notes/SaveTestSupport.h"
#include "Support/App/OpenboxSession.h"
#include "Support/App/ShadeRig.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace std::chrono_literals;

namespace {

QStringList xdo(std::initializer_list<QString> words)
{
    return QStringList(words);
}

QString number(int value)
{
    return QString::number(value);
}

class StickyNotesOnX11 : public XvfbAppTest, protected ShadeRig<QTemporaryDir> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        ASSERT_TRUE(server().run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
        makePrefs(QStringLiteral("sticky.x11."));
        prefs->setStickyCollapseSnap(StickyCollapseSnap::always);
        prefs->setFloatingTransparent(false);
        client = std::make_unique<X11TestClient>(server().displayName());
        menus = AppMenus::buildMainMenus(delegate);
    }

    void TearDown() override
    {
        closeShade();
        openbox.reset();
    }

    // openbox, managing the windows from now on.
    void startWindowManager()
    {
        openbox = std::make_unique<OpenboxSession>(server().displayName(), *client);
        ASSERT_TRUE(openbox->isManaging());
    }

    ShadeWindowController& make()
    {
        ShadeOptions options;
        options.slideDuration = 60ms;
        options.session = PlatformSession::kind();
        ShadeHooks hooks;
        hooks.lastHotkeyPressTime = [] { return quint32(0); };
        hooks.mainMenus = [this] {
            QList<QMenu*> list;
            for (const auto& menu : menus)
                list.append(menu.get());
            return list;
        };
        return makeShade(options, hooks);
    }

    QList<QByteArray> states(const QWidget& window) const
    {
        QList<QByteArray> names;
        for (const quint32 atom : client->property32(xcb_window_t(window.winId()), "_NET_WM_STATE"))
            names.append(client->atomName(atom));
        std::sort(names.begin(), names.end());
        return names;
    }

    std::optional<QRect> frameOf(const QWidget& window) const { return client->frame(xcb_window_t(window.winId())); }

    bool click(QPoint global) const
    {
        return server().xdotool(xdo({QStringLiteral("mousemove"), number(global.x()), number(global.y()),
                                     QStringLiteral("click"), QStringLiteral("1")}));
    }

    // The note opened as a floating sticky note whose editor has the keys;
    // null, with the failure recorded, when either does not happen.
    StickyNoteWindowController* openFocused(ShadeWindowController& shade, const QString& path)
    {
        shade.stickyNoteCoordinator()->openURLAsFloatingNote(QUrl::fromLocalFile(path), 0);
        if (shade.stickyNotes().stickyNotes().size() != 1) {
            ADD_FAILURE() << "one sticky note opens";
            return nullptr;
        }
        StickyNoteWindowController& note = *shade.stickyNotes().stickyNotes().first();
        EditorTextView* view = note.contentView().editor()->textView();
        if (!waitUntil([&] { return QApplication::focusWidget() == view; })) {
            ADD_FAILURE() << "the sticky note's editor has the keys";
            return nullptr;
        }
        return &note;
    }

    // A note in the vault, written before the shade reads it.
    QString writeNote(const QString& name, const QByteArray& bytes) const
    {
        const QString path = vault.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    AppDelegate delegate{MirelTest::settings()};
    std::vector<std::unique_ptr<QMenu>> menus;
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<OpenboxSession> openbox;
};

TEST_F(StickyNotesOnX11, TearOffTypeDragCollapseAndComeBack)
{
    const QString path = writeNote(QStringLiteral("Groceries.md"), "# Groceries\n\nmilk\n");
    ShadeWindowController& shade = make();
    services->noteStore().tabs().openTab(QUrl::fromLocalFile(path));
    shade.expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade.isOpen() && !shade.isAnimating(); }));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &shade.window(); }));

    // File > Tear Off as Sticky Note (no chord: Ctrl+Alt+T is the theme picker's).
    QAction* tearOff = nullptr;
    for (QAction* action : menus.at(1)->actions()) {
        if (action->text() == QStringLiteral("Tear Off as Sticky Note"))
            tearOff = action;
    }
    ASSERT_NE(tearOff, nullptr);
    tearOff->trigger();
    ASSERT_TRUE(waitUntil([&] { return shade.stickyNotes().stickyNotes().size() == 1; }));
    StickyNoteWindowController& note = *shade.stickyNotes().stickyNotes().first();
    StickyNoteWindow& window = *note.window();
    EXPECT_FALSE(services->noteStore().openTabs().contains(QUrl::fromLocalFile(path)));
    ASSERT_TRUE(waitUntil([&] { return client->isMapped(xcb_window_t(window.winId())); }));
    ASSERT_TRUE(waitUntil([&] { return frameOf(window) == note.frame().toRect(); }));
    const QRect placed = note.frame().toRect();

    // Type at the end of the note.
    EditorTextView* view = note.contentView().editor()->textView();
    ASSERT_TRUE(click(placed.topLeft() + QPoint(200, 150)));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == view; }));
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("eggs")})));
    ASSERT_TRUE(waitUntil([&] { return note.fileContent().text() == QStringLiteral("# Groceries\n\nmilk\neggs"); }));
    EXPECT_FALSE(note.fileContent().flushPendingSave());
    const auto fileHolds = [&path](const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
    };
    EXPECT_TRUE(waitUntil([&] { return fileHolds("# Groceries\n\nmilk\neggs"); }));
    client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("sticky-expanded")));

    // Ctrl-drag from over the editor.
    const TextSelection caret = view->selection();
    const QPoint grip = placed.topLeft() + QPoint(150, 200);
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("mousemove"), number(grip.x()), number(grip.y()),
                                      QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("mousedown"),
                                      QStringLiteral("1")})));
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("mousemove"), number(grip.x() + 15 * step),
                                          number(grip.y() + 10 * step)})));
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("keyup"),
                                      QStringLiteral("ctrl")})));
    const QRect dragged = placed.translated(60, 40);
    EXPECT_TRUE(waitUntil([&] { return frameOf(window) == dragged; })) << "the grip stays under the pointer";
    EXPECT_EQ(view->selection(), caret) << "the editor saw no press";
    EXPECT_EQ(shade.stickyNotes().lastStickyOrigin(), QPointF(dragged.topLeft()));

    // Collapse with the title bar's button: "always" parks it at the top.
    EXPECT_EQ(states(window), (QList<QByteArray>{"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_PAGER",
                                                 "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_STICKY"}));
    StickyTitleBar& bar = note.contentView().titleBar();
    ASSERT_TRUE(click(dragged.topLeft() + bar.collapseButton()->geometry().center()));
    const QRect collapsed(dragged.left(), 0, dragged.width(), 14);
    ASSERT_TRUE(waitUntil([&] { return frameOf(window) == collapsed; }));
    EXPECT_TRUE(note.stickyState().isCollapsed());
    EXPECT_TRUE(waitUntil([&] { return bar.opacity() == 1.0; }));

    // Down to a normal window with the pin.
    ASSERT_TRUE(click(collapsed.topLeft() + bar.floatButton()->geometry().center()));
    ASSERT_TRUE(waitUntil([&] { return !note.stickyState().isFloating(); }));
    EXPECT_TRUE(waitUntil([&] { return states(window) == QList<QByteArray>{"_NET_WM_STATE_SKIP_TASKBAR"}; }));
    window.repaint();
    EXPECT_TRUE(client->caughtUp(xcb_window_t(window.winId()))) << "the server has the note's drawing";
    client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("sticky-collapsed")));

    // The next run brings it back as it was.
    controller.reset();
    services.reset();
    ShadeWindowController& again = make();
    ASSERT_EQ(again.stickyNotes().stickyNotes().size(), 1);
    StickyNoteWindowController& back = *again.stickyNotes().stickyNotes().first();
    EXPECT_EQ(back.fileURL(), QUrl::fromLocalFile(path));
    EXPECT_TRUE(back.stickyState().isCollapsed());
    EXPECT_FALSE(back.stickyState().isFloating());
    EXPECT_EQ(back.expandedHeight(), 300);
    ASSERT_TRUE(waitUntil([&] { return frameOf(*back.window()) == collapsed; }));
    EXPECT_TRUE(waitUntil([&] { return states(*back.window()) == QList<QByteArray>{"_NET_WM_STATE_SKIP_TASKBAR"}; }));
}

// A window manager honours the floating states through the messages sent to
// a mapped window.
TEST_F(StickyNotesOnX11, AWindowManagerKeepsAFloatingNoteAboveAndANormalOneNot)
{
    startWindowManager();
    const QString path = writeNote(QStringLiteral("Managed.md"), "managed\n");
    ShadeWindowController& shade = make();
    shade.stickyNoteCoordinator()->openURLAsFloatingNote(QUrl::fromLocalFile(path), 0);
    ASSERT_EQ(shade.stickyNotes().stickyNotes().size(), 1);
    StickyNoteWindowController& note = *shade.stickyNotes().stickyNotes().first();
    const auto has = [&](const QByteArray& state) { return states(*note.window()).contains(state); };
    ASSERT_TRUE(waitUntil([&] { return has("_NET_WM_STATE_ABOVE") && has("_NET_WM_STATE_SKIP_TASKBAR"); }, 20000));
    note.toggleFloat();
    EXPECT_TRUE(waitUntil([&] { return !has("_NET_WM_STATE_ABOVE") && !has("_NET_WM_STATE_STICKY"); }, 20000));
    EXPECT_TRUE(has("_NET_WM_STATE_SKIP_TASKBAR"));
    note.toggleFloat();
    EXPECT_TRUE(waitUntil([&] { return has("_NET_WM_STATE_ABOVE") && has("_NET_WM_STATE_SKIP_PAGER"); }, 20000));
}

// The raw mode is the application's: a sticky note's editor shows what the
// shade's toolbar sets, and its own key sets it for the shade.
TEST_F(StickyNotesOnX11, AStickyNoteAndTheShadeShareTheRawMode)
{
    const QString path = writeNote(QStringLiteral("Raw.md"), "**bold**\n");
    ShadeWindowController& shade = make();
    shade.expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade.isOpen() && !shade.isAnimating(); }));
    shade.stickyNoteCoordinator()->openURLAsFloatingNote(QUrl::fromLocalFile(path), 0);
    ASSERT_EQ(shade.stickyNotes().stickyNotes().size(), 1);
    EditorTextView& sticky = *shade.stickyNotes().stickyNotes().first()->contentView().editor()->textView();
    ASSERT_FALSE(sticky.renderer().rawMode());

    ToolbarButton* rawToggle = nullptr;
    for (ToolbarButton* button : shade.window().findChildren<ToolbarButton*>()) {
        if (button->iconName() == QLatin1String("doc.richtext"))
            rawToggle = button;
    }
    ASSERT_NE(rawToggle, nullptr);
    QTest::mouseClick(rawToggle, Qt::LeftButton);
    EXPECT_TRUE(appState.rawMode());
    EXPECT_TRUE(sticky.renderer().rawMode()) << "the note follows the shade's toolbar";

    QTest::keyClick(&sticky, Qt::Key_E, Qt::MetaModifier); // Control-E toggles raw mode
    EXPECT_FALSE(appState.rawMode()) << "the note's key sets the shade's state";
    EXPECT_FALSE(sticky.renderer().rawMode());
}

// Another program's write into a file, made by a second process while the
// application runs: `printf` appends or replaces, as a script would.
void writeAsSecondProcess(const QString& path, const QByteArray& bytes, bool append)
{
    QProcess writer;
    writer.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                        append ? QStringLiteral("printf '%s' \"$1\" >> \"$2\"")
                                               : QStringLiteral("printf '%s' \"$1\" > \"$2\""),
                                        QStringLiteral("writer"), QString::fromUtf8(bytes), path});
    ASSERT_TRUE(writer.waitForFinished(10000));
    ASSERT_EQ(writer.exitCode(), 0);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList conflictCopies(const QString& folder, const QString& stem)
{
    return QDir(folder).entryList({stem + QStringLiteral(" (conflict *")}, QDir::Files);
}

// Torn off while a page is the shade's only other tab, the note is the sticky
// note's alone: another program's line and the line typed meanwhile are both
// kept (the file holds the other's, a conflict copy the user's), the sticky
// note says so, the keys typed afterwards reach the file, and opening the note
// in the shade again writes nothing over it.
TEST_F(StickyNotesOnX11, AnOutsideWriteDuringTypingKeepsBothSidesAndLaterKeysAreSaved)
{
    const QString path = writeNote(QStringLiteral("Plan.md"), "# Plan\n\nmilk\n");
    ShadeWindowController& shade = make();
    NoteStore& store = services->noteStore();
    store.tabs().openTab(TabAddress::pluginURL(QStringLiteral("builtin.recent"), QStringLiteral("Recent Notes")));
    store.tabs().openTab(QUrl::fromLocalFile(path));
    shade.stickyNotes().handleTearOffCurrentNote();
    ASSERT_EQ(shade.stickyNotes().stickyNotes().size(), 1);
    StickyNoteWindowController& note = *shade.stickyNotes().stickyNotes().first();
    ASSERT_TRUE(waitUntil([&] { return client->isMapped(xcb_window_t(note.window()->winId())); }));
    EditorTextView* view = note.contentView().editor()->textView();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == view; })) << "the sticky note's editor has the keys";

    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("eggs")})));
    ASSERT_TRUE(waitUntil([&] { return note.fileContent().text() == QStringLiteral("# Plan\n\nmilk\neggs"); }));
    writeAsSecondProcess(path, "bread\n", true);

    QLabel& status = note.contentView().statusLine();
    EXPECT_TRUE(waitUntil([&] { return status.isVisible() && status.text().contains(QStringLiteral("Changed on disk")); }))
        << "the sticky note shows no conflict: \"" << status.text().toStdString() << "\"";
    EXPECT_EQ(fileBytes(path), "# Plan\n\nmilk\nbread\n");
    const QStringList copies = conflictCopies(vault.path(), QStringLiteral("Plan"));
    ASSERT_EQ(copies.size(), 1) << "the typed line is kept nowhere on disk";
    EXPECT_EQ(fileBytes(vault.filePath(copies.first())), "# Plan\n\nmilk\neggs");
    EXPECT_TRUE(status.text().contains(copies.first())) << status.text().toStdString();
    client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("sticky-conflict")));

    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("jam")})));
    EXPECT_TRUE(waitUntil([&] { return fileBytes(path) == "# Plan\n\nmilk\nbread\njam"; }))
        << "the keys after the conflict are not in the file: " << fileBytes(path).toStdString();
    EXPECT_TRUE(status.text().contains(QStringLiteral("Changed on disk"))) << "the notice went before the user answered it";

    store.tabs().openTab(QUrl::fromLocalFile(path));
    store.flushPendingWrites();
    EXPECT_EQ(fileBytes(path), "# Plan\n\nmilk\nbread\njam") << "opening the note in the shade wrote over it";
    EXPECT_EQ(store.editingContent(), QStringLiteral("# Plan\n\nmilk\nbread\njam"));
}

// The note held by a shade tab and a sticky note at once, in the two ways a
// user gets there: torn off and opened again in the shade, or opened as a
// floating note while its tab waits behind a page. The store's one session
// of the file settles the conflict where the user types, as the sticky note
// alone does: the other program's line stays in the file, the typed one in a
// conflict copy, the sticky note says so, its later keys reach the file, and
// switching the shade to the note's tab writes nothing over either side.
TEST_F(StickyNotesOnX11, WithTheNoteAlsoInATabAnOutsideWriteDuringTypingLosesNothing)
{
    ShadeWindowController& shade = make();
    NoteStore& store = services->noteStore();
    const QUrl page = TabAddress::pluginURL(QStringLiteral("builtin.recent"), QStringLiteral("Recent Notes"));
    struct Shape {
        QString name;
        std::function<void(const QUrl&)> open;
    };
    const QList<Shape> shapes{
        {QStringLiteral("Torn"),
         [&](const QUrl& note) {
             store.tabs().openTab(page);
             store.tabs().openTab(note);
             shade.stickyNotes().handleTearOffCurrentNote();
             store.tabs().openTab(note);
         }},
        {QStringLiteral("Floating"),
         [&](const QUrl& note) {
             store.tabs().openTab(note);
             store.tabs().openTab(page);
             shade.stickyNoteCoordinator()->openURLAsFloatingNote(note, 0);
         }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name.toStdString());
        const QString path = writeNote(shape.name + QStringLiteral(".md"), "# Plan\n\nmilk\n");
        const QUrl url = QUrl::fromLocalFile(path);
        const qsizetype before = shade.stickyNotes().stickyNotes().size();
        shape.open(url);
        ASSERT_EQ(shade.stickyNotes().stickyNotes().size(), before + 1);
        StickyNoteWindowController& note = *shade.stickyNotes().stickyNotes().last();
        ASSERT_TRUE(note.fileContent().sharedDocument()->isManaged()) << "the shade holds the note as well";
        EditorTextView* view = note.contentView().editor()->textView();
        note.window()->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == view; })) << "the sticky note has the keys";

        ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
        ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("eggs")})));
        ASSERT_TRUE(waitUntil([&] { return note.fileContent().text() == QStringLiteral("# Plan\n\nmilk\neggs"); }));
        writeAsSecondProcess(path, "bread\n", true);

        QLabel& status = note.contentView().statusLine();
        EXPECT_TRUE(waitUntil([&] { return status.isVisible() && status.text().contains(QStringLiteral("Changed on disk")); }))
            << "the sticky note shows no conflict: \"" << status.text().toStdString() << "\"";
        EXPECT_FALSE(store.mergeConflict().has_value()) << "the conflict waits in the shade, away from the keys";
        EXPECT_EQ(fileBytes(path), "# Plan\n\nmilk\nbread\n");
        const QStringList copies = conflictCopies(vault.path(), shape.name);
        ASSERT_EQ(copies.size(), 1) << "the typed line is kept nowhere on disk";
        EXPECT_EQ(fileBytes(vault.filePath(copies.first())), "# Plan\n\nmilk\neggs");

        ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("jam")})));
        EXPECT_TRUE(waitUntil([&] { return fileBytes(path) == "# Plan\n\nmilk\nbread\njam"; }))
            << "the keys after the conflict are not in the file: " << fileBytes(path).toStdString();

        store.tabs().openTab(page);
        store.tabs().openTab(url);
        store.flushPendingWrites();
        EXPECT_EQ(fileBytes(path), "# Plan\n\nmilk\nbread\njam") << "switching to the tab wrote over the file";
        EXPECT_EQ(store.editingContent(), QStringLiteral("# Plan\n\nmilk\nbread\njam"));
    }
}

// A sticky note alone on its file takes the disk's version in a conflict: the
// notice stays through the next keys until the user answers it (a click on
// it), and the caret stays after the other program's text, so the next words
// follow it instead of landing inside it.
TEST_F(StickyNotesOnX11, TheDisksVersionKeepsItsNoticeAndTheCaretStaysAfterIt)
{
    const QString path = writeNote(QStringLiteral("Shop.md"), "# Shop\n\ntea\n");
    ShadeWindowController& shade = make();
    StickyNoteWindowController* opened = openFocused(shade, path);
    ASSERT_NE(opened, nullptr);
    StickyNoteWindowController& note = *opened;
    EditorTextView* view = note.contentView().editor()->textView();

    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("cake")})));
    ASSERT_TRUE(waitUntil([&] { return note.fileContent().text() == QStringLiteral("# Shop\n\ntea\ncake"); }));
    writeAsSecondProcess(path, "# Shop\n\ntea\nbiscuits\n", false);
    QLabel& status = note.contentView().statusLine();
    ASSERT_TRUE(waitUntil([&] { return status.text().contains(QStringLiteral("Changed on disk")); }));
    EXPECT_EQ(view->text(), QStringLiteral("# Shop\n\ntea\nbiscuits\n"));

    QSignalSpy noticeChanges(&note.fileContent(), &FileContentBinding::noticeChanged);
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("jam toast")})));
    EXPECT_TRUE(waitUntil([&] { return fileBytes(path) == "# Shop\n\ntea\nbiscuits\njam toast"; }))
        << "the words landed away from the caret: " << fileBytes(path).toStdString();
    // Past the time a merge's notice shows: the conflict's is still there.
    EXPECT_FALSE(noticeChanges.wait(StickyNoteContentView::noticeMs + 1000)) << "the notice went before the user answered it";
    EXPECT_TRUE(status.isVisible() && status.text().contains(QStringLiteral("Changed on disk")));

    ASSERT_TRUE(click(status.mapToGlobal(status.rect().center())));
    EXPECT_TRUE(waitUntil([&] { return !status.isVisible(); })) << "a click on the notice dismisses it";
    EXPECT_EQ(fileBytes(path), "# Shop\n\ntea\nbiscuits\njam toast");
}


// The editor of the note the shade shows.
EditorTextView* shadeEditor(ShadeWindowController& shade)
{
    for (MarkdownEditorView* candidate : shade.window().findChildren<MarkdownEditorView*>()) {
        if (candidate->isVisible())
            return candidate->textView();
    }
    return nullptr;
}

// A link in the vault and the note it leads to (Alias.md -> Target.md), one
// in a shade tab and the other in a sticky note, either way round. The user
// types in the tab and in the sticky note by turns, the next click 0.05 to
// 0.3 s after the last key: both show every word, the note's file holds them
// all (the link stays a link), and no conflict is told or kept in a copy.
TEST_F(StickyNotesOnX11, ALinkAndItsNoteInATabAndAStickyNoteAreOneNote)
{
    startWindowManager();
    const QString target = writeNote(QStringLiteral("Target.md"), "# Target\n\nfirst\n");
    const QString link = vault.filePath(QStringLiteral("Alias.md"));
    ASSERT_TRUE(QFile::link(QStringLiteral("Target.md"), link));
    ShadeWindowController& shade = make();
    NoteStore& store = services->noteStore();
    shade.expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade.isOpen() && !shade.isAnimating(); }));
    struct Shape {
        QString name;
        QString tab;
        QString sticky;
    };
    const QList<Shape> shapes{
        {QStringLiteral("the link in the tab"), link, target},
        {QStringLiteral("the link in the sticky note"), target, link},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name.toStdString());
        store.tabs().openTab(QUrl::fromLocalFile(shape.tab));
        shade.stickyNoteCoordinator()->openURLAsFloatingNote(QUrl::fromLocalFile(shape.sticky), 0);
        ASSERT_EQ(shade.stickyNotes().stickyNotes().size(), 1);
        StickyNoteWindowController& note = *shade.stickyNotes().stickyNotes().first();
        note.setFrame(QRectF(340, 510, 340, 260)); // below the shade, wherever the cascade stands
        ASSERT_TRUE(waitUntil([&] { return client->isMapped(xcb_window_t(note.window()->winId())); }));
        ASSERT_TRUE(waitUntil([&] { return frameOf(*note.window()) == note.frame().toRect(); }));
        QString expected = QString::fromUtf8(fileBytes(target));
        ASSERT_TRUE(waitUntil([&] { return shadeEditor(shade) && shadeEditor(shade)->text() == expected; }));
        EditorTextView* const views[] = {shadeEditor(shade), note.contentView().editor()->textView()};
        int turn = 0;
        for (const char* delay : {"0.05", "0.15", "0.3"}) {
            for (EditorTextView* view : views) {
                const QString word = QStringLiteral("word%1 ").arg(++turn);
                const QPoint at = view->mapToGlobal(view->rect().center());
                ASSERT_TRUE(server().xdotoolAlongside({QStringLiteral("sleep"), QString::fromLatin1(delay),
                                                       QStringLiteral("mousemove"), number(at.x()), number(at.y()),
                                                       QStringLiteral("click"), QStringLiteral("1")}));
                ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == view; })) << word.toStdString();
                ASSERT_TRUE(server().xdotoolAlongside(
                    {QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("type"), word}));
                expected += word;
            }
        }
        EXPECT_TRUE(waitUntil([&] { return views[0]->text() == expected && views[1]->text() == expected; }))
            << "tab: " << views[0]->text().toStdString() << "\nsticky note: " << views[1]->text().toStdString();
        EXPECT_TRUE(waitUntil([&] { return fileBytes(target) == expected.toUtf8(); })) << fileBytes(target).toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "a save put a file in the link's place";
        EXPECT_FALSE(store.mergeConflict().has_value());
        EXPECT_EQ(note.fileContent().notice(), QString());
        EXPECT_EQ(conflictCopies(vault.path(), QStringLiteral("Target")) + conflictCopies(vault.path(), QStringLiteral("Alias")),
                  QStringList());
        note.close();
        ASSERT_TRUE(waitUntil([&] { return shade.stickyNotes().stickyNotes().isEmpty(); }));
    }
}

// Words typed in a note or kept beside it: the file and its conflict copies.
bool keptBesideOrIn(const QString& path, const QByteArray& words)
{
    if (fileBytes(path).contains(words))
        return true;
    const QFileInfo info(path);
    for (const QString& copy : conflictCopies(info.absolutePath(), info.completeBaseName())) {
        if (fileBytes(info.dir().filePath(copy)).contains(words))
            return true;
    }
    return false;
}

// The user's click on a point of the screen `seconds` after another program
// appended `bytes` to the note: one second process does both, so the click
// comes that long after the write, as a user's would.
void appendThenClick(const XvfbServer& server, const QString& path, const QByteArray& bytes, double seconds,
                     QPoint at)
{
    QProcess both;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.displayName()));
    both.setProcessEnvironment(environment);
    both.start(QStringLiteral("sh"),
               {QStringLiteral("-c"),
                QStringLiteral("printf '%s' \"$1\" >> \"$2\" && sleep \"$3\" && xdotool mousemove \"$4\" \"$5\" click 1"),
                QStringLiteral("writer"), QString::fromUtf8(bytes), path, QString::number(seconds), number(at.x()),
                number(at.y())});
    ASSERT_TRUE(both.waitForFinished(10000));
    ASSERT_EQ(both.exitCode(), 0);
}

TabItem* tabOf(ShadeWindowController& shade, const QUrl& url)
{
    for (TabItem* tab : shade.window().findChildren<TabItem*>()) {
        if (tab->url() == url && tab->isVisible())
            return tab;
    }
    return nullptr;
}

// The note in a floating sticky note and in a shade tab behind Recent Notes:
// the user types in the sticky note, another program appends a line, and the
// user clicks the note's tab 0.05 to 0.3 s later. Each time the other
// program's line and every typed word are kept (the file holds the line; a
// typed word it does not hold is in a conflict copy beside it).
TEST_F(StickyNotesOnX11, ClickingTheNotesTabRightAfterAnOutsideWriteLosesNoLine)
{
    startWindowManager();
    const QString path = writeNote(QStringLiteral("Switch.md"), "# Switch\n\n");
    const QUrl url = QUrl::fromLocalFile(path);
    const QUrl page = TabAddress::pluginURL(QStringLiteral("builtin.recent"), QStringLiteral("Recent Notes"));
    ShadeWindowController& shade = make();
    NoteStore& store = services->noteStore();
    store.tabs().openTab(url);
    store.tabs().openTab(page);
    shade.expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade.isOpen() && !shade.isAnimating(); }));
    shade.stickyNoteCoordinator()->openURLAsFloatingNote(url, 0);
    ASSERT_EQ(shade.stickyNotes().stickyNotes().size(), 1);
    StickyNoteWindowController& note = *shade.stickyNotes().stickyNotes().first();
    EditorTextView* view = note.contentView().editor()->textView();

    QStringList typed;
    QStringList appended;
    const QList<double> delays{0.05, 0.1, 0.15, 0.2, 0.3};
    for (const double delay : delays) {
        SCOPED_TRACE(delay);
        store.tabs().openTab(page);
        note.window()->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == view; })) << "the sticky note has the keys";
        const QString word = QStringLiteral("typed%1").arg(typed.size());
        ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
        ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), word + u' '})));
        ASSERT_TRUE(waitUntil([&] { return note.fileContent().text().contains(word); }));
        typed.append(word);
        TabItem* tab = tabOf(shade, url);
        ASSERT_NE(tab, nullptr) << "the note's tab is not shown";
        const QString line = QStringLiteral("\nother%1\n").arg(appended.size());
        appended.append(line.trimmed());
        appendThenClick(server(), path, line.toUtf8(), delay, tab->mapToGlobal(tab->rect().center()));
        ASSERT_TRUE(waitUntil([&] { return store.selectedURL() == url; })) << "the click did not switch the tab";
        store.flushPendingWrites();
        note.fileContent().flushPendingSave();
        for (const QString& each : std::as_const(typed))
            EXPECT_TRUE(keptBesideOrIn(path, each.toUtf8())) << each.toStdString() << " is lost";
        for (const QString& other : std::as_const(appended))
            EXPECT_TRUE(fileBytes(path).contains(other.toUtf8()))
                << other.toStdString() << " is lost: " << fileBytes(path).toStdString();
    }
}

// Another program puts a folder in the place of the note the shade shows;
// the user goes on typing in the shade. The words are on disk at once, in a
// copy beside the note that the toast names, and Ctrl+Q's dialog (the quit
// from the menu) names that file too.
TEST_F(StickyNotesOnX11, TextTypedOverAFolderInTheNotesPlaceIsKeptInANamedCopy)
{
    const QString path = writeNote(QStringLiteral("Place.md"), "# Place\n\nmilk\n");
    ShadeWindowController& shade = make();
    delegate.setShadeController(&shade);
    NoteStore& store = services->noteStore();
    store.tabs().openTab(QUrl::fromLocalFile(path));
    shade.expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade.isOpen() && !shade.isAnimating(); }));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &shade.window(); }));
    MarkdownEditorView* editor = nullptr;
    for (MarkdownEditorView* candidate : shade.window().findChildren<MarkdownEditorView*>()) {
        if (candidate->isVisible())
            editor = candidate;
    }
    ASSERT_NE(editor, nullptr);
    EditorTextView* view = editor->textView();
    ASSERT_TRUE(click(view->mapToGlobal(view->rect().center())));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == view; })) << "the shade's editor has the keys";

    QProcess replace;
    replace.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("rm \"$1\" && mkdir \"$1\""),
                                         QStringLiteral("replace"), path});
    ASSERT_TRUE(replace.waitForFinished(10000));
    ASSERT_EQ(replace.exitCode(), 0);
    QStringList toasts;
    QObject::connect(&appState, &AppState::toastMessageChanged, &appState,
                     [&] { toasts.append(appState.toastMessage()); });
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("eggs")})));
    ASSERT_TRUE(waitUntil([&] { return store.editingContent().contains(QStringLiteral("eggs")); }));

    const auto keptCopy = [&]() -> QString {
        for (const QString& copy : conflictCopies(vault.path(), QStringLiteral("Place"))) {
            if (fileBytes(vault.filePath(copy)).contains("milk\neggs"))
                return vault.filePath(copy);
        }
        return {};
    };
    ASSERT_TRUE(waitUntil([&] { return !keptCopy().isEmpty(); })) << "the typed word lives only in memory";
    const QString copy = keptCopy();
    EXPECT_TRUE(waitUntil([&] {
        return std::any_of(toasts.cbegin(), toasts.cend(), [&](const QString& toast) { return toast.contains(copy); });
    })) << "no notice names " << copy.toStdString() << ": " << toasts.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir()) << "the folder was written over";

    QString dialog;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            dialog = box->text();
            box->close();
        }
    });
    poll.start(20);
    // What the menu's Quit (Ctrl+Q) does, but for the end of the event loop,
    // which would end every later test's loops as well.
    QTimer::singleShot(0, &delegate, [&] { delegate.showQuitFailures(delegate.applicationWillTerminate()); });
    ASSERT_TRUE(waitUntil([&] { return !dialog.isEmpty(); }, 30000)) << "no dialog at quit";
    EXPECT_TRUE(dialog.contains(copy)) << dialog.toStdString();
}

// The folder of a sticky note's file refuses writes (read-only) while the
// user types: the words are written at once to a copy in the application's
// data folder, the note names that file where the user types, and the quit
// dialog names it too.
TEST_F(StickyNotesOnX11, TextTypedIntoARefusingFolderIsKeptInANamedCopy)
{
    QDir(vault.path()).mkpath(QStringLiteral("locked"));
    const QString path = writeNote(QStringLiteral("locked/Shut.md"), "# Shut\n\nmilk\n");
    ShadeWindowController& shade = make();
    delegate.setShadeController(&shade);
    StickyNoteWindowController* opened = openFocused(shade, path);
    ASSERT_NE(opened, nullptr);
    StickyNoteWindowController& note = *opened;
    SaveTest::ReadOnlyFolder readOnly(vault.filePath(QStringLiteral("locked")));
    ASSERT_TRUE(readOnly.applied()) << "this system cannot make a folder read-only";

    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("eggs")})));
    const QString dataFolder = AppPaths::applicationDataFolder();
    const auto keptCopy = [&]() -> QString {
        for (const QString& copy : conflictCopies(dataFolder, QStringLiteral("Shut"))) {
            if (fileBytes(dataFolder + u'/' + copy).contains("milk\neggs"))
                return dataFolder + u'/' + copy;
        }
        return {};
    };
    ASSERT_TRUE(waitUntil([&] { return !keptCopy().isEmpty(); })) << "the typed word lives only in memory";
    const QString copy = keptCopy();
    QLabel& status = note.contentView().statusLine();
    EXPECT_TRUE(waitUntil([&] { return status.isVisible() && status.text().contains(copy); }))
        << "the note does not name " << copy.toStdString() << ": " << status.text().toStdString();
    EXPECT_EQ(fileBytes(path), "# Shut\n\nmilk\n");

    QString dialog;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            dialog = box->text();
            box->close();
        }
    });
    poll.start(20);
    // What the menu's Quit (Ctrl+Q) does, but for the end of the event loop,
    // which would end every later test's loops as well.
    QTimer::singleShot(0, &delegate, [&] { delegate.showQuitFailures(delegate.applicationWillTerminate()); });
    ASSERT_TRUE(waitUntil([&] { return !dialog.isEmpty(); }, 30000)) << "no dialog at quit";
    EXPECT_TRUE(dialog.contains(copy)) << dialog.toStdString();
    readOnly.release();
}

// A sticky note alone on a note whose first line another program writes over
// in place twenty times a second: each line typed reaches the file while that program goes
// on, and no conflict is told though the two never touch the same line.
TEST_F(StickyNotesOnX11, LinesTypedWhileAnotherProgramNeverStopsReachTheFile)
{
    const QString path = writeNote(QStringLiteral("Ticking.md"), "tick 0000\nmilk\n");
    ShadeWindowController& shade = make();
    StickyNoteWindowController* opened = openFocused(shade, path);
    ASSERT_NE(opened, nullptr);
    StickyNoteWindowController& note = *opened;

    QProcess writer;
    writer.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("i=0; while [ $i -lt 600 ]; do printf 'tick %04d' $i "
                                 "| dd of=\"$1\" conv=notrunc status=none; i=$((i+1)); sleep 0.05; done"),
                  QStringLiteral("writer"), path});
    ASSERT_TRUE(writer.waitForStarted());
    for (int line = 0; line < 3; ++line) {
        const QString word = QStringLiteral("typed%1").arg(line);
        ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
        ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), word})));
        ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("Return")})));
        EXPECT_TRUE(waitUntil([&] { return fileBytes(path).contains(word.toUtf8() + '\n'); }, 20000))
            << word.toStdString() << " is not on disk: " << fileBytes(path).toStdString();
        EXPECT_EQ(writer.state(), QProcess::Running) << "the other program stopped before the line was written";
    }
    writer.kill();
    writer.waitForFinished();
    EXPECT_FALSE(note.contentView().statusLine().text().contains(QStringLiteral("Changed on disk")))
        << note.contentView().statusLine().text().toStdString();
}

// Another program writes 50 MB of text over the note, in place, while the
// words just typed still wait for their save. The window is not held by the
// read or the merge, the words are kept beside the file, the big file is left
// as the other program wrote it, and the note tells on screen that it cannot
// be edited here (the shade may be closed: no toast of its would be seen).
TEST_F(StickyNotesOnX11, AFiftyMegabyteFileOverTheNoteLosesNoWordAndIsTold)
{
    const QString path = writeNote(QStringLiteral("Big.md"), "# Big\n\ntea\n");
    ShadeWindowController& shade = make();
    StickyNoteWindowController* opened = openFocused(shade, path);
    ASSERT_NE(opened, nullptr);
    StickyNoteWindowController& note = *opened;

    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("cake")})));
    QProcess writer;
    writer.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                        QStringLiteral("yes 'lorem ipsum dolor sit amet' | head -c 52428800 > \"$1\""),
                                        QStringLiteral("writer"), path});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0);

    QLabel& status = note.contentView().statusLine();
    // The save's check and then the note's own read and weigh the 50 MB each
    // (about 8 s on a quiet machine, several times that on a busy one).
    EXPECT_TRUE(waitUntil([&] { return status.text().contains(QStringLiteral("too large to edit")); }, 90000))
        << "the note does not say why it cannot be edited: \"" << status.text().toStdString() << "\"";
    EXPECT_TRUE(status.isVisible());
    EXPECT_TRUE(keptBesideOrIn(path, "tea\ncake")) << "the typed word is kept nowhere";
    EXPECT_EQ(QFileInfo(path).size(), 52428800) << "the other program's file was written over";
    EXPECT_TRUE(waitUntil([&] { return status.height() >= status.heightForWidth(status.width()); }))
        << "the notice is cut off";
    note.window()->repaint();
    client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("sticky-fifty-megabytes")));

    // Expanding builds a new editor on the same text: it says so as well,
    // though the line was rewritten while no editor was there.
    note.stickyState().onToggleCollapse(false);
    note.fileContent().setNotice({});
    note.stickyState().onToggleCollapse(false);
    ASSERT_NE(note.contentView().editor(), nullptr);
    EXPECT_TRUE(status.text().contains(QStringLiteral("too large to edit"))) << status.text().toStdString();
}

// A minute of another program appending to the note 20 times a second while
// the user types in it: its own CTest entry, since the minute is the point.
class StickyNoteUnderSteadyOutsideWrites : public StickyNotesOnX11 {};

// Each word typed ends up in the file or in a conflict copy beside it, and
// the window keeps taking keys all the while.
TEST_F(StickyNoteUnderSteadyOutsideWrites, EveryWordTypedIsKeptInTheFileOrBesideIt)
{
    const QString path = writeNote(QStringLiteral("Busy.md"), "# Busy\n\n");
    ShadeWindowController& shade = make();
    StickyNoteWindowController* opened = openFocused(shade, path);
    ASSERT_NE(opened, nullptr);
    StickyNoteWindowController& note = *opened;
    EditorTextView* view = note.contentView().editor()->textView();

    QProcess writer;
    writer.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("i=0; while [ $i -lt 1200 ]; do printf 'o%d\\n' $i >> \"$1\"; i=$((i+1)); sleep 0.05; done"),
                  QStringLiteral("writer"), path});
    ASSERT_TRUE(writer.waitForStarted());
    QStringList typed;
    while (writer.state() != QProcess::NotRunning) {
        const QString word = QStringLiteral("w%1z").arg(typed.size());
        ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
        ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), word + u' '})));
        typed.append(word);
        // The keys are taken (the note shows them, or a conflict already
        // kept them beside the file) before the next word comes.
        ASSERT_TRUE(waitUntil([&] { return view->text().contains(word) || keptBesideOrIn(path, word.toUtf8()); }, 20000))
            << "the window did not take " << word.toStdString();
    }
    ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit);
    ASSERT_GT(typed.size(), 10) << "the run was too short to mean anything";
    ASSERT_TRUE(waitUntil([&] { return note.fileContent().saveState() == FileContentBinding::SaveState::saved; }, 20000));
    note.fileContent().flushPendingSave();
    for (const QString& word : std::as_const(typed))
        EXPECT_TRUE(keptBesideOrIn(path, word.toUtf8())) << word.toStdString() << " is lost";
}

// Keys held down give a run of one character. Another program's line written
// above the caret then reaches the note as a reload; the caret keeps its
// place at the end of the run (the text before it is the same), so the next
// keys follow the run instead of landing inside it.
TEST_F(StickyNotesOnX11, AReloadAboveARunOfOneKeyKeepsTheCaretAtItsEnd)
{
    const QString path = writeNote(QStringLiteral("Keys.md"), "# Keys\n\ntea\n");
    ShadeWindowController& shade = make();
    StickyNoteWindowController* opened = openFocused(shade, path);
    ASSERT_NE(opened, nullptr);
    StickyNoteWindowController& note = *opened;
    EditorTextView* view = note.contentView().editor()->textView();

    const QString run(70, u'x');
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
    ASSERT_TRUE(server().xdotool(
        xdo({QStringLiteral("key"), QStringLiteral("--repeat"), number(int(run.size())), QStringLiteral("x")})));
    const QByteArray typed = "# Keys\n\ntea\n" + run.toUtf8();
    ASSERT_TRUE(waitUntil([&] { return fileBytes(path) == typed; })) << "the run is saved";

    writeAsSecondProcess(path, "# Keys\n\nmilk\ntea\n" + run.toUtf8(), false);
    ASSERT_TRUE(waitUntil([&] { return view->text() == QStringLiteral("# Keys\n\nmilk\ntea\n") + run; }))
        << "the other program's line is shown";
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("END")})));
    EXPECT_TRUE(waitUntil([&] { return fileBytes(path) == "# Keys\n\nmilk\ntea\n" + run.toUtf8() + "END"; }))
        << "the keys landed away from the caret: " << fileBytes(path).toStdString();
}

// The user types at the end of the note's last line, which has no line break,
// and another program's version writes a line above and ends the note with a
// line break: whether that version meets the words typed (a conflict, which
// keeps them in a copy) or comes after their save, the user's line is still
// in it, and the next words continue that line instead of starting a new one.
TEST_F(StickyNotesOnX11, AFinalLineBreakFromElsewhereLeavesTheNextWordsOnTheUsersLine)
{
    const QString path = writeNote(QStringLiteral("Tea.md"), "# Tea\n\ngreen");
    ShadeWindowController& shade = make();
    StickyNoteWindowController* opened = openFocused(shade, path);
    ASSERT_NE(opened, nullptr);
    StickyNoteWindowController& note = *opened;
    EditorTextView* view = note.contentView().editor()->textView();

    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral(" sencha")})));
    writeAsSecondProcess(path, "# Tea\n\nblack\ngreen\n", false);
    ASSERT_TRUE(waitUntil([&] { return view->text() == QStringLiteral("# Tea\n\nblack\ngreen\n"); }))
        << "the other version is not shown: " << view->text().toStdString();
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral(" jasmine")})));
    EXPECT_TRUE(waitUntil([&] { return fileBytes(path) == "# Tea\n\nblack\ngreen jasmine\n"; }))
        << "the words left the user's line: " << fileBytes(path).toStdString();
}

// Another program deletes the note while a sticky note shows it, the next
// keys make the file again, and the user renames the note in the app: the
// sticky note follows the new name with its one file and document (its later
// keys never make a second file under the old name), its title bar and window
// title name the new file, and the list of open notes names it too, so a run
// that ends without closing anything (a kill) brings the note back.
TEST_F(StickyNotesOnX11, ANoteMadeAgainByTypingFollowsARenameInTheApp)
{
    const QString path = writeNote(QStringLiteral("Errands.md"), "# Errands\n\nmilk\n");
    ShadeWindowController& shade = make();
    StickyNoteWindowController* opened = openFocused(shade, path);
    ASSERT_NE(opened, nullptr);
    StickyNoteWindowController& note = *opened;

    QProcess remover;
    remover.start(QStringLiteral("rm"), {path});
    ASSERT_TRUE(remover.waitForFinished(10000));
    ASSERT_EQ(remover.exitCode(), 0);
    ASSERT_TRUE(waitUntil([&] { return note.fileContent().loadState() == FileContentBinding::LoadState::missing; }));
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("key"), QStringLiteral("ctrl+End")})));
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral("eggs")})));
    ASSERT_TRUE(waitUntil([&] { return fileBytes(path) == "# Errands\n\nmilk\neggs"; }))
        << "the keys did not make the file again: " << fileBytes(path).toStdString();
    // The sidebar's rescan has found the file again before the user renames it.
    NoteStore& store = services->noteStore();
    store.rescan();

    const std::optional<QUrl> renamed = store.operations().renameFile(QUrl::fromLocalFile(path), QStringLiteral("Shopping"));
    ASSERT_TRUE(renamed.has_value());
    const QString newPath = renamed->toLocalFile();
    EXPECT_EQ(note.fileURL().toLocalFile(), newPath);
    ASSERT_TRUE(server().xdotool(xdo({QStringLiteral("type"), QStringLiteral(" jam")})));
    EXPECT_TRUE(waitUntil([&] { return fileBytes(newPath) == "# Errands\n\nmilk\neggs jam"; }))
        << "the keys after the rename are not in the renamed file: " << fileBytes(newPath).toStdString();
    note.fileContent().flushPendingSave();
    EXPECT_FALSE(QFileInfo::exists(path)) << "a second file was made under the old name";

    EXPECT_EQ(note.contentView().titleBar().nameLabel()->text(), QStringLiteral("Shopping"));
    EXPECT_EQ(note.window()->windowTitle(), QStringLiteral("Shopping"));
    const QVariantList stored = prefs->defaults().object(StickyNotes::settingsKey).toList();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().toMap().value(QStringLiteral("fileURL")).toString(), newPath);

    // No close, no quit: what the list held when the run ended is what comes back.
    controller.reset();
    services.reset();
    ShadeWindowController& again = make();
    ASSERT_EQ(again.stickyNotes().stickyNotes().size(), 1) << "the renamed note is not restored";
    StickyNoteWindowController& back = *again.stickyNotes().stickyNotes().first();
    EXPECT_EQ(back.fileURL().toLocalFile(), newPath);
    EXPECT_EQ(back.contentView().titleBar().nameLabel()->text(), QStringLiteral("Shopping"));
}

} // namespace
