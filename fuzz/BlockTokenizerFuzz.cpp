// Feeds arbitrary text to the three tokenizer entry points and checks that
// they agree with one another and keep the span invariants; also hands the
// line-range entry a structure scanned from a shorter text, as a background
// scan racing an edit would. Input that begins with the bytes FF FE is read
// as UTF-16, so unpaired surrogates reach the tokenizer too.
#include "../Tests/Core/Markdown/BlockChecks.h"
#include "../Tests/Core/Markdown/SpanChecks.h"

#include "MirelNotesCore/Markdown/BlockTokenizer.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Up to this many lines every window is checked; beyond it a few.
constexpr qsizetype allWindowsLimit = 40;

[[noreturn]] void fail(const QString& what, const QString& input)
{
    std::fprintf(stderr, "%s\ninput: %s\n", qPrintable(what), qPrintable(input.left(200)));
    std::abort();
}

std::vector<std::pair<qsizetype, qsizetype>> windowsFor(qsizetype lineCount, std::size_t seed)
{
    if (lineCount <= allWindowsLimit)
        return BlockChecks::windowsOf(lineCount);
    std::vector<std::pair<qsizetype, qsizetype>> windows;
    for (std::size_t i = 0; i < 6; ++i) {
        const auto lower = qsizetype((seed * (i + 7) + i * 131) % std::size_t(lineCount));
        windows.emplace_back(lower, lower + 1 + qsizetype(seed % 60));
    }
    return windows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = BlockChecks::decodeFuzzInput(data, size);
    const TextClusters text(input);
    const qsizetype characters = text.count({0, text.size()});
    const DocumentStructure structure = DocumentStructure::scan(input);
    const std::vector<qsizetype> offsets{0, characters / 3, characters - 1, characters};
    if (auto broken = BlockChecks::findTokenizerBreak(input, offsets, windowsFor(structure.lineCount(), size)))
        fail(*broken, input);

    const DocumentStructure stale = DocumentStructure::scan(input.left(input.size() / 2) + QStringLiteral("\n```\n"));
    for (const auto& [lower, upper] : windowsFor(stale.lineCount() + 2, size + 1)) {
        const auto spans = MarkdownTokenizer::tokenize(input, {lower, upper}, stale);
        if (auto broken = SpanChecks::findBreak(spans, {0, text.size()}, text))
            fail(QStringLiteral("with a stale structure: ") + *broken, input);
    }
    return 0;
}
