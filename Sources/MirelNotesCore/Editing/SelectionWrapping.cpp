/*
 * Turns a selection into one replacement holding the same text between markers, plus the selection
 * to set afterwards.
 */
#include "SelectionWrapping.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"

namespace SelectionWrapping {

std::optional<EditStep> wrapSelection(const QString& text, TextSelection selection, const QString& prefix,
                                      const QString& suffix)
{
    // The emptiness test, copied text and replaced range must all use this adjusted selection.
    selection = ClusterSnap::commandSelection(text, selection);
    if (selection.isEmpty())
        return std::nullopt;
    const QString wrapped = prefix + text.mid(selection.position, selection.length) + suffix;
    // Only the prefix shifts the text: "**" around 4 units at 10 selects 4 units at 12.
    return makeEditStep(text, {selection.position, selection.length, wrapped},
                        {selection.position + prefix.size(), selection.length});
}

std::optional<EditStep> selectionWrapLink(const QString& text, TextSelection selection)
{
    selection = ClusterSnap::commandSelection(text, selection);
    if (selection.isEmpty())
        return std::nullopt;
    const QString link = u'[' + text.mid(selection.position, selection.length) + QStringLiteral("]()");
    // The 3 counts "[", "]" and "(": 4 units at 10 put the caret at 17, before ")".
    return makeEditStep(text, {selection.position, selection.length, link},
                        TextSelection::caret(selection.position + selection.length + 3));
}

} // namespace SelectionWrapping
