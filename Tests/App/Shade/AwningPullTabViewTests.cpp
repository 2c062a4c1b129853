// The awning offscreen: its tabs, styles, forms, clicks and tear-offs.
#include "PullTabTestSupport.h"
#include "PullTabViewTestSupport.h"

#include "MirelNotes/Shade/AwningPullTabStripView.h"
#include "MirelNotes/Shade/AwningPullTabView.h"
#include "MirelNotes/Shade/PullTabDragOverlay.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Shade/TearOffGhost.h"
#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Platform/WindowSystem.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Shade/PullTabController.h"
#include "Support/XvfbServer.h"

#include <QCursor>
#include <QMenu>
#include <QTest>

#include <functional>

namespace {

using namespace PullTabTest;

// The window has 40 px per group, matching the tab width set in the fixture. The tall styles need
// 36 px: an 18 px strip under an 18 px row, or a band of 36 px.
QSize windowSize(AwningStyle style, int groups)
{
    const bool tall = style == AwningStyle::stripesWithPullTab || style == AwningStyle::stripesWithPullTabAlt;
    return QSize(groups * 40, tall ? 36 : 18);
}

// Hosts one awning in an offscreen window and records what it does: notifications and toggles in
// one log, the latest outline, and the number of quits.
class AwningTest : public ::testing::Test {
protected:
    // Three tabs of 40 px make a row 120 px wide, and the coordinates in the tests rely on it: 0
    // to 40 is tab 0, 40 to 80 tab 1, and 80 to 120 tab 2.
    AwningTest()
    {
        prefs->setTabGroupVisibleCount(3);
        prefs->setAwningTabWidth(40);
        prefs->setAwningPullTab(true);
    }

    // Builds a new window and awning for the style. Assigning the window destroys the previous one
    // together with its awning, so a reference from an earlier call must not be used afterwards.
    AwningPullTabView& make(AwningStyle style, bool canShrink = true, ShrinkTimings timings = quickTimings())
    {
        prefs->setAwningStyle(style);
        window = hostWindow(windowSize(style, 3));
        AwningSetup setup;
        setup.canShrink = canShrink;
        // Toggles go into the same log as the notifications, so one list of names shows the order
        // of both.
        setup.onToggle = [this] { log.posts.append({QStringLiteral("toggle"), {}}); };
        setup.quit = [this] { ++quits; };
        setup.setOutline = [this](const QRegion& region) { outline = region; };
        setup.timings = timings;
        view = new AwningPullTabView(setup, *prefs, window.get());
        view->setGeometry(QRect(QPoint(0, 0), window->size()));
        window->show();
        return *view;
    }

    // Waits until the form reaches 1, the fully compact end, as sizes and opacities are compared
    // with their final values. A failed assertion here leaves just this helper, and the calling
    // test goes on.
    void compactNow(AwningPullTabView& awning)
    {
        ASSERT_TRUE(waitUntil([&] { return awning.shrink().form() == 1; }));
    }

