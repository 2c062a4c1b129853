/*
 * Checks the arithmetic behind images drawn in the text: the width while dragging, the widest
 * width a view allows, the drawn size, and whether the caret dims an image. The functions take
 * plain numbers and strings, so no view or image is needed. Odd input such as NaN, infinity, a
 * step of 0 or an empty image has a fixed result as well.
 */
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/InlineImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The raw width is startWidth + pointerX - startX, which is then rounded to a multiple of step:
// 400 + 110 - 100 = 410 gives 26 steps of 16, or 416.
struct DragRow {
    double pointerX;
    double startX;
    double startWidth;
    int step;
    double width;
};

class LiveResizeWidthTest : public testing::TestWithParam<DragRow> {};

TEST_P(LiveResizeWidthTest, RoundsToWholeSteps)
{
    const DragRow& row = GetParam();
    EXPECT_EQ(InlineImages::liveResizeWidth(row.pointerX, row.startX, row.startWidth, row.step), row.width);
}

constexpr double inf = std::numeric_limits<double>::infinity();

// The limit of 100000 wins over the minimum of one step: a step of 1000000 still gives 100000.
// Infinity ends at that limit and NaN at one step.
INSTANTIATE_TEST_SUITE_P(Drags, LiveResizeWidthTest, testing::Values(
    DragRow{110, 100, 400, 16, 416},             // 410 / 16 = 25.6 -> 26 steps
    DragRow{100, 100, 400, 16, 400},
    DragRow{92, 100, 400, 16, 400},              // 24.5 -> 25: halves away from zero
    DragRow{76, 100, 400, 16, 384},              // 23.5 -> 24
    DragRow{0.5, 0, 10, 0, 11},                  // steps of 0 and 1 count as 1
    DragRow{-0.5, 0, 10, 1, 10},                 // 9.5 -> 10
    DragRow{0, 0, 10.4, 1, 10},
    DragRow{0, 100, 50, 16, 16},                 // never below one step
    DragRow{-1000, 0, 400, 2, 2},
    DragRow{0, 0, 7, 16, 16},                    // 0.44 rounds to 0 steps
    DragRow{0, 0, 1e300, 16, 100000},            // held to the widest width
    DragRow{0, 0, inf, 16, 100000},
    DragRow{0, 0, std::nan(""), 16, 16},
    DragRow{0, 0, 400, 1000000, 100000}));

TEST(InlineImagesTest, MaximumWidthLeavesTheInsetsButNotBelow100)
{
    // The inset counts on both sides: 1000 - 2 * 20 = 960. For 150 and 40 only 70 would remain, so
    // the floor of 100 applies.
    EXPECT_EQ(InlineImages::maximumDrawnWidth(1000, 20), 960);
    EXPECT_EQ(InlineImages::maximumDrawnWidth(150, 40), 100);
}

TEST(InlineImagesTest, ScalesDownToTheTargetWidthAndNeverUp)
{
    using InlineImages::drawnImageSize;
    EXPECT_EQ(drawnImageSize({800, 600}, 1000, 400, std::nullopt), QSizeF(400, 300));
    EXPECT_EQ(drawnImageSize({200, 100}, 1000, 400, std::nullopt), QSizeF(200, 100));  // never enlarged
    // The smallest of natural, target and view width wins, and the height keeps the ratio: 300 *
    // 600 / 800 = 225.
    EXPECT_EQ(drawnImageSize({800, 600}, 300, 400, std::nullopt), QSizeF(300, 225));   // capped by the view
    EXPECT_EQ(drawnImageSize({2000, 1000}, 500, std::nullopt, std::nullopt), QSizeF(500, 250));
    EXPECT_EQ(drawnImageSize({2000, 1000}, 500, 400, 1200.0), QSizeF(1200, 600));      // a live width is not capped
    // A target that is not finite counts as no target, which leaves the view's 500 as the limit.
    EXPECT_EQ(drawnImageSize({2000, 1000}, 500, std::nan(""), std::nullopt), QSizeF(500, 250));
    EXPECT_EQ(drawnImageSize({2000, 1000}, 500, inf, std::nullopt), QSizeF(500, 250));
    // An image with a zero side has no ratio to scale by, so there is no size.
    EXPECT_EQ(drawnImageSize({0, 100}, 500, 400, std::nullopt), std::nullopt);
    EXPECT_EQ(drawnImageSize({100, 0}, 500, 400, std::nullopt), std::nullopt);
}

TEST(InlineImagesTest, DimsAnImageOnTheCaretsParagraphInAnEditableView)
{
    // The image starts at 2, the second paragraph runs up to its break at 14, and "c" is at 15.
    const QString text = QStringLiteral("a\n![[x.png]] b\nc");
    using InlineImages::isImageDimmed;
    EXPECT_TRUE(isImageDimmed(text, 2, 3, false));
    EXPECT_TRUE(isImageDimmed(text, 2, 14, false));          // the caret on the line's break
    EXPECT_FALSE(isImageDimmed(text, 2, 0, false));
    EXPECT_FALSE(isImageDimmed(text, 2, 15, false));
    EXPECT_FALSE(isImageDimmed(text, 2, 3, true));           // read-only
    // The paragraph's end is excluded: the ten characters cover 0 to 9, and without a break at the
    // end position 10 belongs to none of them.
    EXPECT_FALSE(isImageDimmed(QStringLiteral("![[x.png]]"), 0, 10, false)); // a caret at the end dims nothing
    EXPECT_TRUE(isImageDimmed(QStringLiteral("![[x.png]]"), 0, 9, false));
}

} // namespace
