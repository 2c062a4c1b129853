#include "ThreeWayMerge.h"

#include "CommonLineEnds.h"
#include "LineDiff.h"

#include <algorithm>

namespace ThreeWayMerge {

namespace {

// Walks the base positions 0...N once, taking each side's changes where they
// start; stops at the first pair of changes that overlap or start together
// with different effects.
class BaseWalk {
public:
    BaseWalk(const QStringList& baseLines, const QList<Change>& ourChanges, const QList<Change>& theirChanges)
        : base(baseLines), ours(ourChanges), theirs(theirChanges)
    {
    }

    std::optional<QStringList> run()
    {
        while (position <= base.size()) {
            if (!step())
                return std::nullopt;
        }
        return merged;
    }

private:
    const Change* next(const QList<Change>& changes, qsizetype index) const
    {
        return index < changes.size() ? &changes[index] : nullptr;
    }

    bool startsHere(const Change* change) const { return change && change->baseStart == position; }

    // Two changes of the same base lines agree when one brings the same lines
    // as the other or begins or ends with all of them: another program's
    // appends, one of them already taken in on our side, come so. The longer
    // holds every line of both. None when they differ, or when one only
    // deletes: a deletion against an edit is a conflict.
    static const QStringList* covering(const QStringList& one, const QStringList& other)
    {
        const QStringList& shorter = one.size() <= other.size() ? one : other;
        const QStringList& longer = one.size() <= other.size() ? other : one;
        if (shorter == longer)
            return &longer;
        if (shorter.isEmpty())
            return nullptr;
        const auto matches = [&shorter, &longer](qsizetype from) {
            return std::equal(shorter.cbegin(), shorter.cend(), longer.cbegin() + from);
        };
        return matches(0) || matches(longer.size() - shorter.size()) ? &longer : nullptr;
    }

    // A change applies unless the other side's next change starts inside it.
    bool apply(const Change& change, const Change* other)
    {
        if (other && other->baseStart < change.baseEnd)
            return false;
        merged += change.replacement;
        position = change.baseEnd;
        return true;
    }

    bool step()
    {
        const Change* o = next(ours, oursIndex);
        const Change* t = next(theirs, theirsIndex);
        if (startsHere(o) && startsHere(t)) {
            const QStringList* taken = o->baseEnd == t->baseEnd ? covering(o->replacement, t->replacement) : nullptr;
            if (!taken)
                return false;
            merged += *taken;
            position = o->baseEnd;
            ++oursIndex;
            ++theirsIndex;
        } else if (startsHere(o)) {
            if (!apply(*o, t))
                return false;
            ++oursIndex;
        } else if (startsHere(t)) {
            if (!apply(*t, o))
                return false;
            ++theirsIndex;
        } else {
            if (position < base.size())
                merged.append(base[position]);
            ++position;
        }
        return true;
    }

    const QStringList& base;
    const QList<Change>& ours;
    const QList<Change>& theirs;
    QStringList merged;
    qsizetype oursIndex = 0;
    qsizetype theirsIndex = 0;
    qsizetype position = 0;
};

} // namespace

QList<Change> extractChanges(const QList<LineDiffChange>& diff, const QStringList& newLines)
{
    QList<Change> changes;
    changes.reserve(diff.size());
    for (const LineDiffChange& change : diff)
        changes.append({change.oldFrom, change.oldTo, newLines.mid(change.newFrom, change.newTo - change.newFrom)});
    return changes;
}

namespace {

// The lines all three texts start and end with: changed by neither side, so
// the merge passes them over at the cost of a comparison and diffs only what
// lies between. In a big note under another program's writes that is a few
// lines, where cutting and classing every line of the three texts is what
// the merge would cost otherwise.
struct SharedEnds {
    qsizetype headChars = 0;
    qsizetype tailChars = 0;

    static SharedEnds of(QStringView base, QStringView ours, QStringView theirs)
    {
        const CommonLineEnds withOurs = CommonLineEnds::of(base, ours);
        const CommonLineEnds withTheirs = CommonLineEnds::of(base, theirs);
        // Lines equal in all three are the same characters in each, so the
        // shorter run of either pair holds for both.
        return {std::min(withOurs.headChars, withTheirs.headChars),
                withOurs.tailLines < withTheirs.tailLines ? withOurs.tailChars : withTheirs.tailChars};
    }

    QString middleOf(const QString& text) const { return text.sliced(headChars, text.size() - headChars - tailChars); }
};

std::optional<QString> mergeLines(const QString& base, const QString& ours, const QString& theirs)
{
    const QStringList baseLines = base.split(u'\n');
    const QStringList ourLines = ours.split(u'\n');
    const QStringList theirLines = theirs.split(u'\n');
    const QList<Change> ourChanges = extractChanges(LineDiff::changes(base, ours), ourLines);
    const QList<Change> theirChanges = extractChanges(LineDiff::changes(base, theirs), theirLines);
    const std::optional<QStringList> merged = BaseWalk(baseLines, ourChanges, theirChanges).run();
    if (!merged)
        return std::nullopt;
    return merged->join(u'\n');
}

} // namespace

MergeResult merge(const QString& base, const QString& ours, const QString& theirs)
{
    if (ours == theirs)
        return MergeResult::clean(ours);
    if (base == ours)
        return MergeResult::clean(theirs);
    if (base == theirs)
        return MergeResult::clean(ours);

    const SharedEnds ends = SharedEnds::of(base, ours, theirs);
    const std::optional<QString> middle =
        mergeLines(ends.middleOf(base), ends.middleOf(ours), ends.middleOf(theirs));
    if (!middle)
        return MergeResult::conflicted();
    return MergeResult::clean(base.first(ends.headChars) + *middle + base.last(ends.tailChars));
}

} // namespace ThreeWayMerge
