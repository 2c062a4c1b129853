// A core function, tested with the application's tests: the core's own tests
// run under AddressSanitizer, whose allocator has none of glibc's settings.
#include "MirelNotesCore/Platform/LargeBlockReuse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)

TEST(LargeBlockReuse, AFreedLargeBlockIsReusedWithoutFreshPages)
{
    GTEST_SKIP() << "this allocator has no such settings";
}

#else

namespace {

long minorFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Allocates size bytes, writes every page, frees them; returns the page
// faults the writing took.
long faultsOfAFreshBlock(size_t size)
{
    auto* block = static_cast<char*>(std::malloc(size));
    const long before = minorFaultsOfThisThread();
    std::memset(block, 1, size);
    const long faults = minorFaultsOfThisThread() - before;
    std::free(block);
    return faults;
}

} // namespace

// A 64 MB block (glibc's default gives any block above 32 MB back on free)
// is reused on the next allocation: writing it again touches no fresh page.
// So is one of 320 MB, about what the spans of 16 MB of dense emphasis take.
TEST(LargeBlockReuse, AFreedLargeBlockIsReusedWithoutFreshPages)
{
    ASSERT_TRUE(LargeBlockReuse::keepFreedLargeBlocks());
    for (const size_t megabytes : {64, 320}) {
        const size_t size = megabytes << 20;
        const long pages = long(size / 4096);
        faultsOfAFreshBlock(size); // new pages (few faults where huge pages back them)
        EXPECT_LT(faultsOfAFreshBlock(size), pages / 20) << megabytes << " MB";
    }
}

#endif
