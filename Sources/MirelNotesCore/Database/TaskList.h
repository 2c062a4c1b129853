#pragma once

#include "MarkdownDocument.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// One task line of an indexed note.
struct TaskItem {
    QString id;          // the note's path, ":" and the line
    QString text;        // the line after its marker, trimmed
    bool checked = false;
    QUrl sourceURL;      // the note's file
    QString sourceTitle; // the note's title
    int line = 0;        // zero-based among the body's lines

    friend bool operator==(const TaskItem&, const TaskItem&) = default;
};

// The listed tasks of one note, in list order.
struct TaskFileGroup {
    QString filename; // the file's name without its extension
    QUrl url;
    QList<TaskItem> tasks;

    friend bool operator==(const TaskFileGroup&, const TaskFileGroup&) = default;
};

// The tasks page's lists, derived from the database's documents: every task
// line in scope, the ones the filters leave in the order shown, the counts
// and the groups by note, and the rewrite of a line that checks or unchecks
// it. Pure functions.
namespace TaskList {

struct Filter {
    bool hideCompleted = false;
    QString query; // as typed: neither trimmed nor folded beyond lower case
};

// What the page shows in place of an empty list.
enum class EmptyState {
    none,         // the list has rows
    noTasks,      // the scope holds no task at all
    allCompleted, // the scope holds tasks, none of them listed
};

// The filter's test of one task: completed tasks hidden on demand, the rest
// kept when their text or their note's file name holds the query, both
// lower-cased. The query is lower-cased once, and the name once per run of
// tasks of one note.
class FilterTest {
public:
    explicit FilterTest(const Filter& filter);
    bool leaves(const QString& text, bool checked, const QUrl& note) const;

private:
    bool m_hideCompleted;
    QString m_query;
    mutable QUrl m_lastNote;
    mutable QString m_lastName;
};

// Whether the note lies in the scope folder or below it (none: everywhere):
// a plain, case-sensitive test of the file's path.
bool inScope(const QUrl& url, const std::optional<QString>& scopePath);
// The item of a note's task line; `path` is the note's local path.
TaskItem item(const MarkdownDocument::CheckboxLine& entry, const QString& path, const QUrl& note, const QString& title);
// The task lines of the notes in scope, each note's in line order.
QList<TaskItem> allTasks(const QHash<QUrl, MarkdownDocument>& documents, const std::optional<QString>& scopePath);
// The tasks the filters leave, unchecked first, then by text as file names sort; stable.
QList<TaskItem> filteredTasks(const QList<TaskItem>& tasks, const Filter& filter);
// The order the tasks are shown in, as positions among `count` tasks given by
// their texts and states: unchecked first, then by text as file names sort;
// stable. Each text's collation key is worked out once.
std::vector<qsizetype> shownOrder(qsizetype count, const std::function<const QString&(qsizetype)>& textAt,
                                  const std::function<bool(qsizetype)>& checkedAt);
qsizetype doneCount(const QList<TaskItem>& tasks);
qsizetype pendingCount(const QList<TaskItem>& tasks);
// The tasks by note, the notes in the order of their first task.
QList<TaskFileGroup> tasksByFile(const QList<TaskItem>& filtered);
EmptyState emptyState(const QList<TaskItem>& all, const QList<TaskItem>& filtered);
EmptyState emptyState(qsizetype all, qsizetype filtered);
// The last component of the note's path without its extension.
QString fileName(const QUrl& url);

// The line with the task's marker flipped from the state listed: every
// "- [x] " and "- [X] " made "- [ ] " for a checked task, every "- [ ] " made
// "- [x] " for an unchecked one; the rest of the line as it is.
QString toggledLine(const QString& line, bool checked);
// The body with that rewrite on its line `line`; none when it has no such line.
std::optional<QString> toggledBody(const QString& body, int line, bool checked);

} // namespace TaskList
