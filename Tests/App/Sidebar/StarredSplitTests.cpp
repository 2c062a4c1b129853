/*
 * Checks the sum that turns a drag into a split ratio: the starting ratio plus travel over height,
 * kept between 0.1 and 0.8. A height that is zero, negative or not a number gives no ratio.
 */
#include "MirelNotes/Sidebar/StarredSplit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(StarredSplitTest, TheRatioFollowsTheWholeTravelWithinItsBounds)
{
    struct Case {
        double start, travel, height;
        std::optional<double> ratio;
    };
    // For example, 0.35 + 40 / 400 = 0.45, while a travel of 400 would give 1.35 and stops at 0.8.
    const Case cases[] = {
        {0.35, 0, 400, 0.35},   {0.35, 40, 400, 0.45},  {0.35, -40, 400, 0.25}, {0.35, 400, 400, 0.8},
        {0.35, -400, 400, 0.1}, {0.8, 1, 400, 0.8},     {0.35, 10, 0, std::nullopt},
        {0.35, 10, -5, std::nullopt}, {0.35, 10, std::nan(""), std::nullopt},
    };
    for (const Case& test : cases) {
        const std::optional<double> ratio = StarredSplit::ratio(test.start, test.travel, test.height);
        ASSERT_EQ(ratio.has_value(), test.ratio.has_value()) << test.travel << " over " << test.height;
        if (ratio) {
            EXPECT_DOUBLE_EQ(*ratio, *test.ratio) << test.travel << " over " << test.height;
        }
    }
    // Steps of one drag measured from the press land where one long move lands.
    double current = 0.35;
    // The start stays 0.35 for each step because the travel is a total. Feeding the last result
    // back in would count earlier steps again and end at 0.6.
    for (double travel : {10.0, 20.0, 30.0, 40.0})
        current = *StarredSplit::ratio(0.35, travel, 400);
    EXPECT_DOUBLE_EQ(current, 0.45);
}

} // namespace
