/*
 * Walks outwards from both ends of the selection, one position at a time, for as long as the
 * context reports hidden characters.
 */
#include "HiddenMarkers.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"

#include <algorithm>

std::optional<TextSelection> expandSelectionThroughHiddenMarkers(const QString& text, TextSelection selection,
                                                                 const EditingContext& context)
{
    if (!selection.isValid() || selection.isEmpty() || selection.position >= text.size())
        return std::nullopt;
    qsizetype start = selection.position;
    qsizetype end = std::min(selection.end(), text.size());
    const qsizetype oldStart = start;
    const qsizetype oldEnd = end;
    // The start looks at the character before it, the end at the one it stands on. With both pairs
    // of asterisks hidden in "**a**", selecting only "a" (2 to 3) grows to 0 to 5.
    while (start > 0 && context.hidden(start - 1))
        --start;
    while (end < text.size() && context.hidden(end))
        ++end;
    if (start == oldStart && end == oldEnd)
        return std::nullopt;
    return ClusterSnap::clamp(text, {start, end - start});
}
