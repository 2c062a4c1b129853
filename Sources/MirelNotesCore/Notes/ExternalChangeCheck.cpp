#include "ExternalChangeCheck.h"

#include "MirelNotesCore/History/LineDiff.h"
#include "MirelNotesCore/History/ThreeWayMerge.h"

#include <algorithm>
#include <utility>

namespace {

qsizetype changedLines(const QString& from, const QString& to)
{
    qsizetype count = 0;
    for (const LineDiffChange& change : LineDiff::changes(QStringView(from), QStringView(to)))
        count += (change.oldTo - change.oldFrom) + (change.newTo - change.newFrom);
    return count;
}

} // namespace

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
    // The version on disk may derive from an earlier text than the last one
    // read or written: it then lacks lines the user has, which are no
    // deletions of its author's. The closest text whose merge is clean is
    // taken: a closer one that meets the other program's change is older
    // than the text it started from (it rewrote a line added since).
    for (const QString& base : mergeBases(input.diskText, input.diskContent, input.earlierTexts)) {
        if (input.editingContent == base)
            return {Action::reload, {}};
        const MergeResult result = ThreeWayMerge::merge(base, input.editingContent, input.diskText);
        if (result.isClean())
            return {Action::merged, result.text()};
    }
    return {Action::conflicted, {}};
}

QStringList mergeBases(const QString& diskText, const QString& diskContent, const QStringList& earlierTexts)
{
    QStringList candidates{diskContent};
    // A text the file held before, written back whole, is a return to it:
    // judged against the base alone, as any change.
    const bool returnsToEarlier = earlierTexts.contains(diskText);
    for (auto text = earlierTexts.crbegin(); text != earlierTexts.crend() && !returnsToEarlier; ++text) {
        if (!candidates.contains(*text))
            candidates.append(*text);
    }
    QList<std::pair<qsizetype, QString>> ranked;
    for (const QString& candidate : std::as_const(candidates))
        ranked.append({changedLines(candidate, diskText), candidate});
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& one, const auto& other) { return one.first < other.first; });
    QStringList bases;
    for (const auto& [changed, text] : std::as_const(ranked))
        bases.append(text);
    return bases;
}

MergeResult ontoMergedSave(const QString& posted, const QString& merged, const QString& typed,
                           const QStringList& earlierTexts)
{
    if (typed == posted)
        return MergeResult::clean(merged);
    // The save has already noted the merge it wrote among the file's texts; it
    // is no earlier text the merge could return to, and taking it for one
    // would leave the posted text as the only base. Texts the file held since
    // the post (another program's, merged into the editor meanwhile) are
    // common to both sides, and are bases too.
    QStringList earlier = earlierTexts;
    earlier.removeAll(merged);
    for (const QString& base : mergeBases(merged, posted, earlier)) {
        const MergeResult result = ThreeWayMerge::merge(base, typed, merged);
        if (result.isClean())
            return result;
    }
    // A text of the other program's taken into the editor after the post is
    // in the typed text beside the posted one, while the save met a later
    // version of it: the keys typed since were added to the posted text with
    // that version merged in, which is the base then.
    for (const QString& base : postedWithLaterReads(posted, earlier)) {
        const MergeResult result = ThreeWayMerge::merge(base, typed, merged);
        if (result.isClean())
            return result;
    }
    return MergeResult::conflicted();
}

QStringList postedWithLaterReads(const QString& posted, const QStringList& earlierTexts)
{
    // The newest few: a version the editor took in since a save was posted
    // is among the last texts the file held.
    constexpr qsizetype newest = 4;
    QStringList combined;
    for (qsizetype index = earlierTexts.size() - 1; index >= 0 && index >= earlierTexts.size() - newest; --index) {
        const QString& read = earlierTexts.at(index);
        if (read == posted)
            continue;
        QStringList ancestors = earlierTexts;
        ancestors.removeAll(read);
        ancestors.removeAll(posted);
        for (const QString& ancestor : mergeBases(read, ancestors.value(ancestors.size() - 1), ancestors)) {
            const MergeResult both = ThreeWayMerge::merge(ancestor, posted, read);
            if (both.isClean()) {
                if (!combined.contains(both.text()))
                    combined.append(both.text());
                break;
            }
        }
    }
    return combined;
}

} // namespace ExternalChangeCheck
