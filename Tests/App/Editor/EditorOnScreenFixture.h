#pragma once

#include "MirelNotes/Editor/CaretPopups/CaretPopupController.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/OpenboxSession.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <memory>

// A real editor in a window on the private X server. Keys go through the
// server with xdotool where the keyboard's owner matters. Stacking needs a
// window manager (a bare server keeps no window on top): those tests start
// openbox, which honours positions and keeps windows on top.
class EditorOnScreen : public XvfbAppTest {
protected:
    // Other programs share the machine: a window manager, a window or a key
    // may take seconds to arrive, never this long.
    static constexpr int patienceMs = 20000;
    static bool eventually(const std::function<bool()>& condition) { return waitUntil(condition, patienceMs); }

    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        ASSERT_TRUE(server().run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("popups.x11.")
                                                 + QUuid::createUuid().toString(QUuid::Id128));
        prefs->setBodyFontName(QStringLiteral("DejaVu Sans"));
        prefs->setMonoFontName(QStringLiteral("DejaVu Sans Mono"));
        prefs->setTableFontName(QStringLiteral("DejaVu Sans Mono"));
        prefs->setTheme(Theme::light);
    }

    void TearDown() override
    {
        window.reset();
        openbox.reset();
        client.reset();
    }

    // Called first thing in a test that needs one.
    void startWindowManager()
    {
        ASSERT_TRUE(startManagedDesktop(server().displayName(), client, openbox)) << "openbox is part of debian-packages.txt";
    }

    // The editor in a frameless stays-on-top window, as the shade holds it,
    // focused by a click as a user would.
    MarkdownEditorView& showEditor(const QString& text, const EditorOptions& options = {},
                                   const QRect& frame = QRect(200, 150, 640, 420))
    {
        window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        editor = new MarkdownEditorView(appState, {*prefs, imageLoader}, text, options);
        layout->addWidget(editor);
        window->setGeometry(frame);
        // A window manager still settling in can drop the first map request:
        // ask again rather than wait on a window that will never show.
        bool exposed = false;
        for (int attempt = 0; attempt < 3 && !exposed; ++attempt) {
            window->hide();
            window->show();
            exposed = QTest::qWaitForWindowExposed(window.get(), patienceMs / 3);
        }
        EXPECT_TRUE(exposed);
        if (openbox) {
            EXPECT_TRUE(eventually([this] { return windowManaged(); }));
        }
        // A busy window manager may still be placing the window when the
        // first click lands: click (and ask for activation) until it has it.
        const QPoint inside = window->geometry().center();
        bool focused = false;
        for (int attempt = 0; attempt < 5 && !focused; ++attempt) {
            EXPECT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(inside.x()),
                                          QString::number(inside.y()), QStringLiteral("click"), QStringLiteral("1")}));
            window->activateWindow();
            focused = waitUntil([this] { return window->isActiveWindow() && QApplication::focusWidget() == editor->textView(); },
                                4000);
        }
        EXPECT_TRUE(focused);
        return *editor;
    }

    // The window manager has framed the window (its parent is no longer the root).
    bool windowManaged() const
    {
        xcb_connection_t* connection = xcb_connect(server().displayName().constData(), nullptr);
        bool framed = false;
        if (!xcb_connection_has_error(connection)) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(connection, xcb_query_tree(connection, xcb_window_t(window->winId())), nullptr);
            framed = tree && tree->parent != tree->root;
            free(tree);
        }
        xcb_disconnect(connection);
        return framed;
    }

    EditorTextView& view() const { return *editor->textView(); }
    CaretPopupController& popups() const { return view().caretPopups(); }

    // Keys through the X server: they reach whichever window has the keyboard.
    void typeOnServer(const QString& text)
    {
        EXPECT_TRUE(server().xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}));
    }
    void keyOnServer(const QString& keys)
    {
        EXPECT_TRUE(server().xdotool({QStringLiteral("key"), keys}));
    }
    bool waitForText(const QString& text) const
    {
        return eventually([this, &text] { return view().text() == text; });
    }
    void caret(qsizetype position) const { view().setSelection(TextSelection::caret(position)); }

    // What the screen shows (no compositor: the root window is the picture).
    static QImage screenImage()
    {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }
    void saveScreenshot(const QString& name, const QRect& area) const
    {
        // Whatever was shown last paints before the picture is taken.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                top->repaint();
        }
        QCoreApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(MirelTest::screenshotPath(name));
    }

    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<OpenboxSession> openbox;
    std::unique_ptr<AppPreferences> prefs;
    AppState appState;
    ImageLoader imageLoader;
    std::unique_ptr<QWidget> window;
    MarkdownEditorView* editor = nullptr;
};
