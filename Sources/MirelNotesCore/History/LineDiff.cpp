#include "LineDiff.h"

#include "LineDiffBitTable.h"
#include "LineDiffSearch.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

namespace {

using Lines = LineDiffLines;
using Range = LineDiffRange;

// The range without the lines it shares at its start and at its end; those
// are appended as unchanged (the leading ones now, the trailing ones by the
// caller through `trailing`).
int commonHead(const Lines& lines, Range range)
{
    int shared = 0;
    while (shared < range.n() && shared < range.m()
           && lines.idsA[std::size_t(range.a0 + shared)] == lines.idsB[std::size_t(range.b0 + shared)])
        ++shared;
    return shared;
}

Range stripCommonEnds(const Lines& lines, Range range, LineDiffScript& out, int& trailing)
{
    const int shared = commonHead(lines, range);
    out.append(DiffLine::Kind::unchanged, shared);
    range.a0 += shared;
    range.b0 += shared;
    trailing = 0;
    while (range.a0 < range.a1 && range.b0 < range.b1
           && lines.idsA[std::size_t(range.a1 - 1)] == lines.idsB[std::size_t(range.b1 - 1)]) {
        --range.a1;
        --range.b1;
        ++trailing;
    }
    return range;
}

// Lines matched by an equal line on the other side, at most once each, when
// order does not count: by counts per class, or for a range much smaller than
// the texts, by sorting its classes.
int unorderedMatches(const Lines& lines, Range range)
{
    const auto idsA = lines.idsA.begin();
    const auto idsB = lines.idsB.begin();
    if ((long long)(range.n() + range.m()) * 8 < lines.classes) {
        std::vector<int> a(idsA + range.a0, idsA + range.a1);
        std::vector<int> b(idsB + range.b0, idsB + range.b1);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::vector<int> common;
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
        return int(common.size());
    }
    std::vector<int> unmatched(std::size_t(lines.classes), 0);
    for (auto id = idsA + range.a0; id != idsA + range.a1; ++id)
        ++unmatched[std::size_t(*id)];
    int matches = 0;
    for (auto id = idsB + range.b0; id != idsB + range.b1; ++id) {
        int& count = unmatched[std::size_t(*id)];
        if (count > 0) {
            --count;
            ++matches;
        }
    }
    return matches;
}

// A lower bound on the steps of any script for the range: every line without
// an equal line on the other side is an edit.
int stepsAtLeast(const Lines& lines, Range range)
{
    return range.n() + range.m() - 2 * unorderedMatches(lines, range);
}

struct Anchor {
    int a = 0;
    int b = 0;
};

// Lines that occur exactly once in each side of the range, in old-text order.
std::vector<Anchor> uniqueLines(const Lines& lines, Range range)
{
    std::vector<int> countA(std::size_t(lines.classes), 0);
    std::vector<int> countB(std::size_t(lines.classes), 0);
    std::vector<int> positionB(std::size_t(lines.classes), 0);
    for (int i = range.a0; i < range.a1; ++i)
        ++countA[std::size_t(lines.idsA[std::size_t(i)])];
    for (int j = range.b0; j < range.b1; ++j) {
        const std::size_t id = std::size_t(lines.idsB[std::size_t(j)]);
        ++countB[id];
        positionB[id] = j;
    }
    std::vector<Anchor> unique;
    for (int i = range.a0; i < range.a1; ++i) {
        const std::size_t id = std::size_t(lines.idsA[std::size_t(i)]);
        if (countA[id] == 1 && countB[id] == 1)
            unique.push_back({i, positionB[id]});
    }
    return unique;
}

// The longest run of anchors whose new-text positions rise too (patience
// sorting: each pile keeps its smallest top, each anchor its predecessor).
std::vector<Anchor> longestRisingRun(const std::vector<Anchor>& anchors)
{
    std::vector<int> pileTops;
    std::vector<int> previous(anchors.size(), -1);
    for (int i = 0; i < int(anchors.size()); ++i) {
        const auto pile = std::lower_bound(pileTops.begin(), pileTops.end(), anchors[std::size_t(i)].b,
                                           [&anchors](int top, int b) { return anchors[std::size_t(top)].b < b; });
        if (pile != pileTops.begin())
            previous[std::size_t(i)] = *(pile - 1);
        if (pile == pileTops.end())
            pileTops.push_back(i);
        else
            *pile = i;
    }
    std::vector<Anchor> run;
    for (int i = pileTops.empty() ? -1 : pileTops.back(); i >= 0; i = previous[std::size_t(i)])
        run.push_back(anchors[std::size_t(i)]);
    std::reverse(run.begin(), run.end());
    return run;
}

void diffRange(const Lines& lines, Range range, LineDiffScript& out);

void replaceRange(Range range, LineDiffScript& out)
{
    out.append(DiffLine::Kind::removed, range.n());
    out.append(DiffLine::Kind::added, range.m());
}

// For a range too different to search: common ends kept, the middle aligned
// on its unique lines, each gap between them diffed on its own.
void anchoredDiff(const Lines& lines, Range range, LineDiffScript& out)
{
    int trailing = 0;
    const Range middle = stripCommonEnds(lines, range, out, trailing);
    const std::vector<Anchor> anchors = longestRisingRun(uniqueLines(lines, middle));
    if (anchors.empty()) {
        replaceRange(middle, out);
    } else {
        Range gap{middle.a0, 0, middle.b0, 0};
        for (const Anchor& anchor : anchors) {
            gap.a1 = anchor.a;
            gap.b1 = anchor.b;
            diffRange(lines, gap, out);
            out.append(DiffLine::Kind::unchanged, 1);
            gap = {anchor.a + 1, 0, anchor.b + 1, 0};
        }
        gap.a1 = middle.a1;
        gap.b1 = middle.b1;
        diffRange(lines, gap, out);
    }
    out.append(DiffLine::Kind::unchanged, trailing);
}

// The script of the greedy search through the table of common lengths, for
// ranges where the search would cost more. The leading lines both share are
// kept by the search's first step whatever follows, so the table skips them
// (the trailing ones are not: the walk back may place an edit among them).
bool appendScriptByTable(const Lines& lines, Range range, LineDiffScript& out)
{
    const int shared = commonHead(lines, range);
    LineDiffBitTable table(lines, Range{range.a0 + shared, range.a1, range.b0 + shared, range.b1});
    if (table.editSteps() > LineDiff::maxEditSteps)
        return false;
    out.append(DiffLine::Kind::unchanged, shared);
    table.appendScript(out);
    return true;
}

// A shortest script if one needs at most the ceiling's steps. The greedy
// search is quickest when few steps are needed (its time grows with their
// square), the table when many are. The lower bound on the steps rules out
// the search, or any script within the ceiling, such as after a change of
// every line ending; else the search runs until it has cost half what the
// table would (measured: its units are the slower), and the table then
// finishes the job with the same result. The table indexes lines by class, so
// for a small range between anchors of long texts the search alone is cheaper.
bool appendShortestScript(const Lines& lines, Range range, LineDiffScript& out)
{
    const long long total = range.n() + range.m();
    const long long tableCost = LineDiffBitTable::cost(range);
    const bool tableWorthIt = tableCost * 4 >= lines.classes;
    const long long searchBudget = tableWorthIt ? tableCost / 2 : LineDiffSearch::unlimitedWork;
    const long long atLeast = total > LineDiff::maxEditSteps || (tableWorthIt && total * total / 2 > searchBudget)
        ? stepsAtLeast(lines, range)
        : 0;
    if (atLeast > LineDiff::maxEditSteps)
        return false;
    if (!tableWorthIt || atLeast * atLeast / 2 <= searchBudget) {
        LineDiffSearch search(lines, range);
        switch (search.run(LineDiff::maxEditSteps, searchBudget)) {
        case LineDiffSearch::Outcome::found:
            search.appendScript(out);
            return true;
        case LineDiffSearch::Outcome::tooManySteps:
            return false;
        case LineDiffSearch::Outcome::tooMuchWork:
            break;
        }
    }
    return appendScriptByTable(lines, range, out);
}

void diffRange(const Lines& lines, Range range, LineDiffScript& out)
{
    if (!appendShortestScript(lines, range, out))
        anchoredDiff(lines, range, out);
}

// The script from one text to the other. The lines both start with are kept
// without numbering them: the search's first step keeps them whatever
// follows, so the rest is diffed alone to the same script.
template <class View>
LineDiffScript scriptFor(View oldText, View newText)
{
    const LineDiffLines::Head head = LineDiffLines::commonHead(oldText, newText);
    LineDiffScript script;
    script.append(DiffLine::Kind::unchanged, head.lines);
    const Lines lines = LineDiffLines::classify(oldText.sliced(head.offset), newText.sliced(head.offset));
    diffRange(lines, Range{0, int(lines.idsA.size()), 0, int(lines.idsB.size())}, script);
    return script;
}

// Line numbers are ints: a text needs billions of characters to pass that.
template <class View>
bool tooManyLines(View oldText, View newText)
{
    return oldText.size() + newText.size() > INT_MAX / 2 - 2
        && LineDiffLines::lineCount(oldText) + LineDiffLines::lineCount(newText) > INT_MAX / 2;
}

template <class View>
QList<LineDiffChange> changesOf(View oldText, View newText)
{
    if (oldText == newText)
        return {};
    if (tooManyLines(oldText, newText))
        return {{0, int(LineDiffLines::lineCount(oldText)), 0, int(LineDiffLines::lineCount(newText))}};
    return scriptFor(oldText, newText).changes();
}

} // namespace

namespace LineDiff {

QList<DiffLine> compute(const QString& oldText, const QString& newText)
{
    const QList<QStringView> oldLines = LineDiffLines::splitAtLineFeeds(oldText);
    if (oldText == newText) {
        QList<DiffLine> out;
        out.reserve(oldLines.size());
        for (QStringView line : oldLines)
            out.append({DiffLine::Kind::unchanged, line.toString()});
        return out;
    }
    const QList<QStringView> newLines = LineDiffLines::splitAtLineFeeds(newText);
    LineDiffScript script;
    if (oldLines.size() + newLines.size() > INT_MAX / 2) {
        script.append(DiffLine::Kind::removed, int(oldLines.size()));
        script.append(DiffLine::Kind::added, int(newLines.size()));
    } else {
        script = scriptFor(QStringView(oldText), QStringView(newText));
    }
    return script.lines(oldLines, newLines);
}

QList<LineDiffChange> changes(QStringView oldText, QStringView newText)
{
    return changesOf(oldText, newText);
}

QList<LineDiffChange> changes(QByteArrayView oldText, QByteArrayView newText)
{
    return changesOf(oldText, newText);
}

} // namespace LineDiff
