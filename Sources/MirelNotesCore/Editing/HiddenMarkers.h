#pragma once

#include "MirelNotesCore/Editing/EditingContext.h"
#include "MirelNotesCore/Editing/TextSelection.h"

#include <QString>

#include <optional>

// Before a delete or cut, a selection grows over the hidden Markdown markers at
// both of its ends, so that removing a styled span never leaves half of its
// markers behind. Gives the grown selection (on cluster boundaries), or nothing
// when the selection is empty or no end moved.
std::optional<TextSelection> expandSelectionThroughHiddenMarkers(const QString& text, TextSelection selection,
                                                                 const EditingContext& context);
