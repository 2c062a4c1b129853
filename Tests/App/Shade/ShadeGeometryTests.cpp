#include "MirelNotes/Shade/ShadeGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A screen with a 25-px panel at its top.
ScreenArea screen(double x, double y, double width, double height)
{
    return {QRectF(x, y, width, height), QRectF(x, y + 25, width, height - 25)};
}

const ScreenArea wide = screen(0, 0, 1440, 900);
const ScreenArea right = screen(1440, 0, 1920, 1080);
const ScreenArea below = screen(0, 900, 1280, 800);
const ScreenArea leftOfOrigin = screen(-1280, -200, 1280, 1024);

struct FrameCase {
    const char* name;
    ScreenLayout layout;
    double x, width, reveal;
    QRectF open;     // at the opening reveal height
    QRectF tab;      // a 48 x 18 tab
};

class ShadeGeometryFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ShadeGeometryFrames, OpenClosedAndTabFramesHangFromTheTopLineOfTheShadesScreen)
{
    const FrameCase& c = GetParam();
    const ShadeGeometry geometry(c.layout, c.x, c.width, c.reveal);
    const std::optional<double> reveal = geometry.openingRevealHeight();
    ASSERT_TRUE(reveal);
    EXPECT_EQ(geometry.openFrame(*reveal), c.open);
    EXPECT_EQ(geometry.closedFrame(), QRectF(c.open.x(), c.open.y(), c.open.width(), 0));
    EXPECT_EQ(geometry.pullTabFrame(QSizeF(48, 18)), c.tab);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShadeGeometryFrames, ::testing::Values(
    // Default: width min(1440 - 120, 900), 80 in from the right edge, 0.62 of the frame height + 18.
    FrameCase{"oneScreenDefault", {{wide}, 0}, 0, 0, 0, QRectF(460, 25, 900, 0.62 * 900 + 18), QRectF(886, 25, 48, 18)},
    // A narrow screen: the width is the screen less 120.
    FrameCase{"narrowScreenDefault", {{screen(0, 0, 800, 600)}, 0}, 0, 0, 0, QRectF(40, 25, 680, 0.62 * 600 + 18), QRectF(356, 25, 48, 18)},
    // Remembered geometry wins over the default.
    FrameCase{"remembered", {{wide}, 0}, 100, 500, 300, QRectF(100, 25, 500, 318), QRectF(326, 25, 48, 18)},
    // An x stored with width 0 is not used: the default applies.
    FrameCase{"xWithoutWidth", {{wide}, 0}, 300, 0, 0, QRectF(460, 25, 900, 0.62 * 900 + 18), QRectF(886, 25, 48, 18)},
    // Side by side: a centre on the second screen puts the shade on its top line and height.
    FrameCase{"sideBySide", {{wide, right}, 0}, 2000, 600, 0, QRectF(2000, 25, 600, 0.62 * 1080 + 18), QRectF(2276, 25, 48, 18)},
    // A centre exactly on the shared edge belongs to the screen on its right.
    FrameCase{"centreOnSharedEdge", {{wide, right}, 0}, 1240, 400, 0, QRectF(1240, 25, 400, 0.62 * 1080 + 18), QRectF(1416, 25, 48, 18)},
    // The default comes from the primary screen, wherever it is listed.
    FrameCase{"primarySecond", {{wide, right}, 1}, 0, 0, 0, QRectF(1440 + 1920 - 900 - 80, 25, 900, 0.62 * 1080 + 18), QRectF(2380 + 426, 25, 48, 18)},
    // Stacked screens share x: the first one in the list whose span holds the centre wins.
    FrameCase{"stacked", {{wide, below}, 1}, 0, 0, 0, QRectF(300, 25, 900, 0.62 * 900 + 18), QRectF(726, 25, 48, 18)},
    // Negative origins: a screen left of and above the primary one.
    FrameCase{"negativeOrigin", {{wide, leftOfOrigin}, 0}, -1000, 600, 200, QRectF(-1000, -175, 600, 218), QRectF(-724, -175, 48, 18)},
    // A centre on no screen falls back to the primary screen.
    FrameCase{"centreOffEveryScreen", {{wide, right}, 0}, 5000, 400, 0, QRectF(5000, 25, 400, 0.62 * 900 + 18), QRectF(5176, 25, 48, 18)},
    // No primary known: the first screen is the reference.
    FrameCase{"noPrimary", {{wide}, std::nullopt}, 0, 0, 0, QRectF(460, 25, 900, 0.62 * 900 + 18), QRectF(886, 25, 48, 18)}),
    [](const ::testing::TestParamInfo<FrameCase>& row) { return std::string(row.param.name); });

