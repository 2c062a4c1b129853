#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Database/TaskList.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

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

    friend bool operator==(const TaskRow&, const TaskRow&) = default;
};

// The tasks page's rows in a compact form: the notes in scope with task
// lines (unpacked from the index once), and each row as the places of its
// note and task. A row becomes a TaskRow only when asked for (the rows in
// sight), so a vault of a hundred thousand task lines costs a few bytes a
// row beside its line rather than a TaskRow's copies of the texts. Holds the same rows, in the same order,
// as the groups by note (TaskList::tasksByFile) or the flat list of the
// tasks the filter leaves (TaskList::filteredTasks).
class TaskRowTable {
public:
    // A note in scope with task lines.
    struct Note {
        QUrl url;
        QString title;
        QList<MarkdownDocument::CheckboxLine> tasks;
    };
    // A task among the notes: the note's index, the task's among its lines.
    struct Place {
        int note = 0;
        int task = 0;
    };

    // The places of the tasks the filter leaves, note by note, each note's
    // in line order.
    static std::vector<Place> leftByFilter(const QList<Note>& notes, const TaskList::Filter& filter);

    TaskRowTable() = default;
    // The rows of the tasks `kept` among `notes` (as leftByFilter gives
    // them), grouped by note or flat, in the order shown. With `firstTasks`,
    // only the leading rows: those of the first tasks of that order, whole
    // groups when grouped, the same rows as the whole table starts with,
    // found by comparing each task a few times rather than sorting them all.
    TaskRowTable(QList<Note> notes, const std::vector<Place>& kept, bool groupByFile,
                 std::optional<qsizetype> firstTasks = std::nullopt);

    qsizetype size() const { return m_rows.size(); }
    TaskRow row(qsizetype at) const;

private:
    class ShownBefore;
    struct Entry {
        TaskRow::Kind kind = TaskRow::Kind::task;
        bool showSource = false;
        Place place; // for headers, the group's size in place of the task
    };

    void makeFlatRows(const std::vector<Place>& kept, const std::vector<qsizetype>& order);
    void makeGroupRows(const std::vector<Place>& kept, const std::vector<qsizetype>& order);
    void makeLeadingGroupRows(const std::vector<Place>& kept, const std::vector<qsizetype>& leading,
                              const ShownBefore& before);
    std::vector<qsizetype> wholeOrder(const std::vector<Place>& kept) const;
    static std::vector<qsizetype> leadingOrder(qsizetype kept, qsizetype count, const ShownBefore& before);
    const MarkdownDocument::CheckboxLine& lineOf(const Place& place) const;

    QList<Note> m_notes;
    QList<Entry> m_rows; // shared by the copies the page hands on
};
