#pragma once

#include "MirelNotesCore/Database/TaskList.h"

#include <QAbstractListModel>
#include <QList>

// One row of the tasks page's list.
struct TaskRow {
    enum class Kind {
        fileHeader, // a note's name and how many of its tasks are listed
        task,
        groupEnd,   // the indented line under a note's tasks
    };
    Kind kind = Kind::task;
    TaskItem task;         // for task rows
    bool showSource = false; // the task row ends with its note's name
    QString filename;      // the note's name without extension (headers and task rows)
    QUrl url;              // the note
    qsizetype count = 0;   // for headers
};

// The rows of the tasks page: the groups by note (each a header, its tasks,
// a closing line) or the flat list. Rows are values the delegate draws; the
// display role gives each row's text for accessibility and tests.
class TaskRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The rows of the groups by note, and of the flat list.
    static QList<TaskRow> groupRows(const QList<TaskFileGroup>& groups);
    static QList<TaskRow> flatRows(const QList<TaskItem>& tasks);
    void showRows(QList<TaskRow> rows);

    const TaskRow& rowAt(int row) const { return m_rows.at(row); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<TaskRow> m_rows;
};