TEST(ShadeGeometry, NoScreenGivesNoFrameAtAll)
{
    const ShadeGeometry geometry({}, 100, 500, 300);
    EXPECT_FALSE(geometry.referenceScreen());
    EXPECT_FALSE(geometry.screenForShade());
    EXPECT_FALSE(geometry.openingRevealHeight());
    EXPECT_FALSE(geometry.openFrame(300));
    EXPECT_FALSE(geometry.closedFrame());
    EXPECT_FALSE(geometry.pullTabFrame(QSizeF(48, 18)));
    EXPECT_FALSE(geometry.clampedToScreen(true));
}

TEST(ShadeGeometry, ZeroSizedScreensAndNonFiniteValuesGiveFiniteFramesOfAtLeastOnePixel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const ShadeGeometry& geometry : {ShadeGeometry({{screen(0, 0, 0, 0)}, 0}, 0, 0, 0),
                                          ShadeGeometry({{wide}, 0}, nan, inf, nan),
                                          ShadeGeometry({{wide}, 0}, 0, 1e12, -5)}) {
        const std::optional<QRectF> frame = geometry.openFrame(*geometry.openingRevealHeight());
        ASSERT_TRUE(frame);
        for (const double value : {frame->x(), frame->y(), frame->width(), frame->height()})
            EXPECT_TRUE(std::isfinite(value));
        EXPECT_GE(frame->width(), 1);
        EXPECT_LE(frame->width(), ShadeGeometry::maxExtent);
        EXPECT_GE(frame->height(), 1);
    }
}

struct TabCase {
    PullTabSettings settings;
    QSizeF size;
    bool clamped;
};

TEST(ShadeGeometry, PullTabSizeForEveryAwningRowAndAbsurdSettings)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TabCase cases[] = {
        {{false, AwningStyle::stripesWithPullTab, 40, 3}, QSizeF(48, 18), false},
        {{false, AwningStyle::stripes, nan, 99}, QSizeF(48, 18), false},
        {{true, AwningStyle::stripesWithPullTab, 40, 3}, QSizeF(120, 36), false},
        {{true, AwningStyle::stripesWithPullTabAlt, 40, 3}, QSizeF(120, 36), false},
        {{true, AwningStyle::stripes, 40, 3}, QSizeF(120, 18), false},
        {{true, AwningStyle::stripesWithPullTabAlt2, 40, 3}, QSizeF(120, 18), false},
        {{true, AwningStyle::stripes, 0, 3}, QSizeF(1, 18), true},
        {{true, AwningStyle::stripes, -40, 3}, QSizeF(1, 18), true},
        {{true, AwningStyle::stripes, nan, 3}, QSizeF(1, 18), true},
        {{true, AwningStyle::stripes, 40, 25}, QSizeF(800, 18), true},
        {{true, AwningStyle::stripes, 40, 0}, QSizeF(40, 18), true},
        {{true, AwningStyle::stripes, 1e300, 20}, QSizeF(ShadeGeometry::maxExtent, 18), true},
    };
    for (const TabCase& c : cases) {
        const PullTabSize tab = ShadeGeometry::pullTabSize(c.settings);
        EXPECT_EQ(tab.size, c.size) << c.settings.awningTabWidth << " x " << c.settings.tabGroupVisibleCount;
        EXPECT_EQ(tab.clamped, c.clamped) << c.settings.awningTabWidth << " x " << c.settings.tabGroupVisibleCount;
    }
}

