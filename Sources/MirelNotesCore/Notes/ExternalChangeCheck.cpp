#include "ExternalChangeCheck.h"

#include "MirelNotesCore/History/ThreeWayMerge.h"

namespace ExternalChangeCheck {

// A pending conflict comes first: while the user decides, nothing is merged
// into the editor and nothing is saved, so a second outside change can only
// replace the version the user is offered.
Decision decide(const Input& input)
{
    using Action = Decision::Action;
    if (input.conflictPending)
        return {Action::refreshTheirs, {}};
    // A file rewritten with the text the store already has as its base (a sync
    // client touching it, or a save that stood back for nothing) changes nothing:
    // merging it would only announce a merge that did not happen.
    if (input.diskText == input.editingContent || input.diskText == input.diskContent
        || input.ownTexts.contains(input.diskText))
        return {Action::adopt, {}};
    if (input.editingContent == input.diskContent)
        return {Action::reload, {}};
    const MergeResult result = ThreeWayMerge::merge(input.diskContent, input.editingContent, input.diskText);
    if (!result.isClean())
        return {Action::conflicted, {}};
    return {Action::merged, result.text()};
}

} // namespace ExternalChangeCheck
