#pragma once

#include "MirelNotesCore/Editing/EditStep.h"

#include <optional>

// Moving the lines a selection touches past their neighbour, as one change;
// the moved lines stay selected. Nothing (an empty optional) at the text's
// first or last line. A last line without a break takes its neighbour's, so
// the text keeps one break between the two lines and gains none at its end.
namespace LineMoves {

std::optional<EditStep> moveLinesUp(const QString& text, TextSelection selection);
std::optional<EditStep> moveLinesDown(const QString& text, TextSelection selection);

} // namespace LineMoves
