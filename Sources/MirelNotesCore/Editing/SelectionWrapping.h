#pragma once

#include "MirelNotesCore/Editing/EditStep.h"

#include <QString>

#include <optional>

// The selection toolbar's plain wrappers: they only add markers (wrapping a
// bold text in "**" gives it a second pair). Nothing with an empty
// selection. The selection afterwards is placed also when the view refuses.
namespace SelectionWrapping {

// prefix + selection + suffix, the former selection selected inside.
std::optional<EditStep> wrapSelection(const QString& text, TextSelection selection, const QString& prefix,
                                      const QString& suffix);
// "[" + selection + "]()", the caret between the parentheses.
std::optional<EditStep> selectionWrapLink(const QString& text, TextSelection selection);

} // namespace SelectionWrapping
