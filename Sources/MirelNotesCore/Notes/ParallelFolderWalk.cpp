#include "ParallelFolderWalk.h"

#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace ParallelFolderWalk {
namespace {

struct Task {
    FolderWalker::Folder folder;
    Place place;
};

// The folders waiting to be listed, shared by the walk's threads. The walk is
// over when no folder waits and no thread is listing one (which could still
// hand out more).
class Walk {
public:
    Walk(const Visit& visit, const std::atomic<bool>* cancelled)
        : m_visit(visit)
        , m_cancelled(cancelled)
    {
    }

    void push(Task task)
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        m_wake.notify_one();
    }

    void run()
    {
        while (std::optional<Task> task = next()) {
            list(*task);
            finished();
        }
    }

private:
    bool isCancelled() const { return m_cancelled && m_cancelled->load(std::memory_order_relaxed); }

    std::optional<Task> next()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_tasks.empty() || m_listing == 0; });
        if (m_tasks.empty() || isCancelled())
            return std::nullopt;
        ++m_listing;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        return task;
    }

    void finished()
    {
        std::lock_guard lock(m_mutex);
        if (--m_listing == 0 && (m_tasks.empty() || isCancelled()))
            m_wake.notify_all();
    }

    void list(const Task& task)
    {
        int index = 0;
        for (const FolderWalker::Entry& entry : FolderWalker::entries(task.folder, FolderWalker::Dates::skip)) {
            if (isCancelled())
                return;
            Place place = task.place;
            place.push_back(index++);
            if (!entry.isDirectory)
                m_visit(entry, place);
            else if (std::optional<FolderWalker::Folder> sub = FolderWalker::descend(task.folder, entry))
                push({std::move(*sub), std::move(place)});
        }
    }

    const Visit& m_visit;
    const std::atomic<bool>* m_cancelled;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    int m_listing = 0; // threads listing a folder
};

} // namespace

bool forEachFile(const QString& rootPath, const Visit& visit, const std::atomic<bool>* cancelled)
{
    std::optional<FolderWalker::Folder> root = FolderWalker::open(rootPath);
    if (!root)
        return false;
    Walk walk(visit, cancelled);
    walk.push({std::move(*root), {}});
    // A pool of its own: the global pool may be busy, even with the caller.
    const int helpers = QThread::idealThreadCount() - 1;
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, helpers));
    for (int i = 0; i < helpers; ++i)
        pool.start([&walk] { walk.run(); });
    walk.run();
    pool.waitForDone();
    return true;
}

} // namespace ParallelFolderWalk
