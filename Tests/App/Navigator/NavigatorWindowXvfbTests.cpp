// The navigator's window on a real X server with a window manager: the
// floating window gives way to another program's window but not to its own
// confirmation, and frames and the divider come back in a new window.
#include "App/Editor/EditorOnScreenFixture.h"
#include "MirelNotes/Navigator/NavigatorFolderWatch.h"
#include "MirelNotes/Navigator/NavigatorSplitPane.h"
#include "MirelNotes/Navigator/NavigatorView.h"
#include "MirelNotes/Navigator/NavigatorWindowController.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Navigator/NavigatorFrame.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/App/X11TestClient.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSplitter>

namespace {

class NavigatorOnScreen : public EditorOnScreen {
protected:
    void SetUp() override
    {
        EditorOnScreen::SetUp();
        if (!serverReady())
            return;
        startWindowManager();
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 0, prefs.get(), documents);
        store->start();
        MirelTest::waitForTreeWalks(*store);
        QFile note(store->vaultURL().toLocalFile() + QStringLiteral("/Listed.md"));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("# Listed\n\nA note, so the list and the preview show.\n");
        note.close();
        store->rescan();
    }
    void TearDown() override
    {
        controller.reset();
        store.reset();
        MirelTest::settle({.waitForWorkers = true, .deferredDeletes = true});
        EditorOnScreen::TearDown();
    }

    NavigatorWindowController& open(NavigatorWindowMode mode)
    {
        controller.reset();
        controller = std::make_unique<NavigatorWindowController>(*store, *prefs, appState, imageLoader, revealer.revealer,
                                                                 *standardDefaults, mode);
        controller->bringForward();
        controller->setContentVisible(true);
        // A window manager still settling in can drop a map request: ask again.
        bool exposed = QTest::qWaitForWindowExposed(&controller->panel(), patienceMs / 3);
        for (int attempt = 0; attempt < 2 && !exposed; ++attempt) {
            controller->panel().hide();
            controller->bringForward();
            exposed = QTest::qWaitForWindowExposed(&controller->panel(), patienceMs / 3);
        }
        EXPECT_TRUE(exposed);
        return *controller;
    }
    // Asks for the focus until the window has it, as a busy window manager may take a while.
    bool activate(QWidget& target) const
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            target.activateWindow();
            if (waitUntil([&target] { return target.isActiveWindow(); }, 3000))
                return true;
        }
        return false;
    }
    void placeAndSettle(const QRect& frame) const
    {
        controller->panel().setGeometry(frame);
        EXPECT_TRUE(eventually([this, frame] { return controller->panel().geometry() == frame; }))
            << "the window manager placed it elsewhere";
        X11TestClient probe(server().displayName());
        EXPECT_TRUE(probe.caughtUp(xcb_window_t(controller->panel().winId())))
            << "the test reads the window manager's answers to the move";
    }
    QString storedFrame(NavigatorWindowMode mode) const
    {
        return standardDefaults->object(NavigatorWindowController::frameKey(mode)).toString();
    }
    // The user drags the divider by `offset` pixels with the pointer.
    void dragDivider(int offset) const
    {
        QSplitterHandle* handle = controller->view().split().splitter().handle(1);
        ASSERT_NE(handle, nullptr);
        const QPoint from = handle->mapToGlobal(handle->rect().center());
        const QPoint to = from + QPoint(offset, 0);
        EXPECT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(from.x()),
                                      QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1")}));
        EXPECT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(from.x() + offset / 2),
                                      QString::number(to.y())}));
        EXPECT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()),
                                      QStringLiteral("mouseup"), QStringLiteral("1")}));
    }

    AppState appState;
    ImageLoader imageLoader;

    RecordingRevealer revealer;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    std::unique_ptr<NavigatorWindowController> controller;
};

TEST_F(NavigatorOnScreen, TheFloatingWindowGivesWayToAnotherProgramButNotToItsOwnConfirmation)
{
    if (!serverReady())
        return;
    NavigatorWindowController& navigator = open(NavigatorWindowMode::floating);
    placeAndSettle(QRect(500, 80, 700, 450));
    ASSERT_TRUE(activate(navigator.panel()));

    QMessageBox confirmation(QMessageBox::Warning, QStringLiteral("Restore this version?"),
                             QStringLiteral("Restore this version?"), QMessageBox::Cancel, &navigator.panel());
    confirmation.setWindowModality(Qt::WindowModal);
    confirmation.show();
    ASSERT_TRUE(activate(confirmation));
    X11TestClient probe(server().displayName());
    ASSERT_TRUE(probe.caughtUp(xcb_window_t(navigator.panel().winId()))) << "the test reads the focus changes";
    EXPECT_TRUE(navigator.panel().isVisible()) << "its own confirmation keeps it";
    EXPECT_TRUE(navigator.navState().isVisible());
    saveScreenshot(QStringLiteral("navigator-floating-confirmation"), QRect(0, 0, 1280, 800));
    confirmation.hide();
    ASSERT_TRUE(activate(navigator.panel()));

    X11TestClient other(server().displayName());
    const xcb_window_t elsewhere = other.openWindow(QRect(40, 560, 300, 180));
    ASSERT_TRUE(eventually([&other, elsewhere] { return other.isMapped(elsewhere); }));
    // The user clicks into the other program's window.
    for (int attempt = 0; attempt < 5 && navigator.panel().isVisible(); ++attempt) {
        const std::optional<QRect> frame = other.frame(elsewhere);
        ASSERT_TRUE(frame.has_value());
        EXPECT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(frame->center().x()),
                                      QString::number(frame->center().y()), QStringLiteral("click"),
                                      QStringLiteral("1")}));
        waitUntil([&navigator] { return !navigator.panel().isVisible(); }, 3000);
    }
    EXPECT_FALSE(navigator.panel().isVisible()) << "another program's navigator takes over";
    EXPECT_FALSE(navigator.navState().isVisible());
    EXPECT_EQ(navigator.folderWatch().watcher(), nullptr) << "hidden: nothing watched";
}

