// The tokenizer (whole pass), the structure scan and the inline pass alone,
// with md4c (GitHub dialect, callbacks that do nothing) parsing the same text
// as UTF-8 beside them. Every figure counts the UTF-8 bytes of the input on
// both sides.
//
// Inputs: the Node.js API pages (Debian's nodejs-doc) concatenated and their
// first megabyte, generated notes of 100 KB and 1 MB, and pathological 1 MB
// inputs. After the rows, a summary measured in thread CPU time and
// interleaved rounds (the best of each side, so a busy machine moves both
// alike) prints the ratio to md4c on the corpus, its first megabyte and each
// page; each pathological input's time per byte against the corpus's; and how
// the worst of them grows from 256 KB to 4 MB, and openStars from 1 MB to 16 MB; and what the worst
// one's span tree alone costs to build and free. Aims: ratio >= 0.5 everywhere, no input above 3x
// the corpus's time per byte, 4x the size at most 4.5x the time.
#include "../Tests/Core/Markdown/NodeDocsCorpus.h"

#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/BlockTokenizer.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"
#include "MirelNotesCore/Markdown/MarkdownTokenizer.h"
#include "MirelNotesCore/Platform/LargeBlockReuse.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>

#ifdef MIREL_HAVE_MD4C
#include "Md4cPeer.h"
#endif

