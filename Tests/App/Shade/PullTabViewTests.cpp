// The pull tab offscreen: its forms, hover, colours, menu and gestures.
#include "PullTabTestSupport.h"
#include "PullTabViewTestSupport.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Shade/PullTabDragOverlay.h"
#include "MirelNotes/Shade/PullTabView.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "Support/XvfbServer.h"

#include "MirelNotesCore/Settings/Theme.h"

#include <QMenu>
#include <QTest>

namespace {

using namespace PullTabTest;

// Events are sent straight to the widgets, without a server's pointer, so hover and gestures
// happen exactly when a test says. make() builds the tab in its window with callbacks that count
// or record into the fixture, while the log collects what is posted. Delays are checked in two
// ways: the default timings are read from pendingShrink(), and the quick ones are waited out.
class PullTabViewTest : public ::testing::Test {
protected:
    // A second call replaces the window and so destroys the earlier tab, its child. A reference
    // from a former call must not be used after that. The counters, the recorded lists and the log
    // carry over.
    PullTabView& make(bool canShrink, ShrinkTimings timings = quickTimings(), bool showShadow = true)
    {
        window = hostWindow(QSize(48, 18));
        PullTabSetup setup;
        setup.showShadow = showShadow;
        setup.canShrink = canShrink;
        setup.accent = ShadeStyle::color(prefs->accentColor());
        setup.onTap = [this] { ++taps; };
        setup.quit = [this] { ++quits; };
        setup.setOutline = [this](const QRegion& region) { outline = region; };
        setup.onDragStateChanged = [this](bool active) { dragStates.append(active); };
        setup.timings = timings;
        view = new PullTabView(setup, *prefs, window.get());
        view->setGeometry(0, 0, 48, 18);
        window->show();
        return *view;
    }

