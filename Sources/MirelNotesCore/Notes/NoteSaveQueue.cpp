/*
 * Runs each save on the executor, parks its outcome in a mutex-guarded deque, and lets a queued
 * call or finishPending() drain that deque and emit the outcomes.
 */
#include "NoteSaveQueue.h"

NoteSaveQueue::NoteSaveQueue(QObject* parent)
    : QObject(parent)
{
}

void NoteSaveQueue::post(NoteSaveRequest request)
{
    executor.post([this, request = std::move(request)] {
        NoteSaveOutcome outcome = NoteSaveJob::run(request);
        {
            std::lock_guard lock(mutex);
            done.emplace_back(request, std::move(outcome));
        }
        QMetaObject::invokeMethod(this, &NoteSaveQueue::deliverFinished, Qt::QueuedConnection);
    });
}

void NoteSaveQueue::finishPending()
{
    executor.waitUntilIdle();
    deliverFinished();
}

// Taken one at a time: a receiver may post or finish further saves meanwhile.
void NoteSaveQueue::deliverFinished()
{
    for (;;) {
        std::unique_lock lock(mutex);
        if (done.empty())
            return;
        const auto [request, outcome] = std::move(done.front());
        done.pop_front();
        // Unlocked before emitting, since a receiver that calls finishPending() comes back in here
        // and would deadlock on the mutex.
        lock.unlock();
        emit finished(request, outcome);
    }
}
