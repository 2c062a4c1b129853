// The pull tab, the awning and the ghost on real windows of a private X
// server, driven with xdotool while an observer records the notifications.
#include "PullTabTestSupport.h"

#include "MirelNotes/Shade/AwningPullTabView.h"
#include "MirelNotes/Shade/PullTabDragOverlay.h"
#include "MirelNotes/Shade/PullTabView.h"
#include "MirelNotes/Shade/TearOffGhost.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Shade/PullTabController.h"
#include "MirelNotes/ShadeController/ShadeDragHandlers.h"
#include "Support/App/ShadeRig.h"
#include "Support/App/X11TestClient.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A widget that counts the presses the server sends it.
class PressCounter : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The awning is pressed 3 px from the top: its row is there in both forms, so
// a loaded machine that lets it shrink first does not change the test.
class PullTabOnX11 : public XvfbAppTest, protected ShadeRig<QTemporaryDir> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        makePrefs(QStringLiteral("pulltab.x11."));
        client = std::make_unique<X11TestClient>(server().displayName());
        // Parked far from the top edge, so nothing is hovered until a test moves the pointer
        // there.
        ASSERT_TRUE(xdo("mousemove 1200 700"));
    }

    // A frameless window at the top edge like the pull tab's own.
    QWidget& hostAt(const QRect& frame)
    {
        // Bypassing the window manager keeps the window exactly at the given frame, which the
        // fixed screen coordinates in the tests rely on.
        host = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                                      | Qt::X11BypassWindowManagerHint);
        host->setGeometry(frame);
        return *host;
    }

    // The window covers x 600 to 647 and y 0 to 17, so the tests press at 624, 9, about its
    // middle.
    PullTabView& showTab(bool canShrink = true)
    {
        QWidget& window = hostAt(QRect(600, 0, 48, 18));
        PullTabSetup setup;
        setup.canShrink = canShrink;
        setup.accent = Qt::darkCyan;
        // The tap posts into the same log as the gestures, so a stray click beside a drag shows up
        // in one ordered list.
        setup.onTap = [] { NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldToggle); };
        auto* tab = new PullTabView(setup, *prefs, &window);
        tab->setGeometry(0, 0, 48, 18);
        showAndWait(window);
        return *tab;
    }

    // Three tabs of 40 px fill the 120 px frame the tests use. With the frame at x 500, a press at
    // 560 is 60 px in and falls on the tab with index 1. The preferences are set before the awning
    // is built from them.
    AwningPullTabView& showAwning(const QRect& frame, AwningStyle style = AwningStyle::stripes)
    {
        prefs->setTabGroupVisibleCount(3);
        prefs->setAwningTabWidth(40);
        prefs->setAwningStyle(style);
        QWidget& window = hostAt(frame);
        AwningSetup setup;
        setup.onToggle = [] { NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldToggle); };
        auto* awning = new AwningPullTabView(setup, *prefs, &window);
        awning->setGeometry(QRect(QPoint(0, 0), frame.size()));
        showAndWait(window);
        return *awning;
    }

    void showAndWait(QWidget& window)
    {
        window.show();
        // Mapped is what the server says and exposed is what Qt has seen. Input sent before both
        // hold could miss the window or come before its first paint.
        ASSERT_TRUE(waitUntil([&] { return client->isMapped(xcb_window_t(window.winId())); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << "the server's first expose reaches Qt";
    }

    // A window of the test's own, which answers its pings.
    virtual xcb_window_t testWindow() const { return xcb_window_t(host->winId()); }

    // The command is cut at single spaces, so no argument may contain one. Several steps in one
    // string run in one xdotool call, without waiting for the program in between.
    bool xdo(const QString& command) const { return server().xdotool(command.split(QLatin1Char(' '))); }
    // Returns as soon as there are at least that many posts, so it cannot notice one too many.
    // Tests follow it with settledNames() for the exact list.
    bool posted(const QString& name, int count) const
    {
        return waitUntil([&] { return log.count(name) >= count; });
    }
    // Once the program has read all the input sent so far and handled what
    // it queued, the log is read as it stands.
    QStringList settledNames() const
    {
        // The order matters: the input is read first, and only then is there something queued to
        // settle. Settling first could miss events still on their way from the server.
        EXPECT_TRUE(client->caughtUp(testWindow())) << "the test reads all the input sent";
        MirelTest::settle();
        return log.names();
    }

    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<QWidget> host;
    PullTabPostLog log;
};

TEST_F(PullTabOnX11, AClickPostsOneToggleAlsoWithAPixelOfJitter)
{
    PullTabView& tab = showTab();
    ASSERT_TRUE(xdo("mousemove 624 9 click 1"));
    ASSERT_TRUE(posted(Notifications::shadeWindowShouldToggle, 1));
    EXPECT_EQ(settledNames(), QStringList{Notifications::shadeWindowShouldToggle});

    // Emptied so that the second click is judged alone; otherwise the wait below would be met by
    // the first one's post.
    log.clear();
    // One pixel each way between press and release stays a tap.
    ASSERT_TRUE(xdo("mousemove 624 9 mousedown 1 mousemove 625 10 mouseup 1"));
    ASSERT_TRUE(posted(Notifications::shadeWindowShouldToggle, 1));
    EXPECT_EQ(settledNames(), QStringList{Notifications::shadeWindowShouldToggle}) << "a jittery click is a click";
    EXPECT_FALSE(tab.overlay().isDragging());
}

TEST_F(PullTabOnX11, DraggingDownPostsGrowingStepsAndOneEnd)
{
    showTab();
    ASSERT_TRUE(xdo("mousemove 624 9 mousedown 1"));
    for (const int y : {30, 60, 120}) {
        // Each move is a call of its own and is waited for, so the positions cannot be merged into
        // a single step.
        ASSERT_TRUE(xdo(QStringLiteral("mousemove 624 %1").arg(y)));
        ASSERT_TRUE(waitUntil([&] {
            const QList<QVariant> steps = log.values(Notifications::shadeResizeDragging, NotificationUserInfo::deltaY);
            // The distance counts from the press at y 9: 30, 60 and 120 give 21, 51 and 111.
            return !steps.isEmpty() && steps.last().toDouble() == y - 9;
        })) << y;
    }
    ASSERT_TRUE(xdo("mouseup 1"));
    ASSERT_TRUE(posted(Notifications::shadeResizeEnded, 1));
    const QStringList names = settledNames();
    EXPECT_EQ(names.count(Notifications::shadeResizeEnded), 1);
    EXPECT_EQ(names.last(), Notifications::shadeResizeEnded);
    EXPECT_FALSE(names.contains(Notifications::shadeWindowShouldToggle));
    // Starting at 2 means that the very first step must already be longer than 2 px.
    double previous = 2;
    for (const QVariant& step : log.values(Notifications::shadeResizeDragging, NotificationUserInfo::deltaY)) {
        EXPECT_EQ(step.typeId(), QMetaType::Double);
        EXPECT_GT(step.toDouble(), previous) << "every step carries the whole travel so far";
        previous = step.toDouble();
    }
}

TEST_F(PullTabOnX11, DraggingSidewaysPostsAcrossStepsAndOneEnd)
{
    showTab();
    ASSERT_TRUE(xdo("mousemove 624 9 mousedown 1"));
    // With the press at x 624 these give 16, 76 and -44, so the last move turns back past the
    // start and the distance becomes negative. The pointer is also 3 px lower than at the press,
    // which must not add a resize.
    for (const int x : {640, 700, 580}) {
        ASSERT_TRUE(xdo(QStringLiteral("mousemove %1 12").arg(x)));
        ASSERT_TRUE(waitUntil([&] {
            const QList<QVariant> steps = log.values(Notifications::pullTabHorizDragging, NotificationUserInfo::deltaX);
            return !steps.isEmpty() && steps.last().toDouble() == x - 624;
        })) << x;
    }
    ASSERT_TRUE(xdo("mouseup 1"));
    ASSERT_TRUE(posted(Notifications::pullTabHorizDragEnded, 1));
    const QStringList names = settledNames();
    EXPECT_EQ(names.count(Notifications::pullTabHorizDragEnded), 1);
    EXPECT_FALSE(names.contains(Notifications::shadeResizeDragging)) << "the axis stays locked";
    EXPECT_FALSE(names.contains(Notifications::shadeWindowShouldToggle));
}

TEST_F(PullTabOnX11, HidingTheWindowMidDragEndsTheGestureOnce)
{
    PullTabView& tab = showTab();
    ASSERT_TRUE(xdo("mousemove 624 9 mousedown 1 mousemove 624 40"));
    ASSERT_TRUE(posted(Notifications::shadeResizeDragging, 1));
    host->hide();
    // Checked with no event loop in between: hiding ends the gesture at once and does not wait for
    // the release.
    EXPECT_FALSE(tab.overlay().isDragging());
    // The button is still down for the server, so the rest of the gesture really is sent. It may
    // add neither a step, a second end nor a click.
    ASSERT_TRUE(xdo("mousemove 624 80 mouseup 1"));
    const QStringList names = settledNames();
    EXPECT_EQ(names.count(Notifications::shadeResizeEnded), 1);
    EXPECT_EQ(names.last(), Notifications::shadeResizeEnded);
    EXPECT_FALSE(names.contains(Notifications::shadeWindowShouldToggle));
}

TEST_F(PullTabOnX11, HidingTheAwningMidTearOffPostsNoTearOff)
{
    AwningPullTabView& awning = showAwning(QRect(500, 0, 120, 18));
    // 27 px down is far enough to start a tear-off, while the 5 px tried in the next test are not.
    ASSERT_TRUE(xdo("mousemove 560 3 mousedown 1 mousemove 560 30"));
    ASSERT_TRUE(waitUntil([&] { return awning.overlay().ghost() != nullptr; }));
    host->hide();
    EXPECT_EQ(awning.overlay().ghost(), nullptr);
    ASSERT_TRUE(xdo("mousemove 560 60 mouseup 1"));
    // Neither a tear-off nor a toggle: the abandoned gesture leaves no post at all.
    EXPECT_TRUE(settledNames().isEmpty());
}

TEST_F(PullTabOnX11, TearingATabOffTheAwningShowsTheGhostAndPostsItsGroup)
{
    AwningPullTabView& awning = showAwning(QRect(500, 0, 120, 18));
    ASSERT_TRUE(xdo("mousemove 560 3 mousedown 1 mousemove 560 8"));
    // A missing ghost proves something only once the move has been read; before that it would be
    // missing in any case.
    ASSERT_TRUE(client->caughtUp(testWindow())) << "the test reads the press and the move";
    EXPECT_EQ(awning.overlay().ghost(), nullptr) << "5 px down is not yet a tear-off";
    ASSERT_TRUE(xdo("mousemove 560 40"));
    ASSERT_TRUE(waitUntil([&] { return awning.overlay().ghost() != nullptr; }));
    TearOffGhost& ghost = *awning.overlay().ghost();
    // Kept as a plain number, so the server can still be asked about the window after the release,
    // when the ghost itself may be gone.
    const auto ghostWindow = xcb_window_t(ghost.winId());
    // The ghost is 180 x 120 with the pointer at its centre, so at 560, 40 its corner is at 470,
    // -20 and its top lies above the screen.
    EXPECT_TRUE(waitUntil([&] { return client->frame(ghostWindow) == QRect(560 - 90, 40 - 60, 180, 120); }));
    ASSERT_TRUE(xdo("mousemove 700 300"));
    EXPECT_TRUE(waitUntil([&] { return client->frame(ghostWindow) == QRect(700 - 90, 300 - 60, 180, 120); }))
        << "the ghost follows the pointer";
    EXPECT_TRUE(client->isMapped(ghostWindow));
    const Qt::WindowFlags flags = ghost.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint) && flags.testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("tear-off-ghost-x11")));

    // The pointer moves 10 px more right before the release, so the posted point must be the place
    // of the release and not the last position the test waited for.
    ASSERT_TRUE(xdo("mousemove 700 310 mouseup 1"));
    ASSERT_TRUE(posted(Notifications::tearOffNote, 1));
    // Either is enough: the window is off the screen, or the overlay no longer has a ghost.
    EXPECT_FALSE(client->isMapped(ghostWindow) && awning.overlay().ghost());
    EXPECT_EQ(settledNames(), QStringList{Notifications::tearOffNote});
    const QVariantMap info = log.posts[0].second;
    // The press was 60 px into a row of 40 px tabs, which is index 1. The ghost's later travel to
    // x 700 does not change it.
    EXPECT_EQ(info.value(NotificationUserInfo::groupIndex), QVariant(1)) << "the tab under the press";
    EXPECT_EQ(info.value(NotificationUserInfo::releasePoint), QVariant(QPointF(700, 310)));
}

