// The block tokenizer and the structure scan over generated notes of 10 KB,
// 100 KB and 1 MB and over pathological 1 MB inputs, with md4c (GitHub
// dialect) parsing the same UTF-8 text as the peer. Aims: a
// 100 KB note tokenizes in under 10 ms, no 1 MB pathological input takes over
// 200 ms, and a 60-line window costs the same whatever the note's size.
#include "MirelNotesCore/Markdown/BlockTokenizer.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QStringList>

#ifdef MIREL_HAVE_MD4C
#include "Md4cPeer.h"
#endif

namespace {

constexpr qsizetype kilobyte = 1024;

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

QString repeated(const QString& unit, qsizetype count)
{
    return unit.repeated(count);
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

QString longParagraph()
{
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("Line %1 of one paragraph with *some* words and no blank line\n").arg(i);
    return text;
}

QString pipeLines(qsizetype length)
{
    return repeated(QStringLiteral("| a | b | c | d |\n"), length / 18);
}

const QString& corpus(int kind)
{
    static const std::vector<QString> corpora{
        realisticNote(10 * kilobyte),     realisticNote(100 * kilobyte),   realisticNote(1024 * kilobyte),
        base64Line(1024 * kilobyte),      repeated(QStringLiteral("[a "), 100000),
        repeated(QStringLiteral("*a "), 100000), repeated(QStringLiteral("[[x "), 50000),
        longParagraph(),                  pipeLines(1024 * kilobyte),
    };
    return corpora[size_t(kind)];
}

void tokenizeWhole(benchmark::State& state, int kind)
{
    const QString& text = corpus(kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownTokenizer::tokenize(text));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

void scanWhole(benchmark::State& state, int kind)
{
    const QString& text = corpus(kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentStructure::scan(text));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

void toQString(benchmark::State& state, int kind)
{
    const QByteArray utf8 = corpus(kind).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(utf8));
    state.SetBytesProcessed(state.iterations() * utf8.size());
}

// 60 lines from the middle of a note, as a viewport restyle asks for them.
void window(benchmark::State& state, int kind)
{
    const QString& text = corpus(kind);
    const DocumentStructure structure = DocumentStructure::scan(text);
    const qsizetype middle = structure.lineCount() / 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownTokenizer::tokenize(text, {middle, middle + 60}, structure));
}

// A first quick pass over the blocks of the first 9,600 characters.
void prefix(benchmark::State& state, int kind)
{
    const QString& text = corpus(kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownTokenizer::tokenize(text, 9600));
}

#ifdef MIREL_HAVE_MD4C
void md4c(benchmark::State& state, int kind)
{
    const QByteArray utf8 = corpus(kind).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(Md4cPeer::parse(utf8, MD_DIALECT_GITHUB));
    state.SetBytesProcessed(state.iterations() * utf8.size());
}
#endif

#define MIREL_CORPUS_BENCH(function, name, kind) \
    BENCHMARK_CAPTURE(function, name, kind)->Unit(benchmark::kMillisecond)

#ifdef MIREL_HAVE_MD4C
#define MIREL_PEER_BENCH(name, kind) MIREL_CORPUS_BENCH(md4c, name, kind)
#else
#define MIREL_PEER_BENCH(name, kind)
#endif

#define MIREL_BLOCK_BENCH(name, kind)               \
    MIREL_CORPUS_BENCH(tokenizeWhole, name, kind);  \
    MIREL_CORPUS_BENCH(scanWhole, name, kind);      \
    MIREL_CORPUS_BENCH(toQString, name, kind);      \
    MIREL_PEER_BENCH(name, kind)

MIREL_BLOCK_BENCH(note10k, 0);
MIREL_BLOCK_BENCH(note100k, 1);
MIREL_BLOCK_BENCH(note1m, 2);
MIREL_BLOCK_BENCH(base64Line1m, 3);
MIREL_BLOCK_BENCH(openBrackets, 4);
MIREL_BLOCK_BENCH(openStars, 5);
MIREL_BLOCK_BENCH(openWikiLinks, 6);
MIREL_BLOCK_BENCH(paragraph5000Lines, 7);
MIREL_BLOCK_BENCH(pipeLines1m, 8);

BENCHMARK_CAPTURE(window, note10k, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(window, note100k, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(window, note1m, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(prefix, note100k, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(prefix, note1m, 2)->Unit(benchmark::kMicrosecond);

} // namespace
