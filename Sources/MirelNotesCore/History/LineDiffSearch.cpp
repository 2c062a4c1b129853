/*
 * Computes each row of furthest points from the one before until a step reaches the end of both
 * ranges, then retraces that path backwards through the rows. The forward search and the walk back
 * share `kept`, and both choose moves by `comesDown`, so the retraced moves are the ones the
 * search made.
 */
#include "LineDiffSearch.h"

#include <algorithm>

namespace {

// The step-d move onto diagonal k comes down from k + 1 (an insertion) when k is
// the lowest diagonal or k + 1 reaches further than k - 1; otherwise right from
// k - 1 (a deletion), which also wins a tie.
bool comesDown(int k, int step, int below, int above)
{
    return k == -step || (k != step && below < above);
}

} // namespace

LineDiffSearch::LineDiffSearch(const LineDiffLines& diffLines, LineDiffRange diffRange)
    : lines(diffLines), range(diffRange)
{
}

bool LineDiffSearch::advance(const std::vector<int>& previous, int step, std::vector<int>& row, long long& work) const
{
    const int n = range.n();
    const int m = range.m();
    const int* a = lines.idsA.data() + range.a0;
    const int* b = lines.idsB.data() + range.b0;
    row.resize(std::size_t(step + 1));
    // Row step - 1 holds diagonal k - 1 at index i - 1 and k + 1 at index i.
    for (int i = 0; i <= step; ++i) {
        const int k = 2 * i - step;
        const int below = i > 0 ? previous[std::size_t(i - 1)] : 0;
        const int above = i < step ? previous[std::size_t(i)] : 0;
        // Coming down keeps x, going right adds one. On step 0 the lowest-diagonal rule picks
        // `above`, which is 0, so the search starts at (0, 0).
        int x = comesDown(k, step, below, above) ? above : below + 1;
        int y = x - k;
        const int start = x;
        // A move can land past n or m, so both bounds are tested before the lines are read.
        while (x < n && y < m && a[x] == b[y]) {
            ++x;
            ++y;
        }
        work += 1 + x - start;
        row[std::size_t(i)] = x;
        if (x >= n && y >= m)
            return true;
    }
    return false;
}

LineDiffSearch::Outcome LineDiffSearch::run(int maxSteps, long long maxWork)
{
    const int lastStep = std::min(range.n() + range.m(), maxSteps);
    std::vector<int> previous;
    std::vector<int> current;
    std::size_t keptTotal = 0;
    long long work = 0;
    kept.clear();
    for (int d = 0; d <= lastStep; ++d) {
        // The final row is not stored: the walk back starts from the end point and reads only rows
        // before d.
        if (advance(previous, d, current, work)) {
            editSteps = d;
            return Outcome::found;
        }
        if (maxWork != unlimitedWork && work > maxWork) {
            kept.clear();
            return Outcome::tooMuchWork;
        }
        keptTotal += current.size();
        kept.emplace_back();
        // Rows 0 to 254 total 32,640 integers and fit the budget; row 255 passes it and is left
        // empty, while 256 is kept as a multiple of 64.
        if (keptTotal <= keptRowsBudget || d % checkpointInterval == 0)
            kept.back() = current;
        std::swap(previous, current);
    }
    kept.clear();
    return Outcome::tooManySteps;
}

const std::vector<int>& LineDiffSearch::row(int step)
{
    const std::vector<int>& stored = kept[std::size_t(step)];
    if (!stored.empty())
        return stored;
    if (windowFirst >= 0 && step >= windowFirst && step < windowFirst + int(window.size()))
        return window[std::size_t(step - windowFirst)];
    int base = step - 1;
    // Ends at row 0 at the latest, which always fits the budget. For step 300 it stops at 256, and
    // the window takes rows 257 to 300.
    while (kept[std::size_t(base)].empty())
        --base;
    windowFirst = base + 1;
    window.resize(std::size_t(step - base));
    long long work = 0;
    for (int d = windowFirst; d <= step; ++d) {
        const std::vector<int>& previous = d == windowFirst ? kept[std::size_t(base)] : window[std::size_t(d - 1 - windowFirst)];
        advance(previous, d, window[std::size_t(d - windowFirst)], work);
    }
    return window[std::size_t(step - windowFirst)];
}

int LineDiffSearch::at(int step, int k)
{
    // For step -1 this holds for every k, so `row` never gets a negative step.
    if (k < -step || k > step)
        return 0;
    return row(step)[std::size_t((k + step) / 2)];
}

void LineDiffSearch::appendScript(LineDiffScript& out)
{
    // The walk goes from the end: the script's entries are written from its
    // last slot back, (n + m + steps) / 2 of them.
    const int length = (range.n() + range.m() + editSteps) / 2;
    DiffLine::Kind* const first = out.appendSlots(length);
    DiffLine::Kind* slot = first + length;
    int x = range.n();
    int y = range.m();
    for (int d = editSteps; d >= 0; --d) {
        const int k = x - y;
        const int previousK = comesDown(k, d, at(d - 1, k - 1), at(d - 1, k + 1)) ? k + 1 : k - 1;
        const int previousX = at(d - 1, previousK);
        const int previousY = previousX - previousK;
        // Undoes matched lines until x meets the previous point (an insertion) or y does (a
        // deletion). At d = 0 that point is (0, -1), so the loop runs down to (0, 0).
        for (; x > previousX && y > previousY; --x, --y)
            *--slot = DiffLine::Kind::unchanged;
        if (d > 0)
            *--slot = x == previousX ? DiffLine::Kind::added : DiffLine::Kind::removed;
        x = previousX;
        y = previousY;
    }
    Q_ASSERT(slot == first);
}
