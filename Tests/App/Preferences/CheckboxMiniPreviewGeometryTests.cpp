/*
 * Checks the shapes of a small checkbox drawing as plain geometry, without painting anything. Each
 * test first derives the box from a canvas size and then builds tick, dot, cross or outline from
 * that box, so the expected coordinates depend on the box rule tested first. Paths are compared
 * through their elements, bounds or a few probe points.
 */
#include "MirelNotes/Preferences/CheckboxMiniPreviewGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace CheckboxMiniPreviewGeometry;

std::vector<QPointF> points(const QPainterPath& path)
{
    std::vector<QPointF> all;
    for (int i = 0; i < path.elementCount(); ++i)
        all.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    return all;
}

// Tells where the pen is lifted. The same points joined by lines would otherwise look equal to
// separate strokes.
std::vector<bool> moves(const QPainterPath& path)
{
    std::vector<bool> all;
    for (int i = 0; i < path.elementCount(); ++i)
        all.push_back(path.elementAt(i).isMoveTo());
    return all;
}

TEST(CheckboxMiniPreviewGeometry, TheBoxIsSquareOnTheShorterSideAnchoredAtOneAndAHalf)
{
    struct Row {
        QSizeF canvas;
        QRectF box;
    };
    // The side is the shorter canvas side less 3: 23 by 30 gives 20. A canvas 2 wide would give
    // -1, which is held at 0 so the box never turns negative.
    const std::vector<Row> rows{
        {QSizeF(14, 14), QRectF(1.5, 1.5, 11, 11)},
        {QSizeF(30, 14), QRectF(1.5, 1.5, 11, 11)},
        {QSizeF(14, 40), QRectF(1.5, 1.5, 11, 11)},
        {QSizeF(23, 30), QRectF(1.5, 1.5, 20, 20)},
        {QSizeF(2, 14), QRectF(1.5, 1.5, 0, 0)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(box(row.canvas), row.box) << row.canvas.width() << " x " << row.canvas.height();
}

TEST(CheckboxMiniPreviewGeometry, TheMarksSitWhereTheNumbersPutThem)
{
    struct Row {
        QSizeF canvas;
        std::vector<QPointF> tick;
        double dotRadius;
        std::vector<QPointF> cross;
    };
    // For 14 by 14 the box runs from 1.5 to 12.5 with its middle at 7. The tick starts 3 right of
    // the left edge and the cross is inset by 3.5. These distances stay the same in the larger
    // box, while the dot radius grows as 0.28 of the side, here 11 * 0.28 = 3.08.
    const std::vector<Row> rows{
        {QSizeF(14, 14),
         {QPointF(4.5, 7), QPointF(6.5, 9.5), QPointF(10, 4)},
         3.08,
         {QPointF(5, 5), QPointF(9, 9), QPointF(9, 5), QPointF(5, 9)}},
        // 23 wide, 20 high: side 17, so min 1.5, mid 10, max 18.5.
        {QSizeF(23, 20),
         {QPointF(4.5, 10), QPointF(9.5, 15.5), QPointF(16, 4)},
         17 * 0.28,
         {QPointF(5, 5), QPointF(15, 15), QPointF(15, 5), QPointF(5, 15)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.canvas.width());
        const QRectF b = box(row.canvas);
        const QPainterPath t = tick(b);
        EXPECT_EQ(points(t), row.tick);
        EXPECT_EQ(moves(t), (std::vector<bool>{true, false, false}));
        const QRectF dotBounds = dot(b).boundingRect();
        EXPECT_NEAR(dotBounds.width() / 2, row.dotRadius, 1e-9);
        EXPECT_NEAR(dotBounds.center().x(), b.center().x(), 1e-9);
        EXPECT_NEAR(dotBounds.center().y(), b.center().y(), 1e-9);
        const QPainterPath c = cross(b);
        EXPECT_EQ(points(c), row.cross);
        // The second move starts the other stroke of the cross.
        EXPECT_EQ(moves(c), (std::vector<bool>{true, false, true, false}));
    }
}

// Probe points tell the three outlines apart: a plain square covers its
// corner, a radius-3 corner does not, and a circle misses more of the edge.
TEST(CheckboxMiniPreviewGeometry, EachStyleHasItsOutline)
{
    const QRectF b = box(QSizeF(14, 14));
    // With radius 3 the corner arc is centred on (4.5, 4.5). This point is about 3.96 from there
    // and so outside the arc.
    const QPointF corner(1.7, 1.7);
    // About 2.55 from that arc centre, so inside a rounded corner, but about 5.83 from the box
    // centre and so outside a circle of radius 5.5.
    const QPointF nearCorner(2, 4);
    struct Row {
        CheckboxStyle style;
        bool coversCorner;
        bool coversNearCorner;
    };
    const std::vector<Row> rows{
        {CheckboxStyle::roundedCheckmark, false, true},
        {CheckboxStyle::roundedCross, false, true},
        {CheckboxStyle::squareCheckmark, true, true},
        {CheckboxStyle::circleTick, false, false},
        {CheckboxStyle::circleDot, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(rawValue(row.style).toStdString());
        const QPainterPath path = outline(row.style, b);
        EXPECT_EQ(path.boundingRect(), b);
        EXPECT_EQ(path.contains(corner), row.coversCorner);
        EXPECT_EQ(path.contains(nearCorner), row.coversNearCorner);
        EXPECT_TRUE(path.contains(b.center()));
    }
}

} // namespace
