/*
 * Checks the tab bar's arithmetic on plain numbers and rectangles. `shareWidths` divides a width
 * among tabs from their hinted and minimum widths, and `place` sets out the menu, tabs, drag area
 * and optional restore button for a given bar width.
 */
#include "MirelNotes/Shade/TabStripLayout.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

struct ShareCase {
    const char* label;
    QList<int> hints;
    QList<int> minimums;
    int available;
    QList<int> expected;
};

TEST(TabStripLayoutTest, TabsShrinkWidestFirstToShareTheWidth)
{
    // Wide tabs are cut to a common cap while narrower ones keep their hints. For 201 px, the 60
    // px tab stays and 141 is left for two: 71 and 70, the odd pixel going left. Once the minimums
    // no longer fit, they are ignored and the room is split equally.
    const QList<ShareCase> cases{
        {"all fit", {80, 120, 60}, {40, 40, 40}, 400, {80, 120, 60}},
        {"exactly fit", {80, 120, 60}, {40, 40, 40}, 260, {80, 120, 60}},
        {"the widest gives first", {80, 120, 60}, {40, 40, 40}, 240, {80, 100, 60}},
        {"two cut to one cap", {80, 120, 60}, {40, 40, 40}, 200, {70, 70, 60}},
        {"rounding goes left", {80, 120, 60}, {40, 40, 40}, 201, {71, 70, 60}},
        {"everyone cut", {80, 120, 60}, {40, 40, 40}, 150, {50, 50, 50}},
        {"minimums hold", {80, 120, 30}, {60, 40, 30}, 150, {60, 60, 30}},
        {"below the minimums: equal shares", {80, 120, 60}, {60, 60, 60}, 90, {30, 30, 30}},
        {"equal shares never pass the hint", {10, 120, 60}, {60, 60, 60}, 90, {10, 30, 30}},
        {"nothing left", {80, 120}, {40, 40}, 0, {0, 0}},
        {"negative room counts as none", {80}, {40}, -20, {0}},
        {"no tabs", {}, {}, 100, {}},
    };
    for (const ShareCase& test : cases) {
        const QList<int> widths = TabStripLayout::shareWidths(test.hints, test.minimums, test.available);
        EXPECT_EQ(widths, test.expected) << test.label;
        const int used = std::accumulate(widths.cbegin(), widths.cend(), 0);
        // An upper bound only, since room can stay unused: {10, 30, 30} takes 70 of 90.
        EXPECT_LE(used, std::max(0, test.available)) << test.label;
    }
}

TEST(TabStripLayoutTest, PiecesKeepTheirPlacesWideAndNarrow)
{
    const QList<QSize> hints{{90, 22}, {140, 22}, {70, 22}};
    const QList<int> minimums{40, 50, 40};

    // The tabs follow the 24 px menu, so they start at 24, 114 and 254 and end at 324, leaving 276
    // of 600 to drag.
    const TabStripLayout::Geometry wide = TabStripLayout::place(600, hints, minimums, std::nullopt);
    EXPECT_EQ(wide.menu, QRect(0, 0, 24, 30));
    EXPECT_EQ(wide.tabs, (QList<QRect>{{24, 4, 90, 22}, {114, 4, 140, 22}, {254, 4, 70, 22}}));
    EXPECT_EQ(wide.dragArea, QRect(324, 0, 276, 30));
    EXPECT_FALSE(wide.restore.has_value());

    const TabStripLayout::Geometry minimised = TabStripLayout::place(600, hints, minimums, QSize(24, 24));
    ASSERT_TRUE(minimised.restore.has_value());
    EXPECT_EQ(*minimised.restore, QRect(568, 3, 24, 24)) << "8 px from the right end";
    EXPECT_EQ(minimised.dragArea, QRect(324, 0, 244, 30)) << "between the tabs and the restore button";

    // The button starts at 200 - 8 - 24 = 168, which leaves 144 px for tabs that hint at 300.
    // Their minimums add up to 130, so they still fit.
    const TabStripLayout::Geometry narrow = TabStripLayout::place(200, hints, minimums, QSize(24, 24));
    ASSERT_EQ(narrow.tabs.size(), 3);
    EXPECT_EQ(*narrow.restore, QRect(168, 3, 24, 24));
    // QRect::right() is x + width - 1, hence the added 1.
    EXPECT_EQ(narrow.tabs.last().right() + 1, 168) << "the tabs fill the room up to the button";
    EXPECT_EQ(narrow.dragArea.width(), 0);
    EXPECT_EQ(narrow.dragArea.x(), 168);
    for (const QRect& tab : narrow.tabs)
        EXPECT_GT(tab.width(), 0) << "every tab keeps a place";
}

} // namespace
