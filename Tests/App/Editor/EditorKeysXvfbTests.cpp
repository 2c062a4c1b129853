// The editor's keys as the X server delivers them: real key codes, the
// desktop's shortcut matching and the input method's dead keys.
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Holds the window, the editor and the objects the editor is built from. When the server is not
// ready, SetUp leaves prefs null, so each test must check serverReady() and return before calling
// show(), which dereferences it.
class EditorKeysOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        // The layout is a setting of the X server, not of this process, so it is set for each
        // test; the dead key test switches it to another variant.
        ASSERT_TRUE(server().run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
        // A random prefix keeps each test's preferences apart from those of other tests and runs.
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                                 QStringLiteral("editor.x11.") + QUuid::createUuid().toString(QUuid::Id128));
        prefs->setBodyFontName(QStringLiteral("DejaVu Sans"));
        prefs->setTheme(Theme::light);
    }

    void TearDown() override
    {
        // Deletes the editor along with its window while the preferences, app state and image
        // loader it was built from still exist. The editor pointer is not valid after this.
        window.reset();
    }

    // A window whose menu-like action also claims Ctrl+K, as the shell's do.
    EditorTextView& show(const QString& text)
    {
        window = std::make_unique<QMainWindow>();
        auto* action = new QAction(window.get());
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        QObject::connect(action, &QAction::triggered, [this] { ++menuTriggers; });
        window->addAction(action);
        // The window takes ownership on the next line; the member is only a borrowed pointer.
        editor = new MarkdownEditorView(appState, {*prefs, imageLoader}, text, EditorOptions{});
        window->setCentralWidget(editor);
        // The position matters: the click at (300, 300) below has to land inside this rectangle,
        // which spans 100 to 700 across and 100 to 500 down.
        window->setGeometry(100, 100, 600, 400);
        window->show();
        EXPECT_TRUE(waitUntil([this] { return window->isVisible() && editor->textView()->isVisible(); }));
        window->activateWindow();
        // A real click gives the view focus, but it also moves the caret, so tests set their
        // selection after show() and not before. The checks here are non-fatal because a fatal one
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(server().xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300"),
                                      QStringLiteral("click"), QStringLiteral("1")}));
        EXPECT_TRUE(waitUntil([this] { return QApplication::focusWidget() == editor->textView(); }));
        return *editor->textView();
    }

    // True means that xdotool ran, not that the editor has handled the key. The event arrives
    // later through the event loop, so callers wait for its effect.
    bool key(const QString& keys) const { return server().xdotool({QStringLiteral("key"), keys}); }

    std::unique_ptr<AppPreferences> prefs;
    AppState appState;
    ImageLoader imageLoader;
    std::unique_ptr<QMainWindow> window;
    MarkdownEditorView* editor = nullptr;
    int menuTriggers = 0;
};

TEST_F(EditorKeysOnX11, CtrlKTogglesInlineCodeAndShiftCtrlZRedoes)
{
    if (!serverReady())
        return;
    EditorTextView& view = show(QStringLiteral("word and more"));
    // Selects "word", the first four characters, so the code marks go around exactly that.
    view.setSelection({0, 4});
    ASSERT_TRUE(key(QStringLiteral("ctrl+k")));
    ASSERT_TRUE(waitUntil([&view] { return view.text() == QStringLiteral("`word` and more"); }))
        << qPrintable(view.text());
    // Checked after the wait for the text, when the key has certainly been handled; checked
    // earlier, zero would prove nothing.
    EXPECT_EQ(menuTriggers, 0);
    ASSERT_TRUE(key(QStringLiteral("ctrl+z")));
    // Waits for the undo to show before sending the redo; otherwise the last check could pass on
    // the text left from the first step.
    ASSERT_TRUE(waitUntil([&view] { return view.text() == QStringLiteral("word and more"); }));
    ASSERT_TRUE(key(QStringLiteral("ctrl+shift+z")));
    EXPECT_TRUE(waitUntil([&view] { return view.text() == QStringLiteral("`word` and more"); }))
        << qPrintable(view.text());
}

TEST_F(EditorKeysOnX11, CtrlYPostsFocusHomePage)
{
    if (!serverReady())
        return;
    int posts = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(Notifications::focusHomePage, &observer,
                                                    [&posts](const QVariantMap&, QObject*) { ++posts; });
    EditorTextView& view = show(QStringLiteral("text"));
    ASSERT_TRUE(key(QStringLiteral("ctrl+y")));
    // Waits for the post first, so the text check after it looks at the view once the key has been
    // handled.
    EXPECT_TRUE(waitUntil([&posts] { return posts == 1; }));
    EXPECT_EQ(view.text(), QStringLiteral("text"));
}

TEST_F(EditorKeysOnX11, ADeadKeyBacktickTakesTheBacktickRule)
{
    if (!serverReady())
        return;
    // The international variant has dead accent keys, which the plain layout set in SetUp lacks.
    // It is chosen before the window is shown and any key is sent.
    ASSERT_TRUE(server().run(QStringLiteral("setxkbmap"), {QStringLiteral("us"), QStringLiteral("intl")}));
    EditorTextView& view = show(QStringLiteral("ab"));
    view.setSelection(TextSelection::caret(1));
    // The dead key alone types nothing; the space that follows turns it into a plain backtick. The
    // editor then adds the closing one and leaves the caret at 2, between them.
    ASSERT_TRUE(key(QStringLiteral("dead_grave")));
    ASSERT_TRUE(key(QStringLiteral("space")));
    EXPECT_TRUE(waitUntil([&view] { return view.text() == QStringLiteral("a``b"); })) << qPrintable(view.text());
    EXPECT_EQ(view.selection(), TextSelection::caret(2));
    EXPECT_TRUE(view.window()->grab().save(MirelTest::screenshotPath(QStringLiteral("editor-dead-key-backtick"))));
}

} // namespace