TEST(ShadeGeometry, TheTabIsCentredUnderTheShade)
{
    const ShadeGeometry geometry({{wide}, 0}, 0, 0, 0);
    EXPECT_EQ(geometry.pullTabX(48), 886);
    EXPECT_EQ(geometry.pullTabX(120), 850);
}

struct ClampCase {
    const char* name;
    ScreenLayout layout;
    ShadeGeometry::Stored stored;
    bool open;
    ShadeGeometry::Stored expected;
};

TEST(ShadeGeometry, AScreenChangeKeepsTheShadeOnItsScreen)
{
    const ClampCase cases[] = {
        // The display that held a 1800-wide shade is gone: 1440 - 40 wide, inside the screen.
        {"widthLimited", {{wide}, 0}, {2000, 1800, 0}, false, {40, 1400, 0}},
        {"xPulledLeft", {{wide}, 0}, {1300, 600, 0}, false, {840, 600, 0}},
        {"xPushedRight", {{wide, leftOfOrigin}, 0}, {-1300, 400, 0}, false, {-1280, 400, 0}},
        {"fitsAlready", {{wide}, 0}, {100, 600, 0}, false, {100, 600, 0}},
        // Without a stored width nothing of x changes.
        {"noWidth", {{wide}, 0}, {5000, 0, 0}, false, {5000, 0, 0}},
        // An open shade keeps its reveal height unless above 0.9 of the screen's height.
        {"openKeepsReveal", {{wide}, 0}, {100, 600, 500}, true, {100, 600, 500}},
        {"openRevealLimited", {{wide}, 0}, {100, 600, 850}, true, {100, 600, 810}},
        {"openDefaultReveal", {{wide}, 0}, {0, 0, 0}, true, {0, 0, 0.62 * 900}},
        {"closedRevealUntouched", {{wide}, 0}, {100, 600, 850}, false, {100, 600, 850}},
    };
    for (const ClampCase& c : cases) {
        const ShadeGeometry geometry(c.layout, c.stored.x, c.stored.width, c.stored.revealHeight);
        const std::optional<ShadeGeometry::Stored> clamped = geometry.clampedToScreen(c.open);
        ASSERT_TRUE(clamped) << c.name;
        EXPECT_DOUBLE_EQ(clamped->x, c.expected.x) << c.name;
        EXPECT_DOUBLE_EQ(clamped->width, c.expected.width) << c.name;
        EXPECT_DOUBLE_EQ(clamped->revealHeight, c.expected.revealHeight) << c.name;
    }
}

using Edge = ShadeGeometry::Edge;

// A second screen whose top line lies lower than the primary's.
const ScreenArea rightLower = screen(1440, 100, 1920, 1080);

struct EdgeCase {
    QPointF point;
    std::optional<Edge> edge;
};

