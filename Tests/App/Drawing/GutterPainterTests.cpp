#include "MirelNotes/Drawing/CaretLinePainter.h"
#include "MirelNotes/Drawing/GutterPainter.h"

#include <gtest/gtest.h>

namespace {

using Range = GutterPainter::IndexRange;

TEST(GutterStripes, OnlyADirtyAreaReachingTheGutterGetsOne)
{
    EXPECT_TRUE(GutterPainter::gutterArea(QRectF(40, 0, 100, 50), 40).isEmpty());
    EXPECT_TRUE(GutterPainter::gutterArea(QRectF(0, 10, 100, 0), 40).isEmpty());
    EXPECT_EQ(GutterPainter::gutterArea(QRectF(30, 10, 100, 50), 40), QRectF(0, 10, 40, 50));
}

// Horizontal stripe k covers y in [6k, 6k + 2): the range runs from
// floor(top / 6) to ceil(bottom / 6), so areas above, at and below y = 0 and
// a partial repaint all take stripes of the one grid anchored at 0.
TEST(GutterStripes, HorizontalIndexRanges)
{
    struct Row {
        QRectF area;
        Range expected;
    };
    const Row rows[] = {
        {QRectF(0, 0, 40, 60), {0, 10}},      // from y = 0
        {QRectF(0, -20, 40, 10), {-4, -1}},   // above 0
        {QRectF(0, 601, 40, 12), {100, 103}}, // a partial repaint further down
        {QRectF(0, 6, 40, 6), {1, 2}},        // both edges on the grid
        {QRectF(0, -3, 40, 6), {-1, 1}},      // across 0
    };
    for (const Row& row : rows)
        EXPECT_EQ(GutterPainter::horizontalStripeIndices(row.area), row.expected) << row.area.top();
}

TEST(GutterStripes, HorizontalStripesAreTwoHighEverySixWherePartialRepaintsLineUp)
{
    const QPainterPath whole = GutterPainter::horizontalStripes(QRectF(0, 0, 40, 120));
    const QPainterPath part = GutterPainter::horizontalStripes(QRectF(0, 47, 40, 20));
    for (double y = 47.5; y < 67; y += 1) {
        EXPECT_EQ(whole.contains(QPointF(20, y)), part.contains(QPointF(20, y))) << y;
        const bool onStripe = std::fmod(y, 6) < 2;
        EXPECT_EQ(part.contains(QPointF(20, y)), onStripe) << y;
    }
}

// Diagonal band k holds the points with 14k <= x - y <= 14k + 7. The range
// must cover every band that meets the area, for areas at, above and below 0.
TEST(GutterStripes, DiagonalIndexRangesCoverEveryBandMeetingTheArea)
{
    const QRectF areas[] = {QRectF(0, 0, 40, 100), QRectF(0, -300, 40, 50), QRectF(0, 5000, 40, 37),
                            QRectF(0, 13, 24, 1)};
    for (const QRectF& area : areas) {
        const Range k = GutterPainter::diagonalStripeIndices(area);
        // Bands meeting the area: x - y from left - bottom to right - top.
        const long long needFirst = static_cast<long long>(std::floor((area.left() - area.bottom() - 7) / 14));
        const long long needLast = static_cast<long long>(std::floor((area.right() - area.top()) / 14));
        EXPECT_LE(k.first, needFirst) << area.top();
        EXPECT_GE(k.last, needLast) << area.top();
        EXPECT_LE(k.last - k.first, (area.width() + area.height()) / 14 + 4) << "no runaway band count";
    }
    EXPECT_EQ(GutterPainter::diagonalStripeIndices(QRectF(0, 0, 40, 100)), (Range{-9, 4}));
}

TEST(GutterStripes, DiagonalBandsAreFortyFiveDegreesAndAnchoredAtZero)
{
    const QPainterPath path = GutterPainter::diagonalStripes(QRectF(0, 100, 40, 60));
    for (double x = 0.5; x < 40; x += 3) {
        for (double y = 100.5; y < 160; y += 3) {
            const double d = std::fmod(std::fmod(x - y, 14) + 14, 14);
            if (d > 0.3 && d < 6.7) {
                EXPECT_TRUE(path.contains(QPointF(x, y))) << x << "," << y;
            } else if (d > 7.3 && d < 13.7) {
                EXPECT_FALSE(path.contains(QPointF(x, y))) << x << "," << y;
            }
        }
    }
}

// Bands left running far past a tall gutter made each paint take a second.
TEST(GutterStripes, DiagonalBandsOfATallGutterStayInsideIt)
{
    for (const QRectF& area : {QRectF(0, 0, 40, 1100), QRectF(0, 14 * 360, 20, 3000), QRectF(0, 14, 40, 3)}) {
        const QPainterPath path = GutterPainter::diagonalStripes(area);
        ASSERT_FALSE(path.isEmpty()) << area.height();
        const QRectF bounds = path.boundingRect();
        EXPECT_GE(bounds.left(), area.left() - 0.01) << area.height();
        EXPECT_LE(bounds.right(), area.right() + 0.01) << area.height();
        EXPECT_GE(bounds.top(), area.top() - 0.01) << area.height();
        EXPECT_LE(bounds.bottom(), area.bottom() + 0.01) << area.height();
        EXPECT_TRUE(path.contains(QPointF(area.left() + 3.5, area.top() + 0.5))) << area.height();
        EXPECT_FALSE(path.contains(QPointF(area.left() + 10.5, area.top() + 0.5))) << area.height();
    }
}

TEST(CaretLineBar, HeightIsLineHeightLessSixButAtLeastSix)
{
    struct Row {
        double line;
        double bar;
    };
    const Row rows[] = {{0, 6}, {0.5, 6}, {1, 6}, {11.9, 6}, {12, 6}, {13, 7}, {20, 14}, {48, 42}};
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(CaretLinePainter::barHeight(row.line), row.bar) << row.line;
}

} // namespace
