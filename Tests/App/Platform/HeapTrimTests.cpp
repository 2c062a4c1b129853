// A core function, tested with the application's tests: the core's own tests
// run under AddressSanitizer, whose allocator keeps its own pages.
#include "MirelNotesCore/Platform/HeapTrim.h"
#include "MirelNotesCore/Platform/LargeBlockReuse.h"

#include <QThreadPool>

#include "Support/PageFaults.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)

TEST(HeapTrim, FreedPagesGoBackToTheSystem)
{
    GTEST_SKIP() << "this allocator has no such call";
}

#else

// A 64 MB block kept once freed (as the program keeps large blocks) is
// written again without fresh pages; once the free pages are given back, at
// once or on a pool thread, the same block is written on fresh pages.
TEST(HeapTrim, FreedPagesGoBackToTheSystem)
{
    ASSERT_TRUE(LargeBlockReuse::keepFreedLargeBlocks());
    constexpr size_t size = size_t(64) << 20;
    constexpr long pages = long(size / 4096);
    for (const bool inBackground : {false, true}) {
        SCOPED_TRACE(inBackground ? "in the background" : "at once");
        PageFaults::writingABlock(size);
        ASSERT_LT(PageFaults::writingABlock(size), pages / 20) << "the freed block is kept";
        const int before = HeapTrim::runs();
        if (inBackground) {
            HeapTrim::giveBackFreePagesInBackground();
            QThreadPool::globalInstance()->waitForDone();
        } else {
            ASSERT_TRUE(HeapTrim::giveBackFreePages());
        }
        EXPECT_EQ(HeapTrim::runs() - before, 1);
        EXPECT_GT(PageFaults::writingABlock(size), pages / 2) << "given back, the block starts on fresh pages";
    }
}

#endif
