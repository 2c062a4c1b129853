/*
 * Checks the pure frame arithmetic of sticky notes: where a note opens, collapses, expands,
 * cascades and is brought back on screen, and how a frame is written to and read from text. The
 * tests are tables of cases: small helpers build a set of screens, each row adds an input frame or
 * point, and the result is compared with a rectangle worked out by hand. No window or display is
 * needed. QRectF and QPointF compare with a small tolerance, so fractional results need no
 * rounding.
 */
#include "MirelNotes/Windows/StickyNoteGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A 1440 x 900 screen with a 25-px panel on top, and a second one to its
// left at negative coordinates, lower down.
const StickyScreen geometryMainScreen{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)};
// This screen ends at x = 0, where the main one begins. Its usable top is 130 against 25 on the
// main screen, so the y of a snapped strip tells which screen was chosen.
const StickyScreen geometryLeftScreen{QRectF(-1920, 100, 1920, 1080), QRectF(-1920, 130, 1920, 1050)};

StickyScreens oneScreen()
{
    // The second value is the index of the primary screen in the list. leftPrimary() keeps the
    // same list as twoScreens() and changes this index to 1.
    return {{geometryMainScreen}, 0};
}

StickyScreens twoScreens()
{
    return {{geometryMainScreen, geometryLeftScreen}, 0};
}

StickyScreens leftPrimary()
{
    return {{geometryMainScreen, geometryLeftScreen}, 1};
}

StickyScreens noScreens()
{
    return {};
}

struct InitialCase {
    const char* name;
    StickyScreens screens;
    int group;
    // When set, the note is centred on this point and the group's offset is left out; when empty,
    // the primary screen and the group decide.
    std::optional<QPointF> centre;
    QRectF expected;
};

} // namespace

TEST(StickyNoteGeometry, InitialFrames)
{
    // The centre is that of the full screen, not of the part below the panel: 720 - 170 = 550 and
    // 450 - 150 = 300. A group shifts this by 20 px per index, right and up, so group 2 gives
    // (590, 260) and group -1 gives (530, 320). A given point ignores the group: (-100, 400) with
    // group 5 gives (-270, 250).
    const InitialCase cases[] = {
        {"centred on the primary screen", oneScreen(), 0, std::nullopt, QRectF(550, 300, 340, 300)},
        {"group 2 sits 40 right and 40 up", oneScreen(), 2, std::nullopt, QRectF(590, 260, 340, 300)},
        {"a negative group shifts left and down", oneScreen(), -1, std::nullopt, QRectF(530, 320, 340, 300)},
        {"a primary screen at negative coordinates", leftPrimary(), 0, std::nullopt, QRectF(-1130, 490, 340, 300)},
        {"centred on a given point", twoScreens(), 5, QPointF(-100, 400), QRectF(-270, 250, 340, 300)},
        {"no screen keeps the origin", noScreens(), 3, std::nullopt, QRectF(0, 0, 340, 300)},
        {"a point without screens", noScreens(), 0, QPointF(10, 10), QRectF(-160, -140, 340, 300)},
    };
    for (const InitialCase& c : cases)
        EXPECT_EQ(StickyNoteGeometry::initialFrame(c.screens, c.group, c.centre), c.expected) << c.name;
}

