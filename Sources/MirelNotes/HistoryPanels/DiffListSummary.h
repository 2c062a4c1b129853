#pragma once

#include "MirelNotesCore/History/UnifiedDiff.h"

#include <QString>

#include <optional>
#include <vector>

// The rows of a diff list on screen: first and last row index, inclusive.
struct VisibleDiffRows {
    qsizetype first = 0;
    qsizetype last = 0;
    friend bool operator==(const VisibleDiffRows&, const VisibleDiffRows&) = default;
};

// What the diff list derives from its rows and the rows on screen, and the
// texts of its rows. Pure.
namespace DiffListSummary {

// An added or removed row.
bool isChange(const DiffEntry& entry);

// Changes before the first row on screen, and after the last; 0 when no row
// is on screen.
qint64 aboveCount(const std::vector<DiffEntry>& entries, std::optional<VisibleDiffRows> visible);
qint64 belowCount(const std::vector<DiffEntry>& entries, std::optional<VisibleDiffRows> visible);
// The nearest change above the first row on screen (the last one before it),
// and the nearest below the last row on screen.
std::optional<qsizetype> lastChangeAbove(const std::vector<DiffEntry>& entries, std::optional<VisibleDiffRows> visible);
std::optional<qsizetype> firstChangeBelow(const std::vector<DiffEntry>& entries,
                                          std::optional<VisibleDiffRows> visible);
std::optional<qsizetype> firstChange(const std::vector<DiffEntry>& entries);

// "··· 3 unchanged lines ···", "line" for one.
QString separatorText(qint64 hiddenLines);
// A row that stands for no line (a separator, or where the comparison stopped).
bool isNoteRow(const DiffEntry& entry);
// The text of such a row.
QString noteRowText(const DiffEntry& entry);
// A line number as the number column shows it; "" for none.
QString lineNumberText(std::optional<qint64> line);
// "   ", " + " or " - " by kind.
QString markerText(DiffEntry::Kind kind);
// "3 above" or "3 below".
QString pillText(qint64 count, bool isAbove);

} // namespace DiffListSummary
