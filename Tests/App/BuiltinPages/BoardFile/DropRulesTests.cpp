/*
 * Drives the board's drag-and-drop rules as plain state changes and checks what they leave behind.
 * One BoardDrag is shared by the whole board, while a ColumnDrop holds the insert slot of a single
 * column, and the rule functions read and update the two together. A drag is armed with startDrag,
 * enter and leave events then move the slot and the active column, drop turns them into an
 * optional Move, and endDrag disarms. The later tests cover what is derived from that state: the
 * visible placeholder, the final index after a move and the column colours.
 */
#include "MirelNotes/BuiltinPages/BoardFile/DropRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using DropRules::BoardDrag;
using DropRules::ColumnDrop;

// Two columns, "A" with three cards and "B" with two, and a card of A dragged.
struct DropRulesWorld {
    // Shared by both columns, so an event on one column can be checked for its effect on the
    // other.
    BoardDrag drag;
    ColumnDrop a;
    ColumnDrop b;
};

struct DropSequenceCase {
    const char* name;
    // Applied in order to one fresh world, so each event sees the state left by those before it.
    std::vector<std::function<void(DropRulesWorld&)>> events;
    // In the three expectations an empty optional is itself checked: no active column, or no slot
    // in that column.
    std::optional<QString> activeColumn;
    std::optional<qsizetype> aIndex;
    std::optional<qsizetype> bIndex;
};

TEST(DropRules, EventSequencesLeaveTheSlotAndActiveColumnTheyShould)
{
    using W = DropRulesWorld;
    const QString A = QStringLiteral("A");
    const QString B = QStringLiteral("B");
    // The number given to enterColumn is the column's card count, which becomes the end slot only
    // if the column has no slot yet: A gets 3 when entered first, but keeps 1 if a slot was
    // already entered. In the case where B claims first, A's late leave is ignored entirely, so B
    // stays active and A still holds its old slot 2.
    const std::vector<DropSequenceCase> cases{
        {"column entered first takes the end", {[&](W& w) { DropRules::enterColumn(w.drag, w.a, A, 3); }}, A, 3, {}},
        {"a slot after the column",
         {[&](W& w) { DropRules::enterColumn(w.drag, w.a, A, 3); }, [&](W& w) { DropRules::enterSlot(w.drag, w.a, A, 1); }},
         A, 1, {}},
        {"a slot survives re-entering the column",
         {[&](W& w) { DropRules::enterSlot(w.drag, w.a, A, 1); }, [&](W& w) { DropRules::enterColumn(w.drag, w.a, A, 3); }},
         A, 1, {}},
        {"leaving clears both",
         {[&](W& w) { DropRules::enterSlot(w.drag, w.a, A, 2); }, [&](W& w) { DropRules::leaveColumn(w.drag, w.a, A); }},
         {}, {}, {}},
        {"another column claims before the leave",
         {[&](W& w) { DropRules::enterSlot(w.drag, w.a, A, 2); }, [&](W& w) { DropRules::enterColumn(w.drag, w.b, B, 2); },
          [&](W& w) { DropRules::leaveColumn(w.drag, w.a, A); }},
         B, 2, 2},
        {"leave then enter of the next column",
         {[&](W& w) { DropRules::enterSlot(w.drag, w.a, A, 2); }, [&](W& w) { DropRules::leaveColumn(w.drag, w.a, A); },
          [&](W& w) { DropRules::enterColumn(w.drag, w.b, B, 2); }, [&](W& w) { DropRules::enterSlot(w.drag, w.b, B, 0); }},
         B, {}, 0},
    };
    for (const DropSequenceCase& sequence : cases) {
        SCOPED_TRACE(sequence.name);
        W world;
        DropRules::startDrag(world.drag, QStringLiteral("c1"), A, std::nullopt);
        for (const auto& event : sequence.events)
            event(world);
        EXPECT_EQ(world.drag.activeDropColumn, sequence.activeColumn);
        EXPECT_EQ(world.a.insertIndex, sequence.aIndex);
        EXPECT_EQ(world.b.insertIndex, sequence.bIndex);
    }
}