TEST_F(NavigatorOnScreen, FramesPerModeAndTheDividerComeBackInANewWindow)
{
    if (!serverReady())
        return;
    const QList<std::pair<NavigatorWindowMode, QRect>> frames = {
        {NavigatorWindowMode::normal, QRect(60, 70, 900, 500)},
        {NavigatorWindowMode::floating, QRect(200, 120, 800, 460)},
    };
    for (const auto& [mode, frame] : frames) {
        open(mode);
        placeAndSettle(frame);
        EXPECT_EQ(storedFrame(mode), NavigatorFrame::formatFrame(QRectF(frame))) << rawValue(mode).toStdString();
    }
    for (const auto& [mode, frame] : frames) {
        NavigatorWindowController& navigator = open(mode);
        EXPECT_TRUE(eventually([&navigator, frame] { return navigator.panel().geometry() == frame; }))
            << rawValue(mode).toStdString() << " came back at "
            << NavigatorFrame::formatFrame(QRectF(navigator.panel().geometry())).toStdString();
    }

    // The divider, dragged by the user in the normal window, holds its place in the next one.
    NavigatorWindowController& navigator = open(NavigatorWindowMode::normal);
    ASSERT_TRUE(eventually([&navigator] { return navigator.view().split().isVisible(); }));
    ASSERT_TRUE(activate(navigator.panel()));
    const int before = navigator.view().split().shownFirstSize();
    dragDivider(-120);
    ASSERT_TRUE(eventually([&navigator, before] { return navigator.view().split().shownFirstSize() != before; }));
    const int dragged = navigator.view().split().shownFirstSize();
    EXPECT_NEAR(dragged, before - 120, 3);
    ASSERT_TRUE(eventually([this, dragged] {
        return standardDefaults->object(QStringLiteral("navigatorSplitWidth")).toDouble() == dragged;
    })) << "committed a moment after the drag";
    saveScreenshot(QStringLiteral("navigator-divider-dragged"), QRect(0, 0, 1280, 800));

    NavigatorWindowController& again = open(NavigatorWindowMode::floating);
    EXPECT_DOUBLE_EQ(again.navState().splitWidth(), double(dragged));
    ASSERT_TRUE(eventually([&again] { return again.view().split().isVisible(); }));
    EXPECT_TRUE(eventually([&again, dragged] { return again.view().split().shownFirstSize() == dragged; }))
        << again.view().split().shownFirstSize();
}

// In window mode the shade is an ordinary window the user works in; the
// normal navigator opened from it comes up above it with the keys.
TEST_F(NavigatorOnScreen, TheNormalWindowOpensAboveTheWindowTheUserWorksIn)
{
    if (!serverReady())
        return;
    QWidget shadeWindow;
    shadeWindow.setWindowTitle(QStringLiteral("Mirel Notes"));
    shadeWindow.setGeometry(100, 100, 900, 600);
    // A window manager still settling in can drop a map request: ask again.
    bool exposed = false;
    for (int attempt = 0; attempt < 3 && !exposed; ++attempt) {
        shadeWindow.hide();
        shadeWindow.show();
        exposed = QTest::qWaitForWindowExposed(&shadeWindow, patienceMs / 3);
    }
    ASSERT_TRUE(exposed);
    ASSERT_TRUE(activate(shadeWindow));
    // The user's last click went into it: its user time is the newest.
    const QPoint inside = shadeWindow.mapToGlobal(QPoint(450, 300));
    ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(inside.x()),
                                  QString::number(inside.y()), QStringLiteral("click"), QStringLiteral("1")}));

    controller = std::make_unique<NavigatorWindowController>(*store, *prefs, appState, imageLoader, revealer.revealer,
                                                             *standardDefaults, NavigatorWindowMode::normal);
    controller->panel().setGeometry(300, 200, 700, 450);
    controller->bringForward();
    controller->setContentVisible(true);
    EXPECT_TRUE(eventually([this] { return controller->panel().isActiveWindow(); })) << "the navigator has the keys";
    X11TestClient pager(server().displayName());
    const auto above = [&] {
        const QList<quint32> stacking = pager.property32(pager.root(), "_NET_CLIENT_LIST_STACKING");
        const qsizetype navigator = stacking.indexOf(quint32(controller->panel().winId()));
        const qsizetype shade = stacking.indexOf(quint32(shadeWindow.winId()));
        return navigator >= 0 && shade >= 0 && navigator > shade;
    };
    EXPECT_TRUE(eventually(above)) << "the navigator is stacked above the shade's window";
    saveScreenshot(QStringLiteral("navigator-above-window-mode"), QRect(0, 0, 1280, 800));
}

} // namespace