TEST_F(PullTabOnX11, TheGhostLetsClicksThroughToTheWindowBelow)
{
    // The window spans 200, 200 to 600, 500, so its centre is at 400, 350, where the ghost is then
    // placed and the click is sent. The ghost is shown second, so that it lies over this window.
    PressCounter below(nullptr);
    below.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    below.setGeometry(200, 200, 400, 300);
    showAndWait(below);
    TearOffGhost ghost(Qt::yellow, false);
    ghost.moveCentredOn(QPointF(400, 350));
    showAndWait(ghost);
    ASSERT_TRUE(xdo("mousemove 400 350 click 1"));
    EXPECT_TRUE(waitUntil([&] { return below.presses == 1; }));
}

TEST_F(PullTabOnX11, LeavingTheAwningUpwardsKeepsItExpandedDownwardsShrinksIt)
{
    AwningPullTabView& awning = showAwning(QRect(500, 0, 120, 18));
    ASSERT_TRUE(xdo("mousemove 560 3"));
    ASSERT_TRUE(waitUntil([&] { return awning.shrink().isHovering(); }));
    // The pointer leaves sideways at y 0, still on the screen's top row.
    ASSERT_TRUE(xdo("mousemove 700 0")); // out along the top edge, as into a top panel
    ASSERT_TRUE(waitUntil([&] { return !awning.shrink().isHovering(); }));
    // Read once the leave has been handled; before that, the hover alone would explain why nothing
    // is pending.
    EXPECT_EQ(awning.shrink().pendingShrink(), std::nullopt) << "no shrink is on its way";
    EXPECT_FALSE(awning.shrink().isCompact());

    ASSERT_TRUE(xdo("mousemove 560 3"));
    ASSERT_TRUE(waitUntil([&] { return awning.shrink().isHovering(); }));
    // Well below the awning, so this time the leave does start the shrink, which is waited out to
    // the end.
    ASSERT_TRUE(xdo("mousemove 560 200"));
    ASSERT_TRUE(waitUntil([&] { return !awning.shrink().isHovering(); }));
    EXPECT_TRUE(waitUntil([&] { return awning.shrink().form() == 1; }));
}

