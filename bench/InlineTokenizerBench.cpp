// The inline pass on single-slice inputs that would make a naive scan
// quadratic (every failed attempt rescanning to the slice end), from 16 KB to
// 1 MB. The complexity report should read O(N); every 1 MB input should stay
// well under 200 ms, since the editor restyles the whole note per keystroke.
#include "MirelNotesCore/Markdown/MarkdownTokenizer.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#ifdef MIREL_HAVE_MD4C
#include "Md4cPeer.h"
#endif

namespace {

// Repeats one copy more than fits, then cuts: "[a " to 16,384 characters is 5,462 copies (16,386)
// less two, so the last copy may be partial. The unit must not be empty, since its size is the
// divisor.
QString repeatedTo(const QString& unit, qsizetype length)
{
    return unit.repeated(length / unit.size() + 1).left(length);
}

// One unbroken run without spaces, the same on each run through the fixed seed. The closing "=="
// makes it two characters longer than asked.
QString base64Line(qsizetype length)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QRandomGenerator random(1);
    QString line(length, Qt::Uninitialized);
    // The string starts uninitialized, so this loop has to write every position. bounded()
    // excludes its limit, which keeps the index in 0 to 63.
    for (qsizetype i = 0; i < length; ++i)
        line[i] = alphabet[random.bounded(int(alphabet.size()))];
    return line + QStringLiteral("==");
}

QString unmatchedBackticks(qsizetype length)
{
    QString text;
    // Runs grow from 1 to 40 backticks and start again at 1. A code span closes only on a run of
    // equal length, and the next equal one is 40 runs, or 940 characters, further on (820
    // backticks and 40 times " a ").
    for (int run = 1; text.size() < length; run = run % 40 + 1)
        text += QString(run, u'`') + QStringLiteral(" a ");
    return text.left(length);
}

// The ordinary case beside the hostile ones: here the constructs do close, within a few words.
QString prose(qsizetype length)
{
    return repeatedTo(QStringLiteral("Some *notes* with a [link](https://example.org/page) and `code`, "
                                     "a **bold** word, me@example.org, :smile: and ~~old~~ ==new== text. "),
                      length);
}

// The number is the only tie between an input and its registration below, so the cases and the
// MIREL_INLINE_BENCH lines must change together.
QString input(int kind, qsizetype length)
{
    switch (kind) {
    case 0:
        return base64Line(length);
    case 1:
        return repeatedTo(QStringLiteral("[a "), length);
    case 2:
        // Each star follows a space and touches a letter, so it can open emphasis but never close
        // it.
        return repeatedTo(QStringLiteral("*a "), length);
    case 3:
        return repeatedTo(QStringLiteral("[[x "), length);
    case 4:
        return repeatedTo(QStringLiteral("wordcharacters."), length);
    case 5:
        return unmatchedBackticks(length);
    case 6:
        return repeatedTo(QStringLiteral("~~a "), length);
    case 7:
        return repeatedTo(QStringLiteral("==a "), length);
    case 8:
        // All openers come before all closers. At 16,384 characters that is 2,731 "[" and then
        // 4,096 "]", so the closers outnumber the openers.
        return repeatedTo(QStringLiteral("[a "), length / 2) + repeatedTo(QStringLiteral("] "), length / 2);
    default:
        return prose(length);
    }
}

// The text, its clusters and the empty link table are made before the loop, so only tokenizeInline
// is timed.
void inlineScan(benchmark::State& state, int kind)
{
    const QString source = input(kind, state.range(0));
    const TextClusters text(source);
    const LinkReferences refs;
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownTokenizer::tokenizeInline({0, text.size()}, text, refs));
    // N is the length asked for, not the exact size of the input.
    state.SetComplexityN(state.range(0));
    // UTF-8 bytes, as md4c's row counts them.
    state.SetBytesProcessed(state.iterations() * source.toUtf8().size());
}

// Times the building of TextClusters, which inlineScan leaves out of its own figure.
void clusterTable(benchmark::State& state)
{
    const QString text = prose(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextClusters(text));
    state.SetComplexityN(state.range(0));
}

#ifdef MIREL_HAVE_MD4C
// The peer parses the same text as one paragraph.
void md4cScan(benchmark::State& state, int kind)
{
    const QByteArray bytes = input(kind, state.range(0)).toUtf8();
    // The flags add strikethrough, bare links and [[wiki links]] to md4c's plain Markdown, so it
    // also has to try those openers.
    for (auto _ : state)
        benchmark::DoNotOptimize(Md4cPeer::parse(bytes, MD_DIALECT_GITHUB | MD_FLAG_WIKILINKS));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
// Ends in its own semicolon because another registration follows it inside MIREL_INLINE_BENCH; the
// empty variant below then leaves no stray one.
#define MIREL_PEER_BENCH(name, kind)                                                                    \
    BENCHMARK_CAPTURE(md4cScan, name, kind)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)               \
        ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
#else
#define MIREL_PEER_BENCH(name, kind)
#endif

// Registers the peer's row, if built, just ahead of ours at the same four sizes: 16, 64, 256 and
// 1,024 KB. The caller supplies the last semicolon.
#define MIREL_INLINE_BENCH(name, kind)                                                                  \
    MIREL_PEER_BENCH(name, kind)                                                                        \
    BENCHMARK_CAPTURE(inlineScan, name, kind)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)            \
        ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)

MIREL_INLINE_BENCH(base64, 0);
MIREL_INLINE_BENCH(openBrackets, 1);
MIREL_INLINE_BENCH(openStars, 2);
MIREL_INLINE_BENCH(openWikiLinks, 3);
MIREL_INLINE_BENCH(wordRunWithoutAt, 4);
MIREL_INLINE_BENCH(unmatchedBackticks, 5);
MIREL_INLINE_BENCH(openTildes, 6);
MIREL_INLINE_BENCH(openEquals, 7);
MIREL_INLINE_BENCH(nestedBrackets, 8);
MIREL_INLINE_BENCH(prose, 9);
BENCHMARK(clusterTable)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
