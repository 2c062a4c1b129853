#include "TaskRowsModel.h"

QList<TaskRow> TaskRowsModel::groupRows(const QList<TaskFileGroup>& groups)
{
    QList<TaskRow> rows;
    for (const TaskFileGroup& group : groups) {
        rows.append({TaskRow::Kind::fileHeader, {}, false, group.filename, group.url, group.tasks.size()});
        for (const TaskItem& task : group.tasks)
            rows.append({TaskRow::Kind::task, task, false, group.filename, group.url, 0});
        rows.append({TaskRow::Kind::groupEnd, {}, false, {}, group.url, 0});
    }
    return rows;
}

QList<TaskRow> TaskRowsModel::flatRows(const QList<TaskItem>& tasks)
{
    QList<TaskRow> rows;
    rows.reserve(tasks.size());
    for (const TaskItem& task : tasks)
        rows.append({TaskRow::Kind::task, task, true, TaskList::fileName(task.sourceURL), task.sourceURL, 0});
    return rows;
}

int TaskRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TaskRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const TaskRow& row = m_rows.at(index.row());
    switch (row.kind) {
    case TaskRow::Kind::fileHeader:
        return QStringLiteral("%1 (%2)").arg(row.filename).arg(row.count);
    case TaskRow::Kind::task:
        return row.task.text;
    case TaskRow::Kind::groupEnd:
        break;
    }
    return {};
}

void TaskRowsModel::showRows(QList<TaskRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}