namespace {

constexpr qsizetype kilobyte = 1024;
constexpr qsizetype megabyte = 1024 * kilobyte;

// One section of a realistic note; n varies the words so that no two
// sections are the same.
QString section(int n)
{
    return QStringLiteral("## Section %1\n\n"
                          "Some **bold** text with *emphasis*, a [link](https://example.org/%1) and a\n"
                          "reference [to the docs][docs]; also `code %1` and [[Note %1|alias]].\n\n"
                          "- [x] Finished task %1\n"
                          "- [ ] Open task with a longer description\n"
                          "  continued on a second line\n"
                          "  - nested item\n"
                          "1. first\n2. second\n\n"
                          "> [!NOTE] Callout %1\n"
                          "> With a line of *text*.\n\n"
                          "| Name | Value | Due |\n"
                          "|:-----|:-----:|----:|\n"
                          "| a%1 | **b** | c |\n"
                          "| d | e | f |\n\n"
                          "```swift\n"
                          "let value = %1\n"
                          "print(value)\n"
                          "```\n\n"
                          "[ref%1]: https://example.org/ref/%1\n\n")
        .arg(n);
}

QString realisticNote(qsizetype length)
{
    QString text = QStringLiteral("---\ntitle: Generated\ntags: [bench]\n---\n# Generated note\n\n");
    for (int n = 0; text.size() < length; ++n)
        text += section(n);
    return text + QStringLiteral("[docs]: https://docs.example.org\n");
}

QString repeatedTo(const QString& unit, qsizetype length)
{
    return unit.repeated(length / unit.size() + 1).left(length);
}

// A pasted attachment: random bytes in base64, on one line.
QString base64Line(qsizetype length)
{
    QByteArray bytes(length * 3 / 4, Qt::Uninitialized);
    QRandomGenerator random(1);
    for (char& byte : bytes)
        byte = char(random.generate());
    return QString::fromLatin1(bytes.toBase64());
}

QString longParagraph(qsizetype length)
{
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += QStringLiteral("Line %1 of one paragraph with *some* words and no blank line\n").arg(i);
    return text;
}

QString unmatchedBackticks(qsizetype length)
{
    QString text;
    for (int run = 1; text.size() < length; run = run % 40 + 1)
        text += QString(run, u'`') + QStringLiteral(" a ");
    return text.left(length);
}

// Link definitions, every label a new one.
QString linkDefinitions(qsizetype length)
{
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += QStringLiteral("[a%1]: b\n").arg(i);
    return text.left(length);
}

struct Input {
    QString name;
    QString text;
    QByteArray utf8;
};

Input makeInput(const QString& name, QString text)
{
    QByteArray utf8 = text.toUtf8();
    return {name, std::move(text), std::move(utf8)};
}

const std::vector<NodeDocsCorpus::Page>& pages()
{
    static const std::vector<NodeDocsCorpus::Page> all = NodeDocsCorpus::pages();
    return all;
}

QString corpusText()
{
    QStringList texts;
    for (const NodeDocsCorpus::Page& page : pages())
        texts << page.text;
    return texts.join(u'\n');
}

// The corpus's first megabyte of UTF-8, cut at a line start.
QString firstMegabyte(const QString& corpus)
{
    const QByteArray utf8 = corpus.toUtf8().left(megabyte);
    const qsizetype cut = utf8.lastIndexOf('\n') + 1;
    return QString::fromUtf8(utf8.left(cut > 0 ? cut : utf8.size()));
}

// A pathological shape repeated (or generated) to length.
using Shape = std::function<QString(qsizetype)>;

const std::vector<std::pair<QString, Shape>>& shapes()
{
    static const std::vector<std::pair<QString, Shape>> all{
        {QStringLiteral("openStars"), [](qsizetype n) { return repeatedTo(QStringLiteral("*a "), n); }},
        {QStringLiteral("openUnderscores"), [](qsizetype n) { return repeatedTo(QStringLiteral("_a "), n); }},
        {QStringLiteral("webAddresses"), [](qsizetype n) { return repeatedTo(QStringLiteral("www.a http:// "), n); }},
        {QStringLiteral("nestedStars"), [](qsizetype n) { return repeatedTo(QStringLiteral("**a *b ***c "), n); }},
        {QStringLiteral("openBrackets"), [](qsizetype n) { return repeatedTo(QStringLiteral("[a "), n); }},
        {QStringLiteral("openWikiLinks"), [](qsizetype n) { return repeatedTo(QStringLiteral("[[x "), n); }},
        {QStringLiteral("backtickRuns"), unmatchedBackticks},
        {QStringLiteral("base64Line"), base64Line},
        {QStringLiteral("paragraphLines"), longParagraph},
        {QStringLiteral("pipeLines"), [](qsizetype n) { return repeatedTo(QStringLiteral("| a | b | c | d |\n"), n); }},
        {QStringLiteral("openFences"), [](qsizetype n) { return repeatedTo(QStringLiteral("```\na\n````\n"), n); }},
        {QStringLiteral("colons"), [](qsizetype n) { return repeatedTo(QStringLiteral(":h"), n); }},
        {QStringLiteral("atSigns"), [](qsizetype n) { return repeatedTo(QStringLiteral("@a"), n); }},
        {QStringLiteral("emojiCodes"), [](qsizetype n) { return repeatedTo(QStringLiteral(":x"), n); }},
        {QStringLiteral("linkDefinitions"), linkDefinitions},
        {QStringLiteral("closedBrackets"), [](qsizetype n) { return repeatedTo(QStringLiteral("[]"), n); }},
        {QStringLiteral("codeSpans"), [](qsizetype n) { return repeatedTo(QStringLiteral("``a"), n); }},
        // A paragraph of lines that each might open a block, an empty list
        // item per line, and a one-row table per two lines.
        {QStringLiteral("shortLines"), [](qsizetype n) { return repeatedTo(QStringLiteral("*\n*"), n); }},
        {QStringLiteral("emptyItems"), [](qsizetype n) { return repeatedTo(QStringLiteral("\n- "), n); }},
        {QStringLiteral("tableRows"), [](qsizetype n) { return repeatedTo(QStringLiteral("|-\n"), n); }},
    };
    return all;
}

// The inputs of the rows, by index.
const std::vector<Input>& inputs()
{
    static const std::vector<Input> all = [] {
        const QString corpus = corpusText();
        std::vector<Input> result{makeInput(QStringLiteral("corpus"), corpus),
                                  makeInput(QStringLiteral("corpusFirst1m"), firstMegabyte(corpus)),
                                  makeInput(QStringLiteral("note100k"), realisticNote(100 * kilobyte)),
                                  makeInput(QStringLiteral("note1m"), realisticNote(megabyte))};
        for (const auto& [name, shape] : shapes())
            result.push_back(makeInput(name, shape(megabyte)));
        return result;
    }();
    return all;
}

void tokenizeWhole(benchmark::State& state)
{
    const Input& input = inputs()[size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownTokenizer::tokenize(input.text));
    state.SetBytesProcessed(state.iterations() * input.utf8.size());
    state.SetLabel(input.name.toStdString());
}

void scanWhole(benchmark::State& state)
{
    const Input& input = inputs()[size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentStructure::scan(input.text));
    state.SetBytesProcessed(state.iterations() * input.utf8.size());
    state.SetLabel(input.name.toStdString());
}

// The inline pass alone over the text as one slice, its cluster table and
// references built beforehand.
void inlineWhole(benchmark::State& state)
{
    const Input& input = inputs()[size_t(state.range(0))];
    const TextClusters text(input.text);
    const LinkReferences refs = MarkdownTokenizer::collectLinkRefs({0, text.size()}, text);
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownTokenizer::tokenizeInline({0, text.size()}, text, refs));
    state.SetBytesProcessed(state.iterations() * input.utf8.size());
    state.SetLabel(input.name.toStdString());
}