    // Declared before the window, so it is destroyed after the awning that uses it.
    std::unique_ptr<AppPreferences> prefs = makePrefs("awning.view.");
    std::unique_ptr<QWidget> window;
    // Owned by the window as its Qt parent; make replaces both together.
    AwningPullTabView* view = nullptr;
    PullTabPostLog log;
    QRegion outline;
    int quits = 0;
};

TEST_F(AwningTest, AClickSelectsTheGroupUnderThePressAndTogglesTheShade)
{
    AwningPullTabView& awning = make(AwningStyle::stripes);
    EXPECT_EQ(awning.order(), (QList<qint64>{0, 1, 2}));
    EXPECT_EQ(awning.rowRect(), QRectF(0, 0, 120, 18));
    // 40 is the first point of tab 1, and 119.9 is just inside the right edge of tab 2.
    for (const double x : {95.0, 119.9, 5.0, 40.0}) {
        log.clear();
        mouse(awning.overlay(), QEvent::MouseButtonPress, QPointF(x, 9));
        mouse(awning.overlay(), QEvent::MouseButtonRelease, QPointF(x, 9), Qt::LeftButton, Qt::NoButton);
        // The group switch is posted before the toggle, and the comparison fails if the two change
        // places.
        EXPECT_EQ(log.names(), (QStringList{Notifications::switchToTabGroup, QStringLiteral("toggle")})) << x;
        const QVariant group = log.posts.value(0).second.value(QStringLiteral("groupIndex"));
        // The groups are qint64 in the order but are posted as int. Checking the type separately
        // matters because toInt would convert another number type silently.
        EXPECT_EQ(group.typeId(), QMetaType::Int);
        EXPECT_EQ(group.toInt(), x >= 80 ? 2 : x >= 40 ? 1 : 0) << x;
    }
}

TEST_F(AwningTest, WithoutAUsableTabWidthAClickSelectsNoGroupButStillToggles)
{
    AwningPullTabView& awning = make(AwningStyle::stripes);
    // Neither width can be divided into tabs, so the press hits no group and just the toggle
    // remains. The click follows the change directly, without a turn of the event loop in between.
    for (const double width : {0.0, -40.0}) {
        prefs->setAwningTabWidth(width);
        log.clear();
        mouse(awning.overlay(), QEvent::MouseButtonPress, QPointF(30, 9));
        mouse(awning.overlay(), QEvent::MouseButtonRelease, QPointF(30, 9), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(log.names(), QStringList{QStringLiteral("toggle")}) << width;
        EXPECT_TRUE(awning.tabRect(0).isEmpty());
    }
}

TEST_F(AwningTest, DraggingATabDownTearsOffItsGroupAtTheReleasePoint)
{
    AwningPullTabView& awning = make(AwningStyle::stripes);
    mouse(awning.overlay(), QEvent::MouseButtonPress, QPointF(10, 9)); // the first tab
    mouse(awning.overlay(), QEvent::MouseMove, QPointF(10, 14), Qt::NoButton);
    EXPECT_EQ(awning.overlay().ghost(), nullptr) << "5 px down is not yet a tear-off";
    // From y 9 to 40 is 31 px down, far enough for the ghost to appear. The sideways move into the
    // second tab's column does not change the group, which was fixed by the press.
    mouse(awning.overlay(), QEvent::MouseMove, QPointF(60, 40), Qt::NoButton);
    ASSERT_NE(awning.overlay().ghost(), nullptr);
    EXPECT_EQ(awning.overlay().ghost()->color(), ShadeStyle::groupColor(0, false));
    // The expected point is in global coordinates, as the notification carries them, while the
    // mouse events use those of the overlay.
    const QPointF release = awning.overlay().mapToGlobal(QPointF(95, 60)); // over the third tab's column
    mouse(awning.overlay(), QEvent::MouseButtonRelease, QPointF(95, 60), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(awning.overlay().ghost(), nullptr);
    ASSERT_EQ(log.names(), QStringList{Notifications::tearOffNote});
    const QVariantMap info = log.posts[0].second;
    EXPECT_EQ(info.value(QStringLiteral("groupIndex")), QVariant(0));
    // The type is checked as well because toPointF would also accept a QPoint, which holds whole
    // pixels.
    EXPECT_EQ(info.value(QStringLiteral("releasePoint")).typeId(), QMetaType::QPointF);
    EXPECT_EQ(info.value(QStringLiteral("releasePoint")).toPointF(), release);
}

TEST_F(AwningTest, EachStyleHasItsRowBandAndStripInBothForms)
{
    prefs->setAwningInactiveOpacity(0.3);
    // With group 1 active, tab 0 stands for the inactive ones and tab 1 for the active one in the
    // opacity checks.
    prefs->setActiveTabGroup(1);
    struct Case {
        AwningStyle style;
        const char* name;
        // An empty full band marks a style without one.
        QRectF rowFull, rowCompact, bandFull;
        double shadow;
    };
    const QList<Case> cases = {
        {AwningStyle::stripes, "stripes", {0, 0, 120, 18}, {0, 0, 120, 6}, {}, 0.35},
        {AwningStyle::stripesWithPullTab, "stripes-with-pull-tab", {0, 0, 120, 18}, {0, 0, 120, 6}, {}, 0},
        {AwningStyle::stripesWithPullTabAlt, "stripes-alt", {0, 0, 120, 18}, {0, 0, 120, 6}, {0, 0, 120, 36}, 0.35},
        {AwningStyle::stripesWithPullTabAlt2, "stripes-alt2", {0, 0, 120, 9}, {0, 0, 120, 6}, {0, 0, 120, 18}, 0.35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AwningPullTabView& awning = make(c.style);
        EXPECT_EQ(awning.rowRect(), c.rowFull);
        // The row is a rectangle of doubles, but a widget has whole pixels, so the row is rounded
        // outwards.
        EXPECT_EQ(awning.overlay().geometry(), c.rowFull.toAlignedRect());
        EXPECT_EQ(awning.bandRect(), c.bandFull);
        EXPECT_DOUBLE_EQ(awning.shadowOpacity(), c.shadow);
        EXPECT_EQ(awning.tabOpacity(0), 1);
        EXPECT_EQ(bool(awning.strip()), c.style == AwningStyle::stripesWithPullTab);
        saveShot(*window, QStringLiteral("awning-%1-expanded").arg(QString::fromLatin1(c.name)));
        compactNow(awning);
        EXPECT_EQ(awning.rowRect(), c.rowCompact);
        EXPECT_EQ(awning.overlay().geometry(), c.rowCompact.toAlignedRect());
        EXPECT_EQ(awning.shadowOpacity(), 0);
        const bool band = !c.bandFull.isEmpty();
        EXPECT_EQ(awning.bandRect(), band ? QRectF(0, 0, 120, 1) : QRectF()) << "the band keeps 1 px";
        EXPECT_EQ(awning.bandOpacity(), 0);
        EXPECT_DOUBLE_EQ(awning.tabOpacity(0), band ? 0.3 : 1) << "inactive groups fade in the band styles";
        EXPECT_EQ(awning.tabOpacity(1), 1) << "the active group never fades";
        if (awning.strip()) {
            // The strip has a shrink state of its own, so the row being compact does not mean that
            // the strip is.
            ASSERT_TRUE(waitUntil([&] { return awning.strip()->shrink().form() == 1; }));
            EXPECT_EQ(awning.strip()->tabRect(), QRectF(0, 0, 120, 2));
            // The strip's widget keeps its place at y 18 and its full height; only the tab drawn
            // in it shrinks to 2 px. That is why the outline ends at 18 + 2 = 20, although the
            // compact row is 6 px high.
            EXPECT_EQ(awning.strip()->geometry(), QRect(0, 18, 120, 18));
            EXPECT_EQ(outline.boundingRect(), QRect(0, 0, 120, 20)) << "the row and the strip's line";
        } else {
            // The 1 px that a band keeps lies within the 6 px of the row and adds nothing to the
            // outline.
            EXPECT_EQ(outline.boundingRect(), QRect(0, 0, 120, 6));
        }
        saveShot(*window, QStringLiteral("awning-%1-compact").arg(QString::fromLatin1(c.name)));
    }
}

TEST_F(AwningTest, TheStripShrinksToALineHasItsShadowAndIgnoresPulses)
{
    AwningPullTabView& awning = make(AwningStyle::stripesWithPullTab);
    AwningPullTabStripView& strip = *awning.strip();
    // In this style the strip carries the shadow that the row lacks.
    EXPECT_DOUBLE_EQ(strip.shadowOpacity(), 0.35);
    EXPECT_EQ(strip.tabColor(), ShadeStyle::groupColor(int(prefs->activeTabGroup()), false));
    enter(strip);
    EXPECT_EQ(strip.tabColor(), ShadeStyle::groupColor(int(prefs->activeTabGroup()), true));
    leave(strip);
    compactNow(awning);
    ASSERT_TRUE(waitUntil([&] { return strip.shrink().form() == 1; }));
    EXPECT_EQ(strip.shadowOpacity(), 0);
    // The observers run inside the post, so the result can be checked at once without waiting.
    NotificationCenter::defaultCenter().post(Notifications::pulsePullTab);
    EXPECT_FALSE(awning.shrink().isCompact()) << "the row grows on a pulse";
    EXPECT_TRUE(strip.shrink().isCompact());
    EXPECT_EQ(strip.shrink().pendingShrink(), std::nullopt);

    // A press at y 1 is on the 2 px line that is left, which must still take clicks. The strip has
    // no tabs to tell apart, so it switches to the active group.
    mouse(strip, QEvent::MouseButtonPress, QPointF(60, 1));
    mouse(strip, QEvent::MouseButtonRelease, QPointF(60, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.names(), (QStringList{Notifications::switchToTabGroup, QStringLiteral("toggle")}));
    EXPECT_EQ(log.posts[0].second.value(QStringLiteral("groupIndex")), QVariant(int(prefs->activeTabGroup())));
}

TEST_F(AwningTest, TheBandSwitchesToTheActiveGroupAndCarriesTheMenu)
{
    prefs->setActiveTabGroup(2);
    AwningPullTabView& awning = make(AwningStyle::stripesWithPullTabAlt2);
    // x 30 lies in the column of tab 0, so getting group 2 shows that the band ignores the column
    // and takes the active group.
    mouse(awning, QEvent::MouseButtonPress, QPointF(30, 14)); // below the 9-px row, on the band
    mouse(awning, QEvent::MouseButtonRelease, QPointF(30, 14), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.names(), (QStringList{Notifications::switchToTabGroup, QStringLiteral("toggle")}));
    EXPECT_EQ(log.posts[0].second.value(QStringLiteral("groupIndex")), QVariant(2));

    mouse(awning, QEvent::MouseButtonPress, QPointF(30, 14), Qt::RightButton, Qt::RightButton);
    // The menu opens on the press and does not block, so it can be found here as the active popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 4);
    // The fourth entry is the one that calls the quit callback.
    menu->actions()[3]->trigger();
    EXPECT_EQ(quits, 1);
    menu->close();
}

// Each way to the menu on the default theme, which is dark: the row, the
// band and the strip.
TEST_F(AwningTest, TheMenuIsDrawnDarkOnTheDefaultTheme)
{
    struct Opener {
        const char* name;
        AwningStyle style;
        // A function and not a pointer, because the awning is built anew in each round. The
        // lambdas spell out the reference as their return type, since a deduced one would be a
        // copy and a QWidget cannot be copied.
        std::function<QWidget&(AwningPullTabView&)> widget;
        QPointF at;
    };
    const QList<Opener> openers{
        {"row", AwningStyle::stripes, [](AwningPullTabView& awning) -> QWidget& { return awning.overlay(); }, {30, 4}},
        {"band", AwningStyle::stripesWithPullTabAlt2, [](AwningPullTabView& awning) -> QWidget& { return awning; },
         {30, 14}},
        {"strip", AwningStyle::stripesWithPullTab, [](AwningPullTabView& awning) -> QWidget& { return *awning.strip(); },
         {60, 1}},
    };
    const QPalette dark = appearancePalette(true);
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.name);
        AwningPullTabView& awning = make(opener.style);
        mouse(opener.widget(awning), QEvent::MouseButtonPress, opener.at, Qt::RightButton, Qt::RightButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->palette().color(QPalette::Window), dark.color(QPalette::Window));
        EXPECT_EQ(menu->palette().color(QPalette::WindowText), dark.color(QPalette::WindowText));
        // Closed before the next round, so that the next lookup of the active popup cannot find
        // this menu.
        menu->close();
    }
}

TEST_F(AwningTest, LeavingUpwardsKeepsItExpandedLeavingDownwardsShrinksIt)
{
    // The default timings are used here instead of the quick ones, so the pending delay can be
    // compared with 100 ms.
    AwningPullTabView& awning = make(AwningStyle::stripes, true, ShrinkTimings());
    const double top = AwningPullTabView::topOfWorkArea();
    enter(awning.overlay());
    // The two halves differ just in where the cursor is when the pointer leaves: at the top of the
    // work area no shrink is scheduled, 30 px lower one is.
    QCursor::setPos(QPoint(60, int(top)));
    // Where the cursor cannot be moved the rest would prove nothing, so the test stops here.
    ASSERT_EQ(QCursor::pos().y(), int(top)) << "the platform moves its cursor";
    leave(awning.overlay());
    EXPECT_FALSE(awning.shrink().isHovering());
    EXPECT_EQ(awning.shrink().pendingShrink(), std::nullopt);
    enter(awning.overlay());
    QCursor::setPos(QPoint(60, int(top) + 30));
    leave(awning.overlay());
    EXPECT_EQ(awning.shrink().pendingShrink(), 100ms);
}

TEST_F(AwningTest, HoverColoursFollowTheStyleAndTheForm)
{
    // Hovered yet compact: a pulse shrinks the awning again under the pointer.
    AwningPullTabView& stripes = make(AwningStyle::stripes);
    enter(stripes.overlay());
    EXPECT_EQ(stripes.tabColor(1), ShadeStyle::groupColor(1, true));
    NotificationCenter::defaultCenter().post(Notifications::pulsePullTab);
    compactNow(stripes);
    EXPECT_EQ(stripes.tabColor(1), ShadeStyle::groupColor(1, true)) << "the plain row hovers in either form";

    AwningPullTabView& alt = make(AwningStyle::stripesWithPullTabAlt);
    // The pointer enters the awning itself and not the overlay over its row, and this too counts
    // as hovering for the tabs.
    enter(alt);
    EXPECT_EQ(alt.tabColor(1), ShadeStyle::groupColor(1, true));
    NotificationCenter::defaultCenter().post(Notifications::pulsePullTab);
    compactNow(alt);
    EXPECT_TRUE(alt.shrink().isHovering());
    EXPECT_EQ(alt.tabColor(1), ShadeStyle::groupColor(1, false)) << "the compact alternative row keeps its colour";
    EXPECT_EQ(ShadeStyle::groupColor(25, false), ShadeStyle::groupColor(19, false)) << "beyond the table, the last colour";
}

TEST_F(AwningTest, WithoutShrinkingItStaysExpanded)
{
    AwningPullTabView& awning = make(AwningStyle::stripesWithPullTabAlt, false);
    EXPECT_EQ(awning.shrink().pendingShrink(), std::nullopt);
    enter(awning);
    leave(awning);
    NotificationCenter::defaultCenter().post(Notifications::pulsePullTab);
    // A fixed wait, because there is no event to wait for when nothing is meant to happen.
    QTest::qWait(150);
    EXPECT_FALSE(awning.shrink().isCompact());
    EXPECT_EQ(awning.rowRect(), QRectF(0, 0, 120, 18));
}

TEST_F(AwningTest, SettingsChangesRepaintWithinOneTurn)
{
    AwningPullTabView& awning = make(AwningStyle::stripes);
    const QRegion before = outline;
    prefs->setTabGroupVisibleCount(2);
    // The change is applied from the event loop, which runs while this waits. Two tabs of 40 px
    // then give an outline 80 px wide.
    EXPECT_TRUE(waitUntil([&] { return outline != before; }));
    EXPECT_EQ(awning.order(), (QList<qint64>{0, 1}));
    EXPECT_EQ(outline.boundingRect(), QRect(0, 0, 80, 18));
    prefs->setAwningStyle(AwningStyle::stripesWithPullTab);
    // The same awning gains its strip here, without being built again.
    EXPECT_TRUE(waitUntil([&] { return awning.strip() != nullptr; }));
}

TEST_F(AwningTest, ADestroyedAwningClosesItsGhostAndPostsNoTearOff)
{
    AwningPullTabView& awning = make(AwningStyle::stripes);
    mouse(awning.overlay(), QEvent::MouseButtonPress, QPointF(50, 9));
    mouse(awning.overlay(), QEvent::MouseMove, QPointF(50, 40), Qt::NoButton);
    // A QPointer turns null when its object is deleted, which makes the ghost's end visible to the
    // test.
    const QPointer<TearOffGhost> ghost = awning.overlay().ghost();
    ASSERT_FALSE(ghost.isNull());
    EXPECT_EQ(ghost->color(), ShadeStyle::groupColor(1, false));
    // Destroys the awning in the middle of the drag: the button is never released, so no tear-off
    // may be posted. x 50 was tab 1, hence the ghost's colour.
    window.reset();
    EXPECT_TRUE(ghost.isNull());
    EXPECT_TRUE(log.posts.isEmpty());
}

} // namespace

namespace {

// The shade controller rebuilds the awning when a click on it switches groups.
TEST(AwningInItsWindow, AClickThatRebuildsTheAwningStillTogglesAndLeavesNoDanglingView)
{
    auto prefs = PullTabTest::makePrefs("awning.rebuild.");
    prefs->setTabGroupVisibleCount(3);
    prefs->setAwningTabWidth(40);
    prefs->setAwningPullTab(true);
    WindowSystem windowSystem(PlatformSession::Kind::wayland);
    PullTabController controller(*prefs, ShadeViewFactories::standardPullTab, windowSystem, false);
    controller.rebuild();
    controller.place(QRect(500, 0, 120, 18));
    controller.show();
    // Tracks the first awning past its replacement, to tell when it is really deleted.
    QPointer<QWidget> first = controller.view();
    ASSERT_TRUE(qobject_cast<AwningPullTabView*>(first.data()));
    PullTabPostLog log;
    QObject context;
    // Replaces the awning from within its own click: the notification is sent while the old view
    // is still handling the mouse release.
    NotificationCenter::defaultCenter().addObserver(Notifications::switchToTabGroup, &context,
                                                    [&](const QVariantMap&, QObject*) { controller.rebuild(); });
    // Belongs to the first awning and is still used while the click runs, which works because that
    // awning is deleted later.
    auto& overlay = static_cast<AwningPullTabView*>(first.data())->overlay();
    QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(50, 9));
    // The toggle comes after the rebuild, from the awning already replaced. Deleting it at once
    // would leave the rest of its handler running in a destroyed object.
    EXPECT_EQ(log.names(), (QStringList{Notifications::switchToTabGroup, Notifications::shadeWindowShouldToggle}));
    EXPECT_EQ(log.posts[0].second.value(NotificationUserInfo::groupIndex), QVariant(1));
    EXPECT_FALSE(controller.isGestureActive());
    ASSERT_NE(controller.view(), first.data()) << "a new awning took its place";
    EXPECT_FALSE(first.isNull()) << "not deleted inside its own mouse event";
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); })) << "the old one goes once its event is done";
    EXPECT_TRUE(controller.view()->isVisible());
}

// Each tab of the awning keeps its workspace's colour through a reorder.
TEST_F(AwningTest, TabsKeepTheirWorkspacesColoursAfterAReorder)
{
    AwningPullTabView& awning = make(AwningStyle::stripes);
    const qint64 count = prefs->workspaces().size();
    ASSERT_GE(count, 3);
    QList<QColor> before;
    QList<qint64> reversed;
    for (qint64 group = 0; group < count; ++group) {
        // The argument is a position in the order. Positions and groups agree at this point, so
        // the list holds each group's own colour.
        before.append(awning.tabColor(group));
        reversed.prepend(group);
    }
    // With three workspaces the order becomes 2, 1, 0, so position 0 must show the colour that
    // position 2 had. The new order is read without waiting for a repaint.
    prefs->setTabGroupOrder(reversed);
    for (qint64 group = 0; group < count; ++group)
        EXPECT_EQ(awning.tabColor(group), before.at(count - 1 - group)) << group;
}

} // namespace
