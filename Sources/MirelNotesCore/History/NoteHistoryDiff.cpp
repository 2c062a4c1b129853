#include "MirelNotesCore/History/NoteHistoryDiff.h"

namespace NoteHistoryDiff {

std::vector<DiffEntry> rows(const QString& fileText, const QList<NoteRevision>& revisions, const ContentOf& contentOf,
                            const std::atomic<bool>& cancelled)
{
    if (revisions.isEmpty())
        return {};
    const std::optional<QString> newest = contentOf(revisions.at(0));
    if (!newest || cancelled)
        return {};
    if (!fileText.isEmpty() && fileText != *newest)
        return computeUnifiedDiff(*newest, fileText, context);
    if (revisions.size() < 2)
        return {};
    const std::optional<QString> older = contentOf(revisions.at(1));
    if (!older || older->isEmpty() || cancelled)
        return {};
    return computeUnifiedDiff(*older, *newest, context);
}

int changedLines(const std::vector<DiffEntry>& rows)
{
    return rows.empty() ? 0 : int(changeCount(gutterMarks(rows)));
}

} // namespace NoteHistoryDiff
