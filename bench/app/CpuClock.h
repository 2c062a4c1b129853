#pragma once

// CPU time since start(): this thread's, or the whole process's (its worker
// threads too). Under a loaded machine it moves less than the wall clock,
// which also counts the time others held the core.
#include <QtGlobal>

#include <ctime>

template <clockid_t Clock>
class CpuClock {
public:
    void start() { m_start = now(); }
    qint64 nsecsElapsed() const { return now() - m_start; }

private:
    static qint64 now()
    {
        timespec time{};
        clock_gettime(Clock, &time);
        return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
    }
    qint64 m_start = 0;
};
using ThreadClock = CpuClock<CLOCK_THREAD_CPUTIME_ID>;
using ProcessClock = CpuClock<CLOCK_PROCESS_CPUTIME_ID>;
