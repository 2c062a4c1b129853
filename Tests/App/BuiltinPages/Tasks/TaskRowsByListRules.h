#pragma once

#include "MirelNotes/BuiltinPages/Tasks/TaskRowTable.h"

#include "MirelNotesCore/Database/TaskList.h"

#include <QList>

// The rows the tasks page shows for the tasks the filters leave (as
// TaskList::filteredTasks gives them), made straight from the list rules as
// plain values: grouped, each note's header, its tasks and a closing line in
// the order of the groups by note; flat, each task ending with its note's name.
inline QList<TaskRow> rowsByListRules(const QList<TaskItem>& filtered, bool groupByFile)
{
    QList<TaskRow> rows;
    if (!groupByFile) {
        for (const TaskItem& task : filtered)
            rows.append({TaskRow::Kind::task, task, true, TaskList::fileName(task.sourceURL), task.sourceURL, 0});
        return rows;
    }
    for (const TaskFileGroup& group : TaskList::tasksByFile(filtered)) {
        rows.append({TaskRow::Kind::fileHeader, {}, false, group.filename, group.url, group.tasks.size()});
        for (const TaskItem& task : group.tasks)
            rows.append({TaskRow::Kind::task, task, false, group.filename, group.url, 0});
        rows.append({TaskRow::Kind::groupEnd, {}, false, {}, group.url, 0});
    }
    return rows;
}

// The rows a table holds, as values.
inline QList<TaskRow> rowsOf(const TaskRowTable& table)
{
    QList<TaskRow> rows;
    for (qsizetype at = 0; at < table.size(); ++at)
        rows.append(table.row(at));
    return rows;
}
