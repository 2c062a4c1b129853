#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The unified line diff that the navigator's diff list and gutter show: changed
// lines with a few unchanged lines around them, gaps summarised by separator
// rows. Unlike the snapshot store's diff it always builds the whole longest-
// common-subsequence table (no trimming, no early exit), because trimming can
// change which of several equally long alignments is shown. Pure; any thread.

struct DiffEntry {
    // notCompared: the last row when a side passed maxDiffLines; its text says
    // from which line on nothing was compared, its line numbers where the
    // comparison stopped on each side that was cut.
    enum class Kind { separator, context, added, removed, notCompared };

    quint64 id = 0; // unique across every computation of the process
    Kind kind = Kind::context;
    qint64 hiddenLines = 0; // a separator's count of unchanged lines left out
    std::optional<qint64> oldLine; // 1-based
    std::optional<qint64> newLine; // 1-based
    QString text; // the line without its line feed; "" for a separator
};

// One change mark of a line of the new text.
struct GutterMark {
    enum class Kind { deleted, added, changed };

    Kind kind = Kind::added;
    QStringList deletedLines; // the removed texts of a `deleted` mark, in order

    static GutterMark deleted(QStringList lines) { return {Kind::deleted, std::move(lines)}; }
    static GutterMark added() { return {Kind::added, {}}; }
    static GutterMark changed() { return {Kind::changed, {}}; }
    // Same kind, and for `deleted` the same lines.
    friend bool operator==(const GutterMark& a, const GutterMark& b);
};

// New-text line number (1-based; 0 is the place before the first line) to its mark.
using GutterMarks = QMap<qint64, GutterMark>;

// Each side keeps its first maxDiffLines lines; later lines take no part (the
// table grows with the product of the sides' lines). A diff that was cut so
// ends with a notCompared row, so that a change past the cut is never shown
// as no change at all.
inline constexpr qsizetype maxDiffLines = 5000;

// The rows of a unified diff of two texts, split at every line feed (a carriage
// return stays in its line; the empty text is one empty line). Lines compare as
// Unicode text, so canonically equivalent lines are equal. `context` >= 0.
std::vector<DiffEntry> computeUnifiedDiff(const QString& oldText, const QString& newText, int context);

// One mark per changed line of the new text, folded from the rows.
GutterMarks gutterMarks(const std::vector<DiffEntry>& rows);

// Changed lines counted by the marks: a `deleted` mark counts its lines, an
// `added` or `changed` mark counts one.
qint64 changeCount(const GutterMarks& marks);
