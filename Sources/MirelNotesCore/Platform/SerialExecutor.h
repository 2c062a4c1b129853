#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One worker thread that runs jobs one at a time in the order they were posted:
// the serial queue of one concern (history writes, note saves, snapshots).
// Destroying the executor runs the jobs already queued, then ends the worker, so
// an owner that destroys it first in its destructor never has a job outlive it.
class SerialExecutor {
public:
    explicit SerialExecutor(const QString& label);
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    // Thread-safe; returns at once.
    void post(std::function<void()> job);
    // Blocks until no job is queued or running, or the deadline passes; true
    // when idle. Never call it from a job.
    bool waitUntilIdle(QDeadlineTimer deadline = QDeadlineTimer::Forever);

private:
    void runJobs();

    std::mutex mutex;
    std::condition_variable jobAvailable;
    std::condition_variable becameIdle;
    std::deque<std::function<void()>> jobs;
    bool running = false;
    bool stopping = false;
    std::thread worker; // last, so it starts after everything it uses exists
};
