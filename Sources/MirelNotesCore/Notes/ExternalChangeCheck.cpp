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
    // An emptied file may be another program's write caught half way (truncated,
    // not yet filled): it never replaces or merges away a text silently, but is
    // handled as a conflict (asked, or kept local by the user's mode).
    if (input.diskText.isEmpty() && !input.diskContent.isEmpty())
        return {Action::conflicted, {}};
    if (input.editingContent == input.diskContent)
        return {Action::reload, {}};
    const MergeResult result = ThreeWayMerge::merge(input.diskContent, input.editingContent, input.diskText);
    if (!result.isClean())
        return {Action::conflicted, {}};
    return {Action::merged, result.text()};
}

} // namespace ExternalChangeCheck
