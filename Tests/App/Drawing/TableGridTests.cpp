/*
 * Checks the plain arithmetic behind a table's grid, with no editor or painter involved. Row 0 is
 * the header throughout, so body rows start at index 1. Widths and row rects go in; stripe rows,
 * line positions and text boxes come out, with small or missing input giving an empty list, no
 * value or a size held at a minimum.
 */
#include "MirelNotes/Drawing/TableGrid.h"

#include <gtest/gtest.h>

namespace {

TEST(TableGrid, AvailableWidthIsTheColumnLessSixteenButAtLeastForty)
{
    // 640 less 40 on each side less 16 is 544. A width of 100 would leave 4 and is raised to 40.
    EXPECT_DOUBLE_EQ(TableGrid::availableWidth(640, 40), 544);
    EXPECT_DOUBLE_EQ(TableGrid::availableWidth(136, 40), 40);
    EXPECT_DOUBLE_EQ(TableGrid::availableWidth(100, 40), 40) << "narrower than 56 plus the insets";
    EXPECT_DOUBLE_EQ(TableGrid::availableWidth(0, 0), 40);
}

TEST(TableGrid, StripesFallOnEverySecondBodyRowFromTheSecond)
{
    using Rows = std::vector<size_t>;
    EXPECT_EQ(TableGrid::stripedRows(0), Rows{});
    EXPECT_EQ(TableGrid::stripedRows(1), Rows{}) << "a header alone";
    EXPECT_EQ(TableGrid::stripedRows(2), Rows{}) << "the first body row is never striped";
    EXPECT_EQ(TableGrid::stripedRows(3), Rows{2}) << "two body rows: only the second";
    EXPECT_EQ(TableGrid::stripedRows(6), (Rows{2, 4}));
    EXPECT_EQ(TableGrid::stripedRows(7), (Rows{2, 4, 6}));
}

TEST(TableGrid, RowLinesStartBelowTheFirstBodyRow)
{
    using Rows = std::vector<size_t>;
    EXPECT_EQ(TableGrid::rowLineRows(1), Rows{});
    EXPECT_EQ(TableGrid::rowLineRows(2), Rows{}) << "header and one row: only the separator";
    EXPECT_EQ(TableGrid::rowLineRows(3), Rows{2});
    EXPECT_EQ(TableGrid::rowLineRows(5), (Rows{2, 3, 4}));
}

TEST(TableGrid, ColumnLinesFallBetweenColumns)
{
    using Xs = std::vector<double>;
    EXPECT_EQ(TableGrid::columnLineXs(40, {}), Xs{});
    EXPECT_EQ(TableGrid::columnLineXs(40, {100}), Xs{}) << "one column has no inner line";
    // The lines fall at 40 + 100 = 140 and 140 + 60 = 200. The last column's right edge at 280 is
    // left out.
    EXPECT_EQ(TableGrid::columnLineXs(40, {100, 60, 80}), (Xs{140, 200}));
}

TEST(TableGrid, HeaderSeparatorHalfwayBetweenHeaderAndFirstRow)
{
    EXPECT_FALSE(TableGrid::headerSeparatorY({QRectF(0, 10, 100, 20)}).has_value());
    const std::optional<double> y = TableGrid::headerSeparatorY({QRectF(0, 10, 100, 20), QRectF(0, 36, 100, 20)});
    ASSERT_TRUE(y.has_value());
    // The header ends at 10 + 20 = 30 and the first row starts at 36, so the middle is 33.
    EXPECT_DOUBLE_EQ(*y, 33);
}

TEST(TableGrid, CellTextBoxIsInsetAndNeverNegative)
{
    // The insets are 8 px at the sides and 3 px above and below: 100 - 16 = 84 and 24 - 6 = 18.
    // The width comes from the column, not from the 300 px row rect.
    EXPECT_EQ(TableGrid::cellTextRect(40, 100, QRectF(40, 10, 300, 24)), QRectF(48, 13, 84, 18));
    EXPECT_EQ(TableGrid::cellTextRect(40, 10, QRectF(40, 10, 300, 4)), QRectF(48, 13, 0, 0));
}

} // namespace
