#pragma once

// Shared by the block tests and the fuzz targets: the invariants that tie the
// tokenizer's entry points to one another and to the document structure, and
// the invariants of the structure itself. Each returns the first break found.

#include "MirelNotesCore/Markdown/BlockTokenizer.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include "SpanChecks.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cstring>
#include <optional>
#include <vector>

namespace BlockChecks {

inline bool isFrontMatter(const Span& span)
{
    return std::holds_alternative<SpanKinds::YamlBlock>(span.kind);
}

// The top-level spans that begin in [from, to).
inline std::vector<Span> beginningIn(const std::vector<Span>& spans, qsizetype from, qsizetype to)
{
    std::vector<Span> result;
    for (const Span& span : spans) {
        if (span.range.start >= from && span.range.start < to)
            result.push_back(span);
    }
    return result;
}

// What a cut-off at cut keeps of the full spans: the blocks that begin before
// it, and a leading front-matter block even when the cut-off is 0.
inline std::vector<Span> keptBefore(const std::vector<Span>& full, qsizetype cut)
{
    if (cut == 0 && !full.empty() && isFrontMatter(full.front()))
        return {full.front()};
    return beginningIn(full, 0, cut);
}

inline QString mismatch(const QString& what, const std::vector<Span>& got, const std::vector<Span>& expected)
{
    return what + QStringLiteral(": got [") + SpanChecks::describe(got) + QStringLiteral("] expected [")
        + SpanChecks::describe(expected) + u']';
}

inline std::vector<HeadingEntry> preorder(const std::vector<HeadingNode>& nodes)
{
    std::vector<HeadingEntry> result;
    for (const HeadingNode& node : nodes) {
        result.push_back(node.entry);
        for (HeadingEntry& entry : preorder(node.children))
            result.push_back(std::move(entry));
    }
    return result;
}

inline bool isLineStart(const QString& text, qsizetype pos)
{
    return pos == 0 || (text[pos - 1] == u'\n' && (pos < 2 || text[pos - 2] != u'\r'));
}

inline std::optional<QString> findLineBreak(const DocumentStructure& structure, const QString& text)
{
    if (structure.lineStarts.empty() || structure.lineStarts.front() != 0)
        return QStringLiteral("line starts do not begin at 0");
    for (qsizetype i = 0; i < structure.lineCount(); ++i) {
        const qsizetype start = structure.lineStarts[size_t(i)];
        if (i > 0 && (start <= structure.lineStarts[size_t(i - 1)] || start >= text.size() || !isLineStart(text, start)))
            return QStringLiteral("line %1 starts at %2, no line start").arg(i).arg(start);
        if (structure.lineForIndex(structure.indexForLine(i)) != i)
            return QStringLiteral("lineForIndex(indexForLine(%1)) differs").arg(i);
    }
    return std::nullopt;
}

inline std::optional<QString> findHeadingBreak(const DocumentStructure& structure)
{
    for (const HeadingEntry& heading : structure.headings) {
        if (heading.line < 0 || heading.line >= structure.lineCount()
            || heading.charOffset != structure.lineStarts[size_t(heading.line)])
            return QStringLiteral("heading on line %1 has offset %2").arg(heading.line).arg(heading.charOffset);
        if (heading.sectionEndLine < heading.line || heading.sectionEndLine > structure.lineCount())
            return QStringLiteral("heading on line %1 ends at %2").arg(heading.line).arg(heading.sectionEndLine);
    }
    if (preorder(structure.headingTree()) != structure.headings)
        return QStringLiteral("the heading tree in preorder is not the heading list");
    return std::nullopt;
}

inline std::optional<QString> findRegionBreak(const DocumentStructure& structure)
{
    const auto& blocks = structure.blocks;
    for (size_t i = 1; i < blocks.size(); ++i) {
        if (blocks[i].startLine < blocks[i - 1].startLine)
            return QStringLiteral("blocks are not sorted");
    }
    // A sweep over the lines keeps the last region starting at or before
    // each line, which is what a linear search from the front finds.
    size_t next = 0;
    std::optional<BlockRegion> last;
    for (qsizetype line = -1; line <= structure.lineCount(); ++line) {
        while (next < blocks.size() && blocks[next].startLine <= line)
            last = blocks[next++];
        const auto linear = last && last->endLine >= line ? last : std::nullopt;
        if (structure.block(line) != linear)
            return QStringLiteral("block(at: %1) differs from a linear search").arg(line);
    }
    return std::nullopt;
}

inline std::optional<QString> findStructureBreak(const DocumentStructure& structure, const QString& text)
{
    if (auto found = findLineBreak(structure, text))
        return found;
    if (auto found = findHeadingBreak(structure))
        return found;
    return findRegionBreak(structure);
}

// A window [lower, upper), upper > lower, whose first line starts a top-level span and lies
// in no region that starts earlier gives the spans that begin in its lines.
inline std::optional<QString> findWindowBreak(const QString& text, const std::vector<Span>& full,
                                              const DocumentStructure& structure, qsizetype lower, qsizetype upper)
{
    const qsizetype from = structure.indexForLine(lower);
    const auto region = structure.block(lower);
    const bool startsSpan = std::any_of(full.begin(), full.end(), [&](const Span& s) { return s.range.start == from; });
    if (!startsSpan || (region && region->startLine < lower))
        return std::nullopt;
    const qsizetype to = upper < structure.lineCount() ? structure.indexForLine(upper) : text.size();
    const auto window = MarkdownTokenizer::tokenize(text, {lower, upper}, structure);
    const auto expected = beginningIn(full, from, to);
    if (window != expected)
        return mismatch(QStringLiteral("lines %1..<%2").arg(lower).arg(upper), window, expected);
    return std::nullopt;
}

// All three entry points against tokenize(text): the spans keep the span
// invariants, a cut-off keeps the blocks before it, the whole line range is the
// whole text, and the windows of `windows` (pairs of lines) agree.
inline std::optional<QString> findTokenizerBreak(const QString& text, const std::vector<qsizetype>& charOffsets,
                                                 const std::vector<std::pair<qsizetype, qsizetype>>& windows)
{
    const TextClusters clusters(text);
    const std::vector<Span> full = MarkdownTokenizer::tokenize(text);
    if (auto found = SpanChecks::findBreak(full, {0, clusters.size()}, clusters))
        return found;
    const qsizetype characters = clusters.count({0, clusters.size()});
    for (qsizetype k : charOffsets) {
        const qsizetype cut = clusters.advance(0, k, clusters.size());
        const auto expected = k >= characters ? full : keptBefore(full, cut);
        const auto got = MarkdownTokenizer::tokenize(text, k);
        if (got != expected)
            return mismatch(QStringLiteral("maxCharOffset %1").arg(k), got, expected);
    }
    const DocumentStructure structure = DocumentStructure::scan(text);
    const auto whole = MarkdownTokenizer::tokenize(text, {0, structure.lineCount()}, structure);
    if (whole != full)
        return mismatch(QStringLiteral("all lines"), whole, full);
    for (const auto& [lower, upper] : windows) {
        if (auto found = findWindowBreak(text, full, structure, lower, upper))
            return found;
    }
    return std::nullopt;
}

// Every window [lower, upper) of a text of lineCount lines that starts at a
// line and spans one, three or all remaining lines.
inline std::vector<std::pair<qsizetype, qsizetype>> windowsOf(qsizetype lineCount)
{
    std::vector<std::pair<qsizetype, qsizetype>> windows;
    for (qsizetype lower = 0; lower < lineCount; ++lower) {
        for (qsizetype upper : {lower + 1, lower + 3, lineCount})
            windows.emplace_back(lower, std::min(upper, lineCount + 1));
    }
    return windows;
}

// A text of random lines drawn from pieces of every block construct, so that
// the constructs meet each other in all orders.
inline QString generatedText(QRandomGenerator& random)
{
    static const QStringList pieces{
        "", "  ", "text *em* [r]", "# h", "## h2 ##", "###### h6", "Title", "===", "---", "-", "***", "- item",
        "  - sub", "1. one", "- [x] done", "- [ ] ", "[ ] box", "[x]", "    code", "\tcode", "```", "```js",
        "````", "~~~", "> quote", "  > q", ">", "> [!NOTE] title", "> > deep", "> ## qh", "| a | b |",
        "|---|:-:|", "a|b", "-|-", "<div>", "<!-- c -->", "[r]: /url", "\r", "a\r", "...", " --- ",
        QStringLiteral("e\u0301\u0301"), QStringLiteral("\U0001F525 x"), QString(QChar(0xD800)) + "x",
    };
    QStringList lines;
    const int count = random.bounded(1, 16);
    for (int i = 0; i < count; ++i)
        lines.append(pieces[random.bounded(int(pieces.size()))]);
    QString text = lines.join(u'\n');
    if (random.bounded(2))
        text += u'\n';
    return text;
}

// Fuzz input as text: UTF-8, or UTF-16 after the bytes FF FE, which lets
// unpaired surrogates through.
inline QString decodeFuzzInput(const unsigned char* data, size_t size)
{
    if (size < 2 || data[0] != 0xFF || data[1] != 0xFE)
        return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text(qsizetype((size - 2) / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data + 2, size_t(text.size()) * sizeof(QChar));
    return text;
}

} // namespace BlockChecks