    // Declared before the window, so it is destroyed after it: the tab holds on to these
    // preferences for as long as it lives.
    std::unique_ptr<AppPreferences> prefs = makePrefs("pulltab.view.");
    std::unique_ptr<QWidget> window;
    PullTabView* view = nullptr;
    PullTabPostLog log;
    QRegion outline;
    QList<bool> dragStates;
    int taps = 0;
    int quits = 0;
};

TEST_F(PullTabViewTest, ItIsExpandedOnShowAndShrinksOneSecondLater)
{
    // The default delays are only read here, never waited for, which keeps the test fast and
    // independent of the machine's load.
    PullTabView& tab = make(true, ShrinkTimings());
    EXPECT_FALSE(tab.shrink().isCompact());
    EXPECT_EQ(tab.shrink().pendingShrink(), 1000ms);
    EXPECT_EQ(tab.tabRect(), QRectF(0, 0, 48, 18));
    EXPECT_EQ(tab.shrink().timings().grow, 200ms);
    EXPECT_EQ(tab.shrink().timings().shrink, 300ms);

    PullTabView& quick = make(true);
    EXPECT_FALSE(quick.shrink().isCompact());
    // The form runs from 0, fully expanded, to 1, fully compact; values between belong to the
    // animation.
    ASSERT_TRUE(waitUntil([&] { return quick.shrink().form() == 1; }));
    EXPECT_TRUE(quick.shrink().isCompact());
    // Centred means (48 - 20) / 2 = 14 px from the left, with the top edge kept at 0.
    EXPECT_EQ(quick.tabRect(), QRectF(14, 0, 20, 6)) << "the stub hangs centred from the top";
    EXPECT_EQ(outline.boundingRect(), QRect(14, 0, 20, 6)) << "the window's shape follows the stub";
}

TEST_F(PullTabViewTest, LeavingShrinksAfterATenthAndAQuickReturnCancelsIt)
{
    PullTabView& tab = make(true, ShrinkTimings());
    enter(tab);
    EXPECT_TRUE(tab.shrink().isHovering());
    // An empty value means that no shrink is waiting to start.
    EXPECT_EQ(tab.shrink().pendingShrink(), std::nullopt) << "entering cancels the appearance shrink";
    leave(tab);
    EXPECT_EQ(tab.shrink().pendingShrink(), 100ms);
    enter(tab);
    EXPECT_EQ(tab.shrink().pendingShrink(), std::nullopt);

    PullTabView& quick = make(true);
    enter(quick);
    leave(quick);
    enter(quick);
    // The four quick timings add up to 130 ms, so a shrink that had wrongly survived would show by
    // now.
    QTest::qWait(150); // past every delay of the quick timings
    EXPECT_FALSE(quick.shrink().isCompact());
    EXPECT_EQ(quick.shrink().form(), 0) << "never flickers compact";
    // Leaving once more shows that the tab can still shrink, so the stillness above came from the
    // cancelled delay.
    leave(quick);
    EXPECT_TRUE(waitUntil([&] { return quick.shrink().form() == 1; }));
}

TEST_F(PullTabViewTest, APulseGrowsTheTabAndShrinksItAgainEvenUnderThePointer)
{
    PullTabView& quick = make(true);
    ASSERT_TRUE(waitUntil([&] { return quick.shrink().form() == 1; }));
    enter(quick);
    // The tab has to be fully grown before the pulse. Otherwise the form could still be 1 from
    // before, and the wait below would pass at once.
    ASSERT_TRUE(waitUntil([&] { return quick.shrink().form() == 0; }));
    NotificationCenter::defaultCenter().post(Notifications::pulsePullTab);
    EXPECT_TRUE(quick.shrink().pendingShrink().has_value());
    EXPECT_TRUE(waitUntil([&] { return quick.shrink().form() == 1; })) << "a pulse does not look at the hover";
    EXPECT_TRUE(quick.shrink().isHovering());

    PullTabView& tab = make(true, ShrinkTimings());
    enter(tab);
    NotificationCenter::defaultCenter().post(Notifications::pulsePullTab);
    // The pulse waits the full second, as on first showing, and not the 100 ms used when the
    // pointer leaves.
    EXPECT_EQ(tab.shrink().pendingShrink(), 1000ms);
}

TEST_F(PullTabViewTest, WithoutShrinkingOnlyTheHoverChanges)
{
    PullTabView& tab = make(false);
    EXPECT_EQ(tab.shrink().pendingShrink(), std::nullopt);
    // Showing, leaving and a pulse each schedule a shrink in a tab that can shrink; all three have
    // happened by the next check.
    leave(tab);
    NotificationCenter::defaultCenter().post(Notifications::pulsePullTab);
    EXPECT_EQ(tab.shrink().pendingShrink(), std::nullopt);
    QTest::qWait(150);
    EXPECT_FALSE(tab.shrink().isCompact());
    EXPECT_EQ(tab.tabRect(), QRectF(0, 0, 48, 18));

    const QColor accent = ShadeStyle::color(prefs->accentColor());
    const QColor hover = ShadeStyle::color(prefs->accentColor(std::nullopt, true));
    // If the two colours were equal, the hover checks below would pass without any change of
    // colour.
    ASSERT_NE(accent, hover);
    EXPECT_EQ(tab.tabColor(), accent);
    EXPECT_DOUBLE_EQ(tab.gripOpacity(), 0.35);
    enter(tab);
    EXPECT_EQ(tab.tabColor(), hover);
    EXPECT_DOUBLE_EQ(tab.gripOpacity(), 0.5);
    EXPECT_EQ(tab.overlay().cursor().shape(), Qt::SizeVerCursor);
}

TEST_F(PullTabViewTest, GripShadowAndColourFollowTheForm)
{
    PullTabView& tab = make(true);
    enter(tab);
    EXPECT_DOUBLE_EQ(tab.shadowOpacity(), 0.4);
    EXPECT_DOUBLE_EQ(tab.gripOpacity(), 0.5);
    saveShot(*window, QStringLiteral("pull-tab-hovered"));
    leave(tab);
    EXPECT_DOUBLE_EQ(tab.gripOpacity(), 0.35);
    // No event loop runs between the leave and this picture, so the tab has lost its hover but is
    // still fully expanded.
    saveShot(*window, QStringLiteral("pull-tab-expanded"));
    ASSERT_TRUE(waitUntil([&] { return tab.shrink().form() == 1; }));
    // Grip and shadow are gone entirely in the compact form, not just fainter.
    EXPECT_EQ(tab.gripOpacity(), 0);
    EXPECT_EQ(tab.shadowOpacity(), 0);
    saveShot(*window, QStringLiteral("pull-tab-compact"));
    // A pointer over the compact stub still hovers, but the hover colour waits for the grow.
    enter(tab);
    EXPECT_TRUE(waitUntil([&] { return tab.shrink().form() == 0; }));
    EXPECT_DOUBLE_EQ(tab.shadowOpacity(), 0.4);

    PullTabView& flat = make(false, quickTimings(), false);
    EXPECT_EQ(flat.shadowOpacity(), 0) << "the tab at the bottom of the shade has no shadow";
}

TEST_F(PullTabViewTest, TheWholeFrameTakesClicksInBothForms)
{
    PullTabView& tab = make(true);
    ASSERT_TRUE(waitUntil([&] { return tab.shrink().form() == 1; }));
    // The overlay that takes the mouse keeps the full 48 x 18 frame even while the painted stub is
    // only 20 x 6.
    EXPECT_EQ(tab.overlay().geometry(), QRect(0, 0, 48, 18));
    QTest::mouseClick(&tab.overlay(), Qt::LeftButton, {}, QPoint(3, 15)); // far outside the stub
    EXPECT_EQ(taps, 1);
    // A press reports an active drag state and the release ends it, even when the pointer never
    // moved and the gesture counts as a tap.
    EXPECT_EQ(dragStates, (QList<bool>{true, false}));
    EXPECT_TRUE(log.posts.isEmpty()) << "a click posts nothing of its own";
}

TEST_F(PullTabViewTest, TheMenuShowsPreferencesAndQuits)
{
    PullTabView& tab = make(true);
    mouse(tab.overlay(), QEvent::MouseButtonPress, QPointF(20, 9), Qt::RightButton, Qt::RightButton);
    // The press has returned while the menu is still open, so the menu does not block and can be
    // found as the active popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(tab.overlay().isDragging()) << "a right click starts no drag";
    EXPECT_EQ(menu->title(), QStringLiteral("Mirel Notes"));
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    EXPECT_EQ(texts, (QStringList{"Show", "Preferences…", "-", "Quit Mirel Notes"}));
    menu->actions()[0]->trigger();
    menu->actions()[1]->trigger();
    EXPECT_EQ(log.names(), (QStringList{Notifications::shadeWindowShouldToggle, Notifications::showPreferences}));
    EXPECT_EQ(quits, 0);
    // Index 2 is the separator. Quitting goes through the callback and not through a notification,
    // so it is counted in quits.
    menu->actions()[3]->trigger();
    EXPECT_EQ(quits, 1);
    menu->close();
}

// The menu is a window of its own: it takes the theme's darkness, on the
// default theme and on a light one, read when it opens.
TEST_F(PullTabViewTest, TheMenuIsDrawnDarkOrLightAsTheThemeIs)
{
    // The empty case must come first: it leaves the preferences untouched, and after the light
    // pass they would no longer hold the default theme.
    for (const std::optional<Theme> theme : {std::optional<Theme>(), std::optional(Theme::light)}) {
        if (theme)
            prefs->setTheme(*theme);
        SCOPED_TRACE(rawValue(prefs->theme()).toStdString());
        PullTabView& tab = make(true);
        mouse(tab.overlay(), QEvent::MouseButtonPress, QPointF(20, 15), Qt::RightButton, Qt::RightButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QPalette expected = appearancePalette(isDark(prefs->theme()));
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Highlight})
            EXPECT_EQ(menu->palette().color(role), expected.color(role)) << int(role);
        // Comparing with the expected palette alone would also pass if both palettes were the
        // same; this check makes the default one really dark and the other really light.
        EXPECT_EQ(menu->palette().color(QPalette::Window).lightnessF() < 0.5, !theme) << "the default theme is dark";
        menu->grab().save(MirelTest::screenshotPath(QStringLiteral("pull-tab-menu-") + rawValue(prefs->theme())));
        // Closed before the next pass, so that activePopupWidget() finds the new menu there.
        menu->close();
    }
}

