#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Editing/EditingContext.h"

#include <optional>

// Typing a single backtick: it wraps a selection, pairs itself outside code,
// steps over a closing backtick and completes a fence typed on an empty line.
// Any other typed text, a read-only view, and a backtick inside a code block
// or after another one get the view's own insertion (an empty optional).
namespace BacktickPairing {

std::optional<EditStep> insertText(const QString& text, TextSelection selection, QStringView typed,
                                   const EditingContext& context);

} // namespace BacktickPairing
