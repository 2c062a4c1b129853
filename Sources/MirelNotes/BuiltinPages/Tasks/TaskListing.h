#pragma once

#include "MirelNotes/BuiltinPages/Tasks/TaskRowsModel.h"

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Database/TaskList.h"

#include <QHash>
#include <QObject>
#include <QUrl>

#include <optional>

// The tasks page's lists, derived off the GUI thread: a vault of tens of
// thousands of notes holds a hundred thousand task lines, and sorting them
// by collation takes longer than the window may stand still. A request runs
// on the thread pool over its own snapshot of the index, one at a time: the
// requests made meanwhile wait, the newest replacing the others, and a
// result is announced only when no newer request waits, so a burst of
// keystrokes or index changes ends with the lists of the last one.
class TaskListing : public QObject {
    Q_OBJECT
public:
    struct Request {
        QHash<QUrl, MarkdownDocument> documents; // shared with the index, never changed
        std::optional<QString> scopePath;
        TaskList::Filter filter;
        bool groupByFile = true;
    };
    // What the page shows: the counts of every task in scope, what stands in
    // for an empty list, and the rows of the tasks the filters leave.
    struct Result {
        qsizetype total = 0;
        qsizetype done = 0;
        TaskList::EmptyState empty = TaskList::EmptyState::noTasks;
        QList<TaskRow> rows;
    };

    using QObject::QObject;

    void request(Request request);
    // The lists of a request, on the calling thread.
    static Result derive(const Request& request);

signals:
    void listed(const TaskListing::Result& result);

private:
    void startWaiting();
    void finish(const Result& result);

    std::optional<Request> m_waiting;
    bool m_running = false;
};