// With the shade controller, its drag handlers and its pull-tab window.
class PulledShadeOnX11 : public PullTabOnX11 {
protected:
    void SetUp() override
    {
        PullTabOnX11::SetUp();
        // The return in the base SetUp leaves only that function, so the server has to be checked
        // again before the shade is built with the preferences made there.
        if (!serverReady())
            return;
        ShadeOptions options;
        options.slideDuration = 60ms;
        options.session = PlatformSession::kind();
        makeShade(options);
    }

    xcb_window_t shadeWindow() const
    {
        // Called for its effect: winId() creates the native window if there is none yet, and until
        // then windowHandle() may be null.
        controller->window().winId();
        return xcb_window_t(controller->window().windowHandle()->winId());
    }
    xcb_window_t tabWindow() const { return xcb_window_t(controller->pullTab().window().winId()); }
    // These tests never call hostAt(), so the tab's own window stands in when settledNames() waits
    // for the input to be read.
    xcb_window_t testWindow() const override { return tabWindow(); }
};

TEST_F(PulledShadeOnX11, PullingTheTabDownOpensTheShadeToThePointer)
{
    // The starting point is a closed shade: only the tab is on the screen.
    ASSERT_TRUE(waitUntil([&] { return client->isMapped(tabWindow()) && !client->isMapped(shadeWindow()); }));
    const QRect tab = *controller->pullTabFrame();
    auto* view = qobject_cast<PullTabView*>(controller->pullTab().view());
    ASSERT_NE(view, nullptr);
    // The stub's top row is on the tab in both forms; hovering grows it.
    const int x = tab.center().x();
    ASSERT_TRUE(xdo(QStringLiteral("mousemove %1 2").arg(x)));
    // The press waits for the full form, so the window's shape is no longer changing under the
    // pointer.
    ASSERT_TRUE(waitUntil([&] { return view->shrink().isHovering() && view->shrink().form() == 0; }));
    ASSERT_TRUE(xdo(QStringLiteral("mousedown 1 mousemove %1 100").arg(x)));
    ASSERT_TRUE(waitUntil([&] { return client->isMapped(shadeWindow()); }));
    // From the press at y 2 to 100 is 98 px of travel, and 18 are added to it; at 250 this becomes
    // 248 + 18. A window without a frame yet counts as height 0, so the wait simply goes on.
    EXPECT_TRUE(waitUntil([&] { return client->frame(shadeWindow()).value_or(QRect()).height() == 98 + 18; }));
    ASSERT_TRUE(xdo(QStringLiteral("mousemove %1 250").arg(x)));
    EXPECT_TRUE(waitUntil([&] { return client->frame(shadeWindow()).value_or(QRect()).height() == 248 + 18; }))
        << "the shade follows the pointer";
    // X ends a pointer grab when the grabbing window is unmapped, so taking the tab away now would
    // cut the drag short. It is concealed while staying mapped.
    EXPECT_TRUE(client->isMapped(tabWindow())) << "the tab keeps its grab until the release";
    EXPECT_TRUE(controller->pullTab().isConcealed());

    ASSERT_TRUE(xdo("mouseup 1"));
    EXPECT_TRUE(waitUntil([&] { return !client->isMapped(tabWindow()); })) << "hidden once the gesture ended";
    EXPECT_TRUE(controller->isOpen());
    EXPECT_EQ(log.count(Notifications::shadeResizeEnded), 1);
    EXPECT_EQ(settledNames().count(Notifications::shadeWindowShouldToggle), 0);
    // Read after settledNames() has let everything queued run, so a late slide to some other
    // height would show here.
    EXPECT_EQ(client->frame(shadeWindow()).value_or(QRect()).height(), 248 + 18) << "left at the dragged height";
    // An empty value means that no drag is remembered, so the next one starts afresh.
    EXPECT_EQ(controller->drags().dragStartHeight(), std::nullopt);
}

