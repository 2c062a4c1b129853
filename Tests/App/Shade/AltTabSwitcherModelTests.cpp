/*
 * Checks two functions that work on plain lists, with no window or event loop: one filters the
 * workspace order down to the visible groups, the other turns such a list into numbered cards with
 * a highlight flag.
 */
#include "MirelNotes/Shade/AltTabSwitcherModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using AltTabSwitcherModel::Card;

TEST(AltTabSwitcherModel, ShowsTheVisibleGroupsInTheOrder)
{
    struct Case {
        QList<qint64> order;
        QList<qint64> visible;
        QList<qint64> expected;
    };
    // The order decides the sequence and the visible list just filters it. Groups 3 and 7 in the
    // fourth row are visible but not in the order, so they yield nothing.
    const std::vector<Case> cases{
        {{0}, {0}, {0}},
        {{0, 1, 2, 3, 4}, {0, 1, 2}, {0, 1, 2}},           // fewer visible than workspaces
        {{0, 1, 2, 3, 4}, {0, 2, 4}, {0, 2, 4}},           // one hidden on its own
        {{0, 1, 2}, {0, 1, 2, 3, 7}, {0, 1, 2}},           // more visible than workspaces
        {{2, 0, 1}, {0, 1, 2}, {2, 0, 1}},
        {{0, 1, 2}, {}, {}},
        {{}, {0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AltTabSwitcherModel::shownGroups(c.order, c.visible), c.expected);
}

TEST(AltTabSwitcherModel, NumbersFromOneAndHighlightsOnlyAMatchingGroup)
{
    struct Case {
        QList<qint64> groups;
        qint64 highlight;
        QList<Card> expected;
    };
    const qint64 huge = std::numeric_limits<qint64>::max();
    // The number is the position plus one, not the group: 0, 2, 4 become 1, 2, 3. A highlight
    // missing from the list, such as 1 there, marks no card.
    const std::vector<Case> cases{
        {{0}, 0, {{0, 1, true}}},
        {{0}, 1, {{0, 1, false}}},
        {{0, 1, 2}, 1, {{0, 1, false}, {1, 2, true}, {2, 3, false}}},
        {{0, 2, 4}, 4, {{0, 1, false}, {2, 2, false}, {4, 3, true}}},
        {{0, 2, 4}, 1, {{0, 1, false}, {2, 2, false}, {4, 3, false}}},
        {{0, 1}, -1, {{0, 1, false}, {1, 2, false}}},
        {{0, 1}, huge, {{0, 1, false}, {1, 2, false}}},
        {{}, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AltTabSwitcherModel::cards(c.groups, c.highlight), c.expected) << c.highlight;
}

} // namespace
