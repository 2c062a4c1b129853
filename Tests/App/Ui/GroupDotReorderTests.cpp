/*
 * Follows a drag of one group dot over others: start() names the dragged group, enter() returns
 * the new order when a dot is entered, and end() closes the gesture. The object keeps only the
 * dragged group's index between calls here; the order is passed in each time. After a move that
 * index becomes the target's, because the group now stands there.
 */
#include "MirelNotes/Ui/GroupDotReorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GroupDotReorder, OneMoveLandsTheDraggedGroupOnTheTargetsPlace)
{
    struct Case {
        QList<qint64> order;
        qint64 dragged;
        qint64 target;
        std::optional<QList<qint64>> expected;
        std::optional<qint64> draggingAfter;
    };
    // For 0 onto 2 in {0, 1, 2}, taking out 0 leaves {1, 2}, and putting it back at position 2
    // gives {1, 2, 0}. The dragged index is then 2, the group's new position. Where nothing moves,
    // the result is nullopt and the index stays as it was.
    const std::vector<Case> cases{
        {{0, 1, 2}, 0, 2, QList<qint64>{1, 2, 0}, 2},   // right: after the target
        {{0, 1, 2}, 2, 0, QList<qint64>{2, 0, 1}, 0},   // left: before it
        {{0, 1, 2, 3}, 1, 2, QList<qint64>{0, 2, 1, 3}, 2},
        {{0, 1, 2, 3}, 3, 1, QList<qint64>{0, 3, 1, 2}, 1},
        {{0, 1, 2}, 1, 1, std::nullopt, 1},             // onto itself
        {{0, 1, 2}, 1, 7, std::nullopt, 1},             // a target not in the order
        {{0, 1, 2}, 9, 0, std::nullopt, 9},             // a dragged index not in the order
    };
    for (const Case& c : cases) {
        GroupDotReorder reorder;
        reorder.start(c.dragged);
        EXPECT_EQ(reorder.enter(c.order, c.target), c.expected) << c.dragged << " onto " << c.target;
        EXPECT_EQ(reorder.dragging(), c.draggingAfter);
    }
}

TEST(GroupDotReorder, SeveralDotsInOneGestureKeepMovingTheSameGroup)
{
    // The stored order is always 0 … n − 1: each write renumbers by position.
    const QList<qint64> order{0, 1, 2, 3, 4};
    GroupDotReorder reorder;
    reorder.start(0);
    QList<qint64> workspaces{0, 1, 2, 3, 4}; // which workspace sits at each position
    for (qint64 target : {1, 2, 3}) {
        const std::optional<QList<qint64>> moved = reorder.enter(order, target);
        ASSERT_TRUE(moved);
        // The returned list names old positions, so it is applied as a lookup. The first step
        // gives {1, 0, 2, 3, 4}, which puts workspace 1 first and workspace 0 second; the next
        // step starts from that result.
        QList<qint64> next;
        for (qint64 from : *moved)
            next.append(workspaces.at(from));
        workspaces = next;
    }
    EXPECT_EQ(workspaces, (QList<qint64>{1, 2, 3, 0, 4})) << "workspace 0 travelled right one dot at a time";
    EXPECT_EQ(reorder.dragging(), 3);
    EXPECT_EQ(reorder.enter(order, 3), std::nullopt) << "entering its own dot again moves nothing";
    // The group is at 3 by now, so it is index 3, not the original 0, that moves to the front.
    EXPECT_EQ(reorder.enter(order, 0), (QList<qint64>{3, 0, 1, 2, 4})) << "and back to the front";
}

TEST(GroupDotReorder, NothingMovesWithoutADotDragOrAfterItEnded)
{
    GroupDotReorder reorder;
    EXPECT_EQ(reorder.enter({0, 1, 2}, 1), std::nullopt) << "a drop without a dot drag";
    reorder.start(2);
    reorder.end(); // the drag ended somewhere else
    EXPECT_EQ(reorder.dragging(), std::nullopt);
    // Without end() the index 2 would still be held, and this call would move it to the front.
    EXPECT_EQ(reorder.enter({0, 1, 2}, 0), std::nullopt) << "a later foreign drag reorders nothing";
}

} // namespace
