// Edge drags and window mode on real windows on a private X server.

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Shade/EdgeResizeOverlay.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Shade/PullTabController.h"
#include "Support/App/ShadeRig.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// On the 1280 x 800 screen without panels: the default open shade, and the
// titled window (0.75 of the screen each way, centred).
const QRect openFrame(300, 0, 900, 496 + 18);
// 0.75 x 1280 = 960 and 0.75 x 800 = 600, which leaves (1280 - 960) / 2 = 160 at the left and (800
// - 600) / 2 = 100 at the top.
const QRect titledFrame(160, 100, 960, 600);

// Runs a real shade on the private server and looks at it through a separate X connection, so the
// tests see what the server has and not only what Qt believes. Requests reach the server some time
// after the call, so frames and mapping are polled rather than read once. Real pointer input comes
// from xdotool, other steps are posted straight to the NotificationCenter, and the ends counter
// tells how many edge drags have finished.
class ShadeEdgesOnX11 : public XvfbAppTest, protected ShadeRig<QTemporaryDir> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Without a server the setup stops here, and the client and the shade are not created.
        if (!serverReady())
            return;
        makePrefs(QStringLiteral("shade.edges."));
        client = std::make_unique<X11TestClient>(server().displayName());
        ShadeOptions options;
        options.slideDuration = 60ms;
        options.session = PlatformSession::kind();
        makeShade(options);
        NotificationCenter::defaultCenter().addObserver(Notifications::shadeEdgeResizeEnded, &observer,
                                                        [this](const QVariantMap&, QObject*) { ++ends; });
    }

    // The window handle's id: Qt re-creates the native window when the flags change.
    xcb_window_t shadeWindow() const
    {
        controller->window().winId(); // creates the native window on first use
        return xcb_window_t(controller->window().windowHandle()->winId());
    }
    xcb_window_t tabWindow() const { return xcb_window_t(controller->pullTab().window().winId()); }
    // Waits for the X window to reach the frame. On a timeout it reports both the server's and
    // Qt's geometry, which helps to tell a change that did not reach the server from one that Qt
    // did not make. A window without a frame on the server is reported as an empty rectangle.
    bool frameIs(const QRect& frame) const
    {
        const bool reached = waitUntil([&] { return client->frame(shadeWindow()) == frame; });
        if (!reached) {
            const QRect now = client->frame(shadeWindow()).value_or(QRect());
            ADD_FAILURE() << "the X window is at " << now.x() << ", " << now.y() << " " << now.width() << " x "
                          << now.height() << "; Qt has " << controller->window().geometry().x() << ", "
                          << controller->window().geometry().y() << " " << controller->window().geometry().width()
                          << " x " << controller->window().geometry().height();
        }
        return reached;
    }
    // Both windows are tested in one condition, so they must have the wanted states at the same
    // time and not just one after the other.
    bool mapped(bool shade, bool tab) const
    {
        return waitUntil([&] { return client->isMapped(shadeWindow()) == shade && client->isMapped(tabWindow()) == tab; });
    }
    bool xdotool(const QString& command) const { return server().xdotool(command.split(QLatin1Char(' '))); }

    // Waits for the slide to end before it checks the mapping and the frame. A failed ASSERT only
    // leaves this helper; the calling test goes on.
    void openShade()
    {
        controller->expandShade(true);
        ASSERT_TRUE(waitUntil([&] { return controller->isOpen() && !controller->isAnimating(); }));
        ASSERT_TRUE(mapped(true, false));
        ASSERT_TRUE(frameIs(openFrame));
    }

    // The shade's window drawn through to the server: a grab of the screen
    // then shows it.
    void shownOnScreen() const
    {
        controller->window().repaint();
        EXPECT_TRUE(client->caughtUp(shadeWindow())) << "the server has the shade's drawing";
    }

    QList<QByteArray> states() const
    {
        QList<QByteArray> names;
        for (const quint32 atom : client->property32(shadeWindow(), "_NET_WM_STATE"))
            names.append(client->atomName(atom));
        return names;
    }

    std::unique_ptr<X11TestClient> client;
    QObject observer;
    int ends = 0;
};

