// The preferences window on a private X server without a window manager,
// opened from the running application: its real shade, its keys and its
// stacking among the application's other windows.
#include "MirelNotes/Preferences/PreferencesWindowController.h"

#include "MirelNotes/Preferences/PreferencesView.h"
#include "MirelNotes/Preferences/WorkspaceDot.h"
#include "MirelNotes/Preferences/WorkspaceDotRow.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/ShadeController/StickyNoteCoordinator.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/ImagePreviewPresenter.h"
#include "MirelNotes/Windows/NotePreviewWindows.h"
#include "Support/App/MacLeftovers.h"
#include "Support/App/OpenboxSession.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Runs the real application delegate against the private X server and looks at the outcome through
// a second connection, so the tests judge mapping, stacking and frames by what the server reports
// and not by what Qt believes.
class PreferencesOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Leaves delegate, shade and client null, which is why TearDown tests the delegate before
        // using it.
        if (!serverReady())
            return;
        // A fresh UUID in the suite name keeps the settings of one test from being read by
        // another.
        delegate = std::make_unique<AppDelegate>(MirelTest::settings(), QStringLiteral("preferences.x11.") +
                                                 QUuid::createUuid().toString(QUuid::Id128));
        AppPreferences& prefs = delegate->prefs();
        // Stored before the launch below, so the application finds the vault among its settings
        // when it starts.
        prefs.setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        // Borrowed from the delegate, which owns it. The cast gives null for any other kind of
        // controller, and the assertion then ends SetUp.
        shade = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
        ASSERT_NE(shade, nullptr) << "the delegate builds the real shade";
        client = std::make_unique<X11TestClient>(server().displayName());
    }
    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
    }

    // The delegate's preferences window, made by its first opening.
    bool windowMade() const { return delegate->preferencesWindow() != nullptr; }
    // Dereferences the controller, so it is valid only after openPreferences() or once
    // windowMade() is true.
    QWidget& window() const { return delegate->preferencesWindow()->window(); }
    PreferencesView* content() const { return delegate->preferencesWindow()->view(); }
    // Our top-level windows as the server stacks them, bottom first.
    QList<xcb_window_t> stacking() const { return client->windowsOfProcess(QCoreApplication::applicationPid()); }
    // Returns xdotool arguments that can be appended to others and run in one call. The pause
    // after the move keeps successive positions apart in time, so that a drag visits its stops one
    // by one.
    static QStringList moveTo(QPoint point)
    {
        return {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                QStringLiteral("sleep"), QStringLiteral("0.25")};
    }
    static QPoint centreOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }
    // Names the workspaces "W0", "W1", … in their order, opens the window on
    // the workspaces' tab and hands back its row of dots.
    const WorkspaceDotRow* openWorkspaceDots(QList<WorkspaceConfig>& workspaces)
    {
        // Writes into the caller's list as well, so a test can later store the same named list
        // again to undo a drag.
        for (qsizetype i = 0; i < workspaces.size(); ++i)
            workspaces[i].name = QStringLiteral("W%1").arg(i);
        delegate->prefs().setWorkspaces(workspaces);
        delegate->openPreferences();
        // A null result means either that the window was not mapped in time or that the tab holds
        // no row of dots; callers assert on it before going on.
        if (!waitUntil([&] { return client->isMapped(xcb_window_t(window().winId())); }))
            return nullptr;
        PreferencesView& view = *content();
        view.selectTab(7);
        // Lets pending layout work run, since callers turn the dots' positions into screen
        // coordinates straight away.
        QApplication::processEvents();
        return view.tabContent(7)->findChild<WorkspaceDotRow*>();
    }

    // Declared before the delegate and so removed after it, which keeps the directory in place
    // while the application still runs.
    QTemporaryDir vault;
    std::unique_ptr<AppDelegate> delegate;
    ShadeWindowController* shade = nullptr;
    std::unique_ptr<X11TestClient> client;
};

