#include "MirelNotes/Preferences/SliderSteps.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct SliderStepCase {
    SliderSteps steps;
    int first;
    int last;
};

TEST(SliderSteps, PositionsCoverTheRangeInWholeSteps)
{
    const SliderStepCase cases[] = {
        {{12, 60, 2}, 6, 30},
        {{0, 1, 0.05}, 0, 20},
        {{0, 12, 0.5}, 0, 24},
        {{0, 64, 1}, 0, 64},
    };
    for (const SliderStepCase& c : cases) {
        SCOPED_TRACE(c.steps.step);
        EXPECT_EQ(c.steps.firstPosition(), c.first);
        EXPECT_EQ(c.steps.lastPosition(), c.last);
        EXPECT_EQ(c.steps.valueAt(c.first), c.steps.minimum);
        EXPECT_EQ(c.steps.valueAt(c.last), c.steps.maximum);
    }
}

// Summing 0.05 seven times gives 0.35000000000000003 and twenty-nine times
// gives 1.4500000000000004; a value made from the position alone is the
// nearest double of the step, so "× 100, truncated" reads the step.
TEST(SliderSteps, EachValueIsTheNearestDoubleOfItsStepNotASum)
{
    const SliderSteps opacity{0, 1, 0.05};
    double summed = 0;
    for (int position = 0; position <= 20; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(opacity.valueAt(position), position / 20.0);
        EXPECT_EQ(std::trunc(opacity.valueAt(position) * 100), position * 5);
        summed += 0.05;
    }
    EXPECT_NE(summed, opacity.valueAt(20)) << "the sum drifts; the positions do not";
    const SliderSteps border{0, 12, 0.5};
    EXPECT_EQ(border.valueAt(9), 4.5);
    EXPECT_EQ(SliderSteps({12, 60, 2}).valueAt(13), 26);
}

TEST(SliderSteps, StoredValuesFindTheNearestPositionInsideTheRange)
{
    const SliderSteps width{12, 60, 2};
    const SliderSteps opacity{0, 1, 0.05};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        SliderSteps steps;
        double value;
        int position;
    } cases[] = {
        {width, 24, 12},     {width, 25, 13},    {width, 24.9, 12}, {width, 0, 6},     {width, -40, 6},
        {width, 1e300, 30},  {width, -1e300, 6}, {width, inf, 30},  {width, -inf, 6},  {width, nan, 6},
        {opacity, 0.35, 7},  {opacity, 0.999, 20}, {opacity, 0.024, 0}, {opacity, 2, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.steps.positionOf(c.value), c.position);
    }
}

} // namespace
