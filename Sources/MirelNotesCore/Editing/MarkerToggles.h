#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>

#include <optional>

// Bold, italic, inline code and highlight as toggles of a marker pair around
// the selection, or around the word at the caret. Every toggle is one step:
// - an empty selection outside a word gets the empty pair, the caret between
//   its markers (placed also when the view refuses the change);
// - a target that starts and ends with the marker loses them ("**a**" with
//   the markers selected);
// - a target with the markers right around it loses those;
// - any other target is wrapped and selected with its markers.
// In the last three the selection is placed only when the change is applied,
// before the change is announced, and covers the replacement exactly, so a
// second toggle undoes the first.
namespace MarkerToggles {

enum class InlineMarker { bold, italic, inlineCode, highlight };

// The word around position: ASCII letters and digits, "_" and "-"; any other
// unit ends it, so a word stops before an accented letter (and before the
// letter a combining mark accents). None between two other units.
std::optional<TextRange> wordRange(const QString& text, qsizetype position);

EditStep toggleMarker(const QString& text, TextSelection selection, InlineMarker marker);
EditStep toggleBold(const QString& text, TextSelection selection);
EditStep toggleItalic(const QString& text, TextSelection selection);
EditStep toggleInlineCode(const QString& text, TextSelection selection);
EditStep toggleHighlight(const QString& text, TextSelection selection);

} // namespace MarkerToggles