TEST_F(ShadeEdgesOnX11, AShiftDragOfTheRightEdgeAndACornerDragResizeTheRealWindow)
{
    openShade();
    // The right edge, 3 px in: 30 px further right with Shift, about the centre.
    ASSERT_TRUE(xdotool(QStringLiteral("mousemove 1197 100 keydown shift mousedown 1 mousemove 1212 100 "
                                       "mousemove 1227 100 mouseup 1 keyup shift")));
    // The pointer goes 30 px, from 1197 to 1227. With Shift the left edge moves the other way by
    // as much: x is 300 - 30 = 270 and the width 900 + 60 = 960.
    EXPECT_TRUE(frameIs(QRect(270, 0, 960, 514))) << "20 + 2 x 30 wider, 30 further left";
    EXPECT_TRUE(waitUntil([&] { return ends == 1; }));
    EXPECT_FALSE(controller->window().edgeOverlay()->isDragging());
    ASSERT_TRUE(waitUntil([&] { return controller->geometry().stored().width == 960; })) << "stored at the end";

    // The bottom-right corner hit zone of the new frame: 20 right and 40 down.
    ASSERT_TRUE(xdotool(QStringLiteral("mousemove 1227 490 mousedown 1 mousemove 1237 510 mousemove 1247 530 mouseup 1")));
    // The grabbed point was 3 px inside the right edge at 1230 and 24 px above the bottom at 514,
    // and still counted as the corner. Without Shift only the dragged sides move, so x stays at
    // 270.
    EXPECT_TRUE(frameIs(QRect(270, 0, 980, 554)));
    EXPECT_TRUE(waitUntil([&] { return ends == 2; }));
    // Reaching 2 does not rule out a third end still on its way, so the count is read again once
    // the drag's input has been handled.
    ASSERT_TRUE(client->caughtUp(shadeWindow())) << "the test reads all the drag's input";
    EXPECT_EQ(ends, 2) << "one end per drag";
    EXPECT_EQ(controller->geometry().stored(), (ShadeGeometry::Stored{270, 980, 536}));
}

TEST_F(ShadeEdgesOnX11, AHoveredGripShowsOnTheOpenShade)
{
    openShade();
    ASSERT_TRUE(xdotool(QStringLiteral("mousemove 303 490")));
    // The pointer rests 3 px from the left edge and 24 px above the bottom. The hover arrives as
    // an event, hence the wait; the picture saved below is not compared with anything.
    ASSERT_TRUE(waitUntil([&] {
        return controller->window().edgeOverlay()->painter().hovered() == ShadeGeometry::Edge::bottomLeft;
    }));
    shownOnScreen();
    client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("shade-open-hovered-grip")));
}

TEST_F(ShadeEdgesOnX11, WindowModeFromAClosedShadeIsAnOrdinaryWindowAndTheCloseButtonLeavesIt)
{
    ASSERT_TRUE(mapped(false, true));
    controller->setWindowMode(true);
    ASSERT_TRUE(mapped(true, false));
    EXPECT_TRUE(frameIs(titledFrame));
    EXPECT_FALSE(states().contains("_NET_WM_STATE_SKIP_TASKBAR")) << "listed like any window";
    EXPECT_FALSE(states().contains("_NET_WM_STATE_STICKY"));
    EXPECT_FALSE(controller->window().edgeOverlay()->isVisible());
    shownOnScreen();
    client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("shade-window-mode")));

    // close() returns false because the window does not accept the close event: window mode ends
    // instead, and the shade goes back to closed.
    EXPECT_FALSE(controller->window().close());
    EXPECT_FALSE(appState.isWindowMode());
    EXPECT_TRUE(mapped(false, true)) << "closed shade, the tab back";
    // isVisible() would be false here whatever the overlay's own state, as its window is hidden;
    // isVisibleTo() asks whether the overlay would show together with that window.
    EXPECT_TRUE(controller->window().edgeOverlay()->isVisibleTo(&controller->window()));

    // Opening again gives the shade its own window back.
    openShade();
    EXPECT_TRUE(waitUntil([&] { return states().contains("_NET_WM_STATE_SKIP_TASKBAR"); })) << states().join(' ').constData();
    EXPECT_EQ(client->property32(shadeWindow(), "_NET_WM_DESKTOP"), QList<quint32>{0xFFFFFFFF});
}

