/*
 * Turns a checkbox command or a click into one EditStep and leaves applying it to the caller. A
 * flip goes through a CheckboxWriter: the line's own box is written first, then the state is
 * carried down and up, and the collected writes become the step's replacements. Inserting or
 * removing a box skips the writer and makes a single replacement, which shifts the text, so those
 * paths also work out the new selection.
 */
#include "CheckboxToggling.h"

#include "MirelNotesCore/Editing/CheckboxWriter.h"
#include "MirelNotesCore/Editing/ClusterSnap.h"

#include <algorithm>

using namespace CheckboxLines;

namespace {

// A step of state writes only: each replaces one character between brackets
// with another, so the selection is clamped in the text as it stands.
EditStep writesStep(const QString& text, const CheckboxWriter& writer, TextSelection selection)
{
    EditStep step;
    step.replacements = writer.replacements();
    step.selection = ClusterSnap::clamp(text, selection);
    return step;
}

// The line's own box must be written before this runs, since the climb reads it back as one of the
// children it combines. On a line such as "see [ ]" both walks return at once, because the box
// does not open the line, and only that box flips.
void carryNewState(CheckboxWriter& writer, const ParagraphRange& line, CheckboxState state, bool parentTracking)
{
    if (!parentTracking)
        return;
    writer.cascadeToChildren(line, state);
    writer.updateParentCheckboxes(line);
}

// Where "[ ] " goes on the line: after its marker, never inside a character.
qsizetype insertionPoint(const QString& text, const ParagraphRange& line)
{
    const QStringView content = QStringView(text).mid(line.start, line.contentEnd - line.start);
    // A combining mark right after the marker's space belongs to the space's cluster, so the
    // offset would fall inside a character; floor moves it back to that cluster's start.
    return ClusterSnap::floor(text, line.start + checkboxInsertOffset(content));
}

ParagraphRange caretLine(const QString& text, TextSelection selection)
{
    return paragraphRangeAt(text, selection.position);
}

} // namespace

namespace CheckboxToggling {

std::optional<EditStep> toggleExistingCheckbox(const QString& text, const ParagraphRange& line, bool parentTracking)
{
    CheckboxWriter writer(text);
    const QStringView content = QStringView(text).mid(line.start, line.contentEnd - line.start);
    const std::optional<qsizetype> offset = firstStateOffset(content);
    if (!offset)
        return std::nullopt;
    const CheckboxState state = stateOf(content[*offset]) == CheckboxState::checked ? CheckboxState::unchecked
                                                                                    : CheckboxState::checked;
    writer.setCheckboxState(state, line);
    carryNewState(writer, line, state, parentTracking);
    return writesStep(text, writer, {});
}

EditStep toggleCheckbox(const QString& text, TextSelection selection, bool parentTracking)
{
    selection = ClusterSnap::commandSelection(text, selection);
    const ParagraphRange line = caretLine(text, selection);
    if (std::optional<EditStep> flip = toggleExistingCheckbox(text, line, parentTracking)) {
        // The flip was built without a selection. The snapped one can be set as it is, because one
        // character replaces one and no position moves.
        flip->selection = selection;
        return *flip;
    }
    const qsizetype at = insertionPoint(text, line);
    // In "- a" the box goes in at 2, so a caret at 2 moves to 6 and a caret at 1 stays. The length
    // is kept in both cases.
    const TextSelection moved{selection.position >= at ? selection.position + 4 : selection.position, selection.length};
    return makeEditStep(text, {at, 0, QStringLiteral("[ ] ")}, moved);
}

EditStep toggleCheckboxPrefix(const QString& text, TextSelection selection)
{
    selection = ClusterSnap::commandSelection(text, selection);
    const ParagraphRange line = caretLine(text, selection);
    const qsizetype caret = selection.position;
    const QStringView content = QStringView(text).mid(line.start, line.contentEnd - line.start);
    if (const std::optional<qsizetype> offset = firstStateOffset(content)) {
        // The offset names the state character, so the bracket is one before it. In "- [x] a" the
        // offset 3 gives from 2 and boxEnd 5; with the space, 4 characters go and a caret at 7
        // lands on 3.
        const qsizetype from = line.start + *offset - 1;
        const qsizetype boxEnd = from + 3;
        const bool space = boxEnd < line.contentEnd && text[boxEnd] == u' ';
        // The removal takes whole characters: a mark on the space goes with it.
        const qsizetype end = ClusterSnap::ceil(text, boxEnd + (space ? 1 : 0));
        const qsizetype removed = end - from;
        // The max keeps a caret near the line's start from landing on the line above.
        return makeEditStep(text, {from, removed, QString()}, TextSelection::caret(std::max(line.start, caret - removed)));
    }
    const qsizetype at = insertionPoint(text, line);
    return makeEditStep(text, {at, 0, QStringLiteral("[ ] ")}, TextSelection::caret(caret >= at ? caret + 4 : caret));
}

EditStep checkboxClickStep(const QString& text, const EditorClicks::CheckboxHit& hit, TextSelection selection,
                           bool parentTracking)
{
    const ParagraphRange line = paragraphRangeAt(text, hit.position);
    const CheckboxState state = EditorClicks::toggledState(hit.state);
    CheckboxWriter writer(text);
    // When the text has no box at the hit position, nothing is written or carried, and the step
    // holds no replacements, only the clamped selection.
    if (!writer.writeStateAt(hit.position, state))
        return writesStep(text, writer, selection);
    carryNewState(writer, line, state, parentTracking);
    return writesStep(text, writer, selection);
}

} // namespace CheckboxToggling
