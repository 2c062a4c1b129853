/*
 * Checks the record of which parts of a text still wait for styling: a reset leaves the gaps
 * between the styled regions, an edit shifts or trims those gaps, and lookups and markStyled work
 * on what is left. Ranges are half-open, and the expected lists are in text order without
 * overlaps.
 */
#include "MirelNotes/Renderer/UnstyledRanges.h"

#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<TextRange>;

TEST(UnstyledRangesTest, StyledRegionsAreTakenOutOfTheWholeText)
{
    struct Case {
        const char* name;
        Ranges styled;
        Ranges pending;
    };
    const Case cases[] = {
        {"nothing styled", {}, {{0, 100}}},
        {"the start", {{0, 30}}, {{30, 100}}},
        {"the middle", {{40, 50}}, {{0, 40}, {50, 100}}},
        {"two regions, out of order", {{80, 90}, {10, 20}}, {{0, 10}, {20, 80}, {90, 100}}},
        {"overlapping regions", {{10, 30}, {20, 40}}, {{0, 10}, {40, 100}}},
        {"everything", {{0, 100}}, {}},
        {"beyond the end", {{90, 120}}, {{0, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnstyledRanges ranges;
        ranges.reset(100, c.styled);
        EXPECT_EQ(ranges.ranges(), c.pending);
        EXPECT_EQ(ranges.isEmpty(), c.pending.empty());
    }
}

// Pending [20, 40) and [60, 80) of a 100-character text, then one edit.
TEST(UnstyledRangesTest, AnEditMovesThePendingRangesWithTheText)
{
    struct Case {
        const char* name;
        // The numbers are the edit's start, its end in the old text and its end in the new one.
        // {30, 70, 32} puts 2 characters in place of 40: the first range keeps [20, 30), and [70,
        // 80), which is left of the second, moves back by 38 to [32, 42).
        TextChange change;
        Ranges pending;
    };
    const Case cases[] = {
        {"typed before both", {5, 5, 8}, {{23, 43}, {63, 83}}},
        {"typed inside the first", {30, 30, 33}, {{20, 43}, {63, 83}}},
        {"typed between them", {50, 50, 52}, {{20, 40}, {62, 82}}},
        {"typed after both", {90, 90, 95}, {{20, 40}, {60, 80}}},
        {"deleted over the first's end", {35, 45, 35}, {{20, 35}, {50, 70}}},
        {"deleted over the second's start", {50, 65, 50}, {{20, 40}, {50, 65}}},
        {"deleted all of the first", {15, 45, 15}, {{30, 50}}},
        {"replaced across both", {30, 70, 32}, {{20, 30}, {32, 42}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnstyledRanges ranges;
        ranges.reset(100, {{0, 20}, {40, 60}, {80, 100}});
        ranges.follow(c.change);
        EXPECT_EQ(ranges.ranges(), c.pending);
    }
}

TEST(UnstyledRangesTest, WithinAndNextFindThePendingPartsInTextOrder)
{
    UnstyledRanges ranges;
    ranges.reset(100, {{0, 20}, {40, 60}, {80, 100}});
    // Results are clipped to the query, so [60, 80) comes back as [60, 70).
    EXPECT_EQ(ranges.within({10, 70}), (Ranges{{20, 40}, {60, 70}}));
    EXPECT_EQ(ranges.within({-50, 200}), (Ranges{{20, 40}, {60, 80}}));
    EXPECT_TRUE(ranges.within({40, 60}).empty());
    EXPECT_EQ(ranges.next(0), (TextRange{20, 40}));
    // A position inside a pending range gives the whole range, not just the part after it. 40 is
    // already outside [20, 40), so the next lookup moves on.
    EXPECT_EQ(ranges.next(30), (TextRange{20, 40}));
    EXPECT_EQ(ranges.next(40), (TextRange{60, 80}));
    EXPECT_EQ(ranges.next(85), (TextRange{20, 40})); // after the last, the first again
    ranges.markStyled({25, 70});
    EXPECT_EQ(ranges.ranges(), (Ranges{{20, 25}, {70, 80}}));
    ranges.clear();
    EXPECT_FALSE(ranges.next(0).has_value());
}

} // namespace
