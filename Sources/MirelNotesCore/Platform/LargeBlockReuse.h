#pragma once

// The allocator's treatment of large blocks. By default glibc hands every
// block above 32 MB straight back to the system when it is freed, so the next
// one of that size starts on fresh pages: the editor restyles a huge note on
// every keystroke, and each restyle's span lists (tens of megabytes for a few
// megabytes of dense Markdown) would cost tens of thousands of page faults,
// many times the tokenizing itself on a loaded machine.
namespace LargeBlockReuse {

// Keeps blocks of up to 256 MB in the process's heap once freed, for the next
// allocation to reuse; free space above that is still given back. Call once
// at start-up, before any thread allocates. Returns whether the allocator
// took the settings (false where it has no such settings).
bool keepFreedLargeBlocks();

} // namespace LargeBlockReuse
