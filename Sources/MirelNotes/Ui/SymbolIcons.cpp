/*
 * Looks symbols up by name and paints them as vector paths in one colour. Small builders make
 * Glyph values in the coordinates of the symbol box, and glyphs() gathers them, with the groups
 * from the SymbolGlyphs functions, into one table on first use. icon() wraps a name and a colour
 * in a SymbolIconEngine, which calls SymbolIcons::paint() for the size asked; that looks the name
 * up, scales the box to the target and draws the solid part before the outline. Marks on solid
 * symbols are cut out as holes, so the background shows through and one colour is enough.
 */
#include "SymbolIcons.h"

#include "SymbolGlyph.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

using SymbolGlyphs::box;
using SymbolGlyphs::strokeWidth;
using SymbolGlyphs::joined;
using Glyph = SymbolGlyph;

// Ten corners 36 degrees apart alternate between the outer radius 7.2 and the inner 3.1. Since y
// grows downward, the start at -90 degrees is the top: i = 0 gives (8, 1.4), and i = 5 gives the
// inner corner (8, 11.7). The centre is at 8.6 rather than 8 because the lower tips reach down
// less far than the top one reaches up, to about 14.4.
QPainterPath starPath()
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 7.2 : 3.1;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(8 + radius * std::cos(angle), 8.6 + radius * std::sin(angle));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// Closed, so the same path serves as an outline for one symbol and as a solid shape for another.
QPainterPath folderPath()
{
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(6, 3.5);
    path.lineTo(7.5, 5);
    path.lineTo(14.5, 5);
    path.lineTo(14.5, 13);
    path.lineTo(1.5, 13);
    path.closeSubpath();
    return path;
}

// Left open, so stroking it draws two joined lines without a third side. It also serves for ticks,
// clock hands and arrow heads.
QPainterPath chevron(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    return path;
}

Glyph photoGlyph()
{
    Glyph glyph;
    glyph.stroke.addRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    glyph.fill.moveTo(3, 12);
    glyph.fill.lineTo(6.5, 7.5);
    glyph.fill.lineTo(9, 10.5);
    glyph.fill.lineTo(10.5, 9);
    glyph.fill.lineTo(13, 12);
    glyph.fill.closeSubpath();
    glyph.fill.addEllipse(QPointF(11, 5.8), 1.3, 1.3);
    return glyph;
}

// The photo with a warning disc at its lower right: a missing image.
Glyph photoBadgeExclamationGlyph()
{
    Glyph glyph;
    // The frame starts at (9, 13.5) and runs round to (14, 8.5), leaving the lower right corner
    // open for the disc.
    glyph.stroke.moveTo(9, 13.5);
    glyph.stroke.lineTo(3, 13.5);
    glyph.stroke.quadTo(1.5, 13.5, 1.5, 12);
    glyph.stroke.lineTo(1.5, 4);
    glyph.stroke.quadTo(1.5, 2.5, 3, 2.5);
    glyph.stroke.lineTo(12.5, 2.5);
    glyph.stroke.quadTo(14, 2.5, 14, 4);
    glyph.stroke.lineTo(14, 8.5);
    glyph.fill.moveTo(3, 12);
    glyph.fill.lineTo(6, 8);
    glyph.fill.lineTo(8.5, 11);
    // The hill is cut off at x = 8.5, just short of the disc, whose left edge is at 12.5 - 3.5 =
    // 9.
    glyph.fill.lineTo(8.5, 12);
    glyph.fill.closeSubpath();
    glyph.fill.addEllipse(QPointF(10.5, 5.5), 1.2, 1.2);
    QPainterPath disc;
    disc.addEllipse(QPointF(12.5, 12.5), 3.5, 3.5);
    QPainterPath mark;
    mark.addRect(QRectF(12, 10, 1, 3));
    mark.addRect(QRectF(12, 13.8, 1, 1));
    // Subtracting the mark leaves a hole in the disc. Its bar ends at y = 13 and its dot starts at
    // 13.8, so a strip of disc keeps them apart.
    glyph.fill.addPath(disc.subtracted(mark));
    return glyph;
}

