#include "ThreeWayMerge.h"

#include "CommonLineEnds.h"
#include "LineDiff.h"
#include "LineDiffLines.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

namespace ThreeWayMerge {

namespace {

// One side's lines, cut out of its text without copying any, and its changes
// against the base.
struct Side {
    QList<QStringView> lines;
    QList<LineDiffChange> changes;

    std::span<const QStringView> replacement(const LineDiffChange& change) const
    {
        return std::span<const QStringView>(lines).subspan(std::size_t(change.newFrom),
                                                           std::size_t(change.newTo - change.newFrom));
    }
};

// Walks the base positions 0...N once, taking each side's changes where they
// start; stops at the first pair of changes that overlap or start together
// with different effects.
class BaseWalk {
public:
    using Lines = std::span<const QStringView>;

    BaseWalk(const QList<QStringView>& baseLines, const Side& ourSide, const Side& theirSide)
        : base(baseLines), ours(ourSide), theirs(theirSide)
    {
    }

    std::optional<QList<QStringView>> run()
    {
        while (position <= base.size()) {
            if (!step())
                return std::nullopt;
        }
        return merged;
    }

private:
    static const LineDiffChange* next(const Side& side, qsizetype index)
    {
        return index < side.changes.size() ? &side.changes[index] : nullptr;
    }

    bool startsHere(const LineDiffChange* change) const { return change && change->oldFrom == position; }

    // Two changes of the same base lines agree when one brings the same lines
    // as the other or begins or ends with all of them: another program's
    // appends, one of them already taken in on our side, come so. The longer
    // holds every line of both. None when they differ, or when one only
    // deletes: a deletion against an edit is a conflict.
    static std::optional<Lines> covering(Lines one, Lines other)
    {
        const Lines shorter = one.size() <= other.size() ? one : other;
        const Lines longer = one.size() <= other.size() ? other : one;
        if (std::ranges::equal(shorter, longer))
            return longer;
        if (shorter.empty())
            return std::nullopt;
        const auto matches = [&shorter, &longer](std::size_t from) {
            return std::ranges::equal(shorter, longer.subspan(from, shorter.size()));
        };
        if (matches(0) || matches(longer.size() - shorter.size()))
            return longer;
        return std::nullopt;
    }

    void take(Lines lines)
    {
        for (const QStringView line : lines)
            merged.append(line);
    }

    // A change applies unless the other side's next change starts inside it.
    bool apply(const Side& side, const LineDiffChange& change, const LineDiffChange* other)
    {
        if (other && other->oldFrom < change.oldTo)
            return false;
        take(side.replacement(change));
        position = change.oldTo;
        return true;
    }

    bool step()
    {
        const LineDiffChange* o = next(ours, oursIndex);
        const LineDiffChange* t = next(theirs, theirsIndex);
        if (startsHere(o) && startsHere(t)) {
            const std::optional<Lines> taken =
                o->oldTo == t->oldTo ? covering(ours.replacement(*o), theirs.replacement(*t)) : std::nullopt;
            if (!taken)
                return false;
            take(*taken);
            position = o->oldTo;
            ++oursIndex;
            ++theirsIndex;
        } else if (startsHere(o)) {
            if (!apply(ours, *o, t))
                return false;
            ++oursIndex;
        } else if (startsHere(t)) {
            if (!apply(theirs, *t, o))
                return false;
            ++theirsIndex;
        } else {
            if (position < base.size())
                merged.append(base[position]);
            ++position;
        }
        return true;
    }

    const QList<QStringView>& base;
    const Side& ours;
    const Side& theirs;
    QList<QStringView> merged;
    qsizetype oursIndex = 0;
    qsizetype theirsIndex = 0;
    qsizetype position = 0;
};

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

    QStringView middleOf(QStringView text) const { return text.sliced(headChars, text.size() - headChars - tailChars); }
};

// Where each side changed lines apart from the other's, with a line neither
// changed between them (the user typing at the top of a big note while
// another program appends at its end), the merge is each side's lines in
// their place, found by comparing characters: no line is cut or diffed. A
// change that ends where the other's begins may meet it, and is left to the
// line merge.
std::optional<QString> apartMerge(const QString& base, const QString& ours, const QString& theirs)
{
    const CommonLineEnds withOurs = CommonLineEnds::of(base, ours);
    const CommonLineEnds withTheirs = CommonLineEnds::of(base, theirs);
    const bool oursFirst = withOurs.headChars <= withTheirs.headChars;
    const CommonLineEnds& first = oursFirst ? withOurs : withTheirs;
    const CommonLineEnds& second = oursFirst ? withTheirs : withOurs;
    const qsizetype firstEnd = base.size() - first.tailChars;
    if (firstEnd + 1 >= second.headChars)
        return std::nullopt;
    const qsizetype secondEnd = base.size() - second.tailChars;
    const QStringView firstLines = first.middleOf(oursFirst ? ours : theirs);
    const QStringView secondLines = second.middleOf(oursFirst ? theirs : ours);
    const QStringView whole(base);
    QString merged;
    merged.reserve(base.size() + firstLines.size() + secondLines.size());
    merged.append(whole.first(first.headChars));
    merged.append(firstLines);
    merged.append(whole.sliced(firstEnd, second.headChars - firstEnd));
    merged.append(secondLines);
    merged.append(whole.sliced(secondEnd));
    return merged;
}

// `lines` joined with LF between `head` and `tail`. Lines that lie one after
// the other in the text they came from are copied as one run: most of a big
// note's merged lines are the base's own, in its order.
QString joinLines(QStringView head, const QList<QStringView>& lines, QStringView tail)
{
    qsizetype length = head.size() + tail.size() + lines.size();
    for (const QStringView line : lines)
        length += line.size();
    QString joined;
    joined.reserve(length);
    joined.append(head);
    QStringView run;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QStringView line = lines.at(index);
        if (index > 0 && run.data() && line.data() == run.data() + run.size() + 1 && run.data()[run.size()] == u'\n') {
            run = QStringView(run.data(), run.size() + 1 + line.size());
            continue;
        }
        if (index > 0) {
            joined.append(run);
            joined.append(u'\n');
        }
        run = line;
    }
    joined.append(run);
    joined.append(tail);
    return joined;
}

// The lines are views into the three texts: a big note's lines are compared
// and joined without a copy of each.
std::optional<QList<QStringView>> mergeLines(QStringView base, QStringView ours, QStringView theirs)
{
    const QList<QStringView> baseLines = LineDiffLines::splitAtLineFeeds(base);
    const Side ourSide{LineDiffLines::splitAtLineFeeds(ours), LineDiff::changes(base, ours)};
    const Side theirSide{LineDiffLines::splitAtLineFeeds(theirs), LineDiff::changes(base, theirs)};
    return BaseWalk(baseLines, ourSide, theirSide).run();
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

    if (std::optional<QString> apart = apartMerge(base, ours, theirs))
        return MergeResult::clean(*std::move(apart));
    const SharedEnds ends = SharedEnds::of(base, ours, theirs);
    const std::optional<QList<QStringView>> middle =
        mergeLines(ends.middleOf(base), ends.middleOf(ours), ends.middleOf(theirs));
    if (!middle)
        return MergeResult::conflicted();
    return MergeResult::clean(joinLines(QStringView(base).first(ends.headChars), *middle,
                                        QStringView(base).last(ends.tailChars)));
}

} // namespace ThreeWayMerge
