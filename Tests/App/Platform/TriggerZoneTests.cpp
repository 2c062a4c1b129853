/*
 * Checks two pure calculations with tables of cases: whether a pointer position lies in the band
 * at the top of the screen or over the pull tab, and how a scroll amount is given its sign. No
 * window or screen is needed, as all the geometry is passed in.
 */
#include "MirelNotes/Platform/TriggerZone.h"

#include <gtest/gtest.h>

namespace {

TEST(TriggerZone, TopBandAndPullTabAreInTheZone)
{
    // Spans x 600 to 679 and y 200 to 223, so (620, 210) is inside and (700, 210) is to the right
    // of it.
    const QRect pullTab(600, 200, 80, 24);
    struct Case {
        const char* what;
        QPoint pointer;
        // Empty stands for no screen, which rules out the pull tab as well.
        std::optional<int> availableTop;
        std::optional<QRect> pullTab;
        bool expected;
    };
    // Available geometry starts at y = 28 (below a top panel); padding 32.
    const std::vector<Case> cases{
        {"on the panel", {10, 0}, 28, std::nullopt, true},
        {"31 below the panel", {10, 59}, 28, std::nullopt, true},
        {"on the line", {10, 60}, 28, std::nullopt, true},
        {"33 below the panel", {10, 61}, 28, std::nullopt, false},
        {"any x", {-5000, 40}, 28, std::nullopt, true},
        {"far right", {99999, 60}, 28, std::nullopt, true},
        {"above the screen", {10, -10}, 28, std::nullopt, true},
        {"over the pull tab", {620, 210}, 28, pullTab, true},
        {"beside the pull tab", {700, 210}, 28, pullTab, false},
        {"no screen", {10, 0}, std::nullopt, std::nullopt, false},
        {"no screen, over the pull tab", {620, 210}, std::nullopt, pullTab, false},
    };
    // With the top at 28 and a padding of 32 the line is at 60 and still belongs to the zone: y 60
    // is in, 61 is out. The x position has no influence on the band, and neither has being above
    // the screen.
    for (const Case& c : cases)
        EXPECT_EQ(TriggerZone::isInTriggerZone(c.pointer, c.availableTop, 32, c.pullTab), c.expected) << c.what;
}

// The padding is not rounded. With 10.5 the position 10 is inside and 11 is outside, and with 0
// the position 1 is already outside.
TEST(TriggerZone, FractionalPaddingCountsUpToTheLine)
{
    EXPECT_TRUE(TriggerZone::isInTriggerZone({0, 10}, 0, 10.5, std::nullopt));
    EXPECT_FALSE(TriggerZone::isInTriggerZone({0, 11}, 0, 10.5, std::nullopt));
    EXPECT_FALSE(TriggerZone::isInTriggerZone({0, 1}, 0, 0, std::nullopt));
}

// Only automatic looks at the inverted flag and then flips the sign, so 2 becomes -2. With down
// the amount passes unchanged, and with up it is negated, whatever the flag says.
TEST(TriggerZone, ScrollDirectionNormalisesTheAmount)
{
    struct Case {
        ScrollDirection direction;
        double amount;
        bool inverted;
        double expected;
    };
    const std::vector<Case> cases{
        {ScrollDirection::automatic, -3, false, -3}, {ScrollDirection::automatic, 2, true, -2},
        {ScrollDirection::automatic, 2, false, 2},   {ScrollDirection::down, -1, false, -1},
        {ScrollDirection::down, -1, true, -1},       {ScrollDirection::down, 1, false, 1},
        {ScrollDirection::up, -1, false, 1},         {ScrollDirection::up, 1, true, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TriggerZone::normalisedScrollAmount(c.amount, c.inverted, c.direction), c.expected)
            << rawValue(c.direction).toStdString() << " " << c.amount << " " << c.inverted;
    }
    EXPECT_EQ(rawValue(ScrollDirection::automatic), QStringLiteral("auto"));
}

} // namespace
