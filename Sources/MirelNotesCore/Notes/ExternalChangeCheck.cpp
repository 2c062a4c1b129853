#include "ExternalChangeCheck.h"

#include "MirelNotesCore/History/CommonLineEnds.h"
#include "MirelNotesCore/History/ThreeWayMerge.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>
#include <utility>

namespace {

std::vector<size_t> sortedLineHashes(QStringView text)
{
    std::vector<size_t> hashes;
    hashes.reserve(std::size_t(text.count(u'\n') + 1));
    for (const QStringView line : text.tokenize(u'\n'))
        hashes.push_back(qHash(line));
    std::sort(hashes.begin(), hashes.end());
    return hashes;
}

// How many lines one text would change to become the other, as the line diff
// counts them when no line moved (never more): the lines of either without an
// equal line in the other, between the lines both start and end with. It
// costs a comparison and a hash of each line in between, where a diff of a
// big note would class and align every line.
qsizetype linesApart(QStringView from, QStringView to)
{
    const CommonLineEnds ends = CommonLineEnds::of(from, to);
    const std::vector<size_t> one = sortedLineHashes(ends.middleOf(from));
    const std::vector<size_t> other = sortedLineHashes(ends.middleOf(to));
    std::vector<size_t> common;
    std::set_intersection(one.begin(), one.end(), other.begin(), other.end(), std::back_inserter(common));
    return qsizetype(one.size() + other.size() - 2 * common.size());
}

// Texts handed from one thread to another share their characters: the same
// characters are the same text without comparing them.
bool sameText(const QString& one, const QString& other)
{
    return one.size() == other.size() && (one.constData() == other.constData() || one == other);
}

bool sameTexts(const QStringList& one, const QStringList& other)
{
    return std::equal(one.cbegin(), one.cend(), other.cbegin(), other.cend(), sameText);
}

struct Candidate {
    QString text;
    qsizetype order = 0;   // the base first, then the newest earlier text
    qsizetype atLeast = 0; // changed lines, at least: the difference of the line counts
    qsizetype apart = 0;
};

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
    // A file rewritten with the text the holder already has as its base (a sync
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
    if (isWrittenBackOverOurs(input))
        return {Action::keepLocal, {}};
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

// A text of ours followed only by texts of ours: a text of another
// program's read since (its own change, which it may be taking back) makes
// the text on disk that program's again.
bool isWrittenBackOverOurs(const Input& input)
{
    const qsizetype at = input.earlierTexts.lastIndexOf(input.diskText);
    if (at < 0 || !input.writtenTexts.contains(input.diskText) || !input.writtenTexts.contains(input.diskContent))
        return false;
    const auto ours = [&input](const QString& text) { return input.writtenTexts.contains(text); };
    return std::all_of(input.earlierTexts.cbegin() + at + 1, input.earlierTexts.cend(), ours);
}

Decided decideOn(Input input, const QString& diskText)
{
    input.diskText = diskText;
    Decision decision = decide(input);
    return {std::move(input), std::move(decision)};
}

bool sameInputs(const Input& taken, const Input& now)
{
    return taken.conflictPending == now.conflictPending && sameText(taken.diskText, now.diskText)
           && sameText(taken.editingContent, now.editingContent) && sameText(taken.diskContent, now.diskContent)
           && sameTexts(taken.ownTexts, now.ownTexts) && sameTexts(taken.earlierTexts, now.earlierTexts)
           && sameTexts(taken.writtenTexts, now.writtenTexts);
}

// Candidates are ranked by their line counts first, which cost no hashing:
// one whose count alone is further from the version than the farthest of
// the closest few found is never hashed.
QStringList mergeBases(const QString& diskText, const QString& diskContent, const QStringList& earlierTexts)
{
    QList<Candidate> candidates{{diskContent, 0}};
    // A text the file held before, written back whole, is a return to it:
    // judged against the base alone, as any change.
    const bool returnsToEarlier = earlierTexts.contains(diskText);
    for (auto text = earlierTexts.crbegin(); text != earlierTexts.crend() && !returnsToEarlier; ++text) {
        const auto same = [&text](const Candidate& candidate) { return candidate.text == *text; };
        if (std::none_of(candidates.cbegin(), candidates.cend(), same))
            candidates.append({*text, candidates.size()});
    }
    const qsizetype diskLines = diskText.count(u'\n');
    for (Candidate& candidate : candidates)
        candidate.atLeast = std::abs(candidate.text.count(u'\n') - diskLines);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& one, const Candidate& other) { return one.atLeast < other.atLeast; });
    QList<Candidate> closest;
    for (Candidate& candidate : candidates) {
        if (closest.size() == mergeBasesTried && candidate.atLeast > closest.constLast().apart)
            break;
        candidate.apart = linesApart(candidate.text, diskText);
        closest.append(candidate);
        std::sort(closest.begin(), closest.end(), [](const Candidate& one, const Candidate& other) {
            return std::pair(one.apart, one.order) < std::pair(other.apart, other.order);
        });
        if (closest.size() > mergeBasesTried)
            closest.removeLast();
    }
    QStringList bases;
    for (const Candidate& candidate : std::as_const(closest))
        bases.append(candidate.text);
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
