/*
 * Narrows two texts to the single span where they differ, moving a shared start forward and then
 * both ends back.
 */
#include "TextEditRecord.h"

#include <algorithm>

namespace TextEditRecords {

std::optional<TextEditRecord> smallestChange(const QString& oldText, const QString& newText, qsizetype head,
                                            qsizetype tail)
{
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    qsizetype start = std::clamp<qsizetype>(head, 0, shorter);
    // The tail may take only what the head left of the shorter text, so neither end falls before
    // start.
    qsizetype oldEnd = oldText.size() - std::clamp<qsizetype>(tail, 0, shorter - start);
    qsizetype newEnd = newText.size() - (oldText.size() - oldEnd);
    while (start < oldEnd && start < newEnd && oldText.at(start) == newText.at(start))
        ++start;
    // Stopping at start keeps the common parts from overlapping: "aa" to "aaa" has start 2,
    // leaving "a" inserted at 2.
    while (oldEnd > start && newEnd > start && oldText.at(oldEnd - 1) == newText.at(newEnd - 1)) {
        --oldEnd;
        --newEnd;
    }
    // Never split a surrogate pair: a pair is one character to the history.
    if (start > 0 && start < oldText.size() && oldText.at(start).isLowSurrogate()
        && oldText.at(start - 1).isHighSurrogate() && newText.at(start - 1) == oldText.at(start - 1))
        --start;
    if (start == oldEnd && start == newEnd)
        return std::nullopt;
    // Selections and the typing flag keep their defaults here; adoptOutsideText fills in the
    // selections itself.
    TextEditRecord record;
    record.from = start;
    record.removed = oldText.mid(start, oldEnd - start);
    record.inserted = newText.mid(start, newEnd - start);
    return record;
}

} // namespace TextEditRecords
