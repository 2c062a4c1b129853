#include "NoteHistoryBackend.h"

std::optional<QString> NoteHistoryBackend::latestSeedContent(const QString& /*relativePath*/,
                                                             const QString& /*excludingSlug*/,
                                                             const QString& /*rootPath*/)
{
    return std::nullopt;
}

void NoteHistoryBackend::terminateLowPriorityProcess()
{
}