TEST(ShadeEdges, EachRuleOverItsRegionAndItsBoundaries)
{
    // 400 x 300: the strip starts below y 282, the corners above y 268, the bottom band above y 276.
    const EdgeCase cases[] = {
        {{3, 290}, std::nullopt},            // the lowest 18 px belong to the strip
        {{3, 283}, std::nullopt},
        {{200, 299}, std::nullopt},
        {{3, 282}, Edge::bottomLeft},        // the strip's top row is not the strip
        {{3, 275}, Edge::bottomLeft},
        {{5.9, 269}, Edge::bottomLeft},
        {{3, 268}, Edge::left},              // the corner begins below 268
        {{3, 260}, Edge::left},
        {{0, 0}, Edge::left},
        {{6, 100}, std::nullopt},            // x = 6 is inside
        {{394, 100}, std::nullopt},          // x = W - 6 is inside
        {{394.5, 100}, Edge::right},
        {{399, 0}, Edge::right},
        {{397, 280}, Edge::bottomRight},
        {{397, 268}, Edge::right},
        {{394, 280}, Edge::bottom},          // not right of W - 6: the bottom band takes it
        {{10, 280}, Edge::bottom},           // under the corner's cursor zone, yet a bottom drag
        {{10, 272}, std::nullopt},           // in the corner's cursor zone, not taken
        {{200, 277}, Edge::bottom},
        {{200, 276}, std::nullopt},
        {{200, 282}, Edge::bottom},
        {{200, 150}, std::nullopt},
    };
    for (const EdgeCase& c : cases)
        EXPECT_EQ(ShadeGeometry::edgeAt(c.point, QSizeF(400, 300)), c.edge) << c.point.x() << ", " << c.point.y();
}

TEST(ShadeEdges, TheHitRegionHoldsExactlyThePixelsThatHaveAnEdge)
{
    for (const QSize size : {QSize(400, 300), QSize(40, 60), QSize(11, 30), QSize(3, 10), QSize(0, 0)}) {
        const QRegion region = ShadeGeometry::hitRegion(size);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                ASSERT_EQ(region.contains(QPoint(x, y)), ShadeGeometry::edgeAt(QPointF(x, y), QSizeF(size)).has_value())
                    << size.width() << "x" << size.height() << " at " << x << ", " << y;
            }
        }
    }
}

TEST(ShadeEdges, ZonesAndGripsOfEachEdge)
{
    const QSizeF size(400, 300);
    EXPECT_EQ(ShadeGeometry::zone(Edge::left, size), QRectF(0, 0, 6, 268));
    EXPECT_EQ(ShadeGeometry::zone(Edge::right, size), QRectF(394, 0, 6, 268));
    EXPECT_EQ(ShadeGeometry::zone(Edge::bottom, size), QRectF(14, 276, 372, 6));
    EXPECT_EQ(ShadeGeometry::zone(Edge::bottomLeft, size), QRectF(0, 268, 14, 14));
    EXPECT_EQ(ShadeGeometry::zone(Edge::bottomRight, size), QRectF(386, 268, 14, 14));
    EXPECT_EQ(ShadeGeometry::gripTriangle(Edge::bottomLeft, size), QPolygonF({{3, 279}, {13, 279}, {3, 269}}));
    EXPECT_EQ(ShadeGeometry::gripTriangle(Edge::bottomRight, size), QPolygonF({{397, 279}, {387, 279}, {397, 269}}));
    for (const Edge side : {Edge::left, Edge::right, Edge::bottom})
        EXPECT_TRUE(ShadeGeometry::gripTriangle(side, size).isEmpty());
}

struct DragCase {
    const char* name;
    Edge edge;
    QPointF travel;
    bool shift;
    QRectF expected;
};