TEST_F(PreferencesOnX11, CtrlCommaInTheShadeOpensTheWindowAboveAFloatingWindow)
{
    QWidget floating(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    floating.setGeometry(400, 250, 480, 300);
    floating.show();
    ASSERT_TRUE(waitUntil([&] { return client->isMapped(xcb_window_t(floating.winId())); }));
    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }));
    // The server sends a typed key to the window with the focus, so the chord must wait until the
    // shade is active.
    ASSERT_TRUE(waitUntil([&] { return shade->window().isActiveWindow(); })) << "the shade takes the keys";
    // Restacks without moving the focus. The floating window is now on top, so the preferences
    // have to rise above it by themselves, while the shade still gets the keys.
    floating.raise();

    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+comma")}));
    ASSERT_TRUE(waitUntil([&] {
        // The order of the conditions matters: window() dereferences a controller that does not
        // exist until the key has been handled, and this is polled from before that moment.
        return windowMade() && window().isVisible() && client->isMapped(xcb_window_t(window().winId()));
    }));
    const xcb_window_t preferences = xcb_window_t(window().winId());
    EXPECT_TRUE(waitUntil([&] {
        const QList<xcb_window_t> order = stacking();
        // The list runs from bottom to top, so a larger index is higher. Preferences missing from
        // the list give -1 and fail the comparison.
        return order.indexOf(preferences) > order.indexOf(xcb_window_t(floating.winId()))
            && order.indexOf(preferences) > order.indexOf(xcb_window_t(shade->window().winId()));
    })) << "above the floating window and the shade";
    EXPECT_TRUE(waitUntil([&] { return window().isActiveWindow(); }));
    ASSERT_NE(content(), nullptr);
    EXPECT_EQ(content()->selectedTag(), 0);
    const std::optional<QRect> frame = client->frame(preferences);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->size(), QSize(1200, 660));
    QApplication::processEvents();
    client->grabScreen().copy(*frame).save(MirelTest::screenshotPath(QStringLiteral("preferences-appearance")));
}

// A window manager raises the window the user clicks and the one the
// application shows. The preferences stand a level above the floating windows
// all the same: above a floating window clicked after them, and above the
// shade opened after them.
TEST_F(PreferencesOnX11, UnderAWindowManagerTheWindowStaysAboveAClickedFloatingWindowAndTheShade)
{
    const OpenboxSession openbox(server().displayName(), *client);
    // Waits for no window yet: the manager has to be in charge before the windows below are shown.
    ASSERT_TRUE(openbox.isManaging());
    // Half off the preferences' frame, so a click can reach it.
    QWidget floating(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    floating.setGeometry(1080, 0, 200, 300);
    floating.show();
    ASSERT_TRUE(waitUntil([&] { return client->isMapped(xcb_window_t(floating.winId())); }));
    delegate->openPreferences();
    const xcb_window_t preferences = xcb_window_t(window().winId());
    // The managed windows as the window manager stacks them, bottom first.
    const auto isAbove = [&](xcb_window_t lower) {
        const QList<quint32> order = client->property32(client->root(), "_NET_CLIENT_LIST_STACKING");
        // The contains() test is needed because indexOf() gives -1 for a window that is not
        // listed, and listed preferences would then count as above it.
        return order.contains(lower) && order.indexOf(preferences) > order.indexOf(lower);
    };
    // The window manager updates this property in its own time, so the order is polled, here with
    // a longer limit than the default.
    ASSERT_TRUE(waitUntil([&] { return isAbove(xcb_window_t(floating.winId())); }, 20000));

    // The floating window covers x 1080 to 1279 and y 0 to 299, so the point 1270, 10 lies just
    // inside its upper right corner, on the part the preferences leave free.
    ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QStringLiteral("1270"), QStringLiteral("10"),
                                  QStringLiteral("click"), QStringLiteral("1")}));
    // Comes before the stacking check on purpose: the preferences were above already, so checking
    // the order before the click had arrived would pass without testing anything.
    ASSERT_TRUE(waitUntil([&] { return floating.isActiveWindow(); }, 20000)) << "the click reached the floating window";
    EXPECT_TRUE(waitUntil([&] { return isAbove(xcb_window_t(floating.winId())); }))
        << "still above the floating window the user clicked";

    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }, 20000));
    EXPECT_TRUE(waitUntil([&] { return isAbove(xcb_window_t(shade->window().winId())); })) << "above the shade";
    EXPECT_TRUE(window().isVisible());
}

