#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <utility>

// Keeps every thread of the global pool busy until released, so that nothing
// handed to the pool meanwhile runs; released at the latest when it goes.
class HeldPool {
public:
    HeldPool()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int thread = 0; thread < m_threads; ++thread)
            QThreadPool::globalInstance()->start([this] {
                m_held.release();
                m_release.acquire();
            });
    }
    ~HeldPool()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
    }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;

    bool isHeld() { return m_held.tryAcquire(m_threads, 10000); }
    void release() { m_release.release(m_threads - std::exchange(m_released, m_threads)); }

private:
    int m_threads;
    int m_released = 0;
    QSemaphore m_held;
    QSemaphore m_release;
};
