/*
 * Pins the plain arithmetic behind the gutter's drawing: its width, the shapes and colours of
 * marks, and the colour and place of line numbers. The functions take numbers and flags and need
 * no widget, so each test simply compares results with fixed values.
 */
#include "MirelNotes/HistoryPanels/GutterMetrics.h"

#include <gtest/gtest.h>

namespace {

struct ThicknessCase {
    bool numbers;
    bool marks;
    int thickness;
};

// The widths don't simply add up: marks take 4 more pixels when there are no numbers (8 to 12) but
// 10 more beside numbers (36 to 46).
TEST(GutterMetrics, ThicknessFollowsBothFlags)
{
    const ThicknessCase cases[] = {{false, false, 8}, {false, true, 12}, {true, false, 36}, {true, true, 46}};
    for (const ThicknessCase& c : cases)
        EXPECT_EQ(GutterMetrics::thickness(c.numbers, c.marks), c.thickness) << c.numbers << c.marks;
}

TEST(GutterMetrics, AddedAndChangedMarksFillTheWholeLineWithoutHoverRoom)
{
    for (GutterMark::Kind kind : {GutterMark::Kind::added, GutterMark::Kind::changed}) {
        // The arguments are the middle of the line and its height, so a line of 20 around 50 runs
        // from 40 to 60.
        const GutterMetrics::MarkShape shape = GutterMetrics::markShape(kind, 50, 20);
        EXPECT_EQ(shape.bar, QRectF(0, 40, 4, 20));
        EXPECT_TRUE(shape.triangle.isEmpty());
        EXPECT_FALSE(shape.hit.has_value());
    }
}

// A deletion sits between this line and the next: the lower half of the
// line, a triangle pointing down below it, and a hover rectangle over both.
TEST(GutterMetrics, ADeletionMarksTheLowerHalfAndPointsBelowTheLine)
{
    // For the same line from 40 to 60, the bar starts at the middle and ends at 60, where the
    // triangle takes over and reaches 65. The hover rectangle starts at the line's top, so it is
    // 25 high, and its 12 pixels are wider than either shape.
    const GutterMetrics::MarkShape shape = GutterMetrics::markShape(GutterMark::Kind::deleted, 50, 20);
    EXPECT_EQ(shape.bar, QRectF(0, 50, 4, 10));
    EXPECT_EQ(shape.triangle, QPolygonF({QPointF(0, 60), QPointF(8, 60), QPointF(4, 65)}));
    ASSERT_TRUE(shape.hit.has_value());
    EXPECT_EQ(*shape.hit, QRectF(0, 40, 12, 25));
}

TEST(GutterMetrics, MarkColoursDependOnTheScheme)
{
    EXPECT_EQ(GutterMetrics::markColor(GutterMark::Kind::added, true), QColor::fromRgbF(0.2f, 0.78f, 0.44f));
    EXPECT_EQ(GutterMetrics::markColor(GutterMark::Kind::added, false), QColor::fromRgbF(0.05f, 0.62f, 0.28f));
    EXPECT_EQ(GutterMetrics::markColor(GutterMark::Kind::changed, true), QColor::fromRgbF(0.95f, 0.65f, 0.1f));
    EXPECT_EQ(GutterMetrics::markColor(GutterMark::Kind::changed, false), QColor::fromRgbF(0.82f, 0.44f, 0.0f));
    EXPECT_EQ(GutterMetrics::markColor(GutterMark::Kind::deleted, true), QColor::fromRgbF(0.85f, 0.15f, 0.15f));
    EXPECT_EQ(GutterMetrics::markColor(GutterMark::Kind::deleted, false), QColor::fromRgbF(0.8f, 0.05f, 0.05f));
}

// A number without a mark keeps the line colour and is only faded; with a mark it takes that
// mark's colour. The alpha is listed separately from the colour.
struct NumberColourCase {
    std::optional<GutterMark::Kind> mark;
    bool dark;
    QColor rgb;
    float alpha;
};

TEST(GutterMetrics, ANumberTakesItsMarksColourOrTheFadedLineColour)
{
    const QColor line(100, 110, 120);
    const NumberColourCase cases[] = {
        {std::nullopt, true, line, 0.55f},
        {std::nullopt, false, line, 0.38f},
        {GutterMark::Kind::changed, true, GutterMetrics::markColor(GutterMark::Kind::changed, true), 0.85f},
        {GutterMark::Kind::deleted, false, GutterMetrics::markColor(GutterMark::Kind::deleted, false), 0.85f},
    };
    for (const NumberColourCase& c : cases) {
        const QColor color = GutterMetrics::numberColor(c.mark, line, c.dark);
        // rgb() leaves the alpha out, so it is compared on its own, with some tolerance because
        // QColor stores it as a whole number and not as a float.
        EXPECT_EQ(color.rgb(), c.rgb.rgb());
        EXPECT_NEAR(color.alphaF(), c.alpha, 0.005);
    }
}

TEST(GutterMetrics, NumbersEndFourPixelsBeforeTheMarksRoom)
{
    // The last argument is the width of the number. With marks, 46 less 8 for their room, 4 for
    // the gap and 10 for the number gives 24; without marks, 36 less 4 and 10 gives 22.
    EXPECT_EQ(GutterMetrics::numberX(46, true, 10), 24);
    EXPECT_EQ(GutterMetrics::numberX(36, false, 10), 22);
}

} // namespace
