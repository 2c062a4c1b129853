#include "MirelNotesCore/Markdown/SpanChunks.h"

#include <gtest/gtest.h>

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

// Around and across the chunk boundaries, and past the chunks a thread
// keeps, every span comes out once, in order, intact; lists made one after
// another on a thread start empty.
TEST(SpanChunks, HandsOverEverySpanInOrder)
{
    const qsizetype chunk = qsizetype(SpanChunks::chunkCapacity);
    const qsizetype kept = chunk * qsizetype(SpanChunks::keptChunks);
    for (const qsizetype count : {qsizetype(0), qsizetype(1), chunk - 1, chunk, chunk + 1, 3 * chunk + 7, kept + chunk + 5,
                                  qsizetype(2)}) {
        SpanChunks list;
        appendNumbered(list, count);
        expectNumbered(list.take(), count);
    }
}

// Taking empties the list: what is appended after is handed over alone.
TEST(SpanChunks, TakingEmptiesTheList)
{
    const qsizetype chunk = qsizetype(SpanChunks::chunkCapacity);
    SpanChunks list;
    appendNumbered(list, chunk + 3);
    list.take();
    appendNumbered(list, 5);
    expectNumbered(list.take(), 5);
    EXPECT_TRUE(list.take().empty());
}

} // namespace
