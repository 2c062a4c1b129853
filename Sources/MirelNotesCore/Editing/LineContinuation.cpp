#include "LineContinuation.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"
#include "MirelNotesCore/Editing/CodeFences.h"
#include "MirelNotesCore/Editing/EditorLines.h"
#include "MirelNotesCore/Editing/LinePrefixes.h"

#include <algorithm>

namespace {

using Step = std::optional<EditStep>;

// A line that starts with three backticks and has the caret at its end opens
// a fence; when the renderer sees no code block after it yet, close it. The
// code gets a line of its own between the fences, so what is typed next lands
// inside the block, not in front of the closing fence; and a fence line that
// closes a block opens nothing.
Step closeFence(const QString& text, TextSelection selection, const LineText& line, const EditingContext& context)
{
    const QStringView fence = u"```";
    if (!selection.isEmpty() || selection.position < line.contentEnd() || !line.text.startsWith(fence)
        || !ClusterSnap::startsCharacter(line.text, fence.size()))
        return std::nullopt;
    if (context.insideCodeBlock(paragraphRangeAt(text, line.lineStart).end) || CodeFences::closesBlock(text, line.lineStart))
        return std::nullopt;
    const qsizetype at = selection.position;
    return makeEditStep(text, {at, 0, QStringLiteral("\n\n```")}, TextSelection::caret(at + 1));
}

// The two outcomes of a continued prefix: an empty item ends the list, any
// other line is split at the selection with the prefix on the new line.
EditStep continueOrEnd(const QString& text, TextSelection selection, const LineText& line, const QString& current,
                       const QString& continuation)
{
    if (line.text == current)
        return makeEditStep(text, {line.lineStart, current.size(), QString()}, TextSelection::caret(line.lineStart));
    const QString inserted = u'\n' + continuation;
    return makeEditStep(text, {selection.position, selection.length, inserted},
                        TextSelection::caret(selection.position + inserted.size()));
}

} // namespace

namespace LineContinuation {

std::optional<EditStep> insertNewline(const QString& text, TextSelection selection, const EditingContext& context)
{
    selection = ClusterSnap::commandSelection(text, selection);
    const LineText line = currentLineText(text, selection);
    if (Step fence = closeFence(text, selection, line, context))
        return fence;
    const EditingOptions& options = context.options;
    if (const auto item = listPrefixInfo(line.text)) {
        const bool enabled = item->isCheckboxList ? options.autoContinueCheckboxLists : options.autoContinueLists;
        if (!enabled || !item->hasSuccessor)
            return std::nullopt;
        return continueOrEnd(text, selection, line, item->current, item->continuation);
    }
    if (options.autoContinueCheckboxes) {
        if (const auto box = standaloneCheckboxPrefixInfo(line.text))
            return continueOrEnd(text, selection, line, box->current, box->continuation);
    }
    if (options.autoContinueBlockquotes) {
        if (const auto quote = blockquotePrefixInfo(line.text))
            return continueOrEnd(text, selection, line, quote->current, quote->continuation);
    }
    return std::nullopt;
}

std::optional<EditStep> insertTab(const QString& text, TextSelection selection)
{
    selection = ClusterSnap::commandSelection(text, selection);
    const LineText line = currentLineText(text, selection);
    if (!listPrefixInfo(line.text) && !standaloneCheckboxPrefixInfo(line.text))
        return std::nullopt;
    return makeEditStep(text, {line.lineStart, 0, QStringLiteral("  ")}, {selection.position + 2, selection.length});
}

std::optional<EditStep> insertBacktab(const QString& text, TextSelection selection)
{
    selection = ClusterSnap::commandSelection(text, selection);
    const LineText line = currentLineText(text, selection);
    const auto item = listPrefixInfo(line.text);
    const auto box = item ? std::nullopt : standaloneCheckboxPrefixInfo(line.text);
    if (!item && !box)
        return std::nullopt;
    const qsizetype s = line.lineStart;
    const qsizetype l = selection.position;
    if (line.text.startsWith(u"  ")) {
        const TextSelection after{std::max(s, l - 2), std::max<qsizetype>(0, selection.length - 2)};
        return makeEditStep(text, {s, 2, QString()}, after);
    }
    const qsizetype prefix = item ? item->current.size() : box->current.size();
    return makeEditStep(text, {s, prefix, QString()}, TextSelection::caret(std::max(s, l - prefix)));
}

} // namespace LineContinuation