#ifdef MIREL_HAVE_MD4C
void md4c(benchmark::State& state)
{
    const Input& input = inputs()[size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(Md4cPeer::parse(input.utf8, MD_DIALECT_GITHUB));
    state.SetBytesProcessed(state.iterations() * input.utf8.size());
    state.SetLabel(input.name.toStdString());
}
#endif

// 60 lines from the middle of a note, as a viewport restyle asks for them.
void window(benchmark::State& state)
{
    const Input& input = inputs()[size_t(state.range(0))];
    const DocumentStructure structure = DocumentStructure::scan(input.text);
    const qsizetype middle = structure.lineCount() / 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownTokenizer::tokenize(input.text, {middle, middle + 60}, structure));
    state.SetLabel(input.name.toStdString());
}

// A first quick pass over the blocks of the first 9,600 characters.
void prefix(benchmark::State& state)
{
    const Input& input = inputs()[size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownTokenizer::tokenize(input.text, 9600));
    state.SetLabel(input.name.toStdString());
}

void registerRows()
{
    const auto all = [](benchmark::internal::Benchmark* b) {
        for (size_t i = 0; i < inputs().size(); ++i)
            b->Arg(int64_t(i));
        b->Unit(benchmark::kMillisecond)->MinTime(0.2);
    };
    all(benchmark::RegisterBenchmark("tokenize", tokenizeWhole));
#ifdef MIREL_HAVE_MD4C
    all(benchmark::RegisterBenchmark("md4c", md4c));
#endif
    all(benchmark::RegisterBenchmark("scan", scanWhole));
    all(benchmark::RegisterBenchmark("inline", inlineWhole));
    for (const char* name : {"window", "prefix"}) {
        auto* b = benchmark::RegisterBenchmark(name, std::string(name) == "window" ? window : prefix);
        b->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
    }
}

// ---- The summary: interleaved rounds, best of each side. ----

// The CPU time of this thread (page faults included): on a shared machine
// the time the thread waits for a core would swamp the figures.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Seconds per call of job, from batches of at least minBatch seconds.
double secondsPerCall(const std::function<void()>& job, double minBatch)
{
    int calls = 0;
    const double start = threadSeconds();
    double elapsed = 0;
    do {
        job();
        ++calls;
        elapsed = threadSeconds() - start;
    } while (elapsed < minBatch);
    return elapsed / calls;
}

// The best seconds per call of each job, measured in turn for rounds rounds.
std::vector<double> interleaved(const std::vector<std::function<void()>>& jobs, int rounds, double minBatch)
{
    std::vector<double> best(jobs.size(), 1e30);
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < jobs.size(); ++i)
            best[i] = std::min(best[i], secondsPerCall(jobs[i], minBatch));
    }
    return best;
}

double megabytesPerSecond(qsizetype bytes, double seconds)
{
    return double(bytes) / 1e6 / seconds;
}

