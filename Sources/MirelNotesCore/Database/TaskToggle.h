#pragma once

#include "MarkdownWriteResult.h"
#include "TaskList.h"

#include <optional>

class MarkdownDB;

// Checks or unchecks one listed task in its note through the database, which
// merges the change into the note's current text: it lands on the task's line
// even when lines moved since the index, and is refused when that line itself
// changed. After any refusal the index holds the note as it is, so the page
// shows what the file says. GUI thread.
namespace TaskToggle {

// None when nothing was tried: the note is no longer indexed, or its indexed
// body has no line at the task's index.
std::optional<MarkdownWriteResult> toggle(MarkdownDB& db, const TaskItem& task);

} // namespace TaskToggle
