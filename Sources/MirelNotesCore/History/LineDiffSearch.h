#pragma once

#include "DiffLine.h"

#include <QList>
#include <QStringView>

#include <optional>
#include <vector>

// Both texts' lines (views into the texts) and a class number per line: equal
// lines share a number.
struct LineDiffLines {
    QList<QStringView> a;
    QList<QStringView> b;
    std::vector<int> idsA;
    std::vector<int> idsB;
    int classes = 0;
};

// Old lines [a0, a1) against new lines [b0, b1).
struct LineDiffRange {
    int a0 = 0;
    int a1 = 0;
    int b0 = 0;
    int b1 = 0;

    int n() const { return a1 - a0; }
    int m() const { return b1 - b0; }
};

// Myers' greedy forward search for a shortest script over one range, a
// deletion winning every tie, and the walk back that turns it into lines.
//
// Row d of the diagonal table holds the furthest x on the diagonals -d, -d + 2,
// ..., d after step d. The walk back reads every row, but keeping them all
// costs d²/2 integers (65 MB at the ceiling). So the first rows are kept while
// they fit a small budget, after that only every `checkpointInterval`-th row,
// and the walk back recomputes the rows between two kept ones from the lower
// one (the same steps give the same rows): a few megabytes at the ceiling, for
// at most one more pass over the rows past the budget.
class LineDiffSearch {
public:
    static constexpr int checkpointInterval = 64;
    // Rows kept whole while their total stays below this many integers (4 MB).
    static constexpr std::size_t keptRowsBudget = std::size_t(1) << 20;

    LineDiffSearch(const LineDiffLines& lines, LineDiffRange range);

    // Searches; false when a shortest script needs more than `maxSteps` steps.
    bool run(int maxSteps);
    // After a successful run: appends the range's script, in order, to `out`.
    void appendScript(QList<DiffLine>& out);

private:
    // Computes row `step` from row `step - 1`; true when the step reaches the
    // end of both ranges (the row is then left partial).
    bool advance(const std::vector<int>& previous, int step, std::vector<int>& row) const;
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
