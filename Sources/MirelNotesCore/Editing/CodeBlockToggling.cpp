/*
 * Adds, removes or splits fenced code blocks, each as one replacement together with the selection
 * that follows it. toggleCodeBlock snaps the selection, looks for a block around its start and
 * picks the path: a caret unwraps its block or fences its own line, a range within a block's
 * content splits the block, and another range is wrapped as a whole. Line ranges include their
 * line feed, which is taken off before new fences are joined on, so that no extra blank lines
 * appear.
 */
#include "CodeBlockToggling.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"
#include "MirelNotesCore/Editing/CodeFences.h"
#include "MirelNotesCore/Editing/EditorLines.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString fence = QStringLiteral("```");

QStringView withoutLineFeed(QStringView text)
{
    return text.chopped(trailingLineFeedLength(text));
}

// The text from one position to another, without its trailing line feed.
QStringView piece(const QString& text, qsizetype from, qsizetype to)
{
    // A negative length would make mid run to the end of the text, so it is held at 0.
    return withoutLineFeed(QStringView(text).mid(from, std::max<qsizetype>(0, to - from)));
}

EditStep fenceCaretLine(const QString& text, qsizetype caret)
{
    const ParagraphRange line = lineRangeAt(text, caret);
    const QStringView content = withoutLineFeed(QStringView(text).mid(line.start, line.length()));
    // The offset is 4, the opening fence and its line feed: for a line starting at 10 the caret
    // lands on 14, the start of the content in both cases below.
    const TextSelection inside = TextSelection::caret(line.start + fence.size() + 1);
    // An empty line is only inserted at, so its own line feed stays behind the closing fence. The
    // other case replaces the line with its feed and writes a feed back.
    if (content.isEmpty())
        return makeEditStep(text, {line.start, 0, fence + u'\n' + u'\n' + fence}, inside);
    return makeEditStep(text, {line.start, line.length(), fence + u'\n' + content.toString() + u'\n' + fence + u'\n'},
                        inside);
}

// From the start of the selection's first line to the end of the line that
// holds its last unit.
TextRange linesOfSelection(const QString& text, TextSelection selection)
{
    // Stepping back by one keeps a selection that ends just after a line feed from taking in the
    // next line: in "ab" and "cd" on two lines, a selection from 0 to 3 covers only the first.
    const qsizetype last = std::min(selection.end(), text.size()) - 1;
    return {lineRangeAt(text, selection.position).start, lineRangeAt(text, std::max(last, selection.position)).end};
}

// The selected lines lie between the fence lines of the block.
bool liesInside(const QString& text, const TextRange& block, const TextRange& lines)
{
    const qsizetype contentStart = lineRangeAt(text, block.start).end;
    const TextRange closing = CodeFences::closingFenceLine(text, contentStart, block.end);
    // A selection that touches either fence line is not inside, and toggleCodeBlock then wraps the
    // selected lines in a new block.
    return lines.start >= contentStart && lines.end <= closing.start;
}

EditStep fenceLines(const QString& text, const TextRange& lines)
{
    const QStringView body = piece(text, lines.start, lines.end);
    const QString block = fence + u'\n' + body.toString() + u'\n' + fence;
    // Only the body is replaced, so the last line's feed stays after the closing fence. For the
    // line "ab" that is 2 characters replaced by 10, and all 10 are selected.
    return makeEditStep(text, {lines.start, body.size(), block}, {lines.start, block.size()});
}

} // namespace

namespace CodeBlockToggling {

EditStep toggleCodeBlock(const QString& text, TextSelection selection)
{
    selection = ClusterSnap::commandSelection(text, selection);
    const std::optional<TextRange> block = CodeFences::enclosingCodeFence(text, selection.position);
    if (selection.isEmpty())
        return block ? unfenceAndSelect(text, *block) : fenceCaretLine(text, selection.position);
    const TextRange lines = linesOfSelection(text, selection);
    if (block && liesInside(text, *block, lines))
        return splitFence(text, *block, lines);
    return fenceLines(text, lines);
}

EditStep unfenceAndSelect(const QString& text, const TextRange& block)
{
    const qsizetype contentStart = lineRangeAt(text, block.start).end;
    const TextRange closing = CodeFences::closingFenceLine(text, contentStart, block.end);
    const QString content = text.mid(contentStart, std::max<qsizetype>(0, closing.start - contentStart));
    // The content keeps its last line feed in the text, but the selection stops before it: for a
    // block holding "ab" the content has 3 characters and 2 are selected.
    const qsizetype selected = content.size() - (content.endsWith(u'\n') ? 1 : 0);
    return makeEditStep(text, {block.start, block.length(), content}, {block.start, selected},
                        SelectionRule::whenApplied);
}

EditStep splitFence(const QString& text, const TextRange& fenceRange, const TextRange& selectedLines)
{
    const ParagraphRange opening = lineRangeAt(text, fenceRange.start);
    // The whole opening line is kept, so after "```cpp" each new block opens with "```cpp" too.
    // Trimming drops its line feed, which is added back for each block.
    const QString openingText = QStringView(text).mid(opening.start, opening.length()).trimmed().toString();
    const TextRange closing = CodeFences::closingFenceLine(text, opening.end, fenceRange.end);
    // The content before and after the selected lines gets a block whenever
    // there is any, a lone blank line too: it is part of the code.
    const TextRange pieces[] = {
        {opening.end, selectedLines.start},
        selectedLines,
        {selectedLines.end, closing.start},
    };
    QStringList blocks;
    for (size_t i = 0; i < std::size(pieces); ++i) {
        const bool selected = i == 1;
        // With lines a, b and c in the block, selecting b gives three blocks and selecting a gives
        // two, as nothing lies before it. The selected piece is exempt from the skip, so there is
        // at least one block to join.
        if (pieces[i].isEmpty() && !selected)
            continue;
        const QStringView body = piece(text, pieces[i].start, pieces[i].end);
        blocks.append(openingText + u'\n' + body.toString() + u'\n' + fence);
    }
    // The first feed of the separator ends a closing fence line and the second leaves one blank
    // line between blocks.
    const QString replacement = blocks.join(QStringLiteral("\n\n")) + u'\n';
    // The replacement ends with a line feed, so one less than its size puts the caret right after
    // the last closing fence.
    return makeEditStep(text, {fenceRange.start, fenceRange.length(), replacement},
                        TextSelection::caret(fenceRange.start + replacement.size() - 1));
}

} // namespace CodeBlockToggling