Glyph eyeGlyph()
{
    Glyph glyph;
    glyph.stroke.moveTo(1, 8);
    // A quadratic curve reaches halfway to its control point: the upper lid peaks at y = 3.75,
    // midway between 8 and -0.5, and the lower one at 12.25.
    glyph.stroke.quadTo(8, -0.5, 15, 8);
    glyph.stroke.quadTo(8, 16.5, 1, 8);
    glyph.fill.addEllipse(QPointF(8, 8), 2.4, 2.4);
    return glyph;
}

Glyph documentArrowGlyph()
{
    Glyph glyph;
    glyph.stroke.moveTo(9.5, 1.5);
    glyph.stroke.lineTo(3, 1.5);
    glyph.stroke.lineTo(3, 14.5);
    glyph.stroke.lineTo(13, 14.5);
    glyph.stroke.lineTo(13, 5);
    // The slanted edge back to the start is the page's cut corner.
    glyph.stroke.lineTo(9.5, 1.5);
    glyph.stroke.moveTo(8, 5.5);
    glyph.stroke.lineTo(8, 11.5);
    glyph.stroke.addPath(chevron({5.5, 9}, {8, 11.5}, {10.5, 9}));
    return glyph;
}

Glyph plusCircleGlyph()
{
    Glyph glyph;
    glyph.stroke.addEllipse(QPointF(8, 8), 6.5, 6.5);
    glyph.stroke.moveTo(8, 4.5);
    glyph.stroke.lineTo(8, 11.5);
    glyph.stroke.moveTo(4.5, 8);
    glyph.stroke.lineTo(11.5, 8);
    return glyph;
}

