/*
 * Checks the geometry, hit testing and background choice of a starred row through static
 * functions, without painting. Inputs go into a layout of rectangles, and that same layout then
 * answers which part lies under a point.
 */
#include "MirelNotes/Sidebar/StarredRow.h"

#include <gtest/gtest.h>

namespace {

// Measured once the application (and with it the fonts) exists.
QRect rowRect()
{
    return QRect(0, 0, 240, StarredRow::height());
}

// The plain case of a starred note with no star colour, neither selected nor hovered; tests change
// single fields from here.
StarredRow::Inputs starred()
{
    StarredRow::Inputs inputs;
    inputs.name = QStringLiteral("Ideas");
    inputs.relativePath = QStringLiteral("work/Ideas");
    inputs.starred = true;
    return inputs;
}

TEST(StarredRow, NameOverPathTwelveFromTheLeadingEdgeWithTheStarTrailing)
{
    const StarredRow::Layout layout = StarredRow::layout(rowRect(), starred());
    EXPECT_EQ(layout.name.left(), 12);
    EXPECT_EQ(layout.path.left(), 12);
    // QRect's bottom() and right() name the last pixel inside, hence the extra 1 beside each gap.
    // Here the gap is 2 pixels.
    EXPECT_EQ(layout.path.top(), layout.name.bottom() + 1 + 2);
    EXPECT_EQ(layout.star.size(), QSize(20, 20));
    // The star covers x 212 to 231, leaving 8 pixels at the right edge; the name then ends at 212
    // - 1 - 6 = 205.
    EXPECT_EQ(layout.star.right(), 240 - 1 - 8);
    EXPECT_EQ(layout.name.right(), layout.star.left() - 1 - 6);
    EXPECT_TRUE(layout.dot.isEmpty());
    EXPECT_EQ(layout.background, QRect(4, 0, 232, rowRect().height()));
    EXPECT_EQ(StarredRow::partAt(layout, layout.star.center()), RowPart::star);
}

TEST(StarredRow, AStarColourShowsADotAndNoToggle)
{
    StarredRow::Inputs inputs = starred();
    inputs.starColor = QColor(Qt::blue);
    const StarredRow::Layout layout = StarredRow::layout(rowRect(), inputs);
    EXPECT_EQ(layout.dot.size(), QSize(7, 7));
    EXPECT_EQ(layout.dot.right(), 240 - 1 - 8 - 4);
    EXPECT_TRUE(layout.star.isEmpty());
    // The dot is only a mark, so a point on it hits no part.
    EXPECT_EQ(StarredRow::partAt(layout, layout.dot.center()), RowPart::none);
}

TEST(StarredRow, SelectionWinsOverHover)
{
    StarredRow::Inputs inputs = starred();
    inputs.isSelected = inputs.hovering = true;
    EXPECT_EQ(StarredRow::background(inputs), RowBackground::selection);
    inputs.isSelected = false;
    EXPECT_EQ(StarredRow::background(inputs), RowBackground::hover);
    inputs.hovering = false;
    EXPECT_EQ(StarredRow::background(inputs), RowBackground::none);
}

TEST(StarredRow, ANarrowListKeepsEveryPartInside)
{
    for (int width : {0, 10, 40}) {
        const QRect narrow(0, 0, width, StarredRow::height());
        const StarredRow::Layout layout = StarredRow::layout(narrow, starred());
        // A part that does not fit may be empty but may not stick out. At width 0 the row can
        // contain no pixel, so each part has to be empty.
        for (const QRect& part : {layout.name, layout.path, layout.star})
            EXPECT_TRUE(part.isEmpty() || narrow.contains(part)) << width;
    }
}

} // namespace
