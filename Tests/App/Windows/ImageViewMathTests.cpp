/*
 * Checks the arithmetic behind the image view without opening a window: fitting, placing,
 * magnifying about a point, wheel and button steps, wrapping through a list, and the zoom label.
 * Most tests run a table of inputs through one function, and an empty optional in a table stands
 * for "nothing to do". The functions keep no state, so the cases are independent, apart from the
 * zoom-in steps that feed each result into the next call. Magnifications share the limits 0.05 and
 * 8 throughout, while fitting also stops at 1.
 */
#include "MirelNotes/Windows/ImageViewMath.h"

#include <gtest/gtest.h>

namespace {

// The scale is the smaller of (width - 40) / image width and (height - 40) / image height, then
// held between 0.05 and 1. For 4000 x 3000 in 720 x 500 that is 0.17 against 0.1533, so the height
// decides.
TEST(ImageViewMath, FitLeavesTwentyOnEachSideNeverEnlargesAndStaysWithinTheLimits)
{
    const struct {
        QSizeF image;
        QSizeF bounds;
        std::optional<double> expected;
    } cases[] = {
        {{4000, 3000}, {720, 500}, 460.0 / 3000}, // large: the height decides
        {{100, 100}, {720, 500}, 1.0}, // small: never above 100 %
        {{8000, 100}, {720, 500}, 680.0 / 8000}, // wide: the width decides
        {{100, 8000}, {720, 500}, 460.0 / 8000}, // tall
        {{100000, 100}, {720, 500}, 0.05}, // far too wide: the lower limit
        {{100, 100}, {30, 30}, 0.05}, // no room at all
        {{4000, 3000}, {0, 500}, std::nullopt}, // zero width: nothing to do
        {{0, 3000}, {720, 500}, std::nullopt}, // no image
    };
    for (const auto& c : cases) {
        const std::optional<double> fitted = ImageViewMath::fit(c.image, c.bounds);
        // Asserted before the values are compared, because dereferencing an empty optional is
        // undefined.
        ASSERT_EQ(fitted.has_value(), c.expected.has_value()) << c.image.width() << "x" << c.image.height();
        if (c.expected) {
            EXPECT_DOUBLE_EQ(*fitted, *c.expected) << c.image.width() << "x" << c.image.height();
        }
    }
}

TEST(ImageViewMath, TheImageSitsAtTheCentreMovedByTheOffset)
{
    // Half of 400 x 300 is 200 x 150, which leaves (720 - 200) / 2 = 260 and (500 - 150) / 2 = 175
    // on the near sides.
    EXPECT_EQ(ImageViewMath::imageRect({400, 300}, 0.5, {720, 500}, {}), QRectF(260, 175, 200, 150));
    // An image larger than the view gets a negative corner: (720 - 800) / 2 = -40 and (500 - 600)
    // / 2 = -50, before the offset is added.
    EXPECT_EQ(ImageViewMath::imageRect({400, 300}, 2, {720, 500}, {30, -40}), QRectF(-40 + 30, -50 - 40, 800, 600));
}

// With p the point measured from the view's centre and r = to / from, the new offset has to be p -
// (p - offset) * r. In the first case p is (-260, -170) and r is 1.1, which gives (26, 17).
TEST(ImageViewMath, MagnifyingAboutAPointKeepsTheImagePointUnderIt)
{
    const QSizeF image(4000, 3000);
    const QSizeF bounds(720, 500);
    const struct {
        QPointF offset;
        double from;
        double to;
        QPointF point;
    } cases[] = {
        {{0, 0}, 1.0, 1.1, {100, 80}},
        {{25, -60}, 0.15, 0.165, {600, 400}},
        {{-300, 200}, 8, 8 / 1.1, {0, 0}},
        {{10, 10}, 0.5, 4, {360, 250}},
    };
    for (const auto& c : cases) {
        const QRectF before = ImageViewMath::imageRect(image, c.from, bounds, c.offset);
        const QPointF imagePoint = (c.point - before.topLeft()) / c.from;
        // The image size is not an argument: the image is centred, so its size cancels out of the
        // equation.
        const QPointF offset = ImageViewMath::offsetMagnifiedAbout(c.offset, c.from, c.to, c.point, bounds);
        const QRectF after = ImageViewMath::imageRect(image, c.to, bounds, offset);
        const QPointF under = after.topLeft() + imagePoint * c.to;
        EXPECT_NEAR(under.x(), c.point.x(), 1e-9);
        EXPECT_NEAR(under.y(), c.point.y(), 1e-9);
    }
}

// Only the sign of the delta counts once its size is above 0.1: 0.11 and 3 both give one step of
// 1.1. The result is clamped, so 7.9 * 1.1 = 8.69 becomes 8, and a wheel turn at a limit still
// returns that limit, not an empty value.
TEST(ImageViewMath, WheelStepsByTenPercentAndIgnoresTinyDeltas)
{
    const struct {
        double magnification;
        double delta;
        std::optional<double> expected;
    } cases[] = {
        {1.0, 3, 1.1},
        {1.0, -3, 1 / 1.1},
        {1.0, 0.05, std::nullopt},
        {1.0, 0.1, std::nullopt},
        {1.0, -0.1, std::nullopt},
        {1.0, 0.11, 1.1},
        {7.9, 120, 8.0},
        {8.0, 120, 8.0},
        {0.051, -120, 0.05},
        {0.05, -120, 0.05},
    };
    for (const auto& c : cases) {
        const std::optional<double> target = ImageViewMath::wheelTarget(c.magnification, c.delta);
        ASSERT_EQ(target.has_value(), c.expected.has_value()) << c.delta;
        if (c.expected) {
            EXPECT_DOUBLE_EQ(*target, *c.expected) << c.magnification << " " << c.delta;
        }
    }
}

// A step multiplies or divides by 1.5 and is then clamped: 7.59375 * 1.5 is about 11.39 and
// becomes 8, while 0.07 / 1.5 is about 0.047 and becomes 0.05.
TEST(ImageViewMath, ZoomStepsStopAtBothLimits)
{
    std::vector<double> ups;
    // The loop has no step expression: each pass stores the new zoom back, so the next call starts
    // from it.
    for (double zoom = 1.0; ups.size() < 7;)
        ups.push_back(zoom = ImageViewMath::zoomIn(zoom));
    const std::vector<double> expectedUps{1.5, 2.25, 3.375, 5.0625, 7.59375, 8, 8};
    // Exact comparison works here because these powers of 1.5 have an exact binary form.
    EXPECT_EQ(ups, expectedUps);
    EXPECT_DOUBLE_EQ(ImageViewMath::zoomOut(0.07), 0.05);
    EXPECT_DOUBLE_EQ(ImageViewMath::zoomOut(0.05), 0.05);
    EXPECT_DOUBLE_EQ(ImageViewMath::zoomOut(1.5), 1.0);
}

// Indexes count from 0 and the counter text from 1. From index 2 of 3 the next is 0, and from
// index 0 the previous is 2. Below two images there is no neighbour and the counter text is empty.
TEST(ImageViewMath, NavigationWrapsAndNeedsTwoImages)
{
    const struct {
        int index;
        int count;
        std::optional<int> next;
        std::optional<int> previous;
        QString counter;
    } cases[] = {
        {0, 0, std::nullopt, std::nullopt, QString()},
        {0, 1, std::nullopt, std::nullopt, QString()},
        {0, 2, 1, 1, QStringLiteral("1 of 2")},
        {2, 3, 0, 1, QStringLiteral("3 of 3")},
        {0, 3, 1, 2, QStringLiteral("1 of 3")},
        {1, 5, 2, 0, QStringLiteral("2 of 5")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageViewMath::nextIndex(c.index, c.count), c.next) << c.index << "/" << c.count;
        EXPECT_EQ(ImageViewMath::previousIndex(c.index, c.count), c.previous) << c.index << "/" << c.count;
        EXPECT_EQ(ImageViewMath::counterText(c.index, c.count), c.counter) << c.index << "/" << c.count;
    }
}

// The highest result is count - 1, so 7 of 3 gives 2. An empty list gives 0 for any index, not -1,
// so a caller must still check the count before using it.
TEST(ImageViewMath, AnIndexIsClampedIntoTheList)
{
    const struct {
        int index;
        int count;
        int expected;
    } cases[] = {{-3, 3, 0}, {0, 3, 0}, {2, 3, 2}, {7, 3, 2}, {0, 0, 0}, {5, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageViewMath::clampIndex(c.index, c.count), c.expected) << c.index << "/" << c.count;
}

// The percentage is rounded to a whole number with ties going to the even one: 337.5 gives 338 and
// 12.5 gives 12. The 1e9 case yields 100000000000, which does not fit a 32-bit integer.
TEST(ImageViewMath, TheZoomLabelRoundsAsPrintfDoes)
{
    const struct {
        double zoom;
        const char* label;
    } cases[] = {
        {1.0, "100%"}, {1.5, "150%"}, {3.375, "338%"}, {460.0 / 3000, "15%"}, {0.05, "5%"},
        {8, "800%"}, {0, "0%"}, {1e9, "100000000000%"},
        {0.125, "12%"}, // 12.5 rounds to even, where qRound and QString::asprintf give 13
        {0.135, "14%"}, // 13.500000000000002 in binary rounds up
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageViewMath::zoomLabel(c.zoom), QString::fromLatin1(c.label)) << c.zoom;
}

} // namespace
