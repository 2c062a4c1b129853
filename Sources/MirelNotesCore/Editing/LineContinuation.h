#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Editing/EditingContext.h"

#include <optional>

// Return, Tab and Shift-Tab on Markdown lines. Each gives the step to apply, or
// nothing when the text view's own newline, tab or back-tab applies. The caret
// of a step is placed also when the view refuses the change.
namespace LineContinuation {

// Closes a freshly opened code fence, continues list items, standalone
// checkboxes and quotes (splitting the line at the caret), and ends a list on
// an empty item.
std::optional<EditStep> insertNewline(const QString& text, TextSelection selection, const EditingContext& context);
// Indents a list item or standalone checkbox by two spaces.
std::optional<EditStep> insertTab(const QString& text, TextSelection selection);
// Outdents such a line by two spaces, or turns an unindented one into plain text.
std::optional<EditStep> insertBacktab(const QString& text, TextSelection selection);

} // namespace LineContinuation
