// A core function, tested with the application's tests: the core's own tests
// run under AddressSanitizer, whose allocator has none of glibc's settings.
#include "MirelNotesCore/Platform/LargeBlockReuse.h"

#include "Support/PageFaults.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)

TEST(LargeBlockReuse, AFreedLargeBlockIsReusedWithoutFreshPages)
{
    GTEST_SKIP() << "this allocator has no such settings";
}

#else

// A 64 MB block (glibc's default gives any block above 32 MB back on free)
// is reused on the next allocation: writing it again touches no fresh page.
// So is one of 320 MB, about what the spans of 16 MB of dense emphasis take.
TEST(LargeBlockReuse, AFreedLargeBlockIsReusedWithoutFreshPages)
{
    ASSERT_TRUE(LargeBlockReuse::keepFreedLargeBlocks());
    for (const size_t megabytes : {64, 320}) {
        const size_t size = megabytes << 20;
        const long pages = long(size / 4096);
        PageFaults::writingABlock(size); // new pages (few faults where huge pages back them)
        EXPECT_LT(PageFaults::writingABlock(size), pages / 20) << megabytes << " MB";
    }
}

#endif