// Which parser a measurement times.
enum class Side { ours, md4c };

std::function<void()> jobOf(const Input& input, Side side)
{
#ifdef MIREL_HAVE_MD4C
    if (side == Side::md4c)
        return [&input] { benchmark::DoNotOptimize(Md4cPeer::parse(input.utf8, MD_DIALECT_GITHUB)); };
#endif
    (void)side;
    return [&input] { benchmark::DoNotOptimize(MarkdownTokenizer::tokenize(input.text)); };
}

struct Pair {
    double ours;   // seconds per call
    double md4c;   // seconds per call, 0 without md4c
};

Pair measurePair(const Input& input, int rounds, double minBatch)
{
    std::vector<std::function<void()>> jobs{jobOf(input, Side::ours)};
#ifdef MIREL_HAVE_MD4C
    jobs.push_back(jobOf(input, Side::md4c));
#endif
    const std::vector<double> best = interleaved(jobs, rounds, minBatch);
    return {best[0], best.size() > 1 ? best[1] : 0};
}

void printPair(const QString& name, qsizetype bytes, const Pair& pair)
{
    std::printf("%-28s %9.1f MB/s", qPrintable(name), megabytesPerSecond(bytes, pair.ours));
    if (pair.md4c > 0)
        std::printf("   md4c %7.1f MB/s   ratio %.2f", megabytesPerSecond(bytes, pair.md4c), pair.md4c / pair.ours);
    std::printf("\n");
}

void summariseCorpus()
{
    std::printf("\n== tokenize against md4c (UTF-8 bytes, CPU time, best of interleaved rounds) ==\n");
    const Input& corpus = inputs()[0];
    printPair(QStringLiteral("corpus (%1 pages)").arg(pages().size()), corpus.utf8.size(), measurePair(corpus, 5, 0.3));
    const Input& first = inputs()[1];
    printPair(first.name, first.utf8.size(), measurePair(first, 5, 0.2));
    std::vector<std::pair<double, QString>> ratios;
    for (const NodeDocsCorpus::Page& page : pages()) {
        const Input input = makeInput(page.name, page.text);
        const Pair pair = measurePair(input, 5, 0.02);
        if (pair.md4c > 0)
            ratios.emplace_back(pair.md4c / pair.ours, page.name);
    }
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty())
        std::printf("lowest ratio of a single page: %.2f (%s)\n", ratios[0].first, qPrintable(ratios[0].second));
    const auto below = std::count_if(ratios.begin(), ratios.end(), [](const auto& r) { return r.first < 0.5; });
    std::printf("pages below 0.5: %lld of %zu;", static_cast<long long>(below), ratios.size());
    for (size_t i = 0; i < std::min<size_t>(ratios.size(), 5); ++i)
        std::printf(" %s %.2f", qPrintable(ratios[i].second), ratios[i].first);
    std::printf("\n");
}

// Seconds per byte of each text, the texts measured in turn in the same
// rounds, so that the machine's speed drifting during the summary moves them
// all alike instead of skewing their ratios. Many short rounds rather than a
// few long ones: a slow stretch of a shared machine then spoils fewer of them.
std::vector<double> secondsPerByte(const std::vector<const Input*>& texts, int rounds, double minBatch,
                                   Side side = Side::ours)
{
    std::vector<std::function<void()>> jobs;
    for (const Input* input : texts)
        jobs.push_back(jobOf(*input, side));
    std::vector<double> best = interleaved(jobs, rounds, minBatch);
    for (size_t i = 0; i < texts.size(); ++i)
        best[i] /= double(texts[i]->utf8.size());
    return best;
}