// No window of the application shows a key glyph of another desktop or
// names that desktop's interfaces: every visible text and tool tip of every
// open window (the shade and its shortcut sheet, a sticky note, each tab of the
// preferences, the log, the image and the note preview) is checked.
TEST_F(PreferencesOnX11, NoWindowShowsAnotherDesktopsKeyGlyphsOrWords)
{
    const QString notePath = vault.filePath(QStringLiteral("Plain.md"));
    QFile note(notePath);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("# Plain\n\nA note.\n");
    // Closing flushes the text to disk, which the sticky note and the preview below need when they
    // open the path.
    note.close();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QStringList pictures{vault.filePath(QStringLiteral("a.png")), vault.filePath(QStringLiteral("b.png"))};
    for (const QString& path : pictures)
        ASSERT_TRUE(picture.save(path));

    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }, 20000));
    delegate->appState().setShowKeyboardShortcuts(true);
    shade->stickyNoteCoordinator()->openURLAsFloatingNote(QUrl::fromLocalFile(notePath), 0);
    delegate->showLog();
    ASSERT_NE(ImagePreviewPresenter::installed(), nullptr);
    ImagePreviewPresenter::installed()->show({QUrl::fromLocalFile(pictures.at(0)), QUrl::fromLocalFile(pictures.at(1))},
                                             0, false, {});
    NoteStore& notes = delegate->services().noteStore();
    // A local object, so it is destroyed before TearDown ends the delegate whose services it is
    // given here.
    NotePreviewWindows previews;
    ASSERT_NE(previews.show(QUrl::fromLocalFile(notePath), 0,
                            {notes, delegate->services().openDocuments(), delegate->prefs(), notes.historyStore(),
                             delegate->appState(), delegate->standardDefaults(), delegate->imageLoader()}),
              nullptr);
    delegate->openPreferences();
    ASSERT_TRUE(waitUntil([&] { return window().isVisible(); }));
    QApplication::processEvents();

    QStringList seen;
    // Checks each text of a window and also collects it in seen. The collection is what the last
    // two expectations use to prove that texts were really read, as an empty result from
    // shownTexts() would otherwise pass unnoticed.
    const auto check = [&](const QWidget& shown, const QString& where) {
        for (const QString& text : shownTexts(shown)) {
            EXPECT_EQ(macLeftovers(text), QStringList()) << where.toStdString() << ": " << text.toStdString();
            seen.append(text);
        }
    };
    PreferencesView& view = *content();
    for (const int tag : view.tags()) {
        // The check covers visible texts, so each tab has to be brought to the front and its
        // events processed before the window is read again.
        view.selectTab(tag);
        QApplication::processEvents();
        check(window(), QStringLiteral("preferences tab %1").arg(tag));
    }
    int windows = 0;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        // Hidden top-level widgets show nothing, and the preferences have been read tab by tab
        // above. What remains is counted, so that a window that failed to open makes the test fail
        // instead of being skipped.
        if (top->isVisible() && top != &window()) {
            ++windows;
            check(*top, top->windowTitle() + QStringLiteral(" (") + QString::fromLatin1(top->metaObject()->className())
                            + u')');
        }
    }
    EXPECT_GE(windows, 5) << "the shade, the sticky note, the log, the image and the note preview";
    EXPECT_TRUE(seen.contains(QStringLiteral("Zoom In (Ctrl++)"))) << "the image preview's keys were read";
    EXPECT_TRUE(seen.contains(QStringLiteral("Visible part"))) << "the preferences' back ends were read";
}

