// Reading and writing a board of 2,000 cards in 10 columns, bodies of 0 to 5
// lines. Peer in the same run: cmark parsing the same text into its document
// tree, an upper bound for a reader that finds the same headings and items.
#include "MirelNotesCore/Database/BoardFile.h"

#ifdef MIREL_HAVE_CMARK
#include <cmark.h>
#endif

#include <benchmark/benchmark.h>

#include <random>

namespace {

// The text is built on the first call and kept until the program ends, so the benchmarks share one
// input and the returned reference stays valid.
const QString& boardText()
{
    static const QString text = [] {
        // The fixed seed makes each run produce the same board. Every card draws first for its
        // check mark, then for its body length, so adding or reordering draws changes the text
        // being measured.
        std::mt19937 random(4);
        BoardFile board;
        for (int c = 0; c < 10; ++c) {
            BoardFile::Column column{QStringLiteral("Column %1").arg(c), {}};
            for (int k = 0; k < 200; ++k) {
                BoardFile::Card card;
                card.title = QStringLiteral("Card %1 of column %2 with a few words").arg(k).arg(c);
                card.checked = random() % 3 == 0;
                QStringList body;
                // Counts down from a draw of 0 to 5, and only l = 3 gives the sub-task: a draw of
                // 5 yields notes 5 and 4, the sub-task, then notes 2 and 1. A draw of 0 leaves the
                // body empty.
                for (int l = int(random() % 6); l > 0; --l)
                    body.append(l % 3 ? QStringLiteral("A line of the card's notes, %1").arg(l) : QStringLiteral("- [ ] sub-task"));
                card.body = body.join(QLatin1Char('\n'));
                column.cards.append(card);
            }
            board.columns.append(column);
        }
        return board.serialize();
    }();
    return text;
}

void BM_Parse(benchmark::State& state)
{
    const QString& text = boardText();
    for (auto _ : state)
        benchmark::DoNotOptimize(BoardFile::parse(text));
    // Counted in UTF-8 bytes, not QString's 16-bit units, so the rate compares with cmark's.
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_Serialize(benchmark::State& state)
{
    // Parsed once outside the timed loop; this needs parse() to yield a board for what serialize()
    // wrote.
    const BoardFile board = *BoardFile::parse(boardText());
    for (auto _ : state)
        benchmark::DoNotOptimize(board.serialize());
    state.SetBytesProcessed(state.iterations() * boardText().toUtf8().size());
}
BENCHMARK(BM_Serialize)->Unit(benchmark::kMillisecond);

#ifdef MIREL_HAVE_CMARK
void BM_PeerCmarkParse(benchmark::State& state)
{
    // Converted before the loop, so the encoding cost stays out of cmark's time.
    const QByteArray text = boardText().toUtf8();
    for (auto _ : state) {
        cmark_node* document = cmark_parse_document(text.constData(), size_t(text.size()), CMARK_OPT_DEFAULT);
        benchmark::DoNotOptimize(document);
        // Frees the whole tree each round, so memory does not grow with the iterations; the timing
        // includes it.
        cmark_node_free(document);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_PeerCmarkParse)->Unit(benchmark::kMillisecond);
#endif

} // namespace