TEST_F(PullTabViewTest, ADestroyedTabEndsItsGestureOnceAndPostsNothingAfter)
{
    PullTabView& tab = make(false);
    mouse(tab.overlay(), QEvent::MouseButtonPress, QPointF(20, 9));
    mouse(tab.overlay(), QEvent::MouseMove, QPointF(20, 30), Qt::NoButton);
    EXPECT_EQ(log.names(), QStringList{Notifications::shadeResizeDragging});
    // From the press at y 9 to y 30 makes 21.
    EXPECT_EQ(log.values(Notifications::shadeResizeDragging, QStringLiteral("deltaY")), QList<QVariant>{21.0});
    window.reset();
    EXPECT_EQ(log.names(), (QStringList{Notifications::shadeResizeDragging, Notifications::shadeResizeEnded}));
    EXPECT_EQ(taps, 0) << "a lost gesture is no click";
    EXPECT_EQ(dragStates, (QList<bool>{true, false}));
    // The pulse is not among the recorded names, so the count of two below can only grow if
    // something of the destroyed tab still answers it.
    NotificationCenter::defaultCenter().post(Notifications::pulsePullTab);
    QTest::qWait(100);
    EXPECT_EQ(log.posts.size(), 2);
}

TEST_F(PullTabViewTest, AHiddenTabEndsItsSidewaysDragAndNeverTaps)
{
    window = hostWindow(QSize(48, 18));
    // Built by hand with only a tap callback: the outline, drag state and quit callbacks stay
    // empty, and the gesture has to work without them.
    PullTabSetup setup;
    setup.canShrink = true;
    setup.onTap = [this] { ++taps; };
    setup.accent = Qt::red;
    auto* tab = new PullTabView(setup, *prefs, window.get());
    tab->resize(48, 18);
    window->show();
    mouse(tab->overlay(), QEvent::MouseButtonPress, QPointF(20, 9));
    // 20 px across and 1 px down, so the gesture is locked sideways.
    mouse(tab->overlay(), QEvent::MouseMove, QPointF(40, 10), Qt::NoButton);
    window->hide();
    // Shown again so that the late release reaches a visible tab; it must be neither a tap nor a
    // second end.
    window->show();
    mouse(tab->overlay(), QEvent::MouseButtonRelease, QPointF(40, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.names(), (QStringList{Notifications::pullTabHorizDragging, Notifications::pullTabHorizDragEnded}));
    EXPECT_EQ(log.values(Notifications::pullTabHorizDragging, QStringLiteral("deltaX")), QList<QVariant>{20.0});
    EXPECT_EQ(taps, 0);
}

TEST_F(PullTabViewTest, TheBottomTabFollowsTheActiveGroupAndNeverShrinks)
{
    QWidget slot;
    slot.resize(48, 18);
    PullTabView* tab = PullTabView::fillBottomStrip(slot, *prefs, [this] { ++quits; });
    slot.show();
    EXPECT_EQ(tab->shrink().pendingShrink(), std::nullopt);
    EXPECT_EQ(tab->tabColor(), ShadeStyle::color(prefs->accentColor()));
    // No event loop runs before the colour is checked, so the tab has to follow the setting at
    // once.
    prefs->setActiveTabGroup(2);
    EXPECT_EQ(tab->tabColor(), ShadeStyle::color(prefs->accentColor(2)));
    // Only the quit callback was passed in, so the strip itself turns a tap into the toggle
    // notification.
    QTest::mouseClick(&tab->overlay(), Qt::LeftButton, {}, QPoint(24, 9));
    EXPECT_EQ(log.names(), QStringList{Notifications::shadeWindowShouldToggle});
}

} // namespace
