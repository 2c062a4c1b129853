#include "MirelNotes/Shell/ShadeGeometry.h"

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

} // namespace
