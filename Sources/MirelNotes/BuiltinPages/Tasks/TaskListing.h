#pragma once

#include "MirelNotes/BuiltinPages/Tasks/TaskRowTable.h"

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Database/TaskList.h"

#include <QHash>
#include <QObject>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

// The tasks page's lists, derived off the GUI thread: a vault of tens of
// thousands of notes holds a hundred thousand task lines, and sorting them
// by collation takes longer than the window may stand still. A request runs
// on the thread pool over its own snapshot of the index, one at a time: the
// requests made meanwhile wait, the newest replacing the others, and a
// result is announced only when no newer request waits, so a burst of
// keystrokes or index changes ends with the lists of the last one.
//
// A long list comes in two steps: its leading rows, found without sorting
// every task, then the whole list, which goes on from them. A request that
// a newer one replaces stops after its leading rows.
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
        TaskRowTable rows;
        bool continuesShown = false; // the whole rows of the leading ones announced just before
    };

    // How many tasks the leading rows hold: more than a tall window shows.
    static constexpr qsizetype leadingTasks = 100;

    using QObject::QObject;

    void request(Request request);

signals:
    void listed(const TaskListing::Result& result);

private:
    void startWaiting();
    void showLeading(const Result& result);
    void finish(const std::optional<Result>& result);

    std::optional<Request> m_waiting;
    bool m_running = false;
    bool m_leadingShown = false;
    std::shared_ptr<std::atomic<bool>> m_replaced; // the running request's: a newer one waits
};
