#pragma once

#include "DiffLine.h"

#include <QList>
#include <QString>

class RevisionStore {
public:
    // Above this many edit steps the line diff stops searching for a shortest
    // script and returns the common leading lines, the rest of the old text as
    // removed, the rest of the new text as added, then the common trailing lines.
    // The search keeps d + 1 four-byte entries for every step d, so this caps
    // its trace at 65 MB. MyersDiffBench measured, on a 20,000-line note, about
    // 70 ms and a 72 MB peak at this ceiling; a search allowed 8,000 steps took
    // 131 ms and 135 MB.
    static constexpr int myersMaxEditSteps = 5'700;

    // A shortest line edit script from `oldText` to `newText` (Myers' greedy
    // search). Texts are cut at every LF and nowhere else, so the empty text is
    // one empty line and a CR stays in its line. Lines compare by exact UTF-16
    // equality. Within each run of changes, removals come before additions.
    // Pure: any thread may call it.
    static QList<DiffLine> myersDiff(const QString& oldText, const QString& newText);
};
