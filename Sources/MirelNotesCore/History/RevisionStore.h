#pragma once

#include "DiffLine.h"

#include <QList>
#include <QString>

class RevisionStore {
public:
    // Above this many edit steps the line diff stops searching for a shortest
    // script and returns the common leading lines, the rest of the old text as
    // removed, the rest of the new text as added, then the common trailing lines.
    // The search keeps the step-d row of its diagonal table (d + 1 entries of
    // 4 bytes) for every step, so this ceiling caps that trace at about 64 MB;
    // MyersDiffBench shows the cost of reaching it.
    static constexpr int myersMaxEditSteps = 5'700;

    // A shortest line edit script from `oldText` to `newText` (Myers' greedy
    // search). Texts are cut at every LF and nowhere else, so the empty text is
    // one empty line and a CR stays in its line. Lines compare by exact UTF-16
    // equality. Within each run of changes, removals come before additions.
    // Pure: any thread may call it.
    static QList<DiffLine> myersDiff(const QString& oldText, const QString& newText);
};