TEST_F(PreferencesOnX11, ARealDotDragReordersTheWorkspaces)
{
    AppPreferences& prefs = delegate->prefs();
    QList<WorkspaceConfig> workspaces = prefs.workspaces();
    const WorkspaceDotRow* dotRow = openWorkspaceDots(workspaces);
    ASSERT_NE(dotRow, nullptr) << "the window shows its dots";
    const WorkspaceDotRow& row = *dotRow;
    // firstNames() below compares the first four workspaces, and the drag itself visits dots 0, 1
    // and 2.
    ASSERT_GE(row.dots().size(), 4);
    const QList<WorkspaceDot*> dots = row.dots();

    // The whole drag is gathered into one xdotool call. The stops are worked out beforehand from
    // the resting positions of the dots.
    QStringList drag = moveTo(centreOf(*dots.at(0)));
    drag += {QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
    // A small first step with the button held starts the drag before the pointer reaches another
    // dot. It measures 4 + 12 = 16 pixels, more than Qt's default start distance of 10.
    drag += {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("4"), QStringLiteral("12"),
             QStringLiteral("sleep"), QStringLiteral("0.3")};
    // Passing dot 1 turns W0,W1,W2,W3 into W1,W0,W2,W3, and passing dot 2 turns that into
    // W1,W2,W0,W3.
    for (const int target : {1, 2})
        drag += moveTo(centreOf(*dots.at(target)));
    drag += {QStringLiteral("mouseup"), QStringLiteral("1")};
    ASSERT_TRUE(server().xdotool(drag));
    // Reads the names from the preferences at each poll, so the test proves that the new order was
    // stored and not merely drawn.
    const auto firstNames = [&] {
        QStringList names;
        for (const WorkspaceConfig& workspace : prefs.workspaces().mid(0, 4))
            names.append(workspace.name);
        return names.join(u',');
    };
    EXPECT_TRUE(waitUntil([&] { return firstNames() == QStringLiteral("W1,W2,W0,W3"); }))
        << firstNames().toStdString() << ": the dragged workspace followed across two dots";
    // Compares pointers: the reordering must not have rebuilt the widgets, one of which holds the
    // mouse during the drag.
    EXPECT_EQ(row.dots(), dots) << "the same dots, restyled";
    QApplication::processEvents();
    const std::optional<QRect> frame = client->frame(xcb_window_t(window().winId()));
    ASSERT_TRUE(frame.has_value());
    client->grabScreen().copy(*frame).save(MirelTest::screenshotPath(QStringLiteral("preferences-workspaces")));
}

// Real drags under the X server: the last dot (the first when the nearest
// place is the last) pressed, moved just enough to start the drag, then
// carried straight to one pixel at the dots' height and let go there, at
// every pixel across the panel the dots sit on. It lands in the place of the
// dot drawn nearest the pointer, the panel's margin beside the first dot
// included.
TEST_F(PreferencesOnX11, ARealDropAtEveryPixelAcrossTheDotsPanelLandsAtTheNearestPlace)
{
    AppPreferences& prefs = delegate->prefs();
    QList<WorkspaceConfig> original = prefs.workspaces();
    // The sweep relies on twenty places: 19 is written out below as the last one.
    ASSERT_EQ(original.size(), 20);
    const WorkspaceDotRow* dotRow = openWorkspaceDots(original);
    ASSERT_NE(dotRow, nullptr) << "the window shows its dots";
    const WorkspaceDotRow& row = *dotRow;
    const QList<WorkspaceDot*> dots = row.dots();
    ASSERT_EQ(dots.size(), 20);
    const QWidget& panel = *row.parentWidget();
    // The first dot's height serves for pressing and dropping at all places, which holds as long
    // as the dots sit in one row.
    const int y = centreOf(*dots.first()).y();
    const QPoint panelLeft = panel.mapToGlobal(QPoint(0, 0));
    ASSERT_GT(centreOf(*dots.first()).x() - panelLeft.x(), 10) << "a margin beside the first dot";
    const auto placeOf = [&](const QString& name) {
        const QList<WorkspaceConfig> workspaces = prefs.workspaces();
        for (qsizetype place = 0; place < workspaces.size(); ++place) {
            if (workspaces.at(place).name == name)
                return place;
        }
        // Equal to no valid place, so a workspace that got lost fails the comparison below.
        return qsizetype(-1);
    };
    for (int x = panelLeft.x(); x < panelLeft.x() + panel.width(); ++x) {
        qsizetype nearest = 0;
        for (qsizetype place = 1; place < dots.size(); ++place) {
            // The strict comparison leaves a tie with the lower place. With centres at 100 and
            // 120, x 110 is 10 away from both and counts as the first of them.
            if (std::abs(x - centreOf(*dots.at(place)).x()) < std::abs(x - centreOf(*dots.at(nearest)).x()))
                nearest = place;
        }
        // The dragged dot must start somewhere other than its target, or an ignored drag would
        // look like a success. For nearest 5, W19 is carried to place 5; for nearest 19, W0 is
        // carried to place 19.
        const qsizetype from = nearest == 19 ? 0 : 19;
        // Undoes the previous drop, so that each round starts with workspace Wn at place n and the
        // name built from the starting place is the right one.
        prefs.setWorkspaces(original);
        QStringList drag = {QStringLiteral("mousemove"), QString::number(centreOf(*dots.at(from)).x()),
                            QString::number(y), QStringLiteral("mousedown"), QStringLiteral("1"),
                            QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("4"),
                            QStringLiteral("12"), QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                            QStringLiteral("mouseup"), QStringLiteral("1")};
        ASSERT_TRUE(server().xdotool(drag));
        const QString dragged = QStringLiteral("W%1").arg(from);
        // An EXPECT, so one wrong pixel is reported and the sweep goes on to the others.
        EXPECT_TRUE(waitUntil([&] { return placeOf(dragged) == nearest; }, 3000))
            << "let go at x " << x - panelLeft.x() << " of the panel: place " << placeOf(dragged) << " instead of "
            << nearest;
        // The next round stores the original order and presses again, which must not happen while
        // the row still counts a drag as running. A drag that does not end stops the test.
        ASSERT_TRUE(waitUntil([&] { return !row.draggingPosition(); }));
    }
}

} // namespace
