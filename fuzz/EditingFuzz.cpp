// Feeds random text, selection and options to every editing rule (find and
// replace with a query cut from the other text; tables and pop-up triggers;
// the formatting commands) and checks that each step stays inside the text and
// leaves its selection on whole characters. Layout of an input: one byte of
// option switches, two of caret position, one of selection length, then the
// text; a NUL byte in the text starts the "other" text that stableCursor maps
// the caret into. A text that begins with the bytes FF FE is read as UTF-16
// (its halves swapped give the other text), so unpaired surrogates reach the
// rules too.
#include "../Tests/Core/Editing/EditingChecks.h"
#include "../Tests/Core/Editing/EditingTestRows.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void failOn(const std::optional<QString>& problem, const QString& text, TextSelection selection)
{
    if (!problem)
        return;
    std::fprintf(stderr, "%s\ntext: %s\nselection: %lld+%lld\n", qPrintable(*problem), qPrintable(text.left(200)),
                 static_cast<long long>(selection.position), static_cast<long long>(selection.length));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const unsigned switches = data[0];
    const TextSelection selection{static_cast<qsizetype>(data[1] | (data[2] << 8)) - 2, data[3] % 64};
    const char* bytes = reinterpret_cast<const char*>(data + 4);
    const auto count = static_cast<qsizetype>(size - 4);
    const bool utf16 = count >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE;
    const char* split = utf16 ? nullptr : static_cast<const char*>(std::memchr(bytes, 0, static_cast<size_t>(count)));
    const qsizetype textSize = split ? split - bytes : count;
    const QString text = EditingChecks::decodeFuzzText(bytes, textSize);
    // UTF-16 input has NUL bytes of its own: its halves swapped stand for the other text.
    const QString other = split ? EditingChecks::decodeFuzzText(split + 1, count - textSize - 1)
                                : text.mid(text.size() / 2) + text.left(text.size() / 2);

    EditingContext context = EditingTestRows::contextFor(switches & 0x3F);
    context.isHidden = [switches](qsizetype pos) { return (switches & 0x40) && pos % 3 == 0; };
    failOn(EditingChecks::checkLineCommands(text, selection, context), text, selection);
    failOn(EditingChecks::checkCaretAndClickRules(text, selection, other), text, selection);
    failOn(EditingChecks::checkFindAndReplace(text, selection, other), text, selection);
    failOn(EditingChecks::checkTableCommands(text, selection), text, selection);
    failOn(EditingChecks::checkPopupRules(text, selection), text, selection);
    failOn(EditingChecks::checkFormattingCommands(text, selection), text, selection);
    return 0;
}
