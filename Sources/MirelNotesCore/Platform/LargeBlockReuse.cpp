#include "MirelNotesCore/Platform/LargeBlockReuse.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace LargeBlockReuse {

bool keepFreedLargeBlocks()
{
#if defined(__GLIBC__)
    // Blocks below the threshold come from the heap and stay there when freed,
    // up to the trim threshold of free space at the heap's top.
    return mallopt(M_MMAP_THRESHOLD, keptBytes) == 1 && mallopt(M_TRIM_THRESHOLD, keptBytes) == 1;
#else
    return false;
#endif
}

} // namespace LargeBlockReuse