TEST(ShadeEdges, TheDragStepPerEdgeWithAndWithoutShiftAndAtTheFloors)
{
    // Started on an open shade at (100, 40) hanging from a top line at 25 (the window moved down).
    const QRectF start(100, 40, 600, 418);
    const DragCase cases[] = {
        {"rightWidens", Edge::right, {10, 7}, false, QRectF(100, 40, 610, 418)},
        {"rightShiftAboutTheCentre", Edge::right, {10, 0}, true, QRectF(90, 40, 620, 418)},
        {"leftNarrows", Edge::left, {10, 0}, false, QRectF(110, 40, 590, 418)},
        {"leftShift", Edge::left, {10, 0}, true, QRectF(110, 40, 580, 418)},
        {"leftAtTheFloor", Edge::left, {520, 0}, false, QRectF(620, 40, 80, 418)},
        {"leftBelowTheFloorSnapsBack", Edge::left, {530, 0}, false, start},
        {"rightBelowTheFloorSnapsBack", Edge::right, {-530, 0}, false, start},
        {"rightShiftBelowTheFloor", Edge::right, {-261, 0}, true, start},
        {"bottomGrowsFromTheTopLine", Edge::bottom, {50, 40}, false, QRectF(100, 25, 600, 458)},
        {"bottomAtTheHeightFloor", Edge::bottom, {0, -500}, false, QRectF(100, 25, 600, 20)},
        {"bottomLeftBoth", Edge::bottomLeft, {10, 30}, false, QRectF(110, 25, 590, 448)},
        {"bottomRightShift", Edge::bottomRight, {10, 30}, true, QRectF(90, 25, 620, 448)},
        {"bottomRightWidthSnapsHeightFloors", Edge::bottomRight, {-600, -600}, false, QRectF(100, 25, 600, 20)},
    };
    for (const DragCase& c : cases)
        EXPECT_EQ(ShadeGeometry::edgeDragFrame(c.edge, start, c.travel, c.shift, 25), c.expected) << c.name;
}

TEST(ShadeDragClamps, APullGivesTheRevealHeightWithinTheShadesScreen)
{
    const ShadeGeometry one({{wide}, 0}, 0, 0, 0);
    EXPECT_EQ(one.pulledRevealHeight(0, 300), 300);
    EXPECT_EQ(one.pulledRevealHeight(0, 900), 0.9 * 900);
    EXPECT_EQ(one.pulledRevealHeight(0, -50), 20);
    EXPECT_EQ(one.pulledRevealHeight(300, -290), 20);
    // On the second screen the limit and the top line are that screen's.
    const ShadeGeometry second({{wide, rightLower}, 0}, 2000, 600, 0);
    EXPECT_EQ(second.pulledRevealHeight(0, 2000), 0.9 * 1080);
    EXPECT_EQ(second.pulledFrame(300), QRectF(2000, 125, 600, 318));
    // The pull tests the stored x, not the width: an x with no width is used.
    EXPECT_EQ(ShadeGeometry({{wide}, 0}, 300, 0, 0).pulledFrame(100), QRectF(300, 25, 900, 118));
    EXPECT_EQ(ShadeGeometry({{wide}, 0}, 0, 500, 0).pulledFrame(100), QRectF(460, 25, 500, 118));
    EXPECT_FALSE(ShadeGeometry({}, 0, 0, 0).pulledFrame(100));
}

TEST(ShadeDragClamps, SidebarToolbarAndPullTabClamps)
{
    EXPECT_EQ(ShadeGeometry::sidebarDragWidth(200, 50), 250);
    EXPECT_EQ(ShadeGeometry::sidebarDragWidth(200, 500), 400);
    EXPECT_EQ(ShadeGeometry::sidebarDragWidth(200, -500), 120);
    EXPECT_EQ(ShadeGeometry::toolbarDragX(100, -3000), -2900) << "the toolbar may move the shade off the screen";
    EXPECT_EQ(ShadeGeometry::toolbarDragX(100, 1e300), ShadeGeometry::maxExtent);

    const ShadeGeometry geometry({{wide, rightLower}, 0}, 0, 0, 0);
    EXPECT_EQ(geometry.pullTabDragX(886, 10, 48), 896);
    EXPECT_EQ(geometry.pullTabDragX(886, -2000, 48), 0);
    EXPECT_EQ(geometry.pullTabDragX(886, 2000, 48), 1440 - 48) << "the primary screen, not the second";
}

TEST(ShadeDragClamps, TheShadeCentresOnItsDroppedTabWithinThePrimaryScreen)
{
    const ShadeGeometry noWidth({{wide}, 0}, 0, 0, 0);
    EXPECT_EQ(noWidth.centredOnPullTab(700, 48), (ShadeGeometry::Stored{274, 900, 0}));
    EXPECT_EQ(noWidth.centredOnPullTab(0, 48), (ShadeGeometry::Stored{0, 900, 0})) << "never left of the screen";
    const ShadeGeometry stored({{wide}, 0}, 100, 500, 300);
    EXPECT_EQ(stored.centredOnPullTab(1392, 48), (ShadeGeometry::Stored{940, 500, 300}));
}

