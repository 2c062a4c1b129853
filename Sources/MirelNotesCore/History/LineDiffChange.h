#pragma once

// One run of changes in a line diff: old lines [oldFrom, oldTo) give way to new
// lines [newFrom, newTo). An empty old range inserts before old line oldFrom,
// an empty new range removes. Runs are in order, with at least one unchanged
// line between two of them.
struct LineDiffChange {
    int oldFrom = 0;
    int oldTo = 0;
    int newFrom = 0;
    int newTo = 0;

    friend bool operator==(const LineDiffChange&, const LineDiffChange&) = default;
};