TEST(StickyNoteGeometry, CollapseAndExpand)
{
    struct Case {
        const char* name;
        StickyScreens screens;
        QRectF frame;
        bool snap;
        QRectF expected;
    };
    // A strip is 14 px high and keeps its left edge and width. Snapping changes only the top, to
    // the usable top of the screen the frame lies on, or of the primary if it lies on none: x =
    // 5000 stays 5000 while y becomes 130.
    const Case cases[] = {
        {"in place keeps the top", oneScreen(), QRectF(100, 200, 340, 300), false, QRectF(100, 200, 340, 14)},
        {"snapping parks under the panel", oneScreen(), QRectF(100, 200, 340, 300), true, QRectF(100, 25, 340, 14)},
        {"snapping on the left screen uses its top", twoScreens(), QRectF(-900, 600, 340, 300), true,
         QRectF(-900, 130, 340, 14)},
        {"a window off every screen snaps to the primary", leftPrimary(), QRectF(5000, 5000, 340, 300), true,
         QRectF(5000, 130, 340, 14)},
        {"no screen: snapping keeps the top", noScreens(), QRectF(100, 200, 340, 300), true, QRectF(100, 200, 340, 14)},
        {"above the screen's top", oneScreen(), QRectF(100, -100, 340, 300), true, QRectF(100, 25, 340, 14)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StickyNoteGeometry::collapsedFrame(c.screens, c.frame, c.snap), c.expected) << c.name;

    // A strip widened while collapsed expands at its new width, to the old height.
    const QRectF strip = StickyNoteGeometry::collapsedFrame(oneScreen(), QRectF(100, 200, 340, 420), true);
    // The strip is (100, 25, 340, 14), so widening it by 80 and moving it 30 left gives (70, 25,
    // 420, 14). Expanding may replace only the height; the width and height of the result are both
    // 420 by coincidence of the numbers.
    const QRectF widened(strip.left() - 30, strip.top(), strip.width() + 80, strip.height());
    EXPECT_EQ(StickyNoteGeometry::expandedFrame(widened, 420), QRectF(70, 25, 420, 420));
}

TEST(StickyNoteGeometry, Cascade)
{
    struct Case {
        const char* name;
        StickyScreens screens;
        std::optional<QPointF> last;
        QSizeF size;
        std::optional<QRectF> shade;
        QPointF expected;
    };
    const QSizeF size(340, 300);
    const QRectF closedShade(200, 25, 800, 0);
    const QRectF openShade(200, 25, 800, 500);
    // A step is 24 px both ways, and each axis wraps alone to 40 px inside the usable area. From x
    // = 1090 the note would end at 1114 + 340 = 1454, past 1440, so x restarts at 40; from 1076 it
    // ends exactly at 1440 and stays. Without a last point the note goes 40 right of the shade's
    // left side and 8 below its bottom, then is held 20 px inside the right and bottom edges: 900
    // - 20 - 300 = 580.
    const Case cases[] = {
        {"one step right and down", oneScreen(), QPointF(100, 100), size, closedShade, QPointF(124, 124)},
        {"past the right edge restarts at the left", oneScreen(), QPointF(1090, 100), size, closedShade,
         QPointF(40, 124)},
        {"exactly at the right edge stays", oneScreen(), QPointF(1076, 100), size, closedShade, QPointF(1100, 124)},
        {"past the bottom restarts at the top", oneScreen(), QPointF(100, 590), size, closedShade, QPointF(124, 65)},
        {"both wrap", oneScreen(), QPointF(1200, 700), size, closedShade, QPointF(40, 65)},
        {"no screen: the plain step", noScreens(), QPointF(-50, -50), size, closedShade, QPointF(-26, -26)},
        {"the primary at negative coordinates wraps there", leftPrimary(), QPointF(-300, 100), size, std::nullopt,
         QPointF(-1880, 124)},
        {"first: under a closed shade's left side", oneScreen(), std::nullopt, size, closedShade, QPointF(240, 33)},
        {"first: under an open shade", oneScreen(), std::nullopt, size, openShade, QPointF(240, 533)},
        {"first: a shade low on the screen keeps the note 20 above the bottom", oneScreen(), std::nullopt, size,
         QRectF(200, 25, 800, 700), QPointF(240, 580)},
        {"first: a shade at the right edge keeps the note 20 inside", oneScreen(), std::nullopt, size,
         QRectF(1300, 25, 140, 0), QPointF(1080, 33)},
        {"first: no screen, under the shade", noScreens(), std::nullopt, size, openShade, QPointF(240, 533)},
        {"first: no shade", oneScreen(), std::nullopt, size, std::nullopt, QPointF(60, 85)},
        {"first: nothing at all", noScreens(), std::nullopt, size, std::nullopt, QPointF(100, 400)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StickyNoteGeometry::nextCascadeOrigin(c.screens, c.last, c.size, c.shade), c.expected) << c.name;
}

TEST(StickyNoteGeometry, ClampedToScreen)
{
    struct Case {
        const char* name;
        StickyScreens screens;
        QRectF frame;
        QRectF expected;
    };
    // What counts is the overlap with the usable area. At x = 1390 a strip 50 px wide is left on
    // screen and the frame stays; at 1391 it is 49 and the note moves 60 px inside the primary's
    // usable corner, with its size kept. A frame from y = -280 to 20 lies on the screen but wholly
    // above the usable top of 25, so it moves too.
    const Case cases[] = {
        {"on screen stays", oneScreen(), QRectF(100, 100, 340, 300), QRectF(100, 100, 340, 300)},
        {"50 x 50 on screen is enough", oneScreen(), QRectF(1390, 825, 340, 300), QRectF(1390, 825, 340, 300)},
        {"49 wide is not", oneScreen(), QRectF(1391, 100, 340, 300), QRectF(60, 85, 340, 300)},
        {"under the panel only is not", oneScreen(), QRectF(100, -280, 340, 300), QRectF(60, 85, 340, 300)},
        {"on the other screen stays", twoScreens(), QRectF(-1000, 500, 340, 300), QRectF(-1000, 500, 340, 300)},
        {"a screen that went", oneScreen(), QRectF(-1000, 500, 340, 300), QRectF(60, 85, 340, 300)},
        {"to the primary at negative coordinates", leftPrimary(), QRectF(9000, 9000, 200, 100),
         QRectF(-1860, 190, 200, 100)},
        {"no primary: the first screen", {{geometryLeftScreen, geometryMainScreen}, std::nullopt},
         QRectF(9000, 9000, 200, 100), QRectF(-1860, 190, 200, 100)},
        {"no screen at all: unchanged", noScreens(), QRectF(9000, 9000, 200, 100), QRectF(9000, 9000, 200, 100)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StickyNoteGeometry::clampedToScreen(c.screens, c.frame), c.expected) << c.name;
}

TEST(StickyNoteGeometry, FrameTextRoundTripsAndReadsLeniently)
{
    for (const QRectF& frame : {QRectF(100, 200, 340, 300), QRectF(-1920.5, -30.25, 340, 14), QRectF(0, 0, 0, 0)})
        EXPECT_EQ(StickyNoteGeometry::parseFrame(StickyNoteGeometry::frameText(frame)), frame);
    EXPECT_EQ(StickyNoteGeometry::frameText(QRectF(10, -20, 340, 300)), QStringLiteral("{{10, -20}, {340, 300}}"));

    struct Case {
        const char* text;
        QRectF expected;
    };
    // The reader takes the first four numbers in order, whatever stands between them, and fills
    // missing ones with 0. A number too large for a double becomes 0 but keeps its place, while
    // "nan" is no number at all, so the later ones move up: 2, 3, 4, 0.
    const Case cases[] = {
        {"{{1, 2}, {3, 4}}", QRectF(1, 2, 3, 4)},
        {"1 2 3 4 5 6", QRectF(1, 2, 3, 4)},
        {"{{1, 2}}", QRectF(1, 2, 0, 0)},
        {"junk", QRectF(0, 0, 0, 0)},
        {"", QRectF(0, 0, 0, 0)},
        {"{{1e3, -2.5}, {.5, +7}}", QRectF(1000, -2.5, 0.5, 7)},
        {"{{1e999, 2}, {3, 4}}", QRectF(0, 2, 3, 4)},
        {"{{nan, 2}, {3, 4}}", QRectF(2, 3, 4, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StickyNoteGeometry::parseFrame(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(StickyNoteGeometry, StoredSizesAreMadeUsable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        double expected;
    };
    // Finite lengths are held between 1 and 32767; NaN and infinity have no nearest usable value
    // and give the fallback, here 300.
    for (const Case& c : {Case{300, 300}, Case{0, 1}, Case{-40, 1}, Case{1e12, 32767}, Case{nan, 300}, Case{inf, 300}})
        EXPECT_EQ(StickyNoteGeometry::usableLength(c.value, 300), c.expected) << c.value;
    // Positions may be negative, so they are held between -32767 and 32767, while width and height
    // are raised to at least 1.
    EXPECT_EQ(StickyNoteGeometry::usableFrame(QRectF(1e9, -1e9, -5, 0)), QRectF(32767, -32767, 1, 1));
}
