#pragma once

// Giving freed memory back to the system. The allocator keeps what is freed
// for the next allocation to reuse (see LargeBlockReuse: the top of every
// heap up to a gigabyte), so work that builds a large structure and drops an
// older one leaves the pages of the older one resident for good: the first
// index of a vault of 100,000 notes and each whole walk of its tree (one at
// every opening of the navigator) left 50 to 90 MB of freed pages held. After
// such work, and only then (a huge note's restyles rely on the kept blocks),
// the free pages are handed back.
namespace HeapTrim {

// Hands the free pages of every heap back to the system; what is freed later
// is kept again. It visits every free block, which takes milliseconds on a
// large heap: call it off the window's thread. Returns whether the allocator
// offers it (false where it has no such call).
bool giveBackFreePages();

// giveBackFreePages on a pool thread; requests made before it starts share
// one run.
void giveBackFreePagesInBackground();

// The runs of giveBackFreePages so far, in this process.
int runs();

} // namespace HeapTrim
