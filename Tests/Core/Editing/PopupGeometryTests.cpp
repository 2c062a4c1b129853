/*
 * Checks where the floating toolbars and the popup lists are placed, with plain rectangles and no
 * window. Tables of named rows give an anchor, the available area and the exact rectangle
 * expected. The toolbar tests prefer the place above the anchor and fall back to below it. The
 * panel tests first fix the height of each list, and the placement tests then depend on those
 * heights. Coordinates grow downwards, so "above" means a smaller y.
 */
#include "MirelNotesCore/Editing/PopupGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo through the namespace of the printed type, so this overload has to sit
// where QRectF is declared, even when Qt was built inside a namespace of its own. With it, a
// failed comparison shows position and size in readable form.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
QT_END_NAMESPACE

namespace {

using CaretPopups::PopupList;
using namespace PopupGeometry;

TEST(ToolbarPlacementTest, HangsAboveTheAnchorInsideTheBounds)
{
    const QRectF bounds(0, 0, 800, 600);
    // The toolbar is 36 high and stays 4 away from its anchor: at y 200 its top is 200 - 4 - 36 =
    // 160. At y 10 that would be -30, so it goes below, at 10 + 20 + 4 = 34. A top edge of exactly
    // 0 still fits. A width of zero or less, or of 2000 and more, is replaced by 400. The right
    // edge is respected first, 800 - 250 = 550, and the left edge has the last word.
    const struct {
        const char* name;
        double width;
        QRectF anchor;
        QRectF bounds;
        QRectF expected;
    } rows[] = {
        {"above the anchor", 250, {100, 200, 300, 20}, bounds, {100, 160, 250, 36}},
        {"exactly fits above", 250, {100, 40, 300, 20}, bounds, {100, 0, 250, 36}},
        {"below at the top edge", 250, {100, 10, 300, 20}, bounds, {100, 34, 250, 36}},
        {"near the bottom stays above", 250, {100, 580, 300, 20}, bounds, {100, 540, 250, 36}},
        {"shifted left at the right edge", 250, {700, 200, 50, 20}, bounds, {550, 160, 250, 36}},
        {"left of the bounds", 250, {-30, 200, 50, 20}, bounds, {0, 160, 250, 36}},
        {"wider than narrow bounds: the left edge wins", 250, {50, 200, 50, 20}, {0, 0, 200, 600}, {0, 160, 250, 36}},
        {"bounds not at the origin", 250, {30, 120, 50, 20}, {50, 100, 400, 300}, {50, 144, 250, 36}},
        {"no intrinsic width", 0, {100, 200, 50, 20}, bounds, {100, 160, 400, 36}},
        {"negative width", -5, {100, 200, 50, 20}, bounds, {100, 160, 400, 36}},
        {"huge width", 2000, {100, 200, 50, 20}, bounds, {100, 160, 400, 36}},
        {"just under the limit", 1999, {100, 200, 50, 20}, bounds, {0, 160, 1999, 36}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(positionToolbarOverlay(row.width, row.anchor, row.bounds), row.expected) << row.name;
}

// The table toolbar by its header line, unless that covers the caret's
// line: then by the caret's line, so the row being typed in shows.
TEST(ToolbarPlacementTest, TheTableToolbarKeepsClearOfTheCaretsLine)
{
    const QRectF bounds(0, 0, 800, 600);
    const QRectF headerAtTop(30, 24, 200, 22);
    // A header at y 24 has no room above, so the toolbar goes below it, from 50 to 86. A caret
    // line from 68 to 90 overlaps that, so the toolbar moves above this line, to 68 - 40 = 28. A
    // caret line starting at 90 is clear and changes nothing. When there is no room above the
    // caret's line either, it goes below: 26 + 22 + 4 = 52. The left edge still comes from the
    // header.
    const struct {
        const char* name;
        QRectF header;
        QRectF caretLine;
        QRectF expected;
    } rows[] = {
        {"room above the header", {30, 200, 200, 22}, {0, 266, 800, 22}, {30, 160, 250, 36}},
        {"header at the top, caret in it", headerAtTop, {0, 24, 800, 22}, {30, 50, 250, 36}},
        {"header at the top, caret in the row under its separator", headerAtTop, {0, 68, 800, 22}, {30, 28, 250, 36}},
        {"header at the top, caret in a row clear of the toolbar", headerAtTop, {0, 90, 800, 22}, {30, 50, 250, 36}},
        {"caret in a row too high for the toolbar above it", {30, 0, 200, 22}, {0, 26, 800, 22}, {30, 52, 250, 36}},
        {"no caret line", headerAtTop, {}, {30, 50, 250, 36}},
    };
    for (const auto& row : rows) {
        const QRectF placed = positionTableToolbar(250, row.header, row.caretLine, bounds);
        EXPECT_EQ(placed, row.expected) << row.name;
        // Holds for the row without a caret line as well, because a null QRectF intersects
        // nothing.
        EXPECT_FALSE(placed.intersects(row.caretLine)) << row.name;
    }
}

TEST(PopupPanelGeometryTest, HeightsFollowTheEntriesUpToTheCap)
{
    // Each panel has 12 units of its own plus a fixed amount for an entry: 42 for slash, 32 for
    // emoji and 44 for callout types. Four slash entries give 12 + 168 = 180, and five would give
    // 222 but are capped at 220. The emoji list reaches its cap of 204 with exactly six entries. A
    // negative count is treated as an empty list.
    const struct {
        PopupList list;
        qsizetype count;
        double height;
    } rows[] = {
        {PopupList::slash, 0, 12},        {PopupList::slash, 1, 54},        {PopupList::slash, 3, 138},
        {PopupList::slash, 4, 180},       {PopupList::slash, 5, 220},       {PopupList::slash, 18, 220},
        {PopupList::emoji, 0, 12},        {PopupList::emoji, 1, 44},        {PopupList::emoji, 6, 204},
        {PopupList::emoji, 10, 204},      {PopupList::calloutType, 0, 12},  {PopupList::calloutType, 1, 56},
        {PopupList::calloutType, 4, 188}, {PopupList::calloutType, 5, 220}, {PopupList::calloutType, 9, 220},
        {PopupList::slash, -3, 12},
    };
    for (const auto& row : rows)
        EXPECT_EQ(panelHeight(row.list, row.count), row.height) << int(row.list) << " " << row.count;
    EXPECT_EQ(panelWidth(PopupList::slash), 280);
    EXPECT_EQ(panelWidth(PopupList::emoji), 260);
    EXPECT_EQ(panelWidth(PopupList::calloutType), 260);
}

TEST(PopupPanelGeometryTest, PanelsSitBesideTheLineAndStayOnTheScreen)
{
    const QRectF screen(0, 0, 1920, 1080);
    const QRectF second(1920, -200, 1280, 1024); // right of the first, its top above it
    // Slash and emoji lists go below the line and callout types above it, 4 units away, and each
    // switches sides when its place does not fit. Three slash entries at y 1000 would end at 1022
    // + 138 = 1160, beyond 1080, so the top becomes 1000 - 4 - 138 = 858. The rows for the second
    // screen show that its own edges count: its right edge is 3200, which puts a slash panel at
    // 2920 at most.
    const struct {
        const char* name;
        PopupList list;
        qsizetype count;
        QRectF anchor;
        QRectF screen;
        QRectF expected;
    } rows[] = {
        {"slash below the line", PopupList::slash, 3, {500, 400, 2, 18}, screen, {500, 422, 280, 138}},
        {"slash touching the bottom", PopupList::slash, 3, {500, 900, 2, 16}, screen, {500, 920, 280, 138}},
        {"slash above near the bottom", PopupList::slash, 3, {500, 1000, 2, 18}, screen, {500, 858, 280, 138}},
        {"emoji below the line", PopupList::emoji, 10, {500, 400, 2, 18}, screen, {500, 422, 260, 204}},
        {"emoji above near the bottom", PopupList::emoji, 2, {500, 1050, 2, 18}, screen, {500, 970, 260, 76}},
        {"slash at the top edge", PopupList::slash, 18, {10, 0, 2, 18}, screen, {10, 22, 280, 220}},
        {"callout above the line", PopupList::calloutType, 9, {500, 400, 2, 18}, screen, {500, 176, 260, 220}},
        {"callout below near the top", PopupList::calloutType, 9, {500, 100, 2, 18}, screen, {500, 122, 260, 220}},
        {"callout touching the top", PopupList::calloutType, 1, {500, 60, 2, 18}, screen, {500, 0, 260, 56}},
        {"callout at the bottom edge", PopupList::calloutType, 1, {500, 1062, 2, 18}, screen, {500, 1002, 260, 56}},
        {"right edge", PopupList::slash, 1, {1900, 400, 2, 18}, screen, {1640, 422, 280, 54}},
        {"left edge is not bounded", PopupList::emoji, 1, {-40, 400, 2, 18}, screen, {-40, 422, 260, 44}},
        {"second screen, bottom", PopupList::slash, 2, {3100, 800, 2, 18}, second, {2920, 700, 280, 96}},
        {"second screen, top", PopupList::calloutType, 2, {2000, -190, 2, 18}, second, {2000, -168, 260, 100}},
        {"second screen, middle", PopupList::calloutType, 2, {2000, 300, 2, 18}, second, {2000, 196, 260, 100}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(panelFrame(row.list, row.count, row.anchor, row.screen), row.expected) << row.name;
}

// Only the height follows the new number of entries; x, y and width come from the old frame. One
// slash entry shrinks 138 to 54, and nine emoji entries grow 44 to the cap of 204.
TEST(PopupPanelGeometryTest, ARefilledPanelKeepsItsTopEdge)
{
    EXPECT_EQ(refilledPanelFrame(PopupList::slash, 1, {10, 20, 280, 138}), QRectF(10, 20, 280, 54));
    EXPECT_EQ(refilledPanelFrame(PopupList::emoji, 9, {10, 20, 260, 44}), QRectF(10, 20, 260, 204));
}

} // namespace
