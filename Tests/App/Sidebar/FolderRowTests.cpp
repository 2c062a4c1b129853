/*
 * Checks how a sidebar folder row places its chevron, glyph, name, rename field, group dots and
 * plus button, and which of them answer to clicks. Each test takes the inputs from folder(),
 * changes a few fields, and passes them with a fixed row rectangle to FolderRow::layout. The
 * resulting layout is then compared with expected pixels or handed to partAt. Background choice is
 * tested apart from layout, since it depends on the inputs alone.
 */
#include "MirelNotes/Sidebar/FolderRow.h"

#include <gtest/gtest.h>

namespace {

// Starts at 100 rather than 0 so that a part placed without the row's top shows up as an error.
// The last pixel column is 259.
const QRect row(0, 100, 260, FolderRow::height);

FolderRow::Inputs folder(int depth = 0)
{
    FolderRow::Inputs inputs;
    inputs.name = QStringLiteral("Projects");
    inputs.depth = depth;
    return inputs;
}

TEST(FolderRow, PartsFollowTheIndentOfEachDepth)
{
    for (int depth : {0, 1, 3, 7}) {
        const FolderRow::Layout layout = FolderRow::layout(row, folder(depth));
        const int indent = depth * 16 + 10;
        EXPECT_EQ(layout.chevron.left(), indent) << depth;
        EXPECT_EQ(layout.chevron.width(), 12) << depth;
        EXPECT_EQ(layout.glyph.left(), indent + 16) << depth;
        // From the indent, the chevron takes 12 pixels and a gap of 4, and the name starts 18
        // after the glyph. At depth 1 that gives 26, 42 and 60.
        EXPECT_EQ(layout.name.left(), indent + 34) << depth;
        EXPECT_EQ(layout.chevron.top(), row.top() + 5) << depth;
        EXPECT_EQ(layout.chevron.bottom(), row.bottom() - 5) << depth;
    }
    EXPECT_EQ(FolderRow::layout(row, folder(3)).chevron.left(), 58);
}

TEST(FolderRow, TheRenameFieldIsEighteenHighInTheNamesPlace)
{
    FolderRow::Inputs inputs = folder(2);
    inputs.isEditing = true;
    const FolderRow::Layout layout = FolderRow::layout(row, inputs);
    EXPECT_EQ(layout.renameField.height(), 18);
    EXPECT_EQ(layout.renameField.left(), layout.name.left());
    EXPECT_EQ(layout.renameField.right(), layout.name.right());
    EXPECT_EQ(layout.renameField.center().y(), row.center().y());
}

TEST(FolderRow, GroupDotsSitAtTheTrailingEdgeInOrder)
{
    FolderRow::Inputs inputs = folder();
    inputs.groupColors = {Qt::red, Qt::blue};
    const FolderRow::Layout layout = FolderRow::layout(row, inputs);
    ASSERT_EQ(layout.dots.size(), 2);
    EXPECT_EQ(layout.dots.at(0).size(), QSize(7, 7));
    EXPECT_EQ(layout.dots.at(1).left() - layout.dots.at(0).right() - 1, 3);
    // With the row ending at 259, the second dot covers columns 245 to 251 and the first 235 to
    // 241, leaving three free columns between them.
    EXPECT_EQ(layout.dots.at(1).right(), row.right() - 8);
    EXPECT_EQ(layout.name.right(), layout.groupArea.left() - 5);
    EXPECT_FALSE(layout.plusVisible);
    EXPECT_EQ(FolderRow::partAt(layout, layout.dots.at(0).center()), RowPart::dots);
}

TEST(FolderRow, ThePlusButtonShowsOnlyOnHoverOutsideARenameAndNotOnThePendingRow)
{
    // The first row is the one case that shows the plus; every other row differs from it in a
    // single condition. The last one shows that group colours also hide the button, even under the
    // mouse.
    const struct {
        bool hovering;
        bool editing;
        bool pending;
        bool groups;
        bool visible;
    } cases[] = {
        {true, false, false, false, true},  {false, false, false, false, false}, {true, true, false, false, false},
        {true, false, true, false, false},  {true, false, false, true, false},
    };
    for (const auto& c : cases) {
        FolderRow::Inputs inputs = folder();
        inputs.hovering = c.hovering;
        inputs.isEditing = c.editing;
        inputs.isPending = c.pending;
        if (c.groups)
            inputs.groupColors = {Qt::green};
        const FolderRow::Layout layout = FolderRow::layout(row, inputs);
        EXPECT_EQ(layout.plusVisible, c.visible) << c.hovering << c.editing << c.pending << c.groups;
        // Asks just whether the hit is the plus, not which part is hit instead, because the place
        // of a hidden plus may belong to something else.
        EXPECT_EQ(FolderRow::partAt(layout, layout.plus.center()) == RowPart::plus, c.visible)
            << "an invisible plus takes no clicks";
    }
}

TEST(FolderRow, DropWinsOverSelectionWhichWinsOverHover)
{
    // The rows with several flags set prove the order of precedence, and the last one shows that a
    // drop target needs no other flag.
    const struct {
        bool drop;
        bool selected;
        bool hovering;
        RowBackground background;
    } cases[] = {
        {true, true, true, RowBackground::drop},          {false, true, true, RowBackground::selection},
        {false, false, true, RowBackground::hover},       {false, false, false, RowBackground::none},
        {true, false, false, RowBackground::drop},
    };
    for (const auto& c : cases) {
        FolderRow::Inputs inputs = folder();
        inputs.isDropTarget = c.drop;
        inputs.isSelected = c.selected;
        inputs.hovering = c.hovering;
        EXPECT_EQ(FolderRow::background(inputs), c.background) << c.drop << c.selected << c.hovering;
    }
}

TEST(FolderRow, TheChevronTakesItsClicks)
{
    const FolderRow::Layout layout = FolderRow::layout(row, folder(1));
    EXPECT_EQ(FolderRow::partAt(layout, layout.chevron.center()), RowPart::chevron);
    // The name is no part of its own for hit testing, so a click there reports none.
    EXPECT_EQ(FolderRow::partAt(layout, layout.name.center()), RowPart::none);
}

TEST(FolderRow, NothingLeavesTheRowInVeryDeepTreesOrNarrowLists)
{
    // Even depth 12 puts the indent at 202, beyond the widest list of 120. Three dots with their
    // gaps take 27 pixels, and with the trailing margin of 8 they need 35, more than a list of 30
    // offers.
    for (int depth : {12, 40, 5000}) {
        for (int width : {0, 30, 120}) {
            FolderRow::Inputs inputs = folder(depth);
            inputs.groupColors = {Qt::red, Qt::green, Qt::blue};
            inputs.isEditing = true;
            const QRect narrow(0, 0, width, FolderRow::height);
            const FolderRow::Layout layout = FolderRow::layout(narrow, inputs);
            for (const QRect& part : {layout.chevron, layout.glyph, layout.name, layout.renameField, layout.groupArea,
                                      layout.plus}) {
                // A part without room may shrink to nothing but not below zero. This needs its own
                // check because isEmpty() accepts negative widths too.
                EXPECT_GE(part.width(), 0) << depth << " " << width;
                EXPECT_TRUE(part.isEmpty() || narrow.contains(part)) << depth << " " << width;
            }
        }
    }
}

} // namespace
