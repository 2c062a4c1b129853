// Feeds arbitrary text to the inline pass and to every line recogniser,
// checks the span invariants, and on short inputs compares the inline pass
// with its direct, slow transcription.
#include "../Tests/Core/Markdown/InlineOracle.h"
#include "../Tests/Core/Markdown/SpanChecks.h"

#include "MirelNotesCore/Markdown/MarkdownTokenizer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Inputs up to this length are also run through the quadratic transcription.
constexpr qsizetype oracleLimit = 512;

// Cuts the input to its first 200 units to keep the report readable.
[[noreturn]] void fail(const QString& what, const QString& input)
{
    std::fprintf(stderr, "%s\ninput: %s\n", qPrintable(what), qPrintable(input.left(200)));
    std::abort();
}

// Spans are checked against the slice they were made from, while a failure prints the whole text,
// since a slice alone may not reproduce it.
void expectSound(const std::vector<Span>& spans, TextRange slice, const TextClusters& text)
{
    if (auto broken = SpanChecks::findBreak(spans, slice, text))
        fail(*broken, text.text());
}

void expectInside(TextRange range, TextRange line, const TextClusters& text)
{
    // An empty range is fine, a reversed one is not. Both ends must also fall on cluster
    // boundaries, or a caller cutting the text there would split a visible character.
    if (range.start < line.start || range.end > line.end || range.start > range.end || !text.isBoundary(range.start)
        || !text.isBoundary(range.end))
        fail(QStringLiteral("range %1..%2 outside its line").arg(range.start).arg(range.end), text.text());
}

void checkLine(TextRange line, const TextClusters& text, const LinkReferences& refs)
{
    using namespace MarkdownTokenizer;
    // These three give no range to check, so they are run only to see that they return.
    countLeadingSpaces(line, text);
    isHR(line, text);
    isHTMLBlockStart(line, text);
    expectInside(blockquoteBody(line, text), line, text);
    if (auto heading = parseHeading(line, text))
        expectInside(heading->content, line, text);
    // The item tells only where its content starts, so the rest of the line completes the range. A
    // start beyond the line end then fails as a reversed range.
    if (auto item = parseListItem(line, text))
        expectInside({item->contentStart, line.end}, line, text);
    if (auto box = parseTaskCheckbox(line, text))
        expectInside(box->box, line, text);
    // The line serves both as delimiter row and as table row, so the alignments may not match the
    // cells in number, and the row builder has to cope.
    const std::vector<ColumnAlign> aligns = parseColumnAligns(line, text);
    expectSound({buildTableRow(line, true, aligns, text, refs)}, line, text);
    if (auto checkbox = parseStandaloneCheckbox(line, text, refs))
        expectSound({*checkbox}, line, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const TextClusters text(input);
    LinkReferences refs;
    QHash<QString, QString> oracleRefs;
    // Both maps must hold the same labels, or the comparison below would report differences that
    // are not the tokenizer's. The plain hash is given keys made by LinkReferences::key, while
    // LinkReferences takes the label itself.
    for (const char* label : {"a", "ref", "x"}) {
        refs.insert(QString::fromLatin1(label), QStringLiteral("url"));
        oracleRefs.insert(LinkReferences::key(QString::fromLatin1(label)), QStringLiteral("url"));
    }
    const TextRange whole{0, text.size()};
    const std::vector<Span> spans = MarkdownTokenizer::tokenizeInline(whole, text, refs);
    expectSound(spans, whole, text);
    // The length is tested first, so the slow pass never runs on long inputs.
    if (text.size() <= oracleLimit && !(spans == InlineOracle::tokenizeInline(whole, text, oracleRefs)))
        fail(QStringLiteral("differs from the transcription: ") + SpanChecks::describe(spans), input);
    // With "<=" an empty input still gets one check, on the line {0, 0}, and so does the empty
    // line after a final line break. The break below keeps next() from being called at the end of
    // the text.
    for (qsizetype start = 0; start <= text.size();) {
        const qsizetype end = text.lineEnd(start, text.size());
        checkLine({start, end}, text, refs);
        if (end >= text.size())
            break;
        start = text.next(end);
    }
    return 0;
}
