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

} // namespace
