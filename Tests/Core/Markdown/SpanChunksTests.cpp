#include "MirelNotesCore/Markdown/SpanChunks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace SpanKinds;

// Spans told apart by their ranges and, every third one, a payload and a
// child, so that a span moved wrongly or twice shows.
void appendNumbered(SpanChunks& list, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (i % 3 == 0)
            emplaceSpan(list.room(), CodeBlock{QString::number(i)}, TextRange{i, i + 1},
                        {Span{Bold{}, TextRange{i, i}, {}}});
        else
            emplaceSpan(list.room(), Plain{}, TextRange{i, i + 1});
    }
}

void expectNumbered(const std::vector<Span>& spans, qsizetype count)
{
    ASSERT_EQ(spans.size(), size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const Span& span = spans[size_t(i)];
        ASSERT_EQ(span.range, (TextRange{i, i + 1})) << i;
        if (i % 3 == 0) {
            ASSERT_EQ(span.kind, SpanKind{CodeBlock{QString::number(i)}}) << i;
            ASSERT_EQ(span.children, (std::vector<Span>{Span{Bold{}, TextRange{i, i}, {}}})) << i;
        } else {
            ASSERT_EQ(span.kind, SpanKind{Plain{}}) << i;
            ASSERT_TRUE(span.children.empty()) << i;
        }
    }
}

// The counts at which a chunk fills, as the chunks double up to the largest.
std::vector<qsizetype> chunkEnds(qsizetype upTo)
{
    std::vector<qsizetype> ends;
    qsizetype capacity = qsizetype(SpanChunks::firstChunkCapacity);
    for (qsizetype end = capacity; end <= upTo; end += capacity) {
        ends.push_back(end);
        capacity = std::min(2 * capacity, qsizetype(SpanChunks::largestChunkCapacity));
    }
    return ends;
}

// On both sides of every chunk's end, and past the chunks a thread keeps,
// every span comes out once, in order, intact; lists made one after another
// on a thread start empty, a short one after a long one too.
TEST(SpanChunks, HandsOverEverySpanInOrder)
{
    std::vector<qsizetype> counts{0, 1};
    for (const qsizetype end : chunkEnds(3 * qsizetype(SpanChunks::largestChunkCapacity))) {
        counts.insert(counts.end(), {end - 1, end, end + 1});
    }
    counts.insert(counts.end(), {qsizetype(SpanChunks::keptCapacity) + 5000, 2, qsizetype(SpanChunks::keptCapacity), 3});
    for (const qsizetype count : counts) {
        SpanChunks list;
        appendNumbered(list, count);
        expectNumbered(list.take(), count);
    }
}

// Taking empties the list: what is appended after is handed over alone.
TEST(SpanChunks, TakingEmptiesTheList)
{
    SpanChunks list;
    appendNumbered(list, qsizetype(SpanChunks::largestChunkCapacity) + 3);
    list.take();
    appendNumbered(list, 5);
    expectNumbered(list.take(), 5);
    EXPECT_TRUE(list.take().empty());
}

// A list that lives on in the model holds at most a third more storage than
// spans (a list is handed over in the storage it was built in only when a
// quarter or less of that is unused); a short list holds exactly its spans.
void expectBoundedStorage(const std::vector<Span>& spans)
{
    if (spans.size() < SpanChunks::minHandedOverSpans)
        EXPECT_EQ(spans.capacity(), spans.size());
    else
        EXPECT_LE(spans.capacity() * 3, spans.size() * 4) << spans.size();
}

// Passes one after another over long texts, as when a note is restyled at
// every keystroke, with counts of spans that grow (past the chunk the last
// pass predicts), shrink, jump, and texts that grow and shrink under them;
// short texts in between neither reserve nor teach.
TEST(SpanChunks, ExpectedListsHandOverEverySpanWithBoundedStorage)
{
    struct Pass {
        qsizetype units;
        qsizetype count;
    };
    constexpr qsizetype units = 1 << 17;
    const std::vector<Pass> passes{
        {units, 25000},     {units, 25000},     {units, 25010},     {units, 32500}, {units, 32500},
        {units, 30},        {units, 9000},      {units, 18000},     {units, 18000}, {4 * units, 72000},
        {4 * units, 72000}, {units / 2, 9000},  {units / 2, 40000}, {100, 5000},    {units, 70000},
        {units, 70000},     {units, 0},         {units, 6000},
    };
    for (const Pass& pass : passes) {
        SpanChunks list;
        list.expect(pass.units);
        appendNumbered(list, pass.count);
        const std::vector<Span> spans = list.take();
        expectNumbered(spans, pass.count);
        expectBoundedStorage(spans);
    }
}

// A long note restyled again with the same spans gets the storage they were
// built in: they are not moved a second time, nor held twice at once.
TEST(SpanChunks, ARepeatedLongPassKeepsItsSpansWhereTheyWereBuilt)
{
    struct Case {
        qsizetype units;
        qsizetype count;
    };
    for (const Case& c : {Case{1 << 17, 22000}, Case{1 << 19, 100000}, Case{1 << 16, 5000}}) {
        for (int round = 0; round < 3; ++round) {
            SpanChunks list;
            list.expect(c.units);
            const Span* built = list.room().data();
            appendNumbered(list, c.count);
            const std::vector<Span> spans = list.take();
            expectNumbered(spans, c.count);
            if (round > 0) {
                EXPECT_EQ(spans.data(), built) << c.count << " spans, round " << round;
            }
        }
    }
}

} // namespace
