#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

// Page faults tell whether freed memory was kept by the allocator (writing it
// again takes none) or given back to the system (every page faults afresh).
namespace PageFaults {

inline long ofThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Allocates size bytes, writes every page, frees them; returns the page
// faults the writing took.
inline long writingABlock(std::size_t size)
{
    auto* block = static_cast<char*>(std::malloc(size));
    const long before = ofThisThread();
    std::memset(block, 1, size);
    const long faults = ofThisThread() - before;
    std::free(block);
    return faults;
}

} // namespace PageFaults