struct StepCase {
    const char* name;
    ScreenLayout layout;
    ShadeGeometry::Stored stored;
    double deltaW, deltaH;
    ShadeGeometry::Stored expected;
};

TEST(ShadeDragClamps, AResizeStepOfTheOpenShade)
{
    const StepCase cases[] = {
        {"defaultsGrow", {{wide}, 0}, {0, 0, 0}, 50, 50, {460, 950, 0.62 * 900 + 50}},
        {"aboutTheCentre", {{wide}, 0}, {300, 600, 400}, 50, 50, {275, 650, 450}},
        {"widthFloor", {{wide}, 0}, {300, 600, 400}, -1000, 0, {800, 400, 400}},
        {"revealLimit", {{wide}, 0}, {300, 600, 400}, 0, 1000, {300, 600, 810}},
        {"revealFloor", {{wide}, 0}, {300, 600, 400}, 0, -1000, {300, 600, 20}},
        {"keptOnTheScreen", {{wide}, 0}, {1000, 400, 400}, 200, 0, {840, 600, 400}},
        // On the second screen: its height limits the reveal, its edges the x.
        {"secondScreen", {{wide, rightLower}, 0}, {2000, 600, 400}, 2000, 1000, {1440, 2600, 0.9 * 1080}},
        {"hugeStep", {{wide}, 0}, {300, 600, 400}, 1e300, 1e300, {0, ShadeGeometry::maxExtent, 810}},
    };
    for (const StepCase& c : cases) {
        const ShadeGeometry geometry(c.layout, c.stored.x, c.stored.width, c.stored.revealHeight);
        const std::optional<ShadeGeometry::Stored> step = geometry.resizedBy(c.deltaW, c.deltaH);
        ASSERT_TRUE(step) << c.name;
        EXPECT_DOUBLE_EQ(step->x, c.expected.x) << c.name;
        EXPECT_DOUBLE_EQ(step->width, c.expected.width) << c.name;
        EXPECT_DOUBLE_EQ(step->revealHeight, c.expected.revealHeight) << c.name;
    }
}

TEST(ShadeWindowMode, TheTitledFrameOnSeveralScreensAndItsResizeSteps)
{
    EXPECT_EQ(ShadeGeometry({{wide}, 0}, 0, 0, 0).windowModeFrame(), QRectF(220, 112.5, 1000, 675));
    EXPECT_EQ(ShadeGeometry({{screen(0, 0, 1024, 768)}, 0}, 0, 0, 0).windowModeFrame(), QRectF(128, 96, 768, 576));
    EXPECT_EQ(ShadeGeometry({{wide, screen(1440, 0, 3840, 2160)}, 1}, 0, 0, 0).windowModeFrame(),
              QRectF(1440 + 1420, 730, 1000, 700));
    EXPECT_FALSE(ShadeGeometry({}, 0, 0, 0).windowModeFrame());

    const QRectF frame(220, 112.5, 1000, 675);
    EXPECT_EQ(ShadeGeometry::windowResizedBy(frame, 50, 50), QRectF(220, 112.5, 1050, 725)) << "the top edge stays";
    EXPECT_EQ(ShadeGeometry::windowResizedBy(frame, -1000, -1000), QRectF(220, 112.5, 400, 200));

    // Leaving: closed, at the stored x and width, on the primary screen's top line.
    EXPECT_EQ(ShadeGeometry({{wide, rightLower}, 0}, 2000, 600, 400).windowModeExitFrame(), QRectF(2000, 25, 600, 0));
}

} // namespace
