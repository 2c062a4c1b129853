/*
 * Drives the shade's drag handlers through posted notifications and reads back the window frame,
 * the stored geometry and the drag anchors. The first step of a gesture records where it started,
 * later steps carry the whole distance from that start, and the matching end clears the anchor. A
 * second gesture of the same kind therefore needs the end of the first one before it. The shade's
 * window is 18 px taller than its reveal height, which is the value that gets stored, and window
 * mode leaves the stored geometry alone.
 */
#include "MirelNotes/ShadeController/ShadeDragHandlers.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Shade/PullTabController.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "ShadeFixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono_literals;

namespace {

using namespace ShadeFixtures;

// The value is held as a double, the type the handlers accept; an int or float in its place is
// ignored, as the first test shows.
QVariantMap delta(const QString& key, double value)
{
    return {{key, value}};
}

class ShadeDrags : public ShadeFixture {};

TEST_F(ShadeDrags, MissingMistypedAndNonFiniteDeltasChangeNothing)
{
    ShadeWindowController& shade = make();
    shade.expandShade(false);
    const QRect frame = shade.window().geometry();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // None of these is usable by any of the five steps: each lacks a key the step reads, holds it
    // as a string, int or float, or holds a value that is not finite. 300 and 300.0f would convert
    // to a double without loss, so the handlers must look at the held type and not just try a
    // conversion.
    const QList<QVariantMap> bad{
        {}, {{QStringLiteral("deltaY"), QStringLiteral("300")}}, {{QStringLiteral("deltaX"), 300}},
        {{QStringLiteral("deltaY"), 300}}, {{QStringLiteral("deltaX"), 300.0f}}, delta(QStringLiteral("deltaY"), nan),
        delta(QStringLiteral("deltaX"), inf), delta(QStringLiteral("deltaX"), -inf),
        // A resize step needs both deltas.
        delta(QStringLiteral("deltaW"), 50), {{QStringLiteral("deltaW"), 50.0}, {QStringLiteral("deltaH"), nan}},
    };
    const QLatin1String steps[] = {Notifications::shadeResizeDragging, Notifications::sidebarResizeDragging,
                                   Notifications::toolbarDragging, Notifications::pullTabHorizDragging,
                                   Notifications::resizeShade};
    for (const QLatin1String name : steps) {
        for (const QVariantMap& userInfo : bad)
            post(name, userInfo);
    }
    EXPECT_EQ(shade.window().geometry(), frame);
    EXPECT_EQ(stored(), (ShadeGeometry::Stored{0, 0, 0}));
    EXPECT_EQ(appState.sidebarWidth(), 200);
    EXPECT_EQ(shade.pullTabFrame(), QRect(886, 25, 48, 18));
    EXPECT_FALSE(shade.drags().dragStartHeight());
    EXPECT_FALSE(shade.drags().sidebarDragStartWidth());
    EXPECT_FALSE(shade.drags().toolbarDragStartX());
    EXPECT_FALSE(shade.drags().pullTabDragStartShadeX());
}

TEST_F(ShadeDrags, APullOpensTheClosedShadeWithoutActivationAndEachGestureKeepsItsAnchor)
{
    ShadeWindowController& shade = make();
    post(Notifications::shadeResizeDragging, delta(NotificationUserInfo::deltaY, 300));
    EXPECT_TRUE(shade.isOpen());
    EXPECT_FALSE(shade.isAnimating()) << "no slide";
    EXPECT_TRUE(appState.isShadeOpen());
    EXPECT_FALSE(shade.pullTab().window().isVisible());
    EXPECT_TRUE(shade.window().isVisible());
    EXPECT_EQ(shade.window().geometry(), QRect(460, 25, 900, 318)) << "the closed start height is 0";
    EXPECT_EQ(shade.drags().dragStartHeight(), 0);

    // With the anchor at 0 this gives 350 + 18 = 368; adding the step to the last height would
    // give 300 + 350 + 18 = 668.
    post(Notifications::shadeResizeDragging, delta(NotificationUserInfo::deltaY, 350));
    EXPECT_EQ(shade.window().geometry(), QRect(460, 25, 900, 368)) << "from the gesture's start, not the last step";
    post(Notifications::shadeResizeEnded);
    EXPECT_FALSE(shade.drags().dragStartHeight());
    EXPECT_TRUE(shade.isOpen()) << "left open at the dragged height";
    EXPECT_EQ(stored().revealHeight, 350);
    settle();
    EXPECT_EQ(activations, 0) << "a pulled shade is not activated";

    // All three deltas count from 350, the height stored by the first gesture: 350 - 100 = 250,
    // 2350 is cut to 810 and -1650 is raised to 20. Reaching a limit does not move the anchor, so
    // the next step still starts from 350.
    const struct {
        double deltaY;
        int height;
    } next[] = {{-100, 250 + 18}, {2000, 810 + 18}, {-2000, 20 + 18}};
    for (const auto& c : next) {
        post(Notifications::shadeResizeDragging, delta(NotificationUserInfo::deltaY, c.deltaY));
        EXPECT_EQ(shade.window().height(), c.height) << c.deltaY;
        EXPECT_EQ(shade.drags().dragStartHeight(), 350) << "the second gesture starts from the open shade";
    }
    post(Notifications::shadeResizeEnded);
    post(Notifications::shadeResizeEnded);
    EXPECT_EQ(stored().revealHeight, 20) << "an end without a start changes nothing";
}

TEST_F(ShadeDrags, ThePullTabStaysMappedWhileItsGestureRunsThenHides)
{
    ShadeWindowController& shade = make();
    PullTabController& tab = shade.pullTab();
    // Must be set before the pull: without a running gesture the same step hides the tab at once,
    // as the test above shows.
    tab.setGestureActive(true);
    post(Notifications::shadeResizeDragging, delta(NotificationUserInfo::deltaY, 100));
    EXPECT_TRUE(shade.isOpen());
    EXPECT_TRUE(tab.window().isVisible()) << "unmapping would end the drag's pointer grab";
    EXPECT_TRUE(tab.isConcealed());
    EXPECT_FALSE(tab.window().mask().contains(QPoint(24, 5))) << "empty and click-through";
    post(Notifications::shadeResizeDragging, delta(NotificationUserInfo::deltaY, 200));
    EXPECT_TRUE(tab.window().isVisible());
    tab.setGestureActive(false);
    EXPECT_FALSE(tab.window().isVisible());
    EXPECT_FALSE(tab.isConcealed());

    // Shown again after the gesture: whole, not concealed.
    shade.close();
    shade.slide().stop();
    EXPECT_TRUE(tab.window().isVisible());
    // mask() returns an empty region when no mask is set, so either case means that the tab is
    // whole at this point.
    EXPECT_TRUE(tab.window().mask().isEmpty() || tab.window().mask().contains(QPoint(24, 5)));
}

TEST_F(ShadeDrags, APullStopsAClosingSlideAndIsIgnoredInWindowMode)
{
    ShadeWindowController& shade = make();
    shade.expandShade(false);
    shade.close();
    ASSERT_TRUE(shade.isAnimating());
    // Arrives while the closing slide still runs. The pull has to take over the window, because a
    // closing that ran to its end would leave the shade hidden and the tab shown.
    post(Notifications::shadeResizeDragging, delta(NotificationUserInfo::deltaY, 200));
    EXPECT_TRUE(shade.isOpen());
    EXPECT_FALSE(shade.isAnimating());
    EXPECT_TRUE(appState.isShadeOpen());
    EXPECT_FALSE(shade.pullTab().window().isVisible()) << "the stopped closing does not bring the tab back";
    post(Notifications::shadeResizeEnded);

    shade.setWindowMode(true);
    const QRect titled = shade.window().geometry();
    post(Notifications::shadeResizeDragging, delta(NotificationUserInfo::deltaY, 400));
    post(Notifications::toolbarDragging, delta(NotificationUserInfo::deltaX, 400));
    EXPECT_EQ(shade.window().geometry(), titled);
    // The ignored pull records no anchor, so no half-started gesture is left over for the time
    // after window mode.
    EXPECT_FALSE(shade.drags().dragStartHeight());
}

TEST_F(ShadeDrags, OnASecondScreenThePullHangsFromThatScreensTopLine)
{
    layout = {{mainScreen, lowerScreen}, 0};
    ShadeWindowController& shade = make();
    // The remembered x of 2000 lies on the second screen, so the shade hangs from y 125 instead of
    // 25 and its reveal is cut to 972 px rather than to the 810 px of the main screen.
    shade.setRememberedGeometry(2000, 600, 0);
    post(Notifications::shadeResizeDragging, delta(NotificationUserInfo::deltaY, 2000));
    EXPECT_EQ(shade.window().geometry(), QRect(2000, 125, 600, 972 + 18));
    post(Notifications::shadeResizeEnded);

    // The width grows from 600 to 2600 and x moves left from 2000 to 1440, while a deltaH of 0
    // leaves the height alone.
    post(Notifications::resizeShade, {{NotificationUserInfo::deltaW, 2000.0}, {NotificationUserInfo::deltaH, 0.0}});
    EXPECT_EQ(shade.window().geometry(), QRect(1440, 125, 2600, 972 + 18)) << "kept on its own screen";
}

TEST_F(ShadeDrags, AnEdgeDragsEndStoresTheLogicalFrameExceptInWindowMode)
{
    ShadeWindowController& shade = make();
    shade.expandShade(false);
    // 418 px of window is stored as 418 - 18 = 400 px of reveal. The 48 px tab is centred on the
    // shade: 200 + 700 / 2 - 24 = 526.
    shade.frameOpenShade(QRectF(200, 25, 700, 418));
    post(Notifications::shadeEdgeResizeEnded);
    EXPECT_EQ(stored(), (ShadeGeometry::Stored{200, 700, 400}));
    EXPECT_EQ(shade.pullTabFrame(), QRect(526, 25, 48, 18)) << "the tab follows";

    shade.frameOpenShade(QRectF(200, 25, 700, 15));
    post(Notifications::shadeEdgeResizeEnded);
    EXPECT_EQ(stored().revealHeight, 0) << "18 px or less records no reveal";
    EXPECT_TRUE(shade.isOpen());

    shade.setWindowMode(true);
    shade.window().setGeometry(10, 20, 500, 400);
    post(Notifications::shadeEdgeResizeEnded);
    post(Notifications::toolbarDragEnded);
    EXPECT_EQ(stored(), (ShadeGeometry::Stored{200, 700, 0})) << "a titled window is no shade geometry";
}

TEST_F(ShadeDrags, TheSidebarDividerClampsAndWorksInWindowMode)
{
    make();
    // From a start of 200 the three steps give 250, then 700 cut to 400, then -300 raised to 120.
    post(Notifications::sidebarResizeDragging, delta(NotificationUserInfo::deltaX, 50));
    EXPECT_EQ(appState.sidebarWidth(), 250);
    post(Notifications::sidebarResizeDragging, delta(NotificationUserInfo::deltaX, 500));
    EXPECT_EQ(appState.sidebarWidth(), 400);
    post(Notifications::sidebarResizeDragging, delta(NotificationUserInfo::deltaX, -500));
    EXPECT_EQ(appState.sidebarWidth(), 120);
    post(Notifications::sidebarResizeEnded);
    EXPECT_FALSE(controller->drags().sidebarDragStartWidth());

    controller->setWindowMode(true);
    // The ended gesture left the width at 120, so this new one starts there: 120 + 30 = 150.
    post(Notifications::sidebarResizeDragging, delta(NotificationUserInfo::deltaX, 30));
    EXPECT_EQ(appState.sidebarWidth(), 150);
}

TEST_F(ShadeDrags, TheToolbarMovesTheOpenShadeFreelyAndTheTabFollowsAtTheEnd)
{
    ShadeWindowController& shade = make();
    shade.expandShade(false);
    post(Notifications::toolbarDragging, delta(NotificationUserInfo::deltaX, 100));
    EXPECT_EQ(shade.window().x(), 560);
    // 460 - 3000 = -2540; counting from the last step's 560 would give -2440. This drag does not
    // limit x to the screen.
    post(Notifications::toolbarDragging, delta(NotificationUserInfo::deltaX, -3000));
    EXPECT_EQ(shade.window().x(), -2540) << "from the start, off the screen";
    EXPECT_EQ(shade.pullTabFrame(), QRect(886, 25, 48, 18)) << "not yet";
    post(Notifications::toolbarDragEnded);
    EXPECT_EQ(stored(), (ShadeGeometry::Stored{-2540, 900, 0}));
    EXPECT_EQ(shade.pullTabFrame(), QRect(-2540 + 426, 25, 48, 18));
    EXPECT_FALSE(shade.drags().toolbarDragStartX());
}

TEST_F(ShadeDrags, TheTabDraggedSidewaysPlacesTheNextOpeningOnThePrimaryScreen)
{
    ShadeWindowController& shade = make();
    post(Notifications::pullTabHorizDragging, delta(NotificationUserInfo::deltaX, -300));
    EXPECT_EQ(shade.pullTabFrame(), QRect(586, 25, 48, 18));
    post(Notifications::pullTabHorizDragging, delta(NotificationUserInfo::deltaX, -2000));
    EXPECT_EQ(shade.pullTabFrame(), QRect(0, 25, 48, 18)) << "kept on the screen";
    EXPECT_EQ(stored(), (ShadeGeometry::Stored{0, 0, 0})) << "the shade does not move while dragging";
    // The tab at x 0 has its centre at 24, so a 900 px shade centred on it would start at 24 - 450
    // = -426, which is raised to 0.
    post(Notifications::pullTabHorizDragEnded);
    EXPECT_EQ(stored(), (ShadeGeometry::Stored{0, 900, 0})) << "centred on the tab, never left of the screen";
    EXPECT_FALSE(shade.drags().pullTabDragStartShadeX());
    shade.expandShade(false);
    // With no reveal height stored, the shade opens at its default of 558 + 18 = 576 px.
    EXPECT_EQ(shade.window().geometry(), QRect(0, 25, 900, 576));
}

TEST_F(ShadeDrags, ResizeStepsGrowTheOpenShadeAndTheTitledWindowAndSkipAClosedOne)
{
    ShadeWindowController& shade = make();
    const QVariantMap grow{{NotificationUserInfo::deltaW, 50.0}, {NotificationUserInfo::deltaH, 50.0}};
    const QVariantMap shrink{{NotificationUserInfo::deltaW, -5000.0}, {NotificationUserInfo::deltaH, -5000.0}};
    post(Notifications::resizeShade, grow);
    EXPECT_EQ(stored(), (ShadeGeometry::Stored{0, 0, 0})) << "closed: nothing";

    shade.expandShade(false);
    post(Notifications::resizeShade, grow);
    EXPECT_EQ(shade.window().geometry(), QRect(460, 25, 950, 558 + 50 + 18));
    EXPECT_EQ(stored(), (ShadeGeometry::Stored{460, 950, 608}));

    shade.setWindowMode(true);
    const QRect titled = shade.window().geometry();
    post(Notifications::resizeShade, grow);
    EXPECT_EQ(shade.window().geometry(), QRect(titled.topLeft(), titled.size() + QSize(50, 50)));
    // Repeated so that steps taken at the 400 x 200 minimum are covered as well: they must neither
    // shrink the window further nor move it.
    for (int step = 0; step < 3; ++step)
        post(Notifications::resizeShade, shrink);
    EXPECT_EQ(shade.window().geometry(), QRect(titled.topLeft(), QSize(400, 200))) << "the top edge stays";
    EXPECT_EQ(stored(), (ShadeGeometry::Stored{460, 950, 608})) << "nothing stored";
}

} // namespace