QPainterPath line(QPointF a, QPointF b)
{
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

Glyph paletteGlyph()
{
    Glyph glyph;
    glyph.stroke.moveTo(8, 1.5);
    glyph.stroke.cubicTo(3.5, 1.5, 1.5, 4.5, 1.5, 8);
    glyph.stroke.cubicTo(1.5, 11.5, 4, 14.5, 7.5, 14.5);
    glyph.stroke.cubicTo(9.5, 14.5, 9.5, 12.5, 9, 11.5);
    glyph.stroke.cubicTo(8.5, 10.5, 9.5, 9.5, 11, 9.8);
    glyph.stroke.cubicTo(13, 10.2, 14.5, 9.5, 14.5, 7.5);
    glyph.stroke.cubicTo(14.5, 4, 11.5, 1.5, 8, 1.5);
    for (const QPointF& dot : {QPointF(5, 6), QPointF(8, 4.5), QPointF(11, 6), QPointF(5, 10)})
        glyph.fill.addEllipse(dot, 1.2, 1.2);
    return glyph;
}

// The outline has radius 6.5 and the solid face 7, because the stroke adds half its width, 0.75,
// outside the outline. The two clocks so come out nearly the same size.
Glyph clockGlyph(bool filled)
{
    Glyph glyph;
    const QPainterPath hands = chevron({8, 4}, {8, 8}, {11, 10});
    if (!filled) {
        glyph.stroke.addEllipse(QPointF(8, 8), 6.5, 6.5);
        glyph.stroke.addPath(hands);
        return glyph;
    }
    // The hands are cut out of the solid face.
    QPainterPathStroker stroker;
    stroker.setWidth(strokeWidth);
    stroker.setCapStyle(Qt::RoundCap);
    glyph.fill.addEllipse(QPointF(8, 8), 7, 7);
    // The hands are an open path without area, so they are widened into a stroke shape before they
    // can be subtracted.
    glyph.fill = glyph.fill.subtracted(stroker.createStroke(hands));
    return glyph;
}

Glyph eyeSlashGlyph()
{
    Glyph glyph = eyeGlyph();
    glyph.stroke.addPath(line({2, 14}, {14, 2}));
    return glyph;
}

Glyph xmarkGlyph()
{
    Glyph glyph;
    glyph.stroke.addPath(line({3.5, 3.5}, {12.5, 12.5}));
    glyph.stroke.addPath(line({12.5, 3.5}, {3.5, 12.5}));
    return glyph;
}

// Two arrows side by side, the left one pointing up and the right one down.
Glyph sortGlyph()
{
    Glyph glyph;
    glyph.stroke.addPath(line({5, 2.5}, {5, 13}));
    glyph.stroke.addPath(chevron({2.5, 5}, {5, 2.5}, {7.5, 5}));
    glyph.stroke.addPath(line({11, 3}, {11, 13.5}));
    glyph.stroke.addPath(chevron({8.5, 11}, {11, 13.5}, {13.5, 11}));
    return glyph;
}

Glyph chevronSquareGlyph()
{
    Glyph glyph;
    glyph.stroke.addRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    glyph.stroke.addPath(chevron({6.5, 4.5}, {10, 8}, {6.5, 11.5}));
    return glyph;
}

// The roof's eaves run from x = 1 to 15 and the walls from 3 to 13, so the roof overhangs by 2 on
// both sides; closing the path draws the left slope.
Glyph houseGlyph()
{
    Glyph glyph;
    glyph.fill.moveTo(8, 1.5);
    glyph.fill.lineTo(15, 8);
    glyph.fill.lineTo(13, 8);
    glyph.fill.lineTo(13, 14.5);
    glyph.fill.lineTo(3, 14.5);
    glyph.fill.lineTo(3, 8);
    glyph.fill.lineTo(1, 8);
    glyph.fill.closeSubpath();
    return glyph;
}

Glyph scopeGlyph()
{
    Glyph glyph;
    glyph.stroke.addEllipse(QPointF(8, 8), 5.5, 5.5);
    // The four ticks cross the ring: the top one runs from y = 0.5 to 4, and the ring's edge is at
    // 8 - 5.5 = 2.5.
    for (const auto& [a, b] : {std::pair{QPointF(8, 0.5), QPointF(8, 4)}, std::pair{QPointF(8, 12), QPointF(8, 15.5)},
                               std::pair{QPointF(0.5, 8), QPointF(4, 8)}, std::pair{QPointF(12, 8), QPointF(15.5, 8)}})
        glyph.stroke.addPath(line(a, b));
    glyph.fill.addEllipse(QPointF(8, 8), 1.5, 1.5);
    return glyph;
}

Glyph puzzleGlyph()
{
    Glyph glyph;
    glyph.fill.addRect(QRectF(2, 4, 10, 10));
    glyph.fill.addEllipse(QPointF(7, 3.5), 2.2, 2.2);
    glyph.fill.addEllipse(QPointF(12.5, 9), 2.2, 2.2);
    return glyph;
}

Glyph brushGlyph()
{
    Glyph glyph;
    glyph.fill.moveTo(13.5, 1);
    glyph.fill.lineTo(15, 2.5);
    glyph.fill.lineTo(8, 10);
    glyph.fill.lineTo(6, 8);
    glyph.fill.closeSubpath();
    glyph.fill.moveTo(5, 9);
    glyph.fill.lineTo(7, 11);
    glyph.fill.cubicTo(7, 14, 4, 15, 1, 15);
    glyph.fill.cubicTo(2.5, 13.5, 2, 9.5, 5, 9);
    return glyph;
}

// A flat box with arrows leaving it upward and downward.
Glyph expandVerticalGlyph()
{
    QPainterPath flatBox;
    flatBox.addRoundedRect(QRectF(3, 6.5, 10, 3), 1, 1);
    return {joined({flatBox, line({8, 5}, {8, 1.5}), line({6, 3.5}, {8, 1.5}), line({10, 3.5}, {8, 1.5}),
                    line({8, 11}, {8, 14.5}), line({6, 12.5}, {8, 14.5}), line({10, 12.5}, {8, 14.5})}),
            {}};
}

// A solid disc with a mark cut out of it, as the filled circle symbols are drawn.
Glyph discWithMark(const QPainterPath& mark, const QPainterPath& solidMark = {})
{
    QPainterPathStroker stroker;
    stroker.setWidth(strokeWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    Glyph glyph;
    glyph.fill.addEllipse(QPointF(8, 8), 7, 7);
    // The mark is given as lines and gets its width from the stroker, while solidMark already has
    // an area and is cut out as it stands. The empty default cuts nothing.
    glyph.fill = glyph.fill.subtracted(stroker.createStroke(mark)).subtracted(solidMark);
    return glyph;
}

QPainterPath dot(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

Glyph xmarkCircleGlyph()
{
    QPainterPath cross = line({5.5, 5.5}, {10.5, 10.5});
    // Added as a second subpath, so the two strokes of the cross stay unconnected.
    cross.addPath(line({10.5, 5.5}, {5.5, 10.5}));
    return discWithMark(cross);
}

Glyph lightbulbGlyph()
{
    Glyph glyph;
    glyph.fill.addEllipse(QPointF(8, 6.2), 5, 5);
    glyph.fill.addRect(QRectF(5.6, 9, 4.8, 3));
    glyph.fill.addRoundedRect(QRectF(5.8, 12.6, 4.4, 1.4), 0.6, 0.6);
    glyph.fill.addRoundedRect(QRectF(6.4, 14.4, 3.2, 1.2), 0.6, 0.6);
    // The bulb reaches down to y = 11.2 and the neck starts at 9. Under the default odd-even rule
    // their overlap would be a hole; winding fill keeps it solid.
    glyph.fill.setFillRule(Qt::WindingFill);
    return glyph;
}

Glyph triangleWithMarkGlyph()
{
    QPainterPath triangle;
    triangle.moveTo(8, 1.2);
    triangle.lineTo(15.2, 14.2);
    triangle.lineTo(0.8, 14.2);
    triangle.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(strokeWidth);
    stroker.setCapStyle(Qt::RoundCap);
    Glyph glyph;
    // The stem ends at 9.5 and its round cap at 10.25, while the dot starts at 12 - 0.9 = 11.1, so
    // the two holes do not run together.
    glyph.fill = triangle.subtracted(stroker.createStroke(line({8, 5.5}, {8, 9.5}))).subtracted(dot({8, 12}, 0.9));
    return glyph;
}

Glyph listBulletGlyph()
{
    Glyph glyph;
    // The bullets end at x = 4.1 and the lines start at 6.5, or 5.75 with the round cap, which
    // leaves a clear gap in the three rows.
    for (const double y : {3.5, 8.0, 12.5}) {
        glyph.fill.addEllipse(QPointF(2.8, y), 1.3, 1.3);
        glyph.stroke.addPath(line({6.5, y}, {14.5, y}));
    }
    return glyph;
}

Glyph quoteBubbleGlyph()
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(0.8, 1.5, 14.4, 10.5), 3.5, 3.5);
    QPainterPath tail;
    tail.moveTo(3.5, 11);
    tail.lineTo(3, 15);
    tail.lineTo(7.5, 11.5);
    tail.closeSubpath();
    QPainterPath marks;
    for (const double x : {5.2, 9.4}) {
        marks.addEllipse(QPointF(x, 6), 1.4, 1.4);
        // The tail shares its disc's right edge: for x = 5.2 both end at 6.6, and the tail drops
        // to y = 8.5.
        marks.addRect(QRectF(x + 0.2, 6, 1.2, 2.5));
    }
    // Disc and tail overlap, and winding fill makes them one shape, so the overlap is cut out of
    // the bubble too.
    marks.setFillRule(Qt::WindingFill);
    Glyph glyph;
    // The tail is united with the bubble before the cut, because their overlapping areas must fill
    // as one.
    glyph.fill = bubble.united(tail).subtracted(marks);
    return glyph;
}

Glyph documentTextGlyph()
{
    QPainterPath page;
    page.moveTo(2.5, 0.8);
    page.lineTo(10, 0.8);
    page.lineTo(13.5, 4.3);
    page.lineTo(13.5, 15.2);
    page.lineTo(2.5, 15.2);
    page.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(1.2);
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath lines = joined({line({5, 7}, {11, 7}), line({5, 9.5}, {11, 9.5}), line({5, 12}, {9, 12})});
    Glyph glyph;
    glyph.fill = page.subtracted(stroker.createStroke(lines));
    return glyph;
}

Glyph questionCircleGlyph()
{
    QPainterPath hook(QPointF(5.8, 6));
    hook.cubicTo(5.8, 3.2, 10.4, 3.2, 10.4, 6);
    hook.cubicTo(10.4, 7.8, 8, 7.8, 8, 9.8);
    // The hook ends at y = 9.8, or 10.55 with its round cap, and the dot starts at 11.3, so they
    // stay separate holes.
    return discWithMark(hook, dot({8, 12.2}, 0.9));
}

Glyph pencilCircleGlyph()
{
    QPainterPath pencil;
    pencil.moveTo(10, 3.8);
    pencil.lineTo(12.2, 6);
    pencil.lineTo(6.6, 11.6);
    pencil.lineTo(3.8, 12.2);
    pencil.lineTo(4.4, 9.4);
    pencil.closeSubpath();
    Glyph glyph;
    glyph.fill.addEllipse(QPointF(8, 8), 7, 7);
    // The pencil is a closed shape with an area of its own, so it is subtracted directly, without
    // a stroker.
    glyph.fill = glyph.fill.subtracted(pencil);
    return glyph;
}

// A page outline with its upper right corner cut, ending where it began; the plain text page and
// the page with a plus both build on it.
QPainterPath documentPath()
{
    QPainterPath path;
    path.moveTo(9.5, 1.5);
    path.lineTo(3, 1.5);
    path.lineTo(3, 14.5);
    path.lineTo(13, 14.5);
    path.lineTo(13, 5);
    path.lineTo(9.5, 1.5);
    return path;
}

Glyph badgePlus(QPainterPath base)
{
    Glyph glyph;
    glyph.stroke = base;
    // The plus is centred on (12, 12), over the page's lower right corner. Its arms reach 15, or
    // 15.75 with the round cap, which still fits the 16-unit box.
    glyph.stroke.addPath(joined({line({12, 9}, {12, 15}), line({9, 12}, {15, 12})}));
    return glyph;
}

// The arrows come from the bottom left and top right corners, and their heads meet near the
// centre, at (7, 9) and (9, 7).
Glyph collapseGlyph()
{
    Glyph glyph;
    glyph.stroke.addPath(joined({line({2, 14}, {7, 9}), chevron({3.5, 9}, {7, 9}, {7, 12.5})}));
    glyph.stroke.addPath(joined({line({14, 2}, {9, 7}), chevron({9, 3.5}, {9, 7}, {12.5, 7})}));
    return glyph;
}

// Two arrows pointing out to opposite corners: the reverse of the collapse glyph.
Glyph expandGlyph()
{
    Glyph glyph;
    glyph.stroke.addPath(joined({line({7, 9}, {2, 14}), chevron({2, 10.5}, {2, 14}, {5.5, 14})}));
    glyph.stroke.addPath(joined({line({9, 7}, {14, 2}), chevron({10.5, 2}, {14, 2}, {14, 5.5})}));
    return glyph;
}

Glyph documentTextOutlineGlyph()
{
    Glyph glyph;
    glyph.stroke = documentPath();
    for (double y : {7.0, 9.5, 12.0})
        glyph.stroke.addPath(line({5.5, y}, {10.5, y}));
    return glyph;
}

Glyph trashGlyph()
{
    Glyph glyph;
    // The lid is a line wider than the can, and the handle on it is a chevron plus a line for its
    // third side.
    glyph.stroke.addPath(
        joined({line({2, 3.5}, {14, 3.5}), chevron({6, 3.5}, {6.5, 1.5}, {9.5, 1.5}), line({9.5, 1.5}, {10, 3.5})}));
    glyph.stroke.moveTo(3.5, 3.5);
    glyph.stroke.lineTo(4.5, 14.5);
    glyph.stroke.lineTo(11.5, 14.5);
    glyph.stroke.lineTo(12.5, 3.5);
    glyph.stroke.addPath(joined({line({6.5, 6}, {6.5, 12}), line({9.5, 6}, {9.5, 12})}));
    return glyph;
}

Glyph clockwiseArrowGlyph()
{
    Glyph glyph;
    glyph.stroke.arcMoveTo(QRectF(2, 2, 12, 12), 60);
    // Angles count anticlockwise from the right, so a sweep of 300 from 60 leaves the gap between
    // 0 and 60 degrees, at the upper right. The arc's start is near (11, 2.8), where the head's
    // tip sits, so the arrow reads as turning clockwise.
    glyph.stroke.arcTo(QRectF(2, 2, 12, 12), 60, 300);
    glyph.stroke.addPath(chevron({8.5, 1.5}, {11, 3}, {9.5, 5.5}));
    return glyph;
}

Glyph minusCircleGlyph()
{
    Glyph glyph;
    glyph.stroke.addEllipse(QPointF(8, 8), 6.5, 6.5);
    glyph.stroke.addPath(line({4.5, 8}, {11.5, 8}));
    return glyph;
}

Glyph starSlashGlyph()
{
    Glyph glyph;
    glyph.stroke = starPath();
    glyph.stroke.addPath(line({2, 14}, {14, 2}));
    return glyph;
}

Glyph clockArrowCirclepathGlyph()
{
    // A clock face inside a turning arrow: the history of recent changes.
    Glyph glyph;
    glyph.stroke.arcMoveTo(QRectF(1.5, 1.5, 13, 13), 150);
    // The negative sweep runs clockwise from 150 to -150 degrees and leaves the gap at the left.
    // The head sits at the start, near (2.4, 4.8), so this arrow reads as turning anticlockwise,
    // back in time.
    glyph.stroke.arcTo(QRectF(1.5, 1.5, 13, 13), 150, -300);
    glyph.stroke.addPath(chevron({0.8, 3.8}, {2.4, 5.2}, {4.4, 4.2}));
    glyph.stroke.addPath(chevron({8, 5}, {8, 8}, {10.2, 9.4}));
    return glyph;
}

Glyph magnifyingGlassGlyph()
{
    Glyph glyph;
    glyph.stroke.addEllipse(QPointF(6.8, 6.8), 4.8, 4.8);
    // The handle starts where the lens ends on the diagonal: 6.8 + 4.8 × 0.707 is about 10.2.
    glyph.stroke.addPath(line({10.3, 10.3}, {14.2, 14.2}));
    return glyph;
}

Glyph sidebarRightGlyph(bool filled)
{
    Glyph glyph;
    glyph.stroke.addRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    // The solid band fills the frame from x = 10 to its right edge at 14.5 and takes the place of
    // the divider line.
    if (filled)
        glyph.fill.addRect(QRectF(10, 2.5, 4.5, 11));
    else
        glyph.stroke.addPath(line({10, 2.5}, {10, 13.5}));
    return glyph;
}

// The lambda fills the table on the first call, and later calls share it. It is constant from then
// on, so references and iterators into it stay valid while symbols are painted.
const QHash<QString, Glyph>& glyphs()
{
    static const QHash<QString, Glyph> table = [] {
        QHash<QString, Glyph> t;
        // The first member is the stroked path and the second the filled one, so swapping them
        // turns an outline symbol into its solid form.
        t.insert(QStringLiteral("star"), {starPath(), {}});
        t.insert(QStringLiteral("star.fill"), {{}, starPath()});
        t.insert(QStringLiteral("folder"), {folderPath(), {}});
        t.insert(QStringLiteral("folder.fill"), {{}, folderPath()});
        t.insert(QStringLiteral("chevron.left"), {chevron({10, 3}, {5, 8}, {10, 13}), {}});
        t.insert(QStringLiteral("chevron.right"), {chevron({6, 3}, {11, 8}, {6, 13}), {}});
        t.insert(QStringLiteral("chevron.down"), {chevron({3, 6}, {8, 11}, {13, 6}), {}});
        t.insert(QStringLiteral("photo"), photoGlyph());
        t.insert(QStringLiteral("eye"), eyeGlyph());
        t.insert(QStringLiteral("photo.badge.exclamationmark"), photoBadgeExclamationGlyph());
        t.insert(QStringLiteral("arrow.down.doc"), documentArrowGlyph());
        t.insert(QStringLiteral("plus.circle"), plusCircleGlyph());
        t.insert(QStringLiteral("checkmark"), {chevron({3, 8.5}, {6.5, 12}, {13, 4}), {}});
        t.insert(QStringLiteral("paintpalette"), paletteGlyph());
        t.insert(QStringLiteral("plus"), {joined({line({8, 2.5}, {8, 13.5}), line({2.5, 8}, {13.5, 8})}), {}});
        t.insert(QStringLiteral("minus"), {line({2.5, 8}, {13.5, 8}), {}});
        t.insert(QStringLiteral("eye.slash"), eyeSlashGlyph());
        t.insert(QStringLiteral("clock"), clockGlyph(false));
        t.insert(QStringLiteral("clock.fill"), clockGlyph(true));
        t.insert(QStringLiteral("xmark"), xmarkGlyph());
        t.insert(QStringLiteral("xmark.circle.fill"), xmarkCircleGlyph());
        t.insert(QStringLiteral("arrow.up.arrow.down"), sortGlyph());
        t.insert(QStringLiteral("chevron.right.square"), chevronSquareGlyph());
        t.insert(QStringLiteral("house.fill"), houseGlyph());
        t.insert(QStringLiteral("scope"), scopeGlyph());
        t.insert(QStringLiteral("puzzlepiece.fill"), puzzleGlyph());
        t.insert(QStringLiteral("paintbrush.fill"), brushGlyph());
        t.insert(QStringLiteral("rectangle.expand.vertical"), expandVerticalGlyph());
        // The callout families.
        t.insert(QStringLiteral("lightbulb.fill"), lightbulbGlyph());
        t.insert(QStringLiteral("checkmark.circle.fill"), discWithMark(chevron({4.5, 8.2}, {7, 10.7}, {11.5, 5.5})));
        t.insert(QStringLiteral("exclamationmark.triangle.fill"), triangleWithMarkGlyph());
        t.insert(QStringLiteral("list.bullet"), listBulletGlyph());
        t.insert(QStringLiteral("quote.bubble.fill"), quoteBubbleGlyph());
        t.insert(QStringLiteral("doc.text.fill"), documentTextGlyph());
        t.insert(QStringLiteral("questionmark.circle.fill"), questionCircleGlyph());
        t.insert(QStringLiteral("pencil.circle.fill"), pencilCircleGlyph());
        // These groups write into the same table, and inserting an existing name replaces its
        // glyph. A later group therefore wins over an earlier one, and the entries after the
        // groups win over them all.
        SymbolGlyphs::addToolbarSymbols(t);
        SymbolGlyphs::addEditorSymbols(t);
        SymbolGlyphs::addEditorPaneSymbols(t);
        SymbolGlyphs::addPreferencesSymbols(t);
        SymbolGlyphs::addPreviewPaneSymbols(t);
        SymbolGlyphs::addNavigatorSidebarSymbols(t);
        SymbolGlyphs::addNavigatorBarSymbols(t);
        SymbolGlyphs::addPluginHostSymbols(t);
        SymbolGlyphs::addBoardEditorSymbols(t);
        t.insert(QStringLiteral("doc.badge.plus"), badgePlus(documentPath()));
        t.insert(QStringLiteral("arrow.down.right.and.arrow.up.left"), collapseGlyph());
        t.insert(QStringLiteral("arrow.up.left.and.arrow.down.right"), expandGlyph());
        t.insert(QStringLiteral("doc.text"), documentTextOutlineGlyph());
        t.insert(QStringLiteral("trash"), trashGlyph());
        t.insert(QStringLiteral("arrow.clockwise"), clockwiseArrowGlyph());
        t.insert(QStringLiteral("minus.circle"), minusCircleGlyph());
        // A lambda called on the spot builds the path, since adding an ellipse is a statement and
        // cannot stand inside the braces.
        t.insert(QStringLiteral("circle.fill"), {{}, [] {
                     QPainterPath disc;
                     disc.addEllipse(QPointF(8, 8), 6, 6);
                     return disc;
                 }()});
        t.insert(QStringLiteral("star.slash"), starSlashGlyph());
        t.insert(QStringLiteral("clock.arrow.circlepath"), clockArrowCirclepathGlyph());
        t.insert(QStringLiteral("magnifyingglass"), magnifyingGlassGlyph());
        t.insert(QStringLiteral("sidebar.right"), sidebarRightGlyph(false));
        t.insert(QStringLiteral("sidebar.right.fill"), sidebarRightGlyph(true));
        t.insert(QStringLiteral("circle"), {[] {
                     QPainterPath ring;
                     ring.addEllipse(QPointF(8, 8), 6.5, 6.5);
                     return ring;
                 }(), {}});
        t.insert(QStringLiteral("checkmark.circle"), {[] {
                     QPainterPath ring;
                     ring.addEllipse(QPointF(8, 8), 6.5, 6.5);
                     ring.addPath(chevron({5, 8.2}, {7.2, 10.4}, {11, 5.8}));
                     return ring;
                 }(), {}});
        return t;
    }();
    return table;
}

// Paints a symbol at any size an icon is asked for.
class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(QString name, QColor color)
        : m_name(std::move(name))
        , m_color(color)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        // A disabled icon keeps 40 % of its colour's own alpha: 1 becomes 0.4 and 0.5 becomes 0.2.
        // The other modes paint the colour unchanged.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4f);
        SymbolIcons::paint(*painter, m_name, rect, color);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap's content is undefined, so it is cleared before the symbol is painted on
        // it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    // The copy carries just the name and the colour, as the glyph is looked up again at painting;
    // the caller owns it.
    QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_color); }

private:
    QString m_name;
    QColor m_color;
};

} // namespace

namespace SymbolIcons {

bool contains(const QString& name)
{
    return glyphs().contains(name);
}

void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color)
{
    const auto found = glyphs().constFind(name);
    // An unknown name or an empty target draws nothing, and the painter is left untouched.
    if (found == glyphs().constEnd() || rect.width() <= 0 || rect.height() <= 0)
        return;
    // The symbol keeps its proportions in the largest centred square. In a 32 × 20 target at the
    // origin the side is 20, the offset is (6, 0) and the scale is 20 / 16 = 1.25, so the 1.5
    // stroke comes out 1.875 wide.
    const double side = std::min(rect.width(), rect.height());
    // Saved and restored so the caller's transform and render hints survive the drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / SymbolGlyphs::box, side / SymbolGlyphs::box);
    if (!found->fill.isEmpty())
        painter.fillPath(found->fill, color);
    if (!found->stroke.isEmpty())
        painter.strokePath(found->stroke, QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

QIcon icon(const QString& name, const QColor& color)
{
    // An unknown name gives a null icon, which callers can test for, rather than one that paints
    // blank.
    if (!contains(name))
        return {};
    // The icon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(name, color));
}

} // namespace SymbolIcons
