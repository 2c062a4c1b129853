#include "TaskToggle.h"

#include "MarkdownDB.h"

namespace TaskToggle {

std::optional<MarkdownWriteResult> toggle(MarkdownDB& db, const TaskItem& task)
{
    const auto indexed = db.documents().constFind(task.sourceURL);
    if (indexed == db.documents().constEnd())
        return std::nullopt;
    const MarkdownDocument before = *indexed;
    const std::optional<QString> body = TaskList::toggledBody(before.body, task.line, task.checked);
    if (!body)
        return std::nullopt;
    const MarkdownWriteResult result = db.update(task.sourceURL, std::nullopt, *body);
    // After a conflict the database has taken the note as it is; after any
    // other refusal it is read again here.
    if (!result.isDone() && db.documents().value(task.sourceURL) == before)
        db.reindex({task.sourceURL});
    return result;
}

} // namespace TaskToggle
