#pragma once

#include "MirelNotes/BuiltinPages/Tasks/TaskRowTable.h"

#include <QAbstractListModel>
#include <QList>

// The rows of the tasks page: the groups by note (each a header, its tasks,
// a closing line) or the flat list. Rows are values the delegate draws, made
// from the compact table as they are asked for; the display role gives each
// row's text for accessibility and tests.
class TaskRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void showRows(TaskRowTable rows);
    // The whole rows of the list whose leading rows are shown: the rows past
    // them are inserted, the ones shown stay as they are.
    void extendRows(TaskRowTable rows);

    TaskRow rowAt(int row) const { return m_rows.row(row); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    TaskRowTable m_rows;
};
