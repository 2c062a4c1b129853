#pragma once

#include "LineDiffLines.h"
#include "LineDiffScript.h"

#include <cstdint>
#include <vector>

// The same script as `LineDiffSearch` (Myers' greedy forward search, a
// deletion winning every tie), found from the table of common-subsequence
// lengths instead of the diagonal table, in time that grows with the texts'
// size rather than with the square of the steps.
//
// Why it is the same script: the search's furthest point on diagonal k after
// step d is the furthest point of that diagonal whose distance from the start
// (x + y - 2·LCS(x, y)) is at most d. So walking back from the end, the step
// into a point on diagonal k comes down from diagonal k + 1 at the last point
// before it whose distance is at most d - 1, or right from diagonal k - 1,
// whichever lands further along diagonal k; on an equal landing it comes down,
// as the search's rule does (its "tie" compares x before the move).
//
// Row x of the table (after x old lines) is a bit per new line, set where the
// length does not grow, updated a word of 64 new lines at a time (Hyyrö's
// bit-vector LCS). Only every `checkpointInterval`-th row is kept; the walk
// back, which only ever moves up, recomputes one block of rows at a time from
// the kept row above it. Memory: (n / 64 + 64) · m / 8 bytes.
class LineDiffBitTable {
public:
    static constexpr int checkpointInterval = 64;

    LineDiffBitTable(const LineDiffLines& lines, LineDiffRange range);

    // The length of a shortest script for the range.
    int editSteps() const { return steps; }
    // Appends the range's script, in order, to `out`.
    void appendScript(LineDiffScript& out);

    // The work this table costs, in the units of `LineDiffSearch::run`'s limit.
    static long long cost(LineDiffRange range);

private:
    using Word = std::uint64_t;
    enum class Move { none, down, right };

    void indexNewLines();
    // Applies old line `x` to row `x` of the table, giving row `x + 1`.
    void advance(Word* row, int x);
    static int onesBefore(const Word* row, const int* prefix, int y);
    int lcs(int x, int y);
    int distance(int x, int y) { return x + y - 2 * lcs(x, y); }
    void loadBlock(int row);
    Move moveInto(int t, int k, int step);

    const LineDiffLines& lines;
    const LineDiffRange range;
    const int words;
    int steps = 0;
    std::vector<int> firstPosition; // by class: where its new positions start in `positions`
    std::vector<int> positions;     // new-line positions, grouped by class, rising
    std::vector<int> denseMaskOf;   // by class: where its match bits start in `denseMasks`, or -1
    std::vector<Word> denseMasks;   // match bits of the classes with many new lines
    std::vector<Word> matches;      // scratch: another old line's matches, cleared after use
    std::vector<Word> checkpoints;  // rows 0, 64, 128, ..., `words` words each
    int blockFirst = -1;            // the row of block[0]
    std::vector<Word> block;        // rows blockFirst ... blockFirst + 64
    std::vector<int> blockPrefix;   // per row of the block: ones before each word
};
