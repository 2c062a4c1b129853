/*
 * Checks HeightIndex, which turns a paragraph index into its top and a y into a paragraph index,
 * against a plain summed list. One test feeds the same random height changes to both and compares
 * them after each change, while the other fixes the edge cases by hand. In both, a paragraph
 * reaches from its top up to, but not including, its bottom.
 */
#include "MirelNotes/Drawing/HeightIndex.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <numeric>

namespace {

// The obvious list the tree must agree with.
struct NaiveHeights {
    std::vector<double> heights;
    double top(qsizetype index) const
    {
        return std::accumulate(heights.begin(), heights.begin() + index, 0.0);
    }
    qsizetype indexAt(double y) const
    {
        double top = 0;
        for (size_t i = 0; i < heights.size(); ++i) {
            // After this addition top is the bottom of paragraph i. The strict comparison gives a
            // shared edge to the next paragraph with height: for 10, 0, 20, a y of 10 passes two
            // bottoms at 10 and stops at index 2.
            top += heights[i];
            if (y < top)
                return qsizetype(i);
        }
        return qsizetype(heights.size()) - 1;
    }
};

TEST(HeightIndex, AgreesWithANaiveListThroughRandomChanges)
{
    QRandomGenerator random(52);
    for (int size : {1, 2, 7, 64, 100, 1000}) {
        NaiveHeights naive;
        for (int i = 0; i < size; ++i)
            naive.heights.push_back(random.bounded(5) == 0 ? 0.0 : 10.0 + random.bounded(30));
        HeightIndex index(naive.heights);
        for (int step = 0; step < 200; ++step) {
            const qsizetype changed = random.bounded(size);
            const double height = random.bounded(4) == 0 ? 0.0 : random.bounded(60.0);
            naive.heights[size_t(changed)] = height;
            index.setHeight(changed, height);
            // The bound is exclusive, so probe runs from 0 to size, and top(size) is the total
            // height.
            const qsizetype probe = random.bounded(size + 1);
            ASSERT_NEAR(index.top(probe), naive.top(probe), 1e-6) << size << " " << probe;
            // Reaches from 10 above the first paragraph to 10 below the last, so the clamping at
            // both ends is tried too.
            const double y = random.bounded(index.total() + 20) - 10;
            ASSERT_EQ(index.indexAt(y), naive.indexAt(y)) << "size " << size << " y " << y;
        }
        EXPECT_NEAR(index.total(), naive.top(size), 1e-6);
    }
}

TEST(HeightIndex, FindsTheParagraphAtEdgesAndPastTheEnds)
{
    const HeightIndex index({10, 0, 20, 5});
    struct Case {
        double y;
        qsizetype expected;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{9.99, 0}, Case{10, 2}, Case{29.9, 2}, Case{30, 3},
                          Case{34.9, 3}, Case{35, 3}, Case{1000, 3}})
        EXPECT_EQ(index.indexAt(c.y), c.expected) << c.y;
    EXPECT_DOUBLE_EQ(index.top(2), 10);
    EXPECT_DOUBLE_EQ(index.top(4), 35);
    EXPECT_EQ(HeightIndex().indexAt(0), -1);
}

} // namespace
