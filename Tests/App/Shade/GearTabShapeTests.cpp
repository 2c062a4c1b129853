// The tab outline: straight top, bottom corners rounded at 45 % of the height.
#include "MirelNotes/Shade/GearTabShape.h"

#include <gtest/gtest.h>

namespace {

// Sample points that have to fall inside or outside the outline for a tab of this size.
struct ShapeCase {
    QSizeF size;
    QList<QPointF> inside;
    QList<QPointF> outside;
};

TEST(GearTabShape, CoversTheRectangleButItsRoundedBottomCorners)
{
    // r = 0.45 h: 8.1 for 18, 2.7 for 6, 0.9 for 2, 16.2 for 36.
    const QList<ShapeCase> cases = {
        {{48, 18}, {{0.2, 0.2}, {47.8, 0.2}, {24, 17.8}, {0.2, 9.8}, {47.8, 9.8}, {8.1, 17.8}}, {{0.5, 17.5}, {47.5, 17.5}, {1.5, 16}, {46.5, 16}}},
        {{20, 6}, {{0.2, 0.2}, {19.8, 0.2}, {10, 5.8}, {0.2, 3.2}}, {{0.3, 5.7}, {19.7, 5.7}}},
        {{120, 2}, {{0.1, 0.1}, {60, 1.9}}, {{0.05, 1.95}, {119.95, 1.95}}},
        {{120, 36}, {{1, 1}, {60, 35.8}, {0.5, 19.5}}, {{1, 35}, {119, 35}, {3, 31}}},
    };
    for (const ShapeCase& shape : cases) {
        const QPainterPath path = GearTabShape::path(shape.size);
        // Rounding must not shrink the bounds: the arcs still touch both sides and the bottom.
        EXPECT_EQ(path.boundingRect(), QRectF(QPointF(0, 0), shape.size)) << shape.size.width() << "x" << shape.size.height();
        for (const QPointF& point : shape.inside)
            EXPECT_TRUE(path.contains(point)) << point.x() << ", " << point.y() << " in " << shape.size.width();
        // For 48 x 18 the left arc is centred on (8.1, 9.9). The point (1.5, 16) is 6.6 and 6.1
        // away from it, about 9.0 in all and more than the radius of 8.1, so it is cut off.
        for (const QPointF& point : shape.outside)
            EXPECT_FALSE(path.contains(point)) << point.x() << ", " << point.y() << " in " << shape.size.width();
    }
}

TEST(GearTabShape, TheCornersAreQuarterCirclesOfTheRadius)
{
    const QSizeF size(48, 18);
    const double r = 0.45 * 18;
    const QPainterPath path = GearTabShape::path(size);
    // Just inside and just outside the corner circle along its diagonal.
    const double d = r / std::sqrt(2.0);
    // For r = 8.1 the centres are at (39.9, 9.9) and (8.1, 9.9), and d is about 5.73. The point
    // (d, d) from a centre lies on the circle itself, so 0.2 less on both axes is inside and 0.2
    // more outside.
    const QPointF rightCentre(48 - r, 18 - r);
    const QPointF leftCentre(r, 18 - r);
    EXPECT_TRUE(path.contains(rightCentre + QPointF(d - 0.2, d - 0.2)));
    EXPECT_FALSE(path.contains(rightCentre + QPointF(d + 0.2, d + 0.2)));
    EXPECT_TRUE(path.contains(leftCentre + QPointF(-d + 0.2, d - 0.2)));
    EXPECT_FALSE(path.contains(leftCentre + QPointF(-d - 0.2, d + 0.2)));
    // The straight sides run down to where the arcs begin.
    EXPECT_TRUE(path.contains(QPointF(47.9, 18 - r - 0.1)));
    // Here y is 9.8, a tenth above the start of the arcs at 9.9.
    EXPECT_TRUE(path.contains(QPointF(0.1, 18 - r - 0.1)));
}

} // namespace
