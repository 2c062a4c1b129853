/*
 * Offers a TaskRowTable to a list view as a flat model, either replacing all the rows or growing
 * the list at its end.
 */
#include "TaskRowsModel.h"

int TaskRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TaskRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const TaskRow row = m_rows.row(index.row());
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

void TaskRowsModel::showRows(TaskRowTable rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TaskRowsModel::extendRows(TaskRowTable rows)
{
    // Read before the table is replaced. With 102 rows shown and 250 in the new table, rows 102 to
    // 249 are inserted, the last one included.
    const qsizetype shown = m_rows.size();
    if (rows.size() <= shown) {
        m_rows = std::move(rows);
        return;
    }
    beginInsertRows(QModelIndex(), int(shown), int(rows.size() - 1));
    m_rows = std::move(rows);
    endInsertRows();
}
