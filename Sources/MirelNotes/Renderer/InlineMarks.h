#pragma once

#include "MirelNotes/Renderer/RenderPass.h"

#include <QRegularExpression>

// Strikethrough and highlight in a note's store, and the two rewriters of the
// free-standing strings that grid-table cells are drawn from.
namespace InlineMarks {

// "~~text~~": struck through in the strike colour, markers included.
void applyStrikethrough(TextRange r, const RenderPass& pass);
// "==text==": the inner text on the highlight colour.
void applyHighlight(TextRange r, const RenderPass& pass);

// Replaces every match of regex by its first capture group, which keeps the
// attributes it had at its first character with attrs written over them.
// Matches are replaced from the last, so no offset moves under a later one.
void applyInlinePattern(StyleStore& string, const QRegularExpression& regex, const TextAttributes& attrs);

// "[x]" or "[X]" becomes U+2611 in the inline-code colour, "[ ]" U+2610 in
// the dim colour; "[-]" stays.
void replaceCheckboxes(StyleStore& string, const RenderPalette& palette);

} // namespace InlineMarks
