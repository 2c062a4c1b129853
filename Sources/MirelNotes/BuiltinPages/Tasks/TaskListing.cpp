#include "TaskListing.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <utility>

TaskListing::Result TaskListing::derive(const Request& request)
{
    const QList<TaskItem> all = TaskList::allTasks(request.documents, request.scopePath);
    const QList<TaskItem> filtered = TaskList::filteredTasks(all, request.filter);
    Result result{all.size(), TaskList::doneCount(all), TaskList::emptyState(all, filtered), {}};
    if (result.empty == TaskList::EmptyState::none)
        result.rows = request.groupByFile ? TaskRowsModel::groupRows(TaskList::tasksByFile(filtered))
                                          : TaskRowsModel::flatRows(filtered);
    return result;
}

void TaskListing::request(Request request)
{
    m_waiting = std::move(request);
    if (!m_running)
        startWaiting();
}

void TaskListing::startWaiting()
{
    m_running = true;
    QPointer<TaskListing> guard(this);
    // The task owns its request: the page may be gone before it ends.
    QThreadPool::globalInstance()->start([guard, request = *std::exchange(m_waiting, std::nullopt)] {
        Result result = derive(request);
        // Queued to the application object, so the guard is read on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, result = std::move(result)] {
                if (guard)
                    guard->finish(result);
            },
            Qt::QueuedConnection);
    });
}

void TaskListing::finish(const Result& result)
{
    m_running = false;
    if (m_waiting)
        startWaiting(); // this result is already out of date
    else
        emit listed(result);
}