TEST_F(PulledShadeOnX11, AJitteryClickOnTheClosedShadesTabOpensIt)
{
    ASSERT_TRUE(waitUntil([&] { return client->isMapped(tabWindow()); }));
    const QRect tab = *controller->pullTabFrame();
    const int x = tab.center().x();
    ASSERT_TRUE(xdo(QStringLiteral("mousemove %1 2").arg(x)));
    ASSERT_TRUE(waitUntil([&] { return controller->pullTab().view()->underMouse(); }));
    // One pixel across and one down, from y 2 to y 3, which must count as a click and not as the
    // start of a pull.
    ASSERT_TRUE(xdo(QStringLiteral("mousedown 1 mousemove %1 3 mouseup 1").arg(x + 1)));
    ASSERT_TRUE(waitUntil([&] { return controller->isOpen() && !controller->isAnimating(); }));
    EXPECT_TRUE(waitUntil([&] { return client->isMapped(shadeWindow()) && !client->isMapped(tabWindow()); }));
    EXPECT_EQ(settledNames(), QStringList{Notifications::shadeWindowShouldToggle});
}

// Without a compositor the window is shaped to what the tab paints: the
// shrunk tab's 6-px stub. A hand that goes straight to the lower part of the
// 48 x 18 frame still finds the tab: it grows under the pointer, and the
// click there opens the shade. On the bottom edge, the sides and the middle.
TEST_F(PulledShadeOnX11, TheShrunkTabsWholeFrameTakesTheClick)
{
    auto* view = qobject_cast<PullTabView*>(controller->pullTab().view());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return client->isMapped(tabWindow()); }));
    const QRect tab = *controller->pullTabFrame();
    ASSERT_EQ(tab.size(), QSize(48, 18));
    // Within the frame these are 23, 17 then 9, 15 then 38, 12 and 23, 9. The stub reaches only 6
    // px down, so each of them lies below it.
    const QList<QPoint> spots{{tab.center().x(), tab.bottom()}, {tab.left() + 9, tab.bottom() - 2},
                              {tab.right() - 9, tab.top() + 12}, {tab.center().x(), tab.top() + 9}};
    for (const QPoint& spot : spots) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(spot.x() - tab.left()).arg(spot.y() - tab.top()).toStdString());
        // Each round begins with the pointer away; a tab that is still hovered would not shrink
        // back to the stub.
        ASSERT_TRUE(xdo("mousemove 1200 700"));
        ASSERT_TRUE(waitUntil([&] { return client->isMapped(tabWindow()) && view->shrink().form() == 1; }, 10000))
            << "the tab shrinks while the pointer is away";
        // Guards the test itself: on a spot inside the stub, the click would succeed without the
        // tab having to grow.
        ASSERT_FALSE(view->outline().contains(view->mapFromGlobal(spot))) << "the spot is off the stub";
        ASSERT_TRUE(xdo(QStringLiteral("mousemove %1 %2").arg(spot.x()).arg(spot.y())));
        // The click may come only after the tab has grown, since the spot belongs to the window's
        // shape only then.
        ASSERT_TRUE(waitUntil([&] { return view->shrink().isHovering() && view->shrink().form() == 0; }))
            << "the tab grows under the pointer";
        if (spot == spots.first()) {
            ASSERT_TRUE(client->caughtUp(tabWindow()));
            // 20 px more on each side and 10 below show the tab against what is behind it; above
            // it there is only the screen's edge.
            client->grabScreen().copy(tab.adjusted(-20, 0, 20, 10)).save(
                MirelTest::screenshotPath(QStringLiteral("pull-tab-x11-grown-under-the-pointer")));
        }
        ASSERT_TRUE(xdo("click 1"));
        ASSERT_TRUE(waitUntil([&] { return controller->isOpen() && !controller->isAnimating(); }))
            << "the click went through to the window below";
        // Closed again and waited for, because the next spot needs the tab back on the screen.
        controller->close();
        ASSERT_TRUE(waitUntil([&] { return !controller->isOpen() && !controller->isAnimating(); }));
    }
}

} // namespace
