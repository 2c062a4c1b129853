// Reading and writing front matter over realistic notes (~20 KB, 10-40 keys),
// with libyaml parsing the same blocks in the same run as the peer (when the
// bench build found it).
#include "MirelNotesCore/Markdown/FrontMatterParser.h"

#include <benchmark/benchmark.h>
#ifdef MIREL_HAVE_LIBYAML
#include "LibyamlPeer.h"
#endif

#include <random>
#include <vector>

namespace {

// Also the multiplier for the item counts of the whole-corpus benchmarks, so it must stay the real
// number of notes that corpus() builds.
constexpr int corpusSize = 5000;

// Builds one block from "---" to "---" with 10 to 40 top-level keys: title, created, updated and
// tags, then generated keys whose kind rotates with their number.
QString frontMatterBlock(std::mt19937& random)
{
    // Both bounds are inclusive. Days stop at 28 so that each month gives a valid date.
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // The quoted "q1, q2" holds a comma that must not split it: the list has four tags, not five.
    QStringList lines{QStringLiteral("---"), QStringLiteral("title: Meeting notes %1").arg(pick(1, 9999)),
                      QStringLiteral("created: 2024-%1-%2").arg(pick(1, 12), 2, 10, QLatin1Char('0')).arg(pick(1, 28), 2, 10, QLatin1Char('0')),
                      QStringLiteral("updated: 2024-03-05T10:%1:00Z").arg(pick(10, 59)),
                      QStringLiteral("tags: [work, planning, \"q1, q2\", project-%1]").arg(pick(1, 50))};
    const int keys = pick(10, 40);
    // i starts at the number of keys already written (five lines less the opening "---" is 4) and
    // counts keys, not lines, so nested lines don't use up the total. With keys = 10 the loop adds
    // meta4, items5, field6, count7, ratio8 and done9.
    for (int i = int(lines.size()) - 1; i < keys; ++i) {
        switch (i % 6) {
        case 0:
            lines << QStringLiteral("field%1: some plain text value %2").arg(i).arg(pick(0, 999));
            break;
        case 1:
            lines << QStringLiteral("count%1: %2").arg(i).arg(pick(0, 100000));
            break;
        case 2:
            lines << QStringLiteral("ratio%1: %2.%3").arg(i).arg(pick(0, 99)).arg(pick(0, 99));
            break;
        case 3:
            lines << QStringLiteral("done%1: %2").arg(i).arg(pick(0, 1) ? QStringLiteral("true") : QStringLiteral("no"));
            break;
        case 4:
            lines << QStringLiteral("meta%1:").arg(i) << QStringLiteral("  owner: ana") << QStringLiteral("  url: \"https://example.org/x\"");
            break;
        default:
            // One key over four lines, whose list mixes a two-field map with a plain scalar.
            lines << QStringLiteral("items%1:").arg(i) << QStringLiteral("  - name: first") << QStringLiteral("    size: 3")
                  << QStringLiteral("  - second");
            break;
        }
    }
    lines << QStringLiteral("---");
    // No newline follows the closing "---"; the body's leading newline ends that line once the two
    // are joined.
    return lines.join(u'\n');
}

// Whole sections are added until the text reaches 20,000 characters, so it ends less than one
// section past that.
QString body(std::mt19937& random)
{
    QString text;
    while (text.size() < 20000) {
        text += QStringLiteral("\n## Section %1\n\nSome paragraph text with **bold**, a [link](https://example.org) and "
                               "a list:\n\n- first item\n- second item: with a colon\n\n")
                    .arg(std::uniform_int_distribution<int>(1, 99)(random));
    }
    return text;
}

// The three lists run in parallel: index i is the same note in each.
struct Corpus {
    QStringList notes;
    std::vector<QByteArray> blocks; // the same front matter, as UTF-8 for libyaml
    std::vector<FrontMatter> dictionaries;
};

const Corpus& corpus()
{
    // Built on the first call and shared by the benchmarks here, which only read it.
    static const Corpus built = [] {
        Corpus result;
        // The fixed seed repeats the same notes on each run. Block and body draw from this one
        // generator, so an added or removed draw changes everything generated after it.
        std::mt19937 random(7);
        for (int i = 0; i < corpusSize; ++i) {
            const QString block = frontMatterBlock(random);
            result.notes << block + body(random);
            result.blocks.push_back(block.toUtf8());
            // The result is dereferenced unchecked, so each generated block must be one that
            // extract accepts.
            result.dictionaries.push_back(*FrontMatterParser::extract(result.notes.last()));
        }
        return result;
    }();
    return built;
}


void BM_ExtractOneNote(benchmark::State& state)
{
    // Taking the reference here builds the corpus before the timed loop.
    const QStringList& notes = corpus().notes;
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FrontMatterParser::extract(notes.at(i)));
        // Steps through notes of different sizes and wraps from 4999 to 0, so the time is an
        // average over the corpus rather than one note's.
        i = (i + 1) % notes.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExtractOneNote);

#ifdef MIREL_HAVE_LIBYAML
void BM_LibyamlOneBlock(benchmark::State& state)
{
    const std::vector<QByteArray>& blocks = corpus().blocks;
    size_t i = 0;
    for (auto _ : state) {
        // libyaml is handed the block alone, while extract above gets the whole note with its
        // body.
        benchmark::DoNotOptimize(LibyamlPeer::events(blocks[i]));
        i = (i + 1) % blocks.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LibyamlOneBlock);
#endif

void BM_ExtractCorpus(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& note : corpus().notes)
            benchmark::DoNotOptimize(FrontMatterParser::extract(note));
    }
    // Counts notes, not passes: 2 iterations are 10,000 items, which makes the rate comparable
    // with the one-note benchmark.
    state.SetItemsProcessed(state.iterations() * corpusSize);
}
BENCHMARK(BM_ExtractCorpus)->Unit(benchmark::kMillisecond);

#ifdef MIREL_HAVE_LIBYAML
void BM_LibyamlCorpus(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QByteArray& block : corpus().blocks)
            benchmark::DoNotOptimize(LibyamlPeer::events(block));
    }
    state.SetItemsProcessed(state.iterations() * corpusSize);
}
BENCHMARK(BM_LibyamlCorpus)->Unit(benchmark::kMillisecond);
#endif

void BM_SerializeCorpus(benchmark::State& state)
{
    for (auto _ : state) {
        // The dictionaries were parsed while the corpus was built, so this loop times only the
        // writing.
        for (const FrontMatter& dict : corpus().dictionaries)
            benchmark::DoNotOptimize(FrontMatterParser::serialize(dict, 0));
    }
    state.SetItemsProcessed(state.iterations() * corpusSize);
}
BENCHMARK(BM_SerializeCorpus)->Unit(benchmark::kMillisecond);

} // namespace
