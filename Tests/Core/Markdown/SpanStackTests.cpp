#include "MirelNotesCore/Markdown/SpanStack.h"

#include <gtest/gtest.h>

namespace {

using SpanKinds::Italic;

// Pushes count italic spans, the i-th over [offset + i, offset + i + 1).
void push(SpanStack& stack, size_t count, qsizetype offset = 0)
{
    for (size_t i = 0; i < count; ++i)
        emplaceSpan(stack.spans(), Italic{}, TextRange{offset + qsizetype(i), offset + qsizetype(i) + 1});
}

void expectPushed(const std::vector<Span>& spans, size_t count, qsizetype offset = 0)
{
    ASSERT_EQ(spans.size(), count);
    for (size_t i = 0; i < count; ++i) {
        ASSERT_EQ(spans[i], (Span{Italic{}, {offset + qsizetype(i), offset + qsizetype(i) + 1}, {}})) << i;
    }
}

// A list that lives on in the model holds at most a third more storage than
// spans (the stack hands its storage over only when a quarter or less of it
// is unused); a short list holds exactly its spans.
void expectBoundedStorage(const std::vector<Span>& spans)
{
    if (spans.size() < SpanStack::minHandedOverSpans)
        EXPECT_EQ(spans.capacity(), spans.size());
    else
        EXPECT_LE(spans.capacity() * 3, spans.size() * 4) << spans.size();
}

TEST(SpanStack, TakeFromLeavesTheSpansBelow)
{
    struct Case {
        size_t below;
        size_t above;
    };
    for (const Case& c : {Case{0, 0}, Case{0, 3}, Case{5, 0}, Case{5, 7}, Case{1, 10000}}) {
        SpanStack stack;
        push(stack, c.below);
        push(stack, c.above, 1000000);
        const std::vector<Span> taken = stack.takeFrom(c.below);
        expectPushed(taken, c.above, 1000000);
        EXPECT_EQ(taken.capacity(), taken.size());
        expectPushed(stack.spans(), c.below);
    }
}

// One scan after another of the same units, as when a note is restyled at
// every keystroke, with counts of spans that grow, shrink and jump.
TEST(SpanStack, ScansReturnTheirSpansWithBoundedStorage)
{
    constexpr int units = 1 << 17;
    SpanStack stack;
    for (size_t count : {size_t(25000), size_t(25000), size_t(25010), size_t(32500), size_t(32500),
                         size_t(30), size_t(9000), size_t(18000), size_t(18000), size_t(50000)}) {
        stack.beginScan(units);
        push(stack, count);
        const std::vector<Span> spans = stack.finishScan(0, units);
        expectPushed(spans, count);
        expectBoundedStorage(spans);
        EXPECT_TRUE(stack.spans().empty());
    }
}

// A note restyled again with the same spans gets the stack's storage itself:
// its spans are not moved a second time.
TEST(SpanStack, ARepeatedLargeScanKeepsItsSpansWhereTheyWereBuilt)
{
    constexpr int units = 1 << 17;
    constexpr size_t count = 22000;
    SpanStack stack;
    for (int round = 0; round < 3; ++round) {
        stack.beginScan(units);
        push(stack, count);
        const Span* built = stack.spans().data();
        const std::vector<Span> spans = stack.finishScan(0, units);
        expectPushed(spans, count);
        if (round > 0) {
            EXPECT_EQ(spans.data(), built) << "round " << round;
        }
    }
}

// Short scans and scans nested over spans already on the stack move their
// spans out and leave the rest where it was.
TEST(SpanStack, ShortAndNestedScansLeaveTheStackBelowThem)
{
    struct Case {
        size_t below;
        size_t count;
        int units;
    };
    for (const Case& c : {Case{0, 20, 100}, Case{3, 20000, 1 << 20}, Case{0, 5000, 100}}) {
        SpanStack stack;
        push(stack, c.below);
        stack.beginScan(c.units);
        push(stack, c.count, 1000000);
        const std::vector<Span> spans = stack.finishScan(c.below, c.units);
        expectPushed(spans, c.count, 1000000);
        expectBoundedStorage(spans);
        expectPushed(stack.spans(), c.below);
    }
}

} // namespace
