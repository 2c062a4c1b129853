#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Editing/EditorClicks.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <optional>

// The checkbox commands of the caret's line. With parent tracking on, a flip
// also carries the new state down to the nested items and up to each parent;
// every write lands in the one step the command returns (one undoable change).
namespace CheckboxToggling {

// Flips the first "[s]" of the caret's line ("x"/"X" to " ", " " and "-" to
// "x"), the selection staying put; on a line without one, inserts "[ ] "
// after the list marker (or the indentation), moving a selection that starts
// at or after that point by 4.
EditStep toggleCheckbox(const QString& text, TextSelection selection, bool parentTracking);
// The flip alone, for a line given by its range; nothing without a box.
std::optional<EditStep> toggleExistingCheckbox(const QString& text, const ParagraphRange& line, bool parentTracking);
// Removes the caret line's first box with the space after it, or inserts
// "[ ] " as toggleCheckbox does; the selection becomes a caret, moved with
// the text.
EditStep toggleCheckboxPrefix(const QString& text, TextSelection selection);
// A click on a drawn checkbox: its state character rewritten (a space for a
// checked box, "x" for any other), then carried down and up with tracking on;
// the selection stays.
EditStep checkboxClickStep(const QString& text, const EditorClicks::CheckboxHit& hit, TextSelection selection,
                           bool parentTracking);

} // namespace CheckboxToggling