TEST_F(ShadeEdgesOnX11, EnteredMidSlideTheTitledFrameHoldsAndResizeStepsKeepItsTop)
{
    controller->expandShade(true);
    // Makes sure the slide is still running, or the switch to window mode would not be tested in
    // the middle of it.
    ASSERT_TRUE(controller->isAnimating());
    controller->setWindowMode(true);
    ASSERT_TRUE(waitUntil([&] { return !controller->isAnimating(); })) << "the old slide is over";
    ASSERT_TRUE(mapped(true, false));
    EXPECT_TRUE(frameIs(titledFrame));
    EXPECT_TRUE(controller->isOpen());

    const auto step = [](double width, double height) {
        NotificationCenter::defaultCenter().post(Notifications::resizeShade,
                                                 {{NotificationUserInfo::deltaW, width}, {NotificationUserInfo::deltaH, height}});
    };
    step(50, 50);
    EXPECT_TRUE(frameIs(QRect(160, 100, 1010, 650)));
    // 1010 - 2000 and 650 - 2000 fall below the limits, so the window ends at 400 x 200 with its
    // corner still at 160, 100.
    step(-2000, -2000);
    EXPECT_TRUE(frameIs(QRect(160, 100, 400, 200))) << "the top edge stays at its limit too";

    controller->handleScreenParametersChanged();
    ASSERT_TRUE(client->caughtUp(shadeWindow())) << "the test's windows have sent what the change asked for";
    EXPECT_TRUE(frameIs(QRect(160, 100, 400, 200))) << "screen changes leave the titled window alone";

    // Window mode is on at this point, so the three toggles leave it, enter it and leave it again.
    // Each result is awaited before the next toggle.
    NotificationCenter::defaultCenter().post(Notifications::toggleWindowMode);
    EXPECT_TRUE(mapped(false, true));
    NotificationCenter::defaultCenter().post(Notifications::toggleWindowMode);
    EXPECT_TRUE(mapped(true, false));
    NotificationCenter::defaultCenter().post(Notifications::toggleWindowMode);
    EXPECT_TRUE(mapped(false, true)) << "toggled twice: a closed shade";
    // The resize steps in window mode left no trace in the shade: x and width are the defaults,
    // and a closed shade has height 0.
    EXPECT_EQ(controller->shadeFrame(), QRect(300, 0, 900, 0));
}

TEST_F(ShadeEdgesOnX11, EnteredWhileOpenAndMidClosing)
{
    openShade();
    controller->setWindowMode(true);
    EXPECT_TRUE(frameIs(titledFrame));
    controller->setWindowMode(false);
    ASSERT_TRUE(mapped(false, true));

    // Also checks the frame, which shows that window mode did not change the shade's own geometry.
    openShade();
    controller->close();
    ASSERT_TRUE(controller->isAnimating());
    controller->setWindowMode(true);
    // The wait must come first: before the slide ends the window would be mapped in any case, and
    // the check below would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !controller->isAnimating(); })) << "the closing slide is over";
    EXPECT_TRUE(mapped(true, false)) << "the closing slide's end does not hide the titled window";
    EXPECT_TRUE(frameIs(titledFrame));
}

TEST_F(ShadeEdgesOnX11, ThePullTabStaysMappedUnderThePulledShadeUntilItsGestureEnds)
{
    ASSERT_TRUE(mapped(false, true));
    // Has to come before the pull, which otherwise hides the tab as soon as the shade opens.
    controller->pullTab().setGestureActive(true);
    NotificationCenter::defaultCenter().post(Notifications::shadeResizeDragging, {{NotificationUserInfo::deltaY, 200.0}});
    EXPECT_TRUE(mapped(true, true)) << "unmapping the tab would end its pointer grab";
    EXPECT_TRUE(frameIs(QRect(300, 0, 900, 218)));
    controller->pullTab().setGestureActive(false);
    NotificationCenter::defaultCenter().post(Notifications::shadeResizeEnded);
    EXPECT_TRUE(mapped(true, false));
}

} // namespace
