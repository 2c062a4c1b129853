/*
 * Checks the symbol and colour a star button picks from its starred and hovering states and the
 * palette. Both come from static functions, so no widget is created.
 */
#include "MirelNotes/Sidebar/StarButton.h"

#include "MirelNotes/Sidebar/SidebarStyle.h"

#include <gtest/gtest.h>

namespace {

TEST(StarButton, AStarredNoteIsFilledAmberHoveredOrNot)
{
    QPalette palette;
    palette.setColor(QPalette::Text, QColor(20, 20, 20));
    const QColor amber = QColor::fromRgbF(0.98f, 0.82f, 0.14f);
    EXPECT_EQ(SidebarStyle::accentAmber(), amber);
    // Hovering matters only for an unstarred note, where it changes the colour but not the symbol.
    const struct {
        bool starred;
        bool hovering;
        const char* symbol;
        QColor color;
    } cases[] = {
        {true, false, "star.fill", amber},
        {true, true, "star.fill", amber},
        {false, true, "star", SidebarStyle::secondary(palette)},
        {false, false, "star", SidebarStyle::primary(palette, 0.25)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StarButton::symbol(c.starred), QLatin1String(c.symbol));
        EXPECT_EQ(StarButton::color(c.starred, c.hovering, palette), c.color) << c.starred << c.hovering;
    }
    // The table compares with SidebarStyle's own results; these two checks pin the actual opacity,
    // a quarter at rest and a half under the pointer.
    EXPECT_NEAR(StarButton::color(false, false, palette).alphaF(), 0.25, 0.01);
    EXPECT_NEAR(StarButton::color(false, true, palette).alphaF(), 0.5, 0.01);
}

} // namespace
