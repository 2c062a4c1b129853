#include "SerialExecutor.h"

#include <pthread.h>

SerialExecutor::SerialExecutor(const QString& label)
    : worker([this] { runJobs(); })
{
    // The kernel keeps 15 bytes of a thread name; the end of a label is its most
    // specific part ("dev.kmarlo.noteHistory.write" shows as "eHistory.write").
    pthread_setname_np(worker.native_handle(), label.right(15).toUtf8().constData());
}

SerialExecutor::~SerialExecutor()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    jobAvailable.notify_one();
    worker.join();
}

void SerialExecutor::post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    jobAvailable.notify_one();
}

bool SerialExecutor::waitUntilIdle(QDeadlineTimer deadline)
{
    std::unique_lock lock(mutex);
    const auto idle = [this] { return jobs.empty() && !running; };
    if (deadline.isForever()) {
        becameIdle.wait(lock, idle);
        return true;
    }
    return becameIdle.wait_until(lock, deadline.deadline<std::chrono::steady_clock>(), idle);
}

void SerialExecutor::runJobs()
{
    std::unique_lock lock(mutex);
    for (;;) {
        jobAvailable.wait(lock, [this] { return !jobs.empty() || stopping; });
        if (jobs.empty())
            return;
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        running = true;
        lock.unlock();
        job();
        // Its captures go before the lock is taken again: freeing them may take
        // long (a whole index), and a post() from the window would wait on it.
        job = nullptr;
        lock.lock();
        running = false;
        if (jobs.empty())
            becameIdle.notify_all();
    }
}
