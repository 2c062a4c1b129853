#include "TaskListing.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The notes of a request in scope with task lines, the counts of their
// tasks, and the tasks the filter leaves.
struct Scope {
    QList<TaskRowTable::Note> notes;
    qsizetype total = 0;
    qsizetype done = 0;
    std::vector<TaskRowTable::Place> kept;
};

Scope scopeOf(const TaskListing::Request& request)
{
    Scope scope;
    for (const MarkdownDocument& document : request.documents) {
        if (document.checkboxLines.isEmpty() || !TaskList::inScope(document.id, request.scopePath))
            continue;
        QList<MarkdownDocument::CheckboxLine> tasks = document.checkboxLines.toList();
        scope.total += tasks.size();
        scope.done += std::count_if(tasks.cbegin(), tasks.cend(),
                                    [](const MarkdownDocument::CheckboxLine& line) { return line.checked; });
        scope.notes.append({document.id, document.title, std::move(tasks)});
    }
    scope.kept = TaskRowTable::leftByFilter(scope.notes, request.filter);
    return scope;
}

TaskListing::Result resultOf(const Scope& scope, bool groupByFile, std::optional<qsizetype> firstTasks)
{
    return {scope.total, scope.done, TaskList::emptyState(scope.total, qsizetype(scope.kept.size())),
            TaskRowTable(scope.notes, scope.kept, groupByFile, firstTasks)};
}

// Runs `step` on the GUI thread (where the guard is read) unless the listing is gone.
template <typename Step>
void onGuiThread(const QPointer<TaskListing>& guard, Step step)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, step = std::move(step)] {
            if (guard)
                step(*guard);
        },
        Qt::QueuedConnection);
}

} // namespace

void TaskListing::request(Request request)
{
    m_waiting = std::move(request);
    if (!m_running)
        startWaiting();
    else
        m_replaced->store(true);
}

void TaskListing::startWaiting()
{
    m_running = true;
    m_leadingShown = false;
    m_replaced = std::make_shared<std::atomic<bool>>(false);
    QPointer<TaskListing> guard(this);
    // The task owns its request: the page may be gone before it ends.
    QThreadPool::globalInstance()->start(
        [guard, replaced = m_replaced, request = *std::exchange(m_waiting, std::nullopt)] {
            const Scope scope = scopeOf(request);
            if (qsizetype(scope.kept.size()) > leadingTasks) {
                Result leading = resultOf(scope, request.groupByFile, leadingTasks);
                onGuiThread(guard, [leading = std::move(leading)](TaskListing& listing) { listing.showLeading(leading); });
            }
            std::optional<Result> whole;
            if (!replaced->load())
                whole = resultOf(scope, request.groupByFile, std::nullopt);
            onGuiThread(guard, [whole = std::move(whole)](TaskListing& listing) { listing.finish(whole); });
        });
}

void TaskListing::showLeading(const Result& result)
{
    if (m_waiting)
        return; // out of date already
    m_leadingShown = true;
    emit listed(result);
}

// `result` is none only when a newer request waits.
void TaskListing::finish(const std::optional<Result>& result)
{
    m_running = false;
    if (m_waiting) {
        startWaiting(); // this result is already out of date
        return;
    }
    Result whole = *result;
    whole.continuesShown = std::exchange(m_leadingShown, false);
    emit listed(whole);
}
