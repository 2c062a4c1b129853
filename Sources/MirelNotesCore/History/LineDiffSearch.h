#pragma once

#include "LineDiffLines.h"
#include "LineDiffScript.h"

#include <vector>

// Myers' greedy forward search for a shortest script over one range, a
// deletion winning every tie, and the walk back that turns it into a script.
//
// Row d of the diagonal table holds the furthest x on the diagonals -d, -d + 2,
// ..., d after step d. The walk back reads every row, but keeping them all
// costs d²/2 integers (65 MB at the ceiling). So the first rows are kept while
// they fit a small budget, after that only every `checkpointInterval`-th row,
// and the walk back recomputes the rows between two kept ones from the lower
// one (the same steps give the same rows): a few megabytes at the ceiling, for
// at most one more pass over the rows past the budget.
//
// The time grows with the square of the steps. A caller that has a cheaper
// way for long searches gives `run` a work limit: the search then stops early
// and says so.
class LineDiffSearch {
public:
    static constexpr int checkpointInterval = 64;
    // Rows kept whole while their total stays below this many integers
    // (128 KB): a process pays more for its first touch of a page of memory
    // than for recomputing the rows it would hold.
    static constexpr std::size_t keptRowsBudget = std::size_t(1) << 15;
    static constexpr long long unlimitedWork = -1;

    enum class Outcome { found, tooManySteps, tooMuchWork };

    LineDiffSearch(const LineDiffLines& lines, LineDiffRange range);

    // Searches for a script of at most `maxSteps` steps, giving up once more
    // than `maxWork` diagonals and matched lines were visited (never when
    // `maxWork` is `unlimitedWork`).
    Outcome run(int maxSteps, long long maxWork = unlimitedWork);
    // After a successful run: appends the range's script, in order, to `out`.
    void appendScript(LineDiffScript& out);

private:
    // Computes row `step` from row `step - 1`; true when the step reaches the
    // end of both ranges (the row is then left partial). Adds the diagonals
    // and matched lines it visited to `work`.
    bool advance(const std::vector<int>& previous, int step, std::vector<int>& row, long long& work) const;
    // Diagonal k of row `step`; a diagonal the row does not hold (any diagonal
    // before the first step) reads 0.
    int at(int step, int k);
    const std::vector<int>& row(int step);

    const LineDiffLines& lines;
    const LineDiffRange range;
    int editSteps = 0;
    std::vector<std::vector<int>> kept; // by step; an empty row was dropped
    int windowFirst = -1;                // the step of window[0]
    std::vector<std::vector<int>> window; // recomputed rows, from a kept one up
};
