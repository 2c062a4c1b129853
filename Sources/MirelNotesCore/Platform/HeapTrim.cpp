#include "MirelNotesCore/Platform/HeapTrim.h"

#include <QThreadPool>

#include <atomic>
#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace HeapTrim {
namespace {

std::atomic_int runCount{0};
std::atomic_bool runQueued{false};

} // namespace

bool giveBackFreePages()
{
    runCount.fetch_add(1, std::memory_order_relaxed);
#if defined(__GLIBC__)
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

void giveBackFreePagesInBackground()
{
    if (runQueued.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        // Cleared first: what is freed while this run visits the heaps may be
        // missed, and a request made meanwhile gets a run of its own.
        runQueued.store(false);
        giveBackFreePages();
    });
}

int runs()
{
    return runCount.load(std::memory_order_relaxed);
}

} // namespace HeapTrim
