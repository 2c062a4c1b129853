#include "MirelNotes/Preferences/GradientSliderGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace GradientSliderGeometry;

TEST(GradientSliderGeometry, ThePointerMapsToTheThumbCentresTravel)
{
    struct Row {
        double x;
        double width;
        double expected;
    };
    const std::vector<Row> rows{
        {0, 200, 0},      {5, 200, 0},        {-40, 200, 0}, // within 5 of the leading end, and before it
        {195, 200, 1},    {200, 200, 1},      {900, 200, 1}, // within 5 of the trailing end, and past it
        {100, 200, 0.5},  {24, 200, 0.1},     {176, 200, 0.9},
        {8, 16, 0.5},     {11, 16, 1},        {5.5, 11, 0.5}, // narrow sliders still have travel
        {5, 10, 0},       {9, 10, 0},         {3, 4, 0},     // no travel at 10 wide or less
        {0, 0, 0},        {3, -20, 0},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(valueAt(row.x, row.width), row.expected) << "x " << row.x << " width " << row.width;
}

TEST(GradientSliderGeometry, TheThumbRunsFromZeroToWidthLessItsDiameter)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double value;
        double width;
        double left;
    };
    const std::vector<Row> rows{{0, 200, 0}, {1, 200, 190}, {0.5, 200, 95}, {-1, 200, 0},
                                {7, 200, 190}, {nan, 200, 0}, {1, 6, 0}};
    for (const Row& row : rows) {
        const QRectF thumb = thumbRect(row.value, row.width);
        EXPECT_DOUBLE_EQ(thumb.left(), row.left) << row.value;
        EXPECT_EQ(thumb.size(), QSizeF(10, 10));
        EXPECT_DOUBLE_EQ(thumb.center().y(), 8);
    }
    EXPECT_EQ(trackRect(200), QRectF(0, 5, 200, 6));
    // A pointer over the thumb's centre gives the value back.
    for (const double value : {0.0, 0.25, 0.6, 1.0})
        EXPECT_NEAR(valueAt(thumbRect(value, 180).center().x(), 180), value, 1e-12);
}

} // namespace