TEST(DropRules, DropsWithAndWithoutAPositionAndForeignText)
{
    const QString A = QStringLiteral("A");
    struct Case {
        const char* name;
        std::optional<qsizetype> slot;
        // Must equal the dragged card's id exactly; even a trailing space, as in "c1 ", gets the
        // drop refused.
        QString text;
        // True when the drop lands on the column itself and not on a slot.
        bool onColumn;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"on a slot", 2, QStringLiteral("c1"), false, true},
        {"on the column without a slot", std::nullopt, QStringLiteral("c1"), true, true},
        {"foreign text", 2, QStringLiteral("c1 "), false, false},
        {"another card's id", 2, QStringLiteral("c2"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardDrag drag;
        ColumnDrop own;
        DropRules::startDrag(drag, QStringLiteral("c1"), A, 44.0);
        EXPECT_EQ(drag.draggedCardHeight, 44.0);
        // Set directly because enterColumn would fill in the end slot, and one case needs an
        // active column without any slot.
        drag.activeDropColumn = A;
        own.insertIndex = c.slot;
        const std::optional<DropRules::Move> move = DropRules::drop(drag, own, A, c.text, c.onColumn);
        EXPECT_EQ(move.has_value(), c.accepted);
        if (!move) {
            EXPECT_EQ(own.insertIndex, c.slot); // a refused drop changes nothing
            continue;
        }
        EXPECT_EQ(move->cardID, QStringLiteral("c1"));
        // The slot is passed on unadjusted, and stays empty if there was none; landingIndex makes
        // the correction for the card's own removal.
        EXPECT_EQ(move->index, c.slot);
        EXPECT_FALSE(own.insertIndex.has_value());
        // An accepted drop on the column also clears the active column, while one on a slot leaves
        // it set.
        EXPECT_EQ(drag.activeDropColumn.has_value(), !c.onColumn);
    }
    // After the drag ends, nothing is armed: the same text is refused.
    BoardDrag drag;
    ColumnDrop own;
    DropRules::startDrag(drag, QStringLiteral("c1"), A, std::nullopt);
    // A drag started without a height falls back to this constant.
    EXPECT_EQ(drag.draggedCardHeight, DropRules::unknownCardHeight);
    DropRules::endDrag(drag);
    EXPECT_FALSE(DropRules::drop(drag, own, A, QStringLiteral("c1"), true));
    EXPECT_FALSE(DropRules::isCollapsed(drag, A, QStringLiteral("c1")));
}

TEST(DropRules, PlaceholderIsNeverDirectlyAboveTheDraggedCard)
{
    const QString A = QStringLiteral("A");
    const QStringList ids{QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("c2")};
    struct Case {
        std::optional<QString> active;
        std::optional<qsizetype> slot;
        std::optional<qsizetype> shown;
    };
    // The dragged c1 sits at position 1, so slot 1 is directly above it and shows nothing, whereas
    // slot 2, directly below it, is still shown. A slot held by a column that isn't active stays
    // hidden too.
    const std::vector<Case> cases{
        {A, 0, 0}, {A, 1, std::nullopt}, {A, 2, 2}, {A, 3, 3}, {QStringLiteral("B"), 0, std::nullopt},
        {A, std::nullopt, std::nullopt}, {std::nullopt, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        BoardDrag drag;
        DropRules::startDrag(drag, QStringLiteral("c1"), A, std::nullopt);
        drag.activeDropColumn = c.active;
        ColumnDrop own{c.slot};
        EXPECT_EQ(DropRules::placeholderSlot(drag, own, A, ids), c.shown) << c.slot.value_or(-1);
    }
    // An active column and a valid slot are not enough: without a started drag there is no
    // placeholder.
    BoardDrag idle;
    idle.activeDropColumn = A;
    EXPECT_FALSE(DropRules::placeholderSlot(idle, ColumnDrop{0}, A, ids));
    BoardDrag drag;
    DropRules::startDrag(drag, QStringLiteral("c1"), A, std::nullopt);
    EXPECT_TRUE(DropRules::isCollapsed(drag, A, QStringLiteral("c1")));
    EXPECT_FALSE(DropRules::isCollapsed(drag, QStringLiteral("B"), QStringLiteral("c1")));
    EXPECT_FALSE(DropRules::isCollapsed(drag, A, QStringLiteral("c0")));
}

TEST(DropRules, LandingIndexCompensatesOnlyDownwardMovesInTheSameColumn)
{
    struct Case {
        std::optional<qsizetype> slot;
        std::optional<qsizetype> oldPosition; // none: from another column
        std::optional<qsizetype> landing;
    };
    // Slots are counted with the dragged card still in the list. Taking it out shifts everything
    // below up by one, so slot 3 from position 1 lands at 2, while a slot at or above the old
    // position needs no change.
    const std::vector<Case> cases{
        {3, 1, 2},                       // further down its own column
        {2, 1, 1},                       // just below itself: stays
        {1, 1, 1},                       // onto itself
        {0, 2, 0},                       // upward
        {2, std::nullopt, 2},            // from another column
        {std::nullopt, 1, std::nullopt}, // no position: the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropRules::landingIndex(c.slot, c.oldPosition), c.landing);
}

TEST(DropRules, FiveColourCycle)
{
    // The sixth entry repeats the first, which checks that index 5 wraps round to the start.
    const std::vector<SemanticToken> expected{SemanticToken::accent, SemanticToken::warning, SemanticToken::success,
                                              SemanticToken::muted,  SemanticToken::danger,  SemanticToken::accent};
    for (qsizetype at = 0; at < qsizetype(expected.size()); ++at)
        EXPECT_EQ(DropRules::columnColor(at), expected.at(size_t(at))) << at;
}

} // namespace