// How the time of shape grows with its size, the sizes measured in turn in
// rounds rounds of batches of at least minBatch seconds.
void printSweep(const QString& name, const Shape& shape, const std::vector<qsizetype>& sizes, int rounds,
                double minBatch)
{
    std::printf("\n== size sweep of %s ==\n", qPrintable(name));
    std::vector<Input> made;
    for (const qsizetype size : sizes)
        made.push_back(makeInput(name, shape(size)));
    std::vector<const Input*> texts;
    for (const Input& input : made)
        texts.push_back(&input);
    const std::vector<double> perByte = secondsPerByte(texts, rounds, minBatch);
    double previous = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        const double seconds = perByte[i] * double(made[i].utf8.size());
        std::printf("%5lld KB %9.2f ms", static_cast<long long>(made[i].text.size() / kilobyte), seconds * 1e3);
        if (previous > 0)
            std::printf("   x%.2f for 4x the size", seconds / previous);
        std::printf("\n");
        previous = seconds;
    }
}

size_t spanCount(const std::vector<Span>& spans)
{
    size_t count = spans.size();
    for (const Span& span : spans)
        count += spanCount(span.children);
    return count;
}

// What the spans of input cost to build and free with no parsing at all (a
// copy of its own span tree, destroyed at once), against the corpus's whole
// pass per byte: the least any pass that hands over this tree can cost.
void printTreeFloor(const Input& corpus, const Input& input)
{
    const std::vector<Span> spans = MarkdownTokenizer::tokenize(input.text);
    const std::vector<std::function<void()>> jobs{jobOf(corpus, Side::ours), [&spans] {
                                                      std::vector<Span> copy = spans;
                                                      benchmark::DoNotOptimize(copy);
                                                  }};
    const std::vector<double> best = interleaved(jobs, 6, 0.1);
    const double corpusPerByte = best[0] / double(corpus.utf8.size());
    std::printf("\n== span tree of %s alone (copied and freed, no parsing) ==\n", qPrintable(input.name));
    std::printf("%zu spans for %lld bytes   %.2fx the corpus's time per byte\n", spanCount(spans),
                static_cast<long long>(input.utf8.size()), best[1] / double(input.utf8.size()) / corpusPerByte);
}

// Each input is measured in rounds interleaved with the corpus.
void summarisePathological()
{
    std::printf("\n== pathological inputs (1 MB): time per byte against the corpus's"
                " (md4c's: its own against its own on the corpus) ==\n");
    const Input& corpus = inputs()[0];
    QString worst;
    double worstFactor = 0;
    for (const Input& input : inputs()) {
        if (input.name.startsWith(QStringLiteral("corpus")) || input.name.startsWith(QStringLiteral("note")))
            continue;
        const std::vector<double> perByte = secondsPerByte({&corpus, &input}, 6, 0.1);
        const double factor = perByte[1] / perByte[0];
        std::printf("%-28s %6.2fx", qPrintable(input.name), factor);
#ifdef MIREL_HAVE_MD4C
        const std::vector<double> peerPerByte = secondsPerByte({&corpus, &input}, 3, 0.05, Side::md4c);
        std::printf("   md4c %6.2fx", peerPerByte[1] / peerPerByte[0]);
#endif
        std::printf("\n");
        if (factor > worstFactor) {
            worstFactor = factor;
            worst = input.name;
        }
    }
    for (const auto& [name, shape] : shapes()) {
        if (name == worst)
            printSweep(name, shape, {256 * kilobyte, megabyte, 4 * megabyte}, 25, 0.03);
    }
    for (const Input& input : inputs()) {
        if (input.name == worst)
            printTreeFloor(corpus, input);
    }
    // Huge inputs: whether one call's memory is still reused at 16 MB (its
    // spans take some 300 MB) rather than faulted in afresh at every call. A
    // few single calls each, as a 16 MB call takes a tenth of a second or more.
    for (const auto& [name, shape] : shapes()) {
        if (name == QStringLiteral("openStars"))
            printSweep(name, shape, {megabyte, 4 * megabyte, 16 * megabyte}, 4, 0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // As the application does at start-up, so that a huge input's span lists
    // are measured as the editor pays for them.
    LargeBlockReuse::keepFreedLargeBlocks();
    if (pages().empty())
        std::fprintf(stderr, "no pages in %s: install nodejs-doc\n", qPrintable(NodeDocsCorpus::folder()));
    registerRows();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!pages().empty()) {
        summariseCorpus();
        summarisePathological();
    }
    return 0;
}
